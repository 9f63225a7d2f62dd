#include "foundation/vault/retired_keys.h"

#include <cstddef>
#include <vector>

namespace tavrel::core::vault {

void retire_key(VaultRecord& record, const KeyFingerprint& retired, const KeyFingerprint& current) {
  std::vector<KeyFingerprint>& list = record.retired_keys;
  // A key taken back (an adoption of an older code) is current again, and a
  // key retired twice is listed once, at its latest place.
  std::erase_if(list, [&](const KeyFingerprint& f) {
    return key_checks_equal(f, current) || key_checks_equal(f, retired);
  });
  list.push_back(retired);
  if (list.size() > kMaxRetiredKeys) {
    list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(kMaxRetiredKeys));
  }
}

bool is_retired_key(const VaultRecord& record, const MasterKey& key) {
  const KeyFingerprint fingerprint = retired_key_fingerprint(key, record.vault_id);
  bool found = false;
  // Every entry is compared, so the time taken does not tell which matched.
  for (const KeyFingerprint& f : record.retired_keys) found |= key_checks_equal(f, fingerprint);
  return found;
}

}  // namespace tavrel::core::vault
