// The device preferences: four settings of this device, stored unsealed in
// table `preferences` so that they can be read before the vault is
// unlocked. Keys and stored texts (frozen):
//
//   "journal.columns"     the text itself, at most 4,096 bytes of UTF-8
//   "appearance.zoom"     "80" "90" "100" "110"
//   "appearance.theme"    "system" "light" "dark"
//   "security.auto_lock"  "30" "60" "120" "300" "600" "900" "1800" "never"
//
// A missing or unknown stored text reads as the setting's default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "expected/expected.h"
#include "foundation/errors/preference_error.h"
#include "foundation/errors/storage_error.h"
#include "foundation/storage/database.h"

namespace tavrel::core {

// Bridge enumerations; the order is the wire order.
enum class ZoomPreference : std::uint8_t { percent80, percent90, percent100, percent110 };
enum class ThemePreference : std::uint8_t { system, light, dark };
enum class AutoLockPreference : std::uint8_t {
  seconds30,
  minutes1,
  minutes2,
  minutes5,
  minutes10,
  minutes15,
  minutes30,
  never,
};

inline constexpr std::string_view kJournalColumnsKey = "journal.columns";
inline constexpr std::string_view kZoomKey = "appearance.zoom";
inline constexpr std::string_view kThemeKey = "appearance.theme";
inline constexpr std::string_view kAutoLockKey = "security.auto_lock";
// The longest journal-columns text, in bytes.
inline constexpr std::size_t kMaxJournalColumnsBytes = 4096;

// The stored texts of the enumerated settings.
std::string_view zoom_preference_text(ZoomPreference value);
std::string_view theme_preference_text(ThemePreference value);
std::string_view auto_lock_preference_text(AutoLockPreference value);

// Readers over `database` (any thread). A store failure is the error; a
// missing, over-long, non-UTF-8 or unknown value is not.
Expected<std::optional<std::string>, StorageError> read_journal_columns(Database& database);
Expected<ZoomPreference, StorageError> read_zoom(Database& database);
Expected<ThemePreference, StorageError> read_theme(Database& database);
Expected<AutoLockPreference, StorageError> read_auto_lock(Database& database);

// Writers over `database`, one write transaction each. Errors: too long for
// a journal-columns text over 4,096 bytes, which writes nothing; storage for
// a store failure.
Expected<void, PreferenceError> write_journal_columns(Database& database, std::string_view text);
Expected<void, PreferenceError> write_zoom(Database& database, ZoomPreference value);
Expected<void, PreferenceError> write_theme(Database& database, ThemePreference value);
Expected<void, PreferenceError> write_auto_lock(Database& database, AutoLockPreference value);

}  // namespace tavrel::core
