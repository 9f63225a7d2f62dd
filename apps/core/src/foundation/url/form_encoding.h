// The application/x-www-form-urlencoded rules of the web for query texts:
// writing a name or value, and finding a parameter of a parsed URL.
// Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/url/absolute_url.h"

namespace tavrel::core {

// `text` with ASCII letters, digits and "*-._" unchanged, the space as "+"
// and every other byte as "%" and two upper-case hexadecimal digits.
std::string form_encode(std::string_view text);

// One form-encoded name or value decoded: "+" as a space, "%" and two
// hexadecimal digits as that byte (any other "%" stays), and bytes that are
// not UTF-8 replaced by U+FFFD as the web's UTF-8 decoder replaces them.
std::string form_decode(std::string_view text);

// The decoded value of the first pair of `url`'s query (an absent query
// counts as empty) whose decoded name equals `name` byte for byte; pairs are
// split on "&" (empty ones skipped), name and value on the first "=". None
// when no pair has that name.
std::optional<std::string> query_value(const AbsoluteUrl& url, std::string_view name);

}  // namespace tavrel::core
