#pragma once
// The program's log: lines on stderr, each written with one call and flushed at once, so that
// lines of several threads do not mix and none is lost when the program ends.
#include <string>

void logLine(const std::string& line);
// Replaces every occurrence of secret in text with "…": the session secret never reaches a log.
std::string redact(std::string text, const std::string& secret);
