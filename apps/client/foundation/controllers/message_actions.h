#pragma once

#include <functional>
#include <map>

// The actions a controller offers with its transient messages ("Annuler"
// after a removal): each message carries the id of its action, 0 for none,
// and the page runs the action by that id when the user takes it. Once the
// controller is disposed no action is kept or run: the page that offered
// it is gone, and what it would undo may have moved on.
//
// Thread rules: the application's thread only.
namespace tavrel::client::controllers {

class MessageActions {
 public:
  // The id a message offering `action` carries: 0 without an action, and
  // 0 once disposed (the action is dropped).
  int offer(std::function<void()> action);
  // Runs the action of `id` once; an unknown id, an action already run and
  // every id once disposed do nothing. The action may offer another.
  void run(int id);
  // Drops every action; later offers keep none. Called by the controller's
  // disposal.
  void dispose();
  bool disposed() const { return disposed_; }

 private:
  bool disposed_ = false;
  int next_ = 0;
  std::map<int, std::function<void()>> actions_;
};

}  // namespace tavrel::client::controllers
