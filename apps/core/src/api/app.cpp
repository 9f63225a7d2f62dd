#include "api/app.h"

#include <memory>
#include <string>
#include <utility>

#include "interop/fatal_error_hook.h"

namespace tavrel::core::app {

void init_app() { install_fatal_error_hook(); }

Expected<void, CoreError> init_core(CoreConfig config) {
  if (core_state() != nullptr) return {};
  start_shared_runtime();
  auto opened = open_core_state(config, std::make_shared<const SystemClock>(), shared_runtime());
  if (!opened) return make_unexpected(into_core_error(std::move(opened).error()));
  install_core_state(std::move(*opened));
  return {};
}

}  // namespace tavrel::core::app
