// Changes received while the receiver's disk is full: the per-peer document
// sync of two devices, each over a store file of its own, the receiver's on a
// tmpfs mounted for the test and filled up (the real failure of a full disk,
// SQLite's "database or disk is full"). The receiver keeps them in memory,
// says nothing of them to its peer until they are written, writes them when
// room returns, and after a restart that lost them is sent them again instead
// of trusting a stored sync state that names them.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "documents_fixture.h"
#include "foundation/documents/document_persistence.h"
#include "foundation/documents/document_registry.h"
#include "foundation/documents/received_changes.h"
#include "foundation/documents/unsaved_changes.h"
#include "foundation/storage/record_codec.h"
#include "foundation/sync/document_sync.h"
#include "tavrel_shared/ids/hex_text.h"

namespace tavrel::core {
namespace {

using testing::device_actor;
using testing::put_root_string;
using testing::TempDir;

constexpr std::string_view kName = "procedure_log.entries";
const std::vector<std::string_view> kNames = {kName};

ids::DeviceId device_id(std::uint8_t fill) {
  ids::DeviceId::Bytes bytes{};
  bytes.fill(fill);
  return ids::DeviceId(bytes);
}

// A directory on a tmpfs of its own that can be filled up and given room
// again. Mounting needs the right to (CI runs as root).
class FullDiskDir {
 public:
  FullDiskDir() {
    if (dir_.path().empty()) return;
    mounted_ = ::mount("tavrel-test", dir_.path().c_str(), "tmpfs", 0, "size=16m") == 0;
  }
  FullDiskDir(const FullDiskDir&) = delete;
  FullDiskDir& operator=(const FullDiskDir&) = delete;
  ~FullDiskDir() {
    if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
  }

  bool mounted() const { return mounted_; }
  std::filesystem::path file() const { return dir_.file(); }

  // Writes a filler file until the disk takes no more.
  void fill() {
    std::FILE* out = std::fopen(filler().c_str(), "wb");
    ASSERT_NE(out, nullptr);
    const std::vector<char> page(4096, 'x');
    while (std::fwrite(page.data(), 1, page.size(), out) == page.size() && std::fflush(out) == 0) {
    }
    std::fclose(out);
  }
  void make_room() { std::filesystem::remove(filler()); }

 private:
  std::filesystem::path filler() const { return dir_.path() / "filler"; }

  TempDir dir_;
  bool mounted_ = false;
};

// One device: its store, its documents and its per-peer sync.
struct Device {
  Device(const std::filesystem::path& file, std::uint8_t fill) : id(device_id(fill)) {
    auto opened = open_database(file);
    EXPECT_TRUE(opened) << (opened ? "" : opened.error().message());
    if (!opened) return;
    database = *opened;
    open();
  }
  // Opens the documents and the sync afresh from the store, as a restart
  // does.
  void open() {
    sync.reset();
    documents.reset();
    std::array<std::uint8_t, 32> master{};
    master.fill(0x42);
    store.emplace(database, derive_storage_key(master));
    auto registry = open_document_registry(kNames, *store, device_actor(id.bytes()[0]));
    ASSERT_TRUE(registry) << registry.error().message();
    documents = std::make_shared<const DocumentRegistry>(std::move(*registry));
    merges.emplace(documents->changes.subscribe());
    sync.emplace(documents, store->clone());
  }
  const DocumentHandle& handle() const { return documents->documents.at(std::string(kName)); }
  std::vector<crdt::ChangeHash> heads() const {
    return testing::with_document(handle(), [](DocumentState& s) { return s.document.heads(); });
  }
  // The heads of the document as its store holds it.
  std::vector<crdt::ChangeHash> stored_heads() const {
    auto loaded = load_document(*store, kName, device_actor(id.bytes()[0]));
    EXPECT_TRUE(loaded);
    return loaded ? loaded->heads() : std::vector<crdt::ChangeHash>{};
  }
  // The merges announced since the last call.
  int merges_announced() {
    int count = 0;
    while (auto item = merges->try_receive()) {
      if (auto* change = std::get_if<DocumentChange>(&*item))
        count += change->kind == ChangeKind::kMerged ? 1 : 0;
    }
    return count;
  }

  const ids::DeviceId id;
  std::shared_ptr<Database> database;
  std::optional<SealedStore> store;
  std::shared_ptr<const DocumentRegistry> documents;
  std::optional<ChangeReceiver> merges;
  std::optional<DocumentSync> sync;
};

std::vector<std::string> names() { return {std::string(kName)}; }

// Delivers what each side has to say, in turns, until neither says
// anything; gives the turns taken (at most `limit`).
int exchange(Device& a, Device& b, std::vector<LinkSend> from_a, std::vector<LinkSend> from_b,
             int limit = 400) {
  int turns = 0;
  while ((!from_a.empty() || !from_b.empty()) && turns < limit) {
    ++turns;
    std::vector<LinkSend> next_a;
    std::vector<LinkSend> next_b;
    for (LinkSend& send : from_a) {
      auto reply = b.sync->receive_peer_document_message(
          a.id, LinkDocumentMessage{send.document, send.generation, std::move(send.payload), 1});
      if (reply) next_b.push_back(std::move(*reply));
    }
    for (LinkSend& send : from_b) {
      auto reply = a.sync->receive_peer_document_message(
          b.id, LinkDocumentMessage{send.document, send.generation, std::move(send.payload), 1});
      if (reply) next_a.push_back(std::move(*reply));
    }
    from_a = std::move(next_a);
    from_b = std::move(next_b);
  }
  return turns;
}

int first_sync(Device& a, Device& b) {
  return exchange(a, b, a.sync->start_peer_sync(b.id), b.sync->start_peer_sync(a.id));
}

class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!disk_.mounted()) GTEST_SKIP() << "no right to mount a tmpfs";
    a_.emplace(a_dir_.file(), 0xA1);
    b_.emplace(disk_.file(), 0xB2);
    // A's journal: one change per record, each record two kilobytes that
    // do not compress, so that B's copy cannot fit in the room its store
    // file already has.
    std::uint32_t seed = 7;
    for (int i = 0; i < kRecords; ++i) {
      std::string value(2048, ' ');
      for (char& c : value) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>('a' + (seed >> 24) % 26);
      }
      ASSERT_TRUE(put_root_string(a_->handle(), "record-" + std::to_string(i), value));
    }
  }

  static constexpr int kRecords = 200;
  TempDir a_dir_;
  FullDiskDir disk_;
  std::optional<Device> a_;
  std::optional<Device> b_;
};

