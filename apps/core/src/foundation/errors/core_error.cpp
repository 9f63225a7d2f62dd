#include "foundation/errors/core_error.h"

#include <utility>

namespace tavrel::core {

CoreError core_error(CoreErrorCode code) { return CoreError{code, {}, {}, {}}; }

CoreError core_error(CoreErrorCode code, std::string detail) {
  return CoreError{code, {}, {}, std::move(detail)};
}

CoreError not_initialized_error() { return core_error(CoreErrorCode::notInitialized); }

}  // namespace tavrel::core
