#include "foundation/storage/device_preferences.h"

#include <array>
#include <utility>

#include "foundation/storage/record_codec.h"

namespace tavrel::core {
namespace {

// Indexed by the enumeration value.
constexpr std::array<std::string_view, 4> kZoomTexts = {"80", "90", "100", "110"};
constexpr std::array<std::string_view, 3> kThemeTexts = {"system", "light", "dark"};
constexpr std::array<std::string_view, 8> kAutoLockTexts = {"30",  "60",  "120",  "300",
                                                            "600", "900", "1800", "never"};

// The value whose text equals `stored` exactly (case, length, no trimming),
// or `fallback`.
template <class Enum, std::size_t N>
Enum match_text(const std::optional<Bytes>& stored, const std::array<std::string_view, N>& texts,
                Enum fallback) {
  if (!stored) return fallback;
  const std::string_view value(reinterpret_cast<const char*>(stored->data()), stored->size());
  for (std::size_t i = 0; i < N; ++i) {
    if (texts[i] == value) return static_cast<Enum>(i);
  }
  return fallback;
}

template <class Enum, std::size_t N>
Expected<Enum, StorageError> read_enumerated(Database& database, std::string_view key,
                                             const std::array<std::string_view, N>& texts,
                                             Enum fallback) {
  auto stored = get_preference(database, key);
  if (!stored) return make_unexpected(std::move(stored).error());
  return match_text(*stored, texts, fallback);
}

Expected<void, PreferenceError> write_text(Database& database, std::string_view key,
                                           std::string_view text) {
  auto written = put_preference(database, key, text_bytes(text));
  if (!written) return make_unexpected(PreferenceError::storage(written.error()));
  return {};
}

}  // namespace

std::string_view zoom_preference_text(ZoomPreference value) {
  return kZoomTexts[static_cast<std::size_t>(value)];
}

std::string_view theme_preference_text(ThemePreference value) {
  return kThemeTexts[static_cast<std::size_t>(value)];
}

std::string_view auto_lock_preference_text(AutoLockPreference value) {
  return kAutoLockTexts[static_cast<std::size_t>(value)];
}

Expected<std::optional<std::string>, StorageError> read_journal_columns(Database& database) {
  auto stored = get_preference(database, kJournalColumnsKey);
  if (!stored) return make_unexpected(std::move(stored).error());
  const std::optional<Bytes>& value = *stored;
  if (!value || value->size() > kMaxJournalColumnsBytes || !is_valid_utf8(*value)) {
    return std::optional<std::string>();
  }
  return std::optional<std::string>(std::string(value->begin(), value->end()));
}

Expected<ZoomPreference, StorageError> read_zoom(Database& database) {
  return read_enumerated(database, kZoomKey, kZoomTexts, ZoomPreference::percent100);
}

Expected<ThemePreference, StorageError> read_theme(Database& database) {
  return read_enumerated(database, kThemeKey, kThemeTexts, ThemePreference::system);
}

Expected<AutoLockPreference, StorageError> read_auto_lock(Database& database) {
  return read_enumerated(database, kAutoLockKey, kAutoLockTexts, AutoLockPreference::minutes5);
}

Expected<void, PreferenceError> write_journal_columns(Database& database, std::string_view text) {
  if (text.size() > kMaxJournalColumnsBytes) {
    return make_unexpected(PreferenceError::too_long());
  }
  return write_text(database, kJournalColumnsKey, text);
}

Expected<void, PreferenceError> write_zoom(Database& database, ZoomPreference value) {
  return write_text(database, kZoomKey, zoom_preference_text(value));
}

Expected<void, PreferenceError> write_theme(Database& database, ThemePreference value) {
  return write_text(database, kThemeKey, theme_preference_text(value));
}

Expected<void, PreferenceError> write_auto_lock(Database& database, AutoLockPreference value) {
  return write_text(database, kAutoLockKey, auto_lock_preference_text(value));
}

}  // namespace tavrel::core
