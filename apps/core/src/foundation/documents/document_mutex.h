#pragma once

#include <mutex>

#include "foundation/documents/lock_annotations.h"

namespace tavrel::core {

// The mutex of one document (not re-entrant), annotated for clang's lock
// analysis. Thread rules: any thread.
class TAVREL_CAPABILITY("mutex") DocumentMutex {
 public:
  void lock() TAVREL_ACQUIRE() { mutex_.lock(); }
  void unlock() TAVREL_RELEASE() { mutex_.unlock(); }

 private:
  std::mutex mutex_;
};

// Holds a DocumentMutex for its scope.
class TAVREL_SCOPED_CAPABILITY DocumentLock {
 public:
  explicit DocumentLock(DocumentMutex& mutex) TAVREL_ACQUIRE(mutex) : mutex_(mutex) {
    mutex_.lock();
  }
  ~DocumentLock() TAVREL_RELEASE() { mutex_.unlock(); }
  DocumentLock(const DocumentLock&) = delete;
  DocumentLock& operator=(const DocumentLock&) = delete;

 private:
  DocumentMutex& mutex_;
};

}  // namespace tavrel::core
