#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "expected/expected.h"
#include "foundation/errors/core_error.h"
#include "foundation/storage/device_preferences.h"

namespace tavrel::core::preferences {

// The device-preference operations. They need no session, only an
// initialised core. Errors: notInitialized before app::init_core; storage
// with the store's message when the file fails; the journal-columns setter
// also gives invalidInput (nothing written) for a text over 4,096 bytes.
// Thread rules: any thread; each call is one transaction of its own.

Expected<std::optional<std::string>, CoreError> journal_columns_preference();
Expected<ZoomPreference, CoreError> zoom_preference();
Expected<ThemePreference, CoreError> theme_preference();
Expected<AutoLockPreference, CoreError> auto_lock_preference();

// REQUIRES: `text` is UTF-8.
Expected<void, CoreError> set_journal_columns_preference(std::string_view text);
Expected<void, CoreError> set_zoom_preference(ZoomPreference value);
Expected<void, CoreError> set_theme_preference(ThemePreference value);
Expected<void, CoreError> set_auto_lock_preference(AutoLockPreference value);

}  // namespace tavrel::core::preferences
