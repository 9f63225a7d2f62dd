#include <gtest/gtest.h>

#include "documents_fixture.h"
#include "foundation/documents/document_registry.h"

namespace tavrel::core {
namespace {

using testing::device_actor;
using testing::DeviceStore;
using testing::put_root_string;
using testing::run_sql;
using testing::with_document;

TEST(DocumentsRegistry, OpensTheSixDocumentsOnOneChannel) {
  DeviceStore device;
  auto registry = open_document_registry(kSessionDocuments, device.store(), device_actor(4));
  ASSERT_TRUE(registry);
  ASSERT_EQ(registry->documents.size(), 6u);
  // The channel starts without receivers; a subscriber sees every document.
  EXPECT_EQ(registry->changes.receiver_count(), 0u);
  ChangeReceiver listener = registry->changes.subscribe();
  for (std::string_view name : kSessionDocuments) {
    auto handle = find_document(*registry, name);
    ASSERT_TRUE(handle) << name;
    EXPECT_EQ(with_document(*handle, [](DocumentState& s) { return s.document.actor(); }),
              device_actor(4));
    ASSERT_TRUE(put_root_string(*handle, "k", name));
    auto item = listener.try_receive();
    ASSERT_TRUE(item);
    EXPECT_EQ(std::get<DocumentChange>(*item).name, name);
  }
  EXPECT_FALSE(find_document(*registry, "procedure_log"));
  // Copies share the state.
  auto one = require_document(*registry, "system");
  auto two = require_document(*registry, "system");
  EXPECT_EQ(one.state, two.state);
}

TEST(DocumentsRegistry, AnUnloadableChunkFailsTheOpening) {
  DeviceStore device;
  ASSERT_TRUE(
      append_document_chunk(device.store(), "procedure_log.catalogs", text_bytes("not a chunk")));
  auto registry = open_document_registry(kSessionDocuments, device.store(), device_actor(4));
  ASSERT_FALSE(registry);
  EXPECT_EQ(registry.error().kind(), DocumentError::Kind::kCrdt);
}

TEST(DocumentsRegistryDeathTest, UnregisteredNameStops) {
  DeviceStore device;
  auto registry = open_document_registry(kProcedureLogDocuments, device.store(), device_actor(4));
  ASSERT_TRUE(registry);
  EXPECT_DEATH(require_document(*registry, "system"), "document system is not registered");
}

}  // namespace
}  // namespace tavrel::core
