/*
 * Puts clang's capability attributes on a std::mutex and its scoped lock, so clang can check at
 * compile time that guarded data is touched with the lock held.
 */
#pragma once

#include <mutex>

// A std::mutex that clang's -Wthread-safety can follow, and its scoped lock.
namespace tavrel::client::bridge {

#if defined(__clang__)
#define TAVREL_CLIENT_ANNOTATE(x) __attribute__((x))
#else
// Expands to nothing for other compilers, which would not know these attributes.
#define TAVREL_CLIENT_ANNOTATE(x)
#endif

class TAVREL_CLIENT_ANNOTATE(capability("mutex")) AnnotatedMutex {
 public:
  void lock() TAVREL_CLIENT_ANNOTATE(acquire_capability()) { mutex_.lock(); }
  void unlock() TAVREL_CLIENT_ANNOTATE(release_capability()) { mutex_.unlock(); }

 private:
  std::mutex mutex_;
};

class TAVREL_CLIENT_ANNOTATE(scoped_lockable) MutexLock {
 public:
  explicit MutexLock(AnnotatedMutex& mutex) TAVREL_CLIENT_ANNOTATE(acquire_capability(mutex))
      : mutex_(mutex) {
    mutex_.lock();
  }
  ~MutexLock() TAVREL_CLIENT_ANNOTATE(release_capability()) { mutex_.unlock(); }
  // A copy would unlock the same mutex a second time.
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  // Held by reference, so the mutex must outlive the lock.
  AnnotatedMutex& mutex_;
};

}  // namespace tavrel::client::bridge

#define TAVREL_CLIENT_GUARDED_BY(x) TAVREL_CLIENT_ANNOTATE(guarded_by(x))
