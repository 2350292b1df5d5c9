#pragma once
// The data file's re-encoding: every object's members sorted by the bytes of their names,
// two spaces of indentation, numbers and strings written exactly as the page's
// JSON.stringify(value, null, 2) writes them, with "<", ">", "&", U+2028 and U+2029
// escaped and no final line break. The same document always gives the same bytes.
#include <string>
#include <string_view>

#include "store/json_reader.h"
#include "json_string.h"
#include "result.h"

// Reads text as JSON and writes it in the data file's form. Errors carry the reader's
// message (German); a number beyond the range of a double is refused.
Result<std::string> canonicalJson(std::string_view text);

// Writes an already read tree in the data file's form. The tree must have no numberError().
// sizeHint: the size of the text it was read from, to size the output at once.
std::string writeCanonical(const JsonTree& tree, std::size_t sizeHint = 0);

// Appends d as JavaScript's Number#toString writes it: the shortest digits that read back
// as d, plain for magnitudes from 1e-6 to below 1e21, exponent form otherwise; -0 as "0".
// d must be finite.
void appendJsNumber(std::string& out, double d);
