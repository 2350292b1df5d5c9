#pragma once
// Where the web view may go: only the page's own origin stays in the view; web and mail links
// leave for the system browser; everything else is refused.
#include <string>

enum class navigation { stay, systemBrowser, refuse };

// uri: the address a navigation or new window asks for; origin: "http://127.0.0.1:<port>".
// newWindow: a new window never opens in the view, whatever its address.
navigation decideNavigation(const std::string& uri, const std::string& origin, bool newWindow);
