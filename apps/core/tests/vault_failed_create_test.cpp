// A vault creation that fails part way must leave no vault behind: once its
// record is stored, a failure of the session opening or of the catalog
// seeding would otherwise leave a vault whose device secret and recovery
// code nobody was given. The failures are real: the system random source
// is made to fail at a chosen draw of the creation.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "api/preferences.h"
#include "crypto/random.h"
#include "vault_fixture.h"

namespace tavrel::core {
namespace {

using testing::access;
using testing::access_is;
using testing::failure_of;
using testing::kPin;
using testing::text;
using vault::AccessStatus;

// How many draws from the random source a whole creation makes.
std::uint64_t draws_of_a_creation() {
  testing::start_without_vault();
  const crypto::ScopedRandomFailure counting(std::numeric_limits<std::uint64_t>::max());
  EXPECT_TRUE(vault::create_vault(text(kPin)));
  return counting.draws_seen();
}

TEST(VaultFailedCreateTest, AFailureAtAnyStageLeavesNoVaultAndASecondCreateSucceeds) {
  const std::uint64_t draws = draws_of_a_creation();
  // The master key, the vault id, the device secret, the slot id and the
  // slot's nonce come first; then the session opening draws; the seeding
  // of the six types (each one sealed chunk) draws last.
  constexpr std::uint64_t kRecordDraws = 5;
  ASSERT_GT(draws, kRecordDraws + 6);

  testing::start_without_vault();
  ASSERT_TRUE(preferences::set_theme_preference(ThemePreference::light));
  struct Stage {
    std::uint64_t successes;
    const char* name;
  };
  for (const Stage& stage : std::vector<Stage>{
           {0, "master key"},
           {2, "device secret"},
           {kRecordDraws, "first draw of the session opening"},
           {draws - 1, "last draw of the seeding"},
       }) {
    SCOPED_TRACE(stage.name);
    Expected<vault::Enrollment, CoreError> created = [&] {
      const crypto::ScopedRandomFailure failing(stage.successes);
      return vault::create_vault(text(kPin));
    }();
    ASSERT_FALSE(created);
    EXPECT_TRUE(created.error().code == CoreErrorCode::internal ||
                created.error().code == CoreErrorCode::storage)
        << failure_of(created);
    EXPECT_NE(created.error().detail.value_or("").find("random generator"), std::string::npos)
        << failure_of(created);
    EXPECT_EQ(access(), access_is(AccessStatus::uninitialized));
    EXPECT_EQ(current_session().error(), core_error(CoreErrorCode::locked));
    // Nothing but the preference is left in the file.
    EXPECT_EQ(testing::table_rows(), (std::vector<int>{0, 0, 0, 0, 1}));
  }

  auto created = vault::create_vault(text(kPin));
  ASSERT_TRUE(created) << failure_of(created);
  ASSERT_TRUE(vault::lock());
  EXPECT_TRUE(vault::unlock(text(kPin), testing::bytes_of(created->device_secret)));
  auto session = testing::installed_session();
  ASSERT_TRUE(session);
  EXPECT_EQ(testing::catalog_items(*session, procedure_log::CatalogKind::adverseEventType).size(),
            6u);
  EXPECT_EQ(testing::value_of(preferences::theme_preference()),
            std::optional(ThemePreference::light));
}

}  // namespace
}  // namespace tavrel::core
