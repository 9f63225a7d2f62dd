// The one vault-wide lock.
//
// Vault operations run as parallel jobs, and each change to the vault record
// is a load, a change in memory and a full rewrite in separate transactions.
// Every operation that may write the record therefore holds this lock from
// loading the record to storing it, the key derivation included (and a
// re-keying until its re-seal commits), so that N parallel wrong PINs count
// N failures. Read-only queries (the access state) never take it: they must
// not wait behind a key derivation.
//
// The functions that change the record take a `const VaultLock&` as proof
// that the caller holds it. There is one vault per process, so the lock is
// process-wide.
//
// Thread rules: any thread may acquire it. It is not re-entrant. REQUIRES of
// every caller: take it before any database transaction, never while one is
// open on the calling thread (the write transaction is a lock of its own;
// taking this one inside it could deadlock against a vault operation that
// waits for the write transaction while holding this lock).
#pragma once

#include <mutex>

namespace tavrel::core::vault {

class VaultLock {
 public:
  // Blocks until the lock is free.
  static VaultLock acquire();

  VaultLock(VaultLock&&) noexcept = default;
  VaultLock& operator=(VaultLock&&) noexcept = default;
  VaultLock(const VaultLock&) = delete;
  VaultLock& operator=(const VaultLock&) = delete;
  ~VaultLock() = default;

 private:
  explicit VaultLock(std::unique_lock<std::mutex> lock) : lock_(std::move(lock)) {}

  std::unique_lock<std::mutex> lock_;
};

}  // namespace tavrel::core::vault
