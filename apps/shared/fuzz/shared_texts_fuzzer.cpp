// Feeds arbitrary bytes to the id and key readers, the text folding, the
// UTF-8 walk and the white-space trim: none may crash, what the readers
// accept must write back to the same text up to letter case, a folded text
// must hold its words joined by single spaces, the walk must advance by 1 to
// 4 bytes within the text and agree with the whole-text check, and a trimmed
// text must trim to itself. (Folding is not idempotent: U+0130 folds to i and
// a mark, which a second fold drops.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tavrel_shared/ids/hex_text.h"
#include "tavrel_shared/text/fold_search_text.h"
#include "tavrel_shared/text/utf8.h"
#include "tavrel_shared/text/white_space.h"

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
  bool all_valid = true;
  for (std::string_view rest = text; !rest.empty();) {
    const tavrel::text::Utf8Step step = tavrel::text::next_utf8(rest);
    if (step.length < 1 || step.length > 4 || step.length > rest.size()) std::abort();
    all_valid = all_valid && step.valid;
    rest.remove_prefix(step.length);
  }
  if (all_valid != tavrel::text::is_valid_utf8(text)) std::abort();
  const std::string_view trimmed = tavrel::text::trim_white_space(text);
  if (tavrel::text::trim_white_space(trimmed) != trimmed) std::abort();
  return 0;
}
