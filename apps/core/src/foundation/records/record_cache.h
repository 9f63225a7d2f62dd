// The read cache of the caching record stores: the list last decoded from a
// document, with the heads it was read at. The cache has a lock of its own,
// never held together with the document's mutex: the heads are read under
// the document's mutex, compared under the cache lock, and a stale list is
// decoded under the document's mutex alone before it replaces the cached
// pair. A list handed out is immutable and stays valid as long as its
// holder keeps it; a later refresh does not touch it.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "crdt/document.h"
#include "expected/expected.h"
#include "foundation/documents/document_handle.h"
#include "foundation/documents/lock_annotations.h"
#include "foundation/errors/document_error.h"

namespace tavrel::core {

// An annotated mutex for a store's own state.
class TAVREL_CAPABILITY("mutex") StoreMutex {
 public:
  void lock() TAVREL_ACQUIRE() { mutex_.lock(); }
  void unlock() TAVREL_RELEASE() { mutex_.unlock(); }

 private:
  std::mutex mutex_;
};

class TAVREL_SCOPED_CAPABILITY StoreLock {
 public:
  explicit StoreLock(StoreMutex& mutex) TAVREL_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~StoreLock() TAVREL_RELEASE() { mutex_.unlock(); }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

 private:
  StoreMutex& mutex_;
};

// Thread rules: any thread; every member function takes the locks it needs.
template <typename Record>
class RecordCache {
 public:
  using List = std::shared_ptr<const std::vector<Record>>;

  // The cached list when it was read at the document's current heads;
  // otherwise `decode` runs over the document (under its mutex) and its list
  // becomes the cached one. Errors: those of `decode` (the cache is left
  // untouched).
  template <typename Decode>
  Expected<List, DocumentError> get(const DocumentHandle& handle, const Decode& decode) {
    std::vector<crdt::ChangeHash> heads;
    {
      DocumentLock lock(handle.state->mutex);
      heads = handle.state->state.document.heads();
    }
    {
      StoreLock lock(mutex_);
      if (cached_ && cached_->first == heads) return cached_->second;
    }
    List fresh;
    {
      DocumentLock lock(handle.state->mutex);
      const crdt::Document& doc = handle.state->state.document;
      heads = doc.heads();
      auto decoded = decode(doc);
      if (!decoded) return make_unexpected(std::move(decoded).error());
      fresh = std::make_shared<const std::vector<Record>>(std::move(decoded).value());
    }
    std::optional<std::pair<std::vector<crdt::ChangeHash>, List>> released;
    {
      StoreLock lock(mutex_);
      released = std::exchange(cached_, std::make_pair(std::move(heads), fresh));
    }
    return fresh;
  }

 private:
  StoreMutex mutex_;
  std::optional<std::pair<std::vector<crdt::ChangeHash>, List>> cached_ TAVREL_GUARDED_BY(mutex_);
};

}  // namespace tavrel::core
