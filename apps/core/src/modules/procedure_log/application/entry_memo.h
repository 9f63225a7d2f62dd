// Values derived from stored procedures, kept between calls so that a
// listing after a small change derives only what changed. A value is kept
// per procedure id together with the content it was derived from, and under
// a basis: everything else the value depends on. A kept value is used only
// when the basis is the same and the procedure's content equals, in full,
// the one the value was derived from; a new basis drops every kept value.
// Nothing kept may depend on the day.
// Thread rules: any thread; several calls at a time.
#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "crypto/uuid.h"
#include "foundation/records/record_cache.h"
#include "modules/procedure_log/domain/entry_content.h"
#include "modules/procedure_log/domain/id_hash.h"
#include "modules/procedure_log/domain/procedure_entry.h"

namespace tavrel::core::procedure_log {

// REQUIRES of Basis: `bool usable() const` (false: nothing is kept under
// it) and `bool same_as(const Basis&) const`. Value: a copyable value type.
template <typename Basis, typename Value>
class EntryMemo {
 public:
  // The value kept for `entry` under `basis`; none when there is none or
  // the procedure's content differs from the one it was derived from.
  std::optional<Value> find(const Basis& basis, const ProcedureEntry& entry) {
    if (!basis.usable()) return std::nullopt;
    std::shared_ptr<const Kept> kept;
    {
      StoreLock lock(mutex_);
      if (!basis_ || !basis_->same_as(basis)) return std::nullopt;
      const auto found = kept_.find(entry.id);
      if (found == kept_.end()) return std::nullopt;
      kept = found->second;
    }
    // Compared outside the lock: the kept value is immutable.
    if (!(kept->content == entry.content)) return std::nullopt;
    return kept->value;
  }

  // Keeps `value` for `entry` under `basis`; a new basis drops the others.
  void keep(const Basis& basis, const ProcedureEntry& entry, const Value& value) {
    if (!basis.usable()) return;
    auto kept = std::make_shared<const Kept>(Kept{entry.content, value});
    // Released after the lock: dropping thousands of values takes a while.
    Map dropped;
    {
      StoreLock lock(mutex_);
      if (!basis_ || !basis_->same_as(basis)) {
        basis_ = basis;
        dropped = std::exchange(kept_, {});
      }
      kept_[entry.id] = std::move(kept);
    }
  }

 private:
  struct Kept {
    EntryContent content;
    Value value;
  };
  using Map = std::unordered_map<crypto::Uuid, std::shared_ptr<const Kept>, IdHash>;

  StoreMutex mutex_;
  std::optional<Basis> basis_ TAVREL_GUARDED_BY(mutex_);
  Map kept_ TAVREL_GUARDED_BY(mutex_);
};

}  // namespace tavrel::core::procedure_log
