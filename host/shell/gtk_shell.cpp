#include "shell/gtk_shell.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include "json_string.h"
#include "log.h"
#include "shell/navigation.h"

#include <cstdio>
#include <future>
#include <thread>
#include <vector>

namespace {

// Runs f on the GTK thread.
void dispatch(std::function<void()> f) {
  g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer p) -> gboolean {
        (*static_cast<std::function<void()>*>(p))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(f)), [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
}

std::vector<std::string_view> imagesOf(std::span<const EmbeddedFile> files) {
  std::vector<std::string_view> out;
  for (const auto& f : files) out.push_back(f.data);
  return out;
}

class gtkShell final : public shell, public shellContext {
 public:
  gtkShell() = default;
  gtkShell(const gtkShell&) = delete;
  gtkShell& operator=(const gtkShell&) = delete;

  Result<void> run(windowOptions options) override {
    o_ = std::move(options);
    guiThread_ = std::this_thread::get_id();
    // GtkApplication would abort the process without a display; ask first so start-up can
    // report it.
    if (!gtk_init_check(nullptr, nullptr))
      return Error{"kein Bildschirm erreichbar (DISPLAY bzw. WAYLAND_DISPLAY fehlt oder ist nicht erreichbar)"};

    // An automated window runs beside the user's own: it neither hands over to it nor takes its arguments.
    const auto flags = GApplicationFlags(G_APPLICATION_HANDLES_COMMAND_LINE |
                                         (o_.automation ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS));
    app_ = gtk_application_new(o_.appId.c_str(), flags);
    g_signal_connect(app_, "command-line", G_CALLBACK(onCommandLine), this);
    // Signals take the quit's path instead of ending the process on the spot; GLib delivers them
    // on this thread.
    std::vector<guint> signalSources;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) signalSources.push_back(g_unix_signal_add(sig, onStopSignal, this));

    std::vector<std::string> argStore{"fadenschachtel"};
    argStore.insert(argStore.end(), o_.args.begin(), o_.args.end());
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    g_application_run(G_APPLICATION(app_), int(argStore.size()), argv.data());
    for (guint id : signalSources) g_source_remove(id);

    if (started_ && o_.onShutdown) o_.onShutdown(*this);
    g_object_unref(app_);
    app_ = nullptr;
    return {};
  }

  void evaluate(const std::string& script) override {
    dispatch([this, script] {
      if (!view_) return;
      // Before the page has finished loading its hooks may not exist yet, and before the first
      // commit there is no document to run in at all.
      if (!loaded_) {
        queued_.push_back(script);
        return;
      }
      webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    });
  }

  void close() override {
    dispatch([this] {
      if (window_) gtk_window_close(window_);  // raises delete-event, so beforeClose decides
    });
  }

  void bringToFront() override {
    dispatch([this] {
      if (!window_) return;
      gtk_window_deiconify(window_);
      gtk_widget_show(GTK_WIDGET(window_));
      gtk_window_present(window_);
      gtk_window_set_keep_above(window_, TRUE);
      gtk_window_set_keep_above(window_, FALSE);
    });
  }

