// Sessions and time: an operation that took its session before a lock
// finishes on it, and what it wrote is there at the next unlock; one that
// holds a session replaced by a later unlock can no longer write, so what
// the newest session holds in memory is what the file holds.
#include <gtest/gtest.h>

#include "vault_fixture.h"

namespace tavrel::core {
namespace {

using testing::bytes_of;
using testing::kPin;
using testing::text;

TEST(VaultSessionEpochTest, AnOperationHoldingItsSessionAcrossALockCompletes) {
  auto created = testing::fresh_vault();
  ASSERT_TRUE(created);
  auto held = testing::installed_session();
  ASSERT_TRUE(held);

  ASSERT_TRUE(vault::lock());
  EXPECT_EQ(current_session().error(), core_error(CoreErrorCode::locked));
  EXPECT_TRUE(testing::add_tag(*held, "Écrit après le verrou"));
  held.reset();

  ASSERT_TRUE(vault::unlock(text(kPin), bytes_of(created->device_secret)));
  auto reopened = testing::installed_session();
  ASSERT_TRUE(reopened);
  EXPECT_EQ(testing::tag_labels(*reopened), std::vector<std::string>{"Écrit après le verrou"});
}

TEST(VaultSessionEpochTest, AReplacedSessionCannotWriteBehindTheNewOne) {
  auto created = testing::fresh_vault();
  ASSERT_TRUE(created);
  const Bytes secret = bytes_of(created->device_secret);
  auto old_session = testing::installed_session();
  ASSERT_TRUE(old_session && testing::add_tag(*old_session, "Ancien"));

  // Unlocking while unlocked replaces the session.
  ASSERT_TRUE(vault::unlock(text(kPin), Bytes(secret)));
  auto new_session = testing::installed_session();
  ASSERT_TRUE(new_session);
  EXPECT_NE(new_session, old_session);
  ASSERT_TRUE(testing::add_tag(*new_session, "Nouveau"));

  auto stale = procedure_log::ensure_catalog_value(
      *old_session->services, procedure_log::CatalogKind::tag, "Périmé", std::nullopt);
  ASSERT_FALSE(stale);
  EXPECT_EQ(into_core_error(ServiceError::procedure_log(std::move(stale).error())),
            core_error(CoreErrorCode::storage,
                       "the storage was sealed again under another key, or wiped"));

  // What the new session holds in memory is exactly what a fresh session
  // loads from the file.
  auto in_memory = new_session->services->stores.catalogs->all();
  ASSERT_TRUE(in_memory);
  ASSERT_TRUE(vault::lock());
  new_session.reset();
  ASSERT_TRUE(vault::unlock(text(kPin), Bytes(secret)));
  auto reloaded = testing::installed_session();
  ASSERT_TRUE(reloaded);
  auto loaded = reloaded->services->stores.catalogs->all();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(**loaded, **in_memory);
  EXPECT_EQ(testing::tag_labels(*reloaded), (std::vector<std::string>{"Ancien", "Nouveau"}));
}

}  // namespace
}  // namespace tavrel::core
