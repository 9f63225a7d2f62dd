#include "sodium_runtime.h"

#include <sodium.h>

namespace crypto::detail {

void ensure_sodium() {
  static const int result = sodium_init();
  (void)result;
}

}  // namespace crypto::detail
