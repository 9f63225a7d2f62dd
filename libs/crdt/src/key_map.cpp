#include "key_map.h"

namespace crdt {

const std::string* KeyTable::intern(std::string_view key) {
  auto it = index_.find(key);
  if (it != index_.end()) return it->second;
  const std::string& added = strings_.emplace_back(key);
  index_.emplace(std::string_view(added), &added);
  return &added;
}

}  // namespace crdt
