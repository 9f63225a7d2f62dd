// Feeds arbitrary text to the UUID parser. Every accepted text must
// format back to a form that parses to the same value, and the parser must
// never read outside the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "crypto/uuid.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = crypto::Uuid::parse(text);
  if (!parsed) return 0;
  const std::string formatted = parsed->to_string();
  const auto again = crypto::Uuid::parse(formatted);
  if (formatted.size() != 36 || !again || *again != *parsed) __builtin_trap();
  return 0;
}
