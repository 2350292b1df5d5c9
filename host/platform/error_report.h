#pragma once
// Reporting a failure that prevents start-up.
#include <string>
#include <string_view>

// Shows an error message box and returns when the user dismisses it. Without a registered box
// (headless mode, tests, no display) it does nothing.
void showError(const std::string& message);

// The window shell registers its message box here; it answers false when it could not show one.
using ErrorBox = bool (*)(const std::string& message);
void setErrorBox(ErrorBox box);

// Replaces each "%v" in format with value, writes the message and a line break to stderr,
// shows it with showError and ends the process with status 1.
[[noreturn]] void fatal(std::string_view format, std::string_view value);

// The formatting of fatal, for tests.
std::string formatMessage(std::string_view format, std::string_view value);
