// A peer whose messages a document keeps refusing: the exchange of that
// document stops after a few answers instead of sending the same messages
// back and forth for as long as the link lasts, and starts again on the
// next link.
#include <gtest/gtest.h>

#include <memory>

#include "crdt/sync.h"
#include "crdt/sync_message.h"
#include "documents_fixture.h"
#include "foundation/documents/document_registry.h"
#include "foundation/sync/document_sync.h"

namespace tavrel::core {
namespace {

using testing::device_actor;
using testing::DeviceStore;
using testing::put_root_string;

// A sync message of another document carrying one change, with a byte of
// that change flipped: it decodes, and no document can apply it.
Bytes refused_message() {
  crdt::Document other(device_actor(0x5E));
  {
    crdt::Transaction tx = other.transaction();
    EXPECT_TRUE(tx.put(crdt::ObjId::root(), "k", crdt::ScalarValue::str("v")));
    (void)tx.commit(0);
  }
  crdt::SyncState theirs;
  crdt::SyncState ours;
  crdt::Document empty(device_actor(0x11));
  // The first message names the heads; the answer to ours carries the change.
  auto opening = crdt::generate_sync_message_bytes(other, theirs);
  EXPECT_TRUE(opening);
  EXPECT_TRUE(crdt::receive_sync_message_bytes(empty, ours, *opening));
  auto request = crdt::generate_sync_message_bytes(empty, ours);
  EXPECT_TRUE(request);
  EXPECT_TRUE(crdt::receive_sync_message_bytes(other, theirs, *request));
  auto carrying = crdt::generate_sync_message_bytes(other, theirs);
  EXPECT_TRUE(carrying);
  auto decoded = crdt::decode_sync_message(*carrying);
  EXPECT_TRUE(decoded && !decoded->changes.empty());
  std::vector<std::uint8_t>& change = decoded->changes.front();
  change[change.size() / 2] ^= 0x40;
  return crdt::encode_sync_message(*decoded);
}

TEST(DocumentSyncRefusals, AnswersStopAfterTheLimitAndComeBackWithTheNextLink) {
  DeviceStore device;
  auto registry = open_document_registry(kSessionDocuments, device.store(), device_actor(0xA1));
  ASSERT_TRUE(registry);
  auto shared = std::make_shared<const DocumentRegistry>(std::move(*registry));
  // Something to answer with: the document holds a change the peer lacks.
  ASSERT_TRUE(put_root_string(*find_document(*shared, kSystemDocument), "k", "v"));
  DocumentSync sync(shared, device.store());
  const ids::DeviceId peer(ids::DeviceId::Bytes{0x77});
  const Bytes refused = refused_message();
  auto receive = [&] {
    return sync.receive_peer_document_message(
        peer, LinkDocumentMessage{std::string(kSystemDocument), first_generation(), refused, 1});
  };

  // Each link starts with a fresh state: its first refused message is
  // still answered (with this document's heads), and from the limit on
  // nothing is.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first link" : "next link");
    if (round == 1) sync.drop_peer(peer);
    for (int i = 1; i <= kMaxRefusedMessagesInARow + 2; ++i) {
      const bool answered = receive().has_value();
      if (i == 1) {
        EXPECT_TRUE(answered);
      }
      if (i >= kMaxRefusedMessagesInARow) {
        EXPECT_FALSE(answered) << "message " << i;
      }
    }
  }
}

}  // namespace
}  // namespace tavrel::core
