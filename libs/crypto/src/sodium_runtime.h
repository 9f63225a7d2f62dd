// Initialisation of libsodium, done once per process before any call into it.
#pragma once

namespace crypto::detail {

// Runs sodium_init() once (thread-safe). A failed initialisation leaves
// libsodium on its portable code paths, which give the same results, so it
// is not an error for the primitives wrapped here (none of them draws
// libsodium's own random bytes).
void ensure_sodium();

}  // namespace crypto::detail
