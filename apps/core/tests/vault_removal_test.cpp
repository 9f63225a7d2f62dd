// Taking the vault off the device: a reset empties the store file; an erase
// everywhere that the linked devices cannot confirm leaves everything as it
// was. Each case starts on a device without vault.
#include <gtest/gtest.h>

#include "api/preferences.h"
#include "vault_fixture.h"

namespace tavrel::core {
namespace {

using testing::access;
using testing::access_is;
using testing::bytes_of;
using testing::failure_of;
using testing::kOtherPin;
using testing::kPin;
using testing::text;
using vault::AccessStatus;

TEST(VaultRemovalTest, ResetLeavesAllFiveTablesEmpty) {
  auto created = testing::fresh_vault();
  ASSERT_TRUE(created);
  const Bytes secret = bytes_of(created->device_secret);
  ASSERT_TRUE(preferences::set_theme_preference(ThemePreference::dark));
  auto held = testing::installed_session();
  ASSERT_TRUE(held);
  ASSERT_TRUE(testing::add_tag(*held, "Avant"));

  auto wrong = vault::reset_device(text(kOtherPin), Bytes(secret));
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().attempts_left, 4u);
  EXPECT_EQ(access(), access_is(AccessStatus::unlocked));

  auto reset = vault::reset_device(text(kPin), Bytes(secret));
  ASSERT_TRUE(reset) << failure_of(reset);
  EXPECT_EQ(access(), access_is(AccessStatus::uninitialized));
  EXPECT_EQ(testing::table_rows(), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(testing::value_of(preferences::theme_preference()),
            std::optional(ThemePreference::system));
  EXPECT_EQ(current_session().error(), core_error(CoreErrorCode::locked));
  // A session still held from before cannot write into the empty file.
  EXPECT_FALSE(testing::add_tag(*held, "Après"));
  EXPECT_EQ(testing::table_rows(), (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST(VaultRemovalTest, EraseEverywhereWithTheDevicesAwayKeepsStoreAndSession) {
  auto created = testing::fresh_vault();
  ASSERT_TRUE(created);
  auto session = testing::installed_session();
  ASSERT_TRUE(session && testing::add_tag(*session, "Conservé"));
  // Another device of the vault, not connected.
  ids::DeviceId::Bytes other{};
  other.fill(0x77);
  ASSERT_TRUE(register_device(session->devices, ids::DeviceId(other), ids::DeviceKey{}, "Autre",
                              "linux"));
  const std::string before = testing::dump_tables(testing::database_file());

  auto erased = vault::erase_everywhere(text(kPin), bytes_of(created->device_secret));
  ASSERT_FALSE(erased);
  EXPECT_EQ(erased.error(), core_error(CoreErrorCode::devicesAway));
  EXPECT_EQ(testing::dump_tables(testing::database_file()), before);
  EXPECT_EQ(testing::installed_session(), session);
  EXPECT_EQ(testing::tag_labels(*session), std::vector<std::string>{"Conservé"});
  EXPECT_TRUE(testing::add_tag(*session, "Toujours"));
}

}  // namespace
}  // namespace tavrel::core