TEST_F(FullDisk, ReceivedChangesAreHeldBackUntilWrittenThenAnnouncedAndSent) {
  disk_.fill();
  first_sync(*a_, *b_);
  // B merged A's journal in memory; its store refused it.
  EXPECT_EQ(b_->heads(), a_->heads());
  EXPECT_TRUE(b_->stored_heads().empty());
  EXPECT_TRUE(registry_holds_unsaved_changes(*b_->documents));
  // B told A nothing of it: A does not take B for a holder of its journal,
  // and B's screens were not told of a merge.
  EXPECT_FALSE(a_->sync->peer_in_sync_everywhere(b_->id));
  EXPECT_EQ(b_->merges_announced(), 0);

  // A repeats its heads meanwhile, with no change (as when it answers a
  // request of B's): B's sync state then counts its own heads as told, and
  // must still tell them once they are written.
  const DocumentGeneration generation =
      testing::with_document(a_->handle(), [](DocumentState& s) { return s.generation; });
  crdt::SyncState fresh;
  auto repeated = next_sync_message(a_->handle(), generation.stamp, fresh);
  ASSERT_TRUE(repeated);
  EXPECT_FALSE(b_->sync->receive_peer_document_message(
      a_->id, LinkDocumentMessage{std::string(kName), generation, std::move(*repeated), 1}));

  // While the disk stays full, a try writes nothing and keeps them.
  UnsavedWrite refused = write_unsaved_documents(*b_->documents);
  EXPECT_TRUE(refused.written.empty());
  EXPECT_TRUE(refused.unsaved);

  disk_.make_room();
  UnsavedWrite written = write_unsaved_documents(*b_->documents);
  EXPECT_EQ(written.written, names());
  EXPECT_FALSE(written.unsaved);
  EXPECT_EQ(b_->merges_announced(), 1);
  EXPECT_EQ(b_->stored_heads(), a_->heads());
  // What B held back goes out now, and A finds B in sync.
  exchange(*a_, *b_, a_->sync->document_messages_for_peer(b_->id, names()),
           b_->sync->document_messages_for_peer(a_->id, names()));
  EXPECT_TRUE(a_->sync->peer_in_sync_everywhere(b_->id));
}

// What a full disk can leave behind: B's small sync-state write went through
// while the document's did not, and B restarted without the journal. The
// stored state names A's heads; trusted, it would tell A that B holds them,
// and A would send only what B asks for by hash, one layer of history per
// turn.
TEST_F(FullDisk, AStoredSyncStateNamingChangesTheReloadedDocumentLacksIsNotTrusted) {
  crdt::SyncState claimed;
  claimed.shared_heads = a_->heads();
  const DocumentGeneration generation =
      testing::with_document(b_->handle(), [](DocumentState& s) { return s.generation; });
  RecordWriter out;
  out.write_varint(generation.stamp.number);
  out.write_bytes8(generation.stamp.id);
  out.write_byte_string(crdt::encode_sync_state(claimed));
  const std::string key =
      std::string(kSyncPeerKeyPrefix) + std::string(kName) + "." + ids::device_id_to_hex(a_->id);
  ASSERT_TRUE(put_sealed_setting(*b_->store, key, out.bytes()));
  b_->open();

  const int turns = first_sync(*a_, *b_);
  EXPECT_EQ(b_->heads(), a_->heads());
  EXPECT_EQ(b_->stored_heads(), a_->heads());
  // Heads, then summaries, then the changes, then the last answers.
  EXPECT_LE(turns, 6);
}

// A restart while the disk is full loses what was held in memory only; A,
// told nothing, sends it all again at the next meeting.
TEST_F(FullDisk, ARestartBeforeRoomReturnsGetsEverythingAgainFromThePeer) {
  disk_.fill();
  first_sync(*a_, *b_);
  ASSERT_TRUE(registry_holds_unsaved_changes(*b_->documents));
  disk_.make_room();
  b_->open();
  a_->open();
  EXPECT_TRUE(b_->heads().empty());

  const int turns = first_sync(*a_, *b_);
  EXPECT_EQ(b_->stored_heads(), a_->heads());
  EXPECT_TRUE(a_->sync->peer_in_sync_everywhere(b_->id));
  EXPECT_LE(turns, 6);
}

}  // namespace
}  // namespace tavrel::core
