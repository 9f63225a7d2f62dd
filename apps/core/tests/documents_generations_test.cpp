#include <gtest/gtest.h>

#include <string>

#include "crypto/random.h"
#include "documents_fixture.h"
#include "foundation/documents/document_generation.h"
#include "foundation/documents/document_persistence.h"

namespace tavrel::core {
namespace {

using testing::device_actor;
using testing::DeviceStore;
using testing::open_handle;
using testing::put_root_string;
using testing::root_summary;
using testing::with_document;

constexpr std::string_view kName = "system";

GenerationStamp stamp(std::uint32_t number, std::uint8_t fill) {
  GenerationStamp s;
  s.number = number;
  s.id.fill(fill);
  return s;
}

void store_generation(const DeviceStore& device, const std::string& key,
                      const DocumentGeneration& generation) {
  ASSERT_TRUE(put_sealed_setting(device.store(), key, encode_document_generation(generation)));
}

GenerationStamp current_stamp(const DocumentHandle& handle) {
  return with_document(handle, [](DocumentState& s) { return s.generation.stamp; });
}

TEST(DocumentsGenerations, FirstGenerationIsTwelveZeroBytesAndRoundTrips) {
  EXPECT_EQ(encode_document_generation(first_generation()), Bytes(12, 0));
  DocumentGeneration full;
  full.stamp = stamp(0xFFFFFFFFu, 0xAB);
  full.heads = {crdt::ChangeHash{}, crdt::ChangeHash{1}};
  full.history = {
      {stamp(3, 1), {{crdt::ActorId(16, 7), 0xFFFFFFFFFFFFFFFFull}, {crdt::ActorId(8, 2), 1}}},
      {stamp(1, 0), {}}};
  full.reset = true;
  const Bytes encoded = encode_document_generation(full);
  EXPECT_EQ(*decode_document_generation(encoded), full);
  // Bytes after the reset byte are ignored.
  Bytes longer = encoded;
  longer.push_back(9);
  EXPECT_EQ(*decode_document_generation(longer), full);
}

TEST(DocumentsGenerations, DecodeRefusesDamagedRecords) {
  Bytes first(12, 0);
  struct Case {
    const char* name;
    Bytes bytes;
  };
  Bytes bad_reset = first;
  bad_reset[11] = 2;
  Bytes forged_heads = first;
  forged_heads[9] = 0x7F;  // 127 heads announced, none there
  const Case cases[] = {
      {"empty", {}},
      {"cut in the id", Bytes(5, 0)},
      {"no reset byte", Bytes(11, 0)},
      {"reset byte 2", bad_reset},
      {"number past 32 bits", {0x80, 0x80, 0x80, 0x80, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"forged head count", forged_heads},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(decode_document_generation(c.bytes));
  }
}

TEST(DocumentsGenerations, UndecodableSettingOpensAsTheFirstGeneration) {
  DeviceStore device;
  ASSERT_TRUE(put_sealed_setting(device.store(), generation_setting_key(kName), text_bytes("??")));
  auto handle = open_handle(device, kName, device_actor(1));
  EXPECT_EQ(current_stamp(handle), GenerationStamp{});
}

TEST(DocumentsGenerations, NumbersFollowRebuildAndReset) {
  struct Case {
    const char* name;
    std::optional<std::uint32_t> staged;
    bool reset;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"rebuild from 4", std::nullopt, false, 5},
      {"reset from 4", std::nullopt, true, 6},
      {"rebuild with staged 9", 9, false, 10},
      {"reset with staged 9", 9, true, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceStore device;
    DocumentGeneration four;
    four.stamp = stamp(4, 0x44);
    store_generation(device, generation_setting_key(kName), four);
    if (c.staged) {
      DocumentGeneration staged;
      staged.stamp = stamp(*c.staged, 0x99);
      // Heads it does not hold: the staged copy stays incomplete.
      staged.heads = {crdt::ChangeHash{7}};
      store_generation(device, incoming_setting_key(kName), staged);
    }
    auto handle = open_handle(device, kName, device_actor(1));
    ASSERT_TRUE(put_root_string(handle, "k", "v"));
    ASSERT_TRUE(c.reset ? reset_document(handle) : rebuild_document(handle));
    const DocumentGeneration now =
        with_document(handle, [](DocumentState& s) { return s.generation; });
    EXPECT_EQ(now.stamp.number, c.expected);
    EXPECT_EQ(now.reset, c.reset);
    ASSERT_EQ(now.history.size(), 1u);
    EXPECT_EQ(now.history[0].stamp, four.stamp);
    EXPECT_EQ(now.history[0].seen,
              (std::vector<std::pair<crdt::ActorId, std::uint64_t>>{{device_actor(1), 1}}));
    EXPECT_FALSE(with_document(handle, [](DocumentState& s) { return s.staged.has_value(); }));
    // Stored together: the content, its generation, no chunks, no staged copy.
    EXPECT_EQ(device.chunk_count(kName), 0u);
    EXPECT_FALSE(device.has_snapshot(incoming_document_name(kName)));
    EXPECT_FALSE(*get_sealed_setting(device.store(), incoming_setting_key(kName)));
    auto reopened = open_handle(device, kName, device_actor(1));
    EXPECT_EQ(current_stamp(reopened), now.stamp);
    EXPECT_EQ(with_document(reopened, [](DocumentState& s) { return root_summary(s.document); }),
              c.reset ? "" : "k=v;");
  }
}

TEST(DocumentsGenerations, HistoryKeepsTheEightNewest) {
  DeviceStore device;
  auto handle = open_handle(device, kName, device_actor(1));
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(rebuild_document(handle));
  const DocumentGeneration now =
      with_document(handle, [](DocumentState& s) { return s.generation; });
  EXPECT_EQ(now.stamp.number, 9u);
  ASSERT_EQ(now.history.size(), 8u);
  EXPECT_EQ(now.history.front().stamp.number, 8u);
  EXPECT_EQ(now.history.back().stamp.number, 1u);
}

TEST(DocumentsGenerations, NumbersNeverWrap) {
  DeviceStore device;
  DocumentGeneration top;
  top.stamp = stamp(0xFFFFFFFFu - 1, 1);
  store_generation(device, generation_setting_key(kName), top);
  auto handle = open_handle(device, kName, device_actor(1));
  ASSERT_TRUE(put_root_string(handle, "k", "v"));
  auto reset = reset_document(handle);
  ASSERT_FALSE(reset);
  EXPECT_EQ(reset.error().kind(), DocumentError::Kind::kInvalidContent);
  ASSERT_TRUE(rebuild_document(handle));
  EXPECT_EQ(current_stamp(handle).number, 0xFFFFFFFFu);
  auto past = rebuild_document(handle);
  ASSERT_FALSE(past);
  EXPECT_EQ(past.error().kind(), DocumentError::Kind::kInvalidContent);
  EXPECT_EQ(current_stamp(handle).number, 0xFFFFFFFFu);
  auto reopened = open_handle(device, kName, device_actor(1));
  EXPECT_EQ(current_stamp(reopened).number, 0xFFFFFFFFu);
}

TEST(DocumentsGenerations, RandomFailureChangesNothing) {
  DeviceStore device;
  auto handle = open_handle(device, kName, device_actor(1));
  ASSERT_TRUE(put_root_string(handle, "k", "v"));
  crypto::ScopedRandomFailure no_random;
  auto failed = rebuild_document(handle);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind(), DocumentError::Kind::kCrypto);
  EXPECT_EQ(current_stamp(handle), GenerationStamp{});
}

TEST(DocumentsGenerations, RebuildOfTwelveHundredKeysMakesThreeChanges) {
  DeviceStore device;
  const crdt::ActorId peer = device_actor(2);
  crdt::Document peer_doc(peer);
  {
    crdt::Transaction tx = peer_doc.transaction();
    for (int i = 0; i < 500; ++i)
      ASSERT_TRUE(tx.put(crdt::ObjId::root(), "p" + std::to_string(1000 + i),
                         crdt::ScalarValue::str("peer")));
    tx.commit(1);
  }
  ASSERT_TRUE(store_document_snapshot(device.store(), kName, peer_doc.save()));
  auto handle = open_handle(device, kName, device_actor(1));
  ASSERT_TRUE(edit_document(
      handle,
      [](const crdt::Document& doc, crdt::Transaction& tx) -> Expected<void, DocumentError> {
        for (int i = 0; i < 700; ++i)
          TAVREL_TRY(write_doc_string(doc, tx, crdt::ObjId::root(), "m" + std::to_string(1000 + i),
                                      "mine"));
        return {};
      }));
  const std::string before =
      with_document(handle, [](DocumentState& s) { return root_summary(s.document); });
  ASSERT_TRUE(rebuild_document(handle));

  with_document(handle, [&](DocumentState& s) {
    const auto changes = s.document.get_changes();
    ASSERT_EQ(changes.size(), 3u);
    const crdt::ActorId temporary(s.generation.stamp.id.begin(), s.generation.stamp.id.end());
    EXPECT_EQ(changes[0].actor, temporary);
    EXPECT_EQ(changes[1].actor, device_actor(1));
    EXPECT_EQ(changes[2].actor, device_actor(1));
    EXPECT_EQ((**read_root_value(s.document, "m1000")).actor, device_actor(1));
    EXPECT_EQ((**read_root_value(s.document, "p1499")).actor, temporary);
    EXPECT_EQ(root_summary(s.document), before);
  });
  auto reopened = open_handle(device, kName, device_actor(1));
  EXPECT_EQ(with_document(reopened, [](DocumentState& s) { return root_summary(s.document); }),
            before);
}

TEST(DocumentsGenerations, StaleStagedCopyIsIgnoredAtOpening) {
  DeviceStore device;
  DocumentGeneration current;
  current.stamp = stamp(5, 1);
  store_generation(device, generation_setting_key(kName), current);
  DocumentGeneration older;
  older.stamp = stamp(5, 0);
  store_generation(device, incoming_setting_key(kName), older);
  ASSERT_TRUE(store_document_snapshot(device.store(), incoming_document_name(kName),
                                      crdt::Document(device_actor(1)).save()));
  {
    auto handle = open_handle(device, kName, device_actor(1));
    ASSERT_TRUE(put_root_string(handle, "k", "v"));
  }
  auto handle = open_handle(device, kName, device_actor(1));
  EXPECT_EQ(current_stamp(handle), current.stamp);
  EXPECT_FALSE(with_document(handle, [](DocumentState& s) { return s.staged.has_value(); }));
  EXPECT_EQ(with_document(handle, [](DocumentState& s) { return root_summary(s.document); }),
            "k=v;");
}

}  // namespace
}  // namespace tavrel::core
