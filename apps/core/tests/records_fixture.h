// Test helpers for the record stores: one document opened from a store
// file, its announcements, its stored chunks, raw edits that plant content
// another writer could have left, and a full sample procedure.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "documents_fixture.h"
#include "foundation/documents/change_channel.h"
#include "modules/procedure_log/domain/procedure_entry.h"

namespace tavrel::core::testing {

inline crypto::Uuid uuid(std::uint8_t last, std::uint8_t first = 0x10) {
  crypto::Uuid::Bytes bytes{};
  bytes[0] = first;
  bytes[6] = 0x40;
  bytes[8] = 0x80;
  bytes[15] = last;
  return crypto::Uuid(bytes);
}

inline procedure_log::CalendarDate date(int y, unsigned m, unsigned d) {
  return procedure_log::CalendarDate{std::chrono::year{y}, std::chrono::month{m},
                                     std::chrono::day{d}};
}

inline UtcTime at_ms(std::int64_t ms) { return UtcTime(std::chrono::milliseconds(ms)); }

// One document of one device, with a receiver on its change channel.
class RecordsDocument {
 public:
  explicit RecordsDocument(std::string_view name)
      : name_(name),
        handle_(open_handle(device_, name, device_actor(0xa1))),
        receiver_(handle_.changes.subscribe()) {}

  const DocumentHandle& handle() const { return handle_; }
  DeviceStore& device() { return device_; }
  std::uint64_t chunks() const { return device_.chunk_count(name_); }

  // How many local-edit announcements arrived since the last call.
  int announcements() {
    int count = 0;
    while (auto receipt = receiver_.try_receive()) ++count;
    return count;
  }
  // The kinds of the announcements since the last call, with names.
  std::vector<DocumentChange> changes() {
    std::vector<DocumentChange> out;
    while (auto receipt = receiver_.try_receive()) {
      if (auto* change = std::get_if<DocumentChange>(&*receipt)) out.push_back(*change);
    }
    return out;
  }

  // A second handle on the same stored document, loaded afresh.
  DocumentHandle reopen() const { return open_handle(device_, name_, device_actor(0xa1)); }

  // Runs raw writes in one edit (to plant content).
  void plant(const DocumentEdit& edit) { ASSERT_TRUE(edit_document(handle_, edit)); }

  // The keys of the map under root key `key` (empty when none).
  std::set<std::string> map_keys(std::string_view key) {
    return with_document(handle_, [&](DocumentState& state) {
      std::set<std::string> out;
      auto map = read_doc_map(state.document, crdt::ObjId::root(), key);
      if (!map || !*map) return out;
      auto keys = state.document.keys(**map);
      if (keys) out.insert(keys->begin(), keys->end());
      return out;
    });
  }

  // Operations in the document's latest change.
  std::uint64_t last_change_ops() {
    return with_document(handle_, [](DocumentState& state) -> std::uint64_t {
      auto changes = state.document.get_changes();
      if (changes.empty()) return 0;
      return changes.back().max_op + 1 - changes.back().start_op;
    });
  }

 private:
  std::string name_;
  DeviceStore device_;
  DocumentHandle handle_;
  ChangeReceiver receiver_;
};

// Puts a root map under `key` and runs `fill` on it, in one edit.
template <class Fill>
DocumentEdit plant_map(std::string key, Fill fill) {
  return [key, fill](const crdt::Document& doc,
                     crdt::Transaction& tx) -> Expected<void, DocumentError> {
    auto map =
        create_doc_object(tx, crdt::ObjId::root(), std::string_view(key), crdt::ObjType::kMap);
    if (!map) return make_unexpected(std::move(map).error());
    return fill(doc, tx, *map);
  };
}

}  // namespace tavrel::core::testing
