#pragma once

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <utility>

namespace tavrel::core {

// The unlocked session; defined with the session opening.
class Session;

// The slot that holds the unlocked Session while the vault is open.
// Thread rules: any thread. Readers hold the lock only to copy the handle;
// writers only to swap it. The handle taken out is dropped after the lock is
// released, so a session's destruction never runs under it.
class SessionSlot {
 public:
  // A new reference to the installed session, or null when locked.
  std::shared_ptr<Session> current() const {
    std::shared_lock<std::shared_mutex> reading(lock_);
    return session_;
  }

  // Whether a session is installed. Copies no handle, so the caller can
  // never end up dropping the last reference (and destroying the session)
  // on its own thread.
  bool installed() const {
    std::shared_lock<std::shared_mutex> reading(lock_);
    return session_ != nullptr;
  }
  // Installs `session`, replacing (and dropping) whatever the slot held.
  void install(std::shared_ptr<Session> session) {
    std::shared_ptr<Session> replaced;
    {
      std::unique_lock<std::shared_mutex> writing(lock_);
      replaced = std::exchange(session_, std::move(session));
    }
  }

  // Empties the slot and drops the handle it held.
  void remove() { install(nullptr); }

 private:
  mutable std::shared_mutex lock_;
  std::shared_ptr<Session> session_;
};

}  // namespace tavrel::core
