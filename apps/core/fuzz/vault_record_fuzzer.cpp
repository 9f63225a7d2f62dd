// Feeds arbitrary bytes to the vault record decoder and, as text, to the
// recovery-code reader. What decodes must encode back to a form that decodes
// to the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/vault/recovery_code.h"
#include "foundation/vault/vault_record.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrel::core::vault;
  if (auto record = decode_vault_record({data, size})) {
    const auto encoded = encode_vault_record(*record);
    auto again = decode_vault_record(encoded);
    check(again.has_value() && *again == *record);
  }
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto key = decode_recovery_code(text)) {
    auto again = decode_recovery_code(encode_recovery_code(*key));
    check(again.has_value() && *again == *key);
  }
  return 0;
}
