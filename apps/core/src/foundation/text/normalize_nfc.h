#pragma once

#include <string>
#include <string_view>

namespace tavrel::core::text {

// `text` in Unicode normalization form C (canonical decomposition, then
// canonical composition): "e" followed by U+0301 becomes "é". Bytes that are
// no valid UTF-8 become U+FFFD. Backup passwords pass through it before they
// are counted or hashed, so every working buffer is zeroed before it is
// released; the caller wipes the result. Pure; any thread.
std::string normalize_nfc(std::string_view text);

}  // namespace tavrel::core::text
