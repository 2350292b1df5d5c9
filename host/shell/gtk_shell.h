#pragma once
// The window shell on GTK 3 + WebKitGTK 4.1: a GtkApplication (single instance on the session
// bus) with one window holding a WebKitWebView. The thread that calls run() owns GTK; other
// threads reach it through g_idle_add (see shell.h for which calls they may make).
#include <memory>
#include <string>

#include "shell/shell.h"

std::unique_ptr<shell> newGtkShell();

// A modal GtkMessageDialog with the message; false when no display can be opened.
bool gtkErrorBox(const std::string& message);
