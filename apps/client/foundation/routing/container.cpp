/*
 * Fills and empties the table of services. Both commit and find create through make, so a service
 * that another one's factory asked for is already there when commit reaches it, and is skipped.
 */
#include "client/foundation/routing/container.h"

namespace tavrel::client::routing {

void Container::commit() {
  if (committed_) return;
  committed_ = true;
  for (const std::type_index& type : order_) {
    Entry& entry = entries_.at(type);
    if (entry.kind == Kind::singleton && entry.value == nullptr) make(entry);
  }
}

std::shared_ptr<void> Container::make(Entry& entry) const {
  Disposable* disposable = nullptr;
  entry.value = entry.make(*this, disposable);
  entry.disposable = disposable;
  // Listed after its factory has returned, so the services that factory created come earlier in
  // the list and the reverse walk in dispose reaches them later.
  created_.push_back(&entry);
  return entry.value;
}

std::shared_ptr<void> Container::find(std::type_index type) const {
  const auto it = entries_.find(type);
  if (it == entries_.end()) return parent_ != nullptr ? parent_->find(type) : nullptr;
  Entry& entry = it->second;
  if (entry.value == nullptr && entry.make) return make(entry);
  return entry.value;
}

bool Container::holds(std::type_index type) const {
  return entries_.count(type) != 0 || (parent_ != nullptr && parent_->holds(type));
}

void Container::dispose() {
  for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
    if ((*it)->disposable != nullptr) (*it)->disposable->dispose();
  }
  created_.clear();
  entries_.clear();
  order_.clear();
}

}  // namespace tavrel::client::routing
