// Test helpers for the documents layer: a store file in a temporary
// directory with a sealed store over it, documents opened the way a session
// opens them, and short verbs for edits and stored-row counts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "crdt/document.h"
#include "foundation/crdt/doc_values.h"
#include "foundation/documents/document_generations.h"
#include "foundation/documents/document_handle.h"
#include "foundation/documents/edit_document.h"
#include "foundation/storage/database.h"
#include "foundation/storage/sealed_store.h"
#include "foundation/storage/storage_key.h"
#include "storage_fixture.h"

namespace tavrel::core::testing {

inline crdt::ActorId device_actor(std::uint8_t fill) { return crdt::ActorId(16, fill); }

// One device: a store file of its own and its sealed store.
class DeviceStore {
 public:
  DeviceStore() { open(); }

  void open() {
    auto opened = open_database(dir_.file());
    ASSERT_TRUE(opened);
    database_ = *opened;
  }
  // Drops the handle on the file (every document of it must be dropped
  // first), as a process end would.
  void close() { database_.reset(); }

  SealedStore store() const {
    std::array<std::uint8_t, 32> master{};
    master.fill(0x42);
    return SealedStore(database_, derive_storage_key(master));
  }
  const std::shared_ptr<Database>& database() const { return database_; }
  const TempDir& dir() const { return dir_; }

  // How many chunks document `name` has in the file.
  std::uint64_t chunk_count(std::string_view name) const {
    auto read = database_->begin_read();
    EXPECT_TRUE(read);
    auto range = read->chunk_range(name);
    EXPECT_TRUE(range);
    return range ? range->first : 0;
  }
  bool has_snapshot(std::string_view name) const {
    auto read = database_->begin_read();
    auto value = read->get(TextTable::kDocuments, name);
    return value && value->has_value();
  }

 private:
  TempDir dir_;
  std::shared_ptr<Database> database_;
};

// The handle of document `name` opened from `device` with `actor`, on a
// channel of its own.
inline DocumentHandle open_handle(const DeviceStore& device, std::string_view name,
                                  const crdt::ActorId& actor,
                                  ChangeSender changes = ChangeSender::make_channel(256)) {
  auto state = open_document(name, device.store(), actor);
  EXPECT_TRUE(state) << (state ? "" : state.error().message());
  return DocumentHandle{std::string(name), std::make_shared<GuardedDocument>(std::move(*state)),
                        std::move(changes)};
}

// Puts string `value` under root key `key` through the edit sequence.
inline Expected<bool, DocumentError> put_root_string(const DocumentHandle& handle,
                                                     std::string_view key, std::string_view value) {
  return edit_document(handle, [&](const crdt::Document& doc, crdt::Transaction& tx) {
    return write_doc_string(doc, tx, crdt::ObjId::root(), key, value);
  });
}

// Sets `field` of record `record` (made when absent) to `value` through the
// edit sequence; a field named "note" is written as a text.
inline Expected<bool, DocumentError> set_field(const DocumentHandle& handle,
                                               std::string_view record, std::string_view field,
                                               std::string_view value) {
  const crdt::ObjId root = crdt::ObjId::root();
  return edit_document(
      handle,
      [&](const crdt::Document& doc, crdt::Transaction& tx) -> Expected<void, DocumentError> {
        auto map = read_doc_map(doc, root, record);
        if (!map) return make_unexpected(std::move(map).error());
        crdt::ObjId id;
        if (*map) {
          id = **map;
        } else {
          auto made = create_doc_object(tx, root, DocPlace(record), crdt::ObjType::kMap);
          if (!made) return make_unexpected(std::move(made).error());
          id = *made;
        }
        if (field == "note") return write_doc_text(doc, tx, id, field, value);
        return write_doc_string(doc, tx, id, field, value);
      });
}

// Runs `read` on the document under its mutex.
template <class Read>
auto with_document(const DocumentHandle& handle, Read read) {
  DocumentLock lock(handle.state->mutex);
  return read(handle.state->state);
}

// The root map of `doc` as "key=value;" texts of its string scalars and
// nested-map key counts: enough to compare two loads.
inline std::string root_summary(const crdt::Document& doc) {
  std::string out;
  auto keys = doc.keys(crdt::ObjId::root());
  if (!keys) return "<error>";
  for (const std::string& key : *keys) {
    out += key + "=";
    if (auto s = read_doc_string(doc, crdt::ObjId::root(), key); s && *s) {
      out += **s;
    } else if (auto m = read_doc_map(doc, crdt::ObjId::root(), key); m && *m) {
      auto inner = doc.keys(**m);
      out += "{";
      for (const std::string& field : inner ? *inner : std::vector<std::string>{}) {
        out += field + ":";
        if (auto fs = read_doc_string(doc, **m, field); fs && *fs) out += **fs;
        if (auto ft = read_doc_text(doc, **m, field); ft && *ft) out += "t'" + **ft + "'";
        out += ",";
      }
      out += "}";
    }
    out += ";";
  }
  return out;
}

}  // namespace tavrel::core::testing
