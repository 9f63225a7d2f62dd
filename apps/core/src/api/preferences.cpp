#include "api/preferences.h"

#include <utility>

#include "interop/core_state.h"

namespace tavrel::core::preferences {
namespace {

// Runs `read` on the device database, converting a store failure.
template <class T, class Read>
Expected<T, CoreError> get_with(Read read) {
  CoreState* state = core_state();
  if (state == nullptr) return make_unexpected(not_initialized_error());
  auto value = read(*state->device_context.database);
  if (!value) {
    return make_unexpected(
        into_core_error(ServiceError::preference_storage(std::move(value).error())));
  }
  return std::move(*value);
}

template <class Write>
Expected<void, CoreError> set_with(Write write) {
  CoreState* state = core_state();
  if (state == nullptr) return make_unexpected(not_initialized_error());
  auto written = write(*state->device_context.database);
  if (!written) return make_unexpected(into_core_error(std::move(written).error()));
  return {};
}

}  // namespace

Expected<std::optional<std::string>, CoreError> journal_columns_preference() {
  return get_with<std::optional<std::string>>(
      [](Database& database) { return read_journal_columns(database); });
}

Expected<ZoomPreference, CoreError> zoom_preference() {
  return get_with<ZoomPreference>([](Database& database) { return read_zoom(database); });
}

Expected<ThemePreference, CoreError> theme_preference() {
  return get_with<ThemePreference>([](Database& database) { return read_theme(database); });
}

Expected<AutoLockPreference, CoreError> auto_lock_preference() {
  return get_with<AutoLockPreference>([](Database& database) { return read_auto_lock(database); });
}

Expected<void, CoreError> set_journal_columns_preference(std::string_view text) {
  return set_with([text](Database& database) { return write_journal_columns(database, text); });
}

Expected<void, CoreError> set_zoom_preference(ZoomPreference value) {
  return set_with([value](Database& database) { return write_zoom(database, value); });
}

Expected<void, CoreError> set_theme_preference(ThemePreference value) {
  return set_with([value](Database& database) { return write_theme(database, value); });
}

Expected<void, CoreError> set_auto_lock_preference(AutoLockPreference value) {
  return set_with([value](Database& database) { return write_auto_lock(database, value); });
}

}  // namespace tavrel::core::preferences
