#include "client/foundation/controllers/message_actions.h"

#include <utility>

namespace tavrel::client::controllers {

int MessageActions::offer(std::function<void()> action) {
  if (!action || disposed_) return 0;
  const int id = ++next_;
  actions_[id] = std::move(action);
  return id;
}

void MessageActions::run(int id) {
  if (disposed_) return;
  const auto found = actions_.find(id);
  if (found == actions_.end()) return;
  // Taken out first: the action may offer another, or run this id again.
  auto action = std::move(found->second);
  actions_.erase(found);
  action();
}

void MessageActions::dispose() {
  disposed_ = true;
  actions_.clear();
}

}  // namespace tavrel::client::controllers