  void openInBrowser(const std::string& url) override {
    dispatch([this, url] {
      GError* err = nullptr;
      if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &err)) {
        logLine("Link konnte nicht im Browser geöffnet werden: " + redact(url, o_.secret) + ": " + err->message);
        g_error_free(err);
      }
    });
  }

  Result<std::string> chooseSavePath(const saveDialog& dialog) override {
    if (std::this_thread::get_id() == guiThread_)
      return Error{"Speichern-Dialog: Aufruf aus dem Fenster-Thread würde ihn blockieren"};
    auto answer = std::make_shared<std::promise<std::string>>();
    auto result = answer->get_future();
    dispatch([this, dialog, answer] { showSaveDialog(dialog, answer); });
    return result.get();
  }

  void setIcons(std::span<const EmbeddedFile> pngs) override {
    dispatch([this, images = imagesOf(pngs)] { applyIcons(images); });
  }

 private:
  static gboolean onStopSignal(gpointer p) {
    auto* self = static_cast<gtkShell*>(p);
    if (self->started_ && self->window_ && self->o_.onStopSignal)
      self->o_.onStopSignal();
    else
      g_application_quit(G_APPLICATION(self->app_));
    return G_SOURCE_CONTINUE;
  }

  static int onCommandLine(GApplication*, GApplicationCommandLine* cmd, gtkShell* self) {
    if (g_application_command_line_get_is_remote(cmd)) {
      int argc = 0;
      gchar** argv = g_application_command_line_get_arguments(cmd, &argc);
      std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
      g_strfreev(argv);
      const gchar* cwd = g_application_command_line_get_cwd(cmd);
      if (self->o_.onSecondInstance) self->o_.onSecondInstance(args, cwd ? cwd : "");
      return 0;
    }
    // A -quit launch that finds no instance on the bus has nothing to end and opens nothing.
    if (self->o_.quitOnly || self->started_) return 0;
    self->createWindow();
    return 0;
  }

  // Window first, so the view can be put in it; the view's context and start script before any load.
  void createWindow() {
    window_ = GTK_WINDOW(gtk_application_window_new(app_));
    setUpWindow();
    view_ = createView();
    attachViewHandlers();
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show_all(GTK_WIDGET(window_));
    started_ = true;
    if (o_.onStart) o_.onStart(*this);
    addStartScript();
    webkit_web_view_load_uri(view_, o_.url.c_str());
  }

  // Setting icons makes GTK draw the whole window again, and with the web view that is a
  // window-sized copy held in X shared memory: so an unchanged set is not set again. The page-ready
  // passes then find the program's icons already there, set before the window was first shown.
  void applyIcons(const std::vector<std::string_view>& images) {
    if (!window_ || images == iconsSet_) return;
    GList* list = nullptr;
    for (auto bytes : images) {
      GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
      if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr) &&
          gdk_pixbuf_loader_close(loader, nullptr)) {
        if (GdkPixbuf* p = gdk_pixbuf_loader_get_pixbuf(loader)) list = g_list_append(list, g_object_ref(p));
      } else {
        gdk_pixbuf_loader_close(loader, nullptr);
      }
      g_object_unref(loader);
    }
    if (list) {
      gtk_window_set_icon_list(window_, list);
      iconsSet_ = images;
    }
    g_list_free_full(list, g_object_unref);
  }

  // Size, minimum, background, icons and the close veto; maximised before it is first shown.
  void setUpWindow() {
    gtk_window_set_title(window_, o_.title.c_str());
    gtk_window_set_default_size(window_, o_.width, o_.height);
    GdkGeometry hints{};
    hints.min_width = o_.minWidth;
    hints.min_height = o_.minHeight;
    gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
    gtk_window_set_resizable(window_, TRUE);
    GtkCssProvider* css = gtk_css_provider_new();
    g_autofree gchar* rule = g_strdup_printf("window { background-color: rgba(%d,%d,%d,%f); }", o_.background.r,
                                             o_.background.g, o_.background.b, o_.background.a / 255.0);
    gtk_css_provider_load_from_data(css, rule, -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window_)), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
    if (o_.maximized) gtk_window_maximize(window_);
    // The program's icon is the window's own from the start, so a window manager sees it when it
    // first maps the window.
    applyIcons(imagesOf(iconFiles()));
    g_signal_connect(window_, "delete-event", G_CALLBACK(onDeleteEvent), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(onDestroy), this);
  }

  // Ephemeral: the port changes every launch, so per-origin storage would only pile up.
  // Automation must be allowed on the context and the view made drivable when it is built.
  WebKitWebView* createView() {
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    if (o_.automation) {
      webkit_web_context_set_automation_allowed(context, TRUE);
      g_signal_connect(context, "automation-started", G_CALLBACK(onAutomationStarted), this);
    }
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                              "is-controlled-by-automation", o_.automation ? TRUE : FALSE, nullptr));
    g_object_unref(context);
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    GdkRGBA bg{o_.background.r / 255.0, o_.background.g / 255.0, o_.background.b / 255.0, o_.background.a / 255.0};
    webkit_web_view_set_background_color(view, &bg);
    return view;
  }

  void attachViewHandlers() {
    g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    g_signal_connect(view_, "create", G_CALLBACK(onCreate), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
    g_signal_connect(view_, "run-file-chooser", G_CALLBACK(onRunFileChooser), this);
  }

  // WebKit's own chooser filters by the input's MIME types only, and the shared MIME database
  // knows no type for a .vit file: the import's files are offered by their names instead.
  static gboolean onRunFileChooser(WebKitWebView*, WebKitFileChooserRequest* request, gtkShell* self) {
    if (!self->window_) return FALSE;
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new("Datei öffnen", self->window_, GTK_FILE_CHOOSER_ACTION_OPEN,
                                                                "_Öffnen", "_Abbrechen");
    auto* fc = GTK_FILE_CHOOSER(chooser);
    gtk_file_chooser_set_select_multiple(fc, webkit_file_chooser_request_get_select_multiple(request));
    GtkFileFilter* known = gtk_file_filter_new();
    gtk_file_filter_set_name(known, "Daten, Tabellen und Maßdateien (*.json, *.csv, *.vit)");
    for (const char* p : {"*.[jJ][sS][oO][nN]", "*.[cC][sS][vV]", "*.[vV][iI][tT]"}) gtk_file_filter_add_pattern(known, p);
    gtk_file_chooser_add_filter(fc, known);
    GtkFileFilter* all = gtk_file_filter_new();
    gtk_file_filter_set_name(all, "Alle Dateien");
    gtk_file_filter_add_pattern(all, "*");
    gtk_file_chooser_add_filter(fc, all);
    g_object_ref(request);
    g_signal_connect(chooser, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, gint response, gpointer p) {
                       auto* req = static_cast<WebKitFileChooserRequest*>(p);
                       if (response == GTK_RESPONSE_ACCEPT) {
                         GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
                         std::vector<const gchar*> names;
                         for (GSList* f = files; f; f = f->next) names.push_back(static_cast<const gchar*>(f->data));
                         names.push_back(nullptr);
                         webkit_file_chooser_request_select_files(req, names.data());
                         g_slist_free_full(files, g_free);
                       } else {
                         webkit_file_chooser_request_cancel(req);
                       }
                       g_object_unref(req);
                       g_object_unref(dialog);
                     }),
                     request);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
    return TRUE;
  }

  // The page server answers page API requests only with the session header, which the page
  // builds from what the start script leaves for it. It runs at document start, before the
  // page's own scripts, in the top frame and only on the page's own origin: WebKit's allow-list
  // patterns cannot name a port, so the script checks the origin itself.
  void addStartScript() {
    if (o_.startScript.empty()) return;
    std::string source = "if(location.origin===";
    appendJsonString(source, o_.origin);
    source += "){" + o_.startScript + "}";
    std::string pattern = o_.origin;
    if (auto colon = pattern.rfind(':'); colon != std::string::npos && colon > pattern.find("://") + 2)
      pattern.erase(colon);
    pattern += "/*";
    const gchar* allow[] = {pattern.c_str(), nullptr};
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
    webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view_), script);
    webkit_user_script_unref(script);
  }

  // A link that leaves the page goes to the system browser; the view itself stays. Answers
  // true when the view may follow it.
  bool allowed(const std::string& uri, bool newWindow) {
    switch (decideNavigation(uri, o_.origin, newWindow)) {
      case navigation::stay: return true;
      case navigation::systemBrowser: openInBrowser(uri); return false;
      case navigation::refuse: return false;
    }
    return false;
  }

  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gtkShell* self) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      auto* r = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      // Nothing is ever downloaded into the view.
      if (!webkit_response_policy_decision_is_mime_type_supported(r)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
    }
    auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
    std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (self->allowed(uri, type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  // window.open raises "create" without a decide-policy: answer no view, send the address away.
  static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction* action, gtkShell* self) {
    self->allowed(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)), true);
    return nullptr;
  }

  // The driver's session asks for a browsing context: it gets the window's own view, with the
  // page, its server and its secret as in a normal start. There is only the one window.
  static void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gtkShell* self) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "fadenschachtel");
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(onCreateWebView), self);
  }

  static WebKitWebView* onCreateWebView(WebKitAutomationSession*, gtkShell* self) {
    if (!self->view_ || self->automationViewGiven_) return nullptr;
    self->automationViewGiven_ = true;
    return self->view_;
  }

  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gtkShell* self) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    self->loaded_ = true;
    auto queued = std::move(self->queued_);
    self->queued_.clear();
    for (const auto& s : queued)
      webkit_web_view_evaluate_javascript(self->view_, s.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (self->o_.onPageReady) self->o_.onPageReady(*self);
  }

  static gboolean onDeleteEvent(GtkWidget*, GdkEvent*, gtkShell* self) {
    return self->o_.beforeClose && self->o_.beforeClose(*self) ? TRUE : FALSE;
  }

  // Drop the pointers so that calls still queued for the GTK thread find no window.
  static void onDestroy(GtkWidget*, gtkShell* self) {
    self->window_ = nullptr;
    self->view_ = nullptr;
  }

  void showSaveDialog(const saveDialog& d, std::shared_ptr<std::promise<std::string>> answer) {
    if (!window_) {
      answer->set_value("");
      return;
    }
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(d.title.c_str(), window_, GTK_FILE_CHOOSER_ACTION_SAVE,
                                                                "_Speichern", "_Abbrechen");
    auto* fc = GTK_FILE_CHOOSER(chooser);
    if (!d.folder.empty()) gtk_file_chooser_set_current_folder(fc, d.folder.c_str());
    gtk_file_chooser_set_current_name(fc, d.name.c_str());
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, d.filterLabel.c_str());
    gtk_file_filter_add_pattern(filter, d.filterPattern.c_str());
    gtk_file_chooser_add_filter(fc, filter);
    auto* holder = new std::shared_ptr<std::promise<std::string>>(std::move(answer));
    g_signal_connect_data(
        chooser, "response",
        G_CALLBACK(+[](GtkNativeDialog* dialog, gint response, gpointer p) {
          auto* a = static_cast<std::shared_ptr<std::promise<std::string>>*>(p);
          std::string path;
          if (response == GTK_RESPONSE_ACCEPT) {
            g_autofree gchar* f = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
            if (f) path = f;
          }
          (*a)->set_value(path);
          g_object_unref(dialog);
        }),
        holder, [](gpointer p, GClosure*) { delete static_cast<std::shared_ptr<std::promise<std::string>>*>(p); },
        GConnectFlags(0));
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  }

  windowOptions o_;
  std::thread::id guiThread_;
  GtkApplication* app_ = nullptr;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool started_ = false;
  bool loaded_ = false;
  bool automationViewGiven_ = false;
  std::vector<std::string> queued_;
  std::vector<std::string_view> iconsSet_;  // the images of the icons the window has
};

}  // namespace

std::unique_ptr<shell> newGtkShell() { return std::make_unique<gtkShell>(); }

bool gtkErrorBox(const std::string& message) {
  if (!gtk_init_check(nullptr, nullptr)) return false;
  GtkWidget* box =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(box), "Fadenschachtel");
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  while (gtk_events_pending()) gtk_main_iteration();
  return true;
}
