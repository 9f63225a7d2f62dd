/*
 * Checks how per-device settings are kept in a database: journal columns, zoom, theme and
 * auto-lock. Each test gets a new database file from the fixture, writes through the typed
 * functions or puts raw text under a key, and reads back through the typed readers. The readers
 * turn absent or unrecognised text into a default, or into no value for journal columns, rather
 * than an error. The last test separates the clearing calls, which keep preferences, from the
 * wipe, which drops them.
 */
#include "foundation/storage/device_preferences.h"

#include <gtest/gtest.h>

#include "interop/service_error.h"
#include "storage_fixture.h"

namespace tavrel::core {
namespace {

using testing::TempDir;

class DevicePreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = open_database(dir_.file());
    ASSERT_TRUE(opened);
    database_ = *opened;
  }
  // Bypasses the typed writers, so a test can plant text they would not produce. A failed
  // assertion here leaves only this helper, not the calling test.
  void store(std::string_view key, std::string_view text) {
    ASSERT_TRUE(put_preference(*database_, key, text_bytes(text)));
  }
  // Declared before the database handle because members are destroyed in reverse order: the handle
  // is released first, then the directory.
  TempDir dir_;
  std::shared_ptr<Database> database_;
};

TEST_F(DevicePreferencesTest, NewDatabaseGivesTheDefaults) {
  EXPECT_EQ(*read_journal_columns(*database_), std::nullopt);
  EXPECT_EQ(*read_zoom(*database_), ZoomPreference::percent100);
  EXPECT_EQ(*read_theme(*database_), ThemePreference::system);
  EXPECT_EQ(*read_auto_lock(*database_), AutoLockPreference::minutes5);
}

TEST_F(DevicePreferencesTest, EveryValueIsStoredAsItsTextAndReadBack) {
  const std::pair<ZoomPreference, std::string_view> zooms[] = {{ZoomPreference::percent80, "80"},
                                                               {ZoomPreference::percent90, "90"},
                                                               {ZoomPreference::percent100, "100"},
                                                               {ZoomPreference::percent110, "110"}};
  for (const auto& [value, text] : zooms) {
    ASSERT_TRUE(write_zoom(*database_, value));
    // Comparing the raw bytes pins the stored format; a round trip alone would still pass if
    // writer and reader changed together. The two dereferences open the result, then the optional
    // value inside it.
    EXPECT_EQ(**get_preference(*database_, kZoomKey), Bytes(text.begin(), text.end()));
    EXPECT_EQ(*read_zoom(*database_), value);
  }
  const std::pair<ThemePreference, std::string_view> themes[] = {
      {ThemePreference::system, "system"},
      {ThemePreference::light, "light"},
      {ThemePreference::dark, "dark"}};
  for (const auto& [value, text] : themes) {
    ASSERT_TRUE(write_theme(*database_, value));
    EXPECT_EQ(**get_preference(*database_, kThemeKey), Bytes(text.begin(), text.end()));
    EXPECT_EQ(*read_theme(*database_), value);
  }
  // Durations are stored as whole seconds, so two minutes becomes "120"; only the setting without
  // a duration is stored as a word.
  const std::pair<AutoLockPreference, std::string_view> locks[] = {
      {AutoLockPreference::seconds30, "30"},   {AutoLockPreference::minutes1, "60"},
      {AutoLockPreference::minutes2, "120"},   {AutoLockPreference::minutes5, "300"},
      {AutoLockPreference::minutes10, "600"},  {AutoLockPreference::minutes15, "900"},
      {AutoLockPreference::minutes30, "1800"}, {AutoLockPreference::never, "never"}};
  for (const auto& [value, text] : locks) {
    ASSERT_TRUE(write_auto_lock(*database_, value));
    EXPECT_EQ(**get_preference(*database_, kAutoLockKey), Bytes(text.begin(), text.end()));
    EXPECT_EQ(*read_auto_lock(*database_), value);
  }
}

// Matching is exact, with no trimming, case folding or number parsing: "090" is not taken as 90,
// and "9" does not match as a prefix of "90".
TEST_F(DevicePreferencesTest, NearMissTextsReadAsTheDefault) {
  const std::pair<std::string_view, std::string_view> near_misses[] = {
      {kZoomKey, "90 "},       {kZoomKey, "9"},      {kZoomKey, "090"},
      {kThemeKey, "Dark"},     {kThemeKey, "dark "}, {kAutoLockKey, "6"},
      {kAutoLockKey, "Never"}, {kAutoLockKey, ""},   {kZoomKey, "110\n"}};
  for (const auto& [key, text] : near_misses) {
    SCOPED_TRACE(std::string(key) + "=" + std::string(text));
    store(key, text);
    if (key == kZoomKey) {
      EXPECT_EQ(*read_zoom(*database_), ZoomPreference::percent100);
    }
    if (key == kThemeKey) {
      EXPECT_EQ(*read_theme(*database_), ThemePreference::system);
    }
    if (key == kAutoLockKey) {
      EXPECT_EQ(*read_auto_lock(*database_), AutoLockPreference::minutes5);
    }
  }
}

TEST_F(DevicePreferencesTest, JournalColumnsBoundsAndEmptyText) {
  const std::string longest(kMaxJournalColumnsBytes, 'c');
  ASSERT_TRUE(write_journal_columns(*database_, longest));
  EXPECT_EQ(*read_journal_columns(*database_), longest);

  // One byte over the limit is refused as invalid input, while exactly the limit was accepted
  // above.
  auto refused = write_journal_columns(*database_, longest + "c");
  ASSERT_FALSE(refused);
  EXPECT_EQ(into_core_error(std::move(refused).error()), core_error(CoreErrorCode::invalidInput));
  EXPECT_EQ(*read_journal_columns(*database_), longest) << "a refused write changes nothing";

  ASSERT_TRUE(write_journal_columns(*database_, ""));
  // An empty text that was written stays distinct from nothing stored, which reads as nullopt.
  EXPECT_EQ(*read_journal_columns(*database_), std::optional<std::string>(""));

  // Stored by other means: too long or not UTF-8 reads as none.
  store(kJournalColumnsKey, longest + "c");
  EXPECT_EQ(*read_journal_columns(*database_), std::nullopt);
  // 0xC3 opens a two-byte UTF-8 sequence and needs a following byte from 0x80 to 0xBF; 0x28 is
  // outside that range.
  store(kJournalColumnsKey, "\xC3\x28");
  EXPECT_EQ(*read_journal_columns(*database_), std::nullopt);
}

TEST_F(DevicePreferencesTest, SurviveClearingButNotWiping) {
  // Dark is not the default, so losing the row in either clearing call would show up as system.
  ASSERT_TRUE(write_theme(*database_, ThemePreference::dark));
  ASSERT_TRUE(clear_sealed_tables(*database_));
  ASSERT_TRUE(clear_all_but_preferences(*database_));
  EXPECT_EQ(*read_theme(*database_), ThemePreference::dark);
  ASSERT_TRUE(wipe_database(*database_));
  EXPECT_EQ(*read_theme(*database_), ThemePreference::system);
}

}  // namespace
}  // namespace tavrel::core
