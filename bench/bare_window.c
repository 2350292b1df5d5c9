// The peer for the window figures: a bare GTK window with one WebKitWebView (the same settings
// as the program's view: ephemeral data, no hardware acceleration) on a small local page. Prints
// "drawn <epoch ms>" once the page's first frame after load has run, then stays open.
// Build: cc -O2 -o bare_window bench/bare_window.c $(pkg-config --cflags --libs webkit2gtk-4.1)
#include <stdio.h>
#include <string.h>
#include <webkit2/webkit2.h>

static const char* page =
    "<!doctype html><html lang=de><meta charset=utf-8><title>leer</title>"
    "<style>body{font:16px system-ui,sans-serif;margin:0;background:#f8f4ee;color:#2a2724}"
    "main{padding:24px}h1{font-size:24px}</style>"
    "<main><h1>Anna</h1><p>Eine leere Seite zum Vergleich.</p></main>"
    "<script>addEventListener('load',()=>requestAnimationFrame(()=>requestAnimationFrame("
    "()=>{document.title='drawn '+Date.now();})));</script>";

static void onTitle(WebKitWebView* view, GParamSpec* pspec, gpointer unused) {
  (void)pspec;
  (void)unused;
  const char* t = webkit_web_view_get_title(view);
  if (t && strncmp(t, "drawn ", 6) == 0) {
    printf("%s\n", t);
    fflush(stdout);
  }
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(win), 1400, 900);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  WebKitWebView* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, NULL));
  webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  g_signal_connect(view, "notify::title", G_CALLBACK(onTitle), NULL);
  g_signal_connect(win, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_container_add(GTK_CONTAINER(win), GTK_WIDGET(view));
  webkit_web_view_load_html(view, page, "http://127.0.0.1/");
  gtk_widget_show_all(win);
  gtk_main();
  return 0;
}
