// The app operations as the bridge serves them: the one-time set-up, the
// start of the core and the edition.
#include <string_view>

#include "api/app.h"
#include "bridge_serve.h"
#include "interop/core_state.h"
#include "interop/platform_edition.h"

namespace tavrel::core::bridge::serve {

void init_app() { app::init_app(); }

Expected<void, CoreError> init_core(CoreConfig&& config) {
  return app::init_core(std::move(config));
}

Expected<AppEdition, CoreError> app_edition() {
  const CoreState* state = core_state();
  if (state == nullptr) return make_unexpected(not_initialized_error());
  return is_mobile_platform(state->platform) ? AppEdition::mobile : AppEdition::desktop;
}

}  // namespace tavrel::core::bridge::serve
