// The device preferences as the bridge serves them; readable and writable
// while the vault is locked.
#include "api/preferences.h"
#include "bridge_serve.h"

namespace tavrel::core::bridge::serve {

// The preference types are the same on both sides, so results and errors pass straight through
// with no conversion.
Expected<AutoLockPreference, CoreError> auto_lock_preference() {
  return preferences::auto_lock_preference();
}
Expected<ThemePreference, CoreError> theme_preference() { return preferences::theme_preference(); }
Expected<ZoomPreference, CoreError> zoom_preference() { return preferences::zoom_preference(); }
// There are three outcomes: an error, success without a text, and success with one. The text is
// not interpreted here.
Expected<std::optional<std::string>, CoreError> journal_columns_preference() {
  return preferences::journal_columns_preference();
}

Expected<void, CoreError> set_auto_lock_preference(AutoLockPreference preference) {
  return preferences::set_auto_lock_preference(preference);
}
Expected<void, CoreError> set_theme_preference(ThemePreference preference) {
  return preferences::set_theme_preference(preference);
}
Expected<void, CoreError> set_zoom_preference(ZoomPreference preference) {
  return preferences::set_zoom_preference(preference);
}
// The text is handed on unparsed and without a move; this layer does not check column names.
Expected<void, CoreError> set_journal_columns_preference(std::string&& columns) {
  return preferences::set_journal_columns_preference(columns);
}

}  // namespace tavrel::core::bridge::serve
