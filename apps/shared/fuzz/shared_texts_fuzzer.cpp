// Feeds arbitrary bytes to the id and key readers and to the text folding:
// none may crash, and what the readers accept must write back to the same
// text up to letter case, and a folded text must hold its words joined by
// single spaces. (Folding is not idempotent: U+0130 folds to i and a mark,
// which a second fold drops.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ids/hex_text.h"
#include "text/fold_search_text.h"

namespace {

std::string lower_ascii(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto id = tavrel::ids::parse_device_id(text)) {
    if (tavrel::ids::device_id_to_hex(*id) != lower_ascii(text)) std::abort();
  }
  if (const auto key = tavrel::ids::parse_device_key(text)) {
    if (tavrel::ids::device_key_to_hex(*key) != lower_ascii(text)) std::abort();
  }
  const std::string folded = tavrel::text::fold_search_text(text);
  if (!folded.empty() && (folded.front() == ' ' || folded.back() == ' ')) std::abort();
  if (folded.find("  ") != std::string::npos) std::abort();
  return 0;
}
