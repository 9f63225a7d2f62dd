/*
 * Checks the operation that erases the session documents on a device. It resets the procedure-log
 * documents in order, then rebuilds `system` with its content kept, and publishes one change for
 * each document done. The tests compare snapshots taken before and after, read the published
 * changes in order, and watch the registry's reference count, since the operation shares ownership
 * until it is called or dropped.
 */
#include <gtest/gtest.h>

#include <vector>

#include "documents_fixture.h"
#include "foundation/documents/document_generation.h"
#include "foundation/documents/document_registry.h"
#include "interop/erase_everywhere_operation.h"

namespace tavrel::core {
namespace {

using testing::device_actor;
using testing::DeviceStore;
using testing::put_root_string;
using testing::root_summary;
using testing::with_document;

// The stamp is compared along with the content because a rebuild can leave the content equal; only
// the stamp then shows that it happened.
struct Snapshot {
  std::string content;
  GenerationStamp stamp;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// Content and stamp are read in one visit to the document, so they describe the same state.
Snapshot snapshot_of(const DocumentRegistry& registry, std::string_view name) {
  return with_document(require_document(registry, name), [](DocumentState& s) {
    return Snapshot{root_summary(s.document), s.generation.stamp};
  });
}

// A registry whose six documents each hold one value.
std::shared_ptr<const DocumentRegistry> filled_registry(const DeviceStore& device) {
  auto registry = open_document_registry(kSessionDocuments, device.store(), device_actor(4));
  EXPECT_TRUE(registry);
  for (std::string_view name : kSessionDocuments) {
    EXPECT_TRUE(put_root_string(require_document(*registry, name), "k", name));
  }
  return std::make_shared<const DocumentRegistry>(std::move(*registry));
}

// Drains what is already queued and stops when nothing is left, so a second call returns only
// newer changes. An item of another alternative makes std::get throw, which fails the test.
std::vector<DocumentChange> received(ChangeReceiver& listener) {
  std::vector<DocumentChange> changes;
  while (auto item = listener.try_receive()) changes.push_back(std::get<DocumentChange>(*item));
  return changes;
}

TEST(SessionErase, ResetsTheFiveDocumentsThenRebuildsSystem) {
  DeviceStore device;
  auto registry = filled_registry(device);
  const Snapshot system_before = snapshot_of(*registry, kSystemDocument);
  // Subscribed after the registry is filled, so the writes of the filling are not among the
  // changes compared below.
  ChangeReceiver listener = registry->changes.subscribe();

  std::unique_ptr<EngineOperation> operation = erase_everywhere_operation(registry);
  EXPECT_EQ(registry.use_count(), 2);
  EXPECT_TRUE(std::move(*operation).call());
  EXPECT_EQ(registry.use_count(), 1) << "the call releases the operation's reference";

  std::vector<DocumentChange> expected;
  for (std::string_view name : kProcedureLogDocuments) {
    expected.push_back({std::string(name), ChangeKind::kRebuilt});
    EXPECT_EQ(snapshot_of(*registry, name).content, "") << name;
  }
  expected.push_back({std::string(kSystemDocument), ChangeKind::kRebuilt});
  EXPECT_EQ(received(listener), expected);
  const Snapshot system_after = snapshot_of(*registry, kSystemDocument);
  EXPECT_EQ(system_after.content, system_before.content);
  // Same content under a new stamp: `system` was rebuilt, not left alone and not emptied.
  EXPECT_NE(system_after.stamp, system_before.stamp);
}

TEST(SessionErase, AFailedResetStopsBeforeTheLaterDocuments) {
  DeviceStore device;
  // A templates generation at the top number cannot be reset (a reset takes
  // two numbers).
  DocumentGeneration top;
  // This is 4294967294, one below the 32-bit maximum, so taking two more numbers would pass the
  // end of the range.
  top.stamp.number = 0xFFFFFFFFu - 1;
  top.stamp.id.fill(1);
  // Stored before the registry opens, so that the templates document is opened with this
  // generation.
  ASSERT_TRUE(put_sealed_setting(device.store(), generation_setting_key("procedure_log.templates"),
                                 encode_document_generation(top)));
  auto registry = filled_registry(device);
  // Includes the templates document itself, whose failed reset must leave its content and stamp as
  // they were. The entries document is absent because it is reset before the failure.
  constexpr std::string_view kUntouched[] = {"procedure_log.templates", "procedure_log.catalogs",
                                             "procedure_log.profile", "procedure_log.favorites",
                                             kSystemDocument};
  std::vector<Snapshot> before;
  for (std::string_view name : kUntouched) before.push_back(snapshot_of(*registry, name));
  ChangeReceiver listener = registry->changes.subscribe();

  EXPECT_FALSE(std::move(*erase_everywhere_operation(registry)).call());
  // The count is back to one after a failed call too.
  EXPECT_EQ(registry.use_count(), 1);

  const std::vector<DocumentChange> expected = {{"procedure_log.entries", ChangeKind::kRebuilt}};
  EXPECT_EQ(received(listener), expected);
  EXPECT_EQ(snapshot_of(*registry, "procedure_log.entries").content, "");
  for (std::size_t i = 0; i < std::size(kUntouched); ++i) {
    EXPECT_EQ(snapshot_of(*registry, kUntouched[i]), before[i]) << kUntouched[i];
  }
}

TEST(SessionErase, DroppingTheOperationReleasesTheRegistry) {
  DeviceStore device;
  auto registry = filled_registry(device);
  {
    // Never called: leaving the scope destroys the operation, and that alone must give its
    // reference back.
    auto operation = erase_everywhere_operation(registry);
    EXPECT_EQ(registry.use_count(), 2);
  }
  EXPECT_EQ(registry.use_count(), 1);
}

}  // namespace
}  // namespace tavrel::core
