#pragma once

#include <mutex>

#include "foundation/documents/lock_annotations.h"

#ifndef TAVREL_REQUIRES
#define TAVREL_REQUIRES(...) TAVREL_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#endif

namespace tavrel::core {

// A plain mutex annotated for clang's lock analysis, for the small shared
// states of the sync channels and the inbound gate. Also a Lockable, so a
// std::condition_variable_any can wait on it.
// Thread rules: any thread; never held across a co_await.
class TAVREL_CAPABILITY("mutex") SyncMutex {
 public:
  void lock() TAVREL_ACQUIRE() { mutex_.lock(); }
  void unlock() TAVREL_RELEASE() { mutex_.unlock(); }

 private:
  std::mutex mutex_;
};

// Holds a SyncMutex for its scope.
class TAVREL_SCOPED_CAPABILITY SyncLock {
 public:
  explicit SyncLock(SyncMutex& mutex) TAVREL_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~SyncLock() TAVREL_RELEASE() { mutex_.unlock(); }
  SyncLock(const SyncLock&) = delete;
  SyncLock& operator=(const SyncLock&) = delete;

 private:
  SyncMutex& mutex_;
};

}  // namespace tavrel::core
