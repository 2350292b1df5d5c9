#pragma once
// System error texts in the German of the user's messages. Below every other platform file, so
// that each of them (the file helpers, the random source) can name a failure without needing
// the others.
#include <string>

#include "result.h"

// The system's text for an errno value ("Datei oder Ordner nicht vorhanden").
std::string errnoText(int err);
// "what: " followed by the system's text.
Error sysError(const std::string& what, int err);
