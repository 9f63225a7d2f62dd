#pragma once

#include <QString>

#include "client/foundation/routing/router.h"

// The vault gate's route: "/vault", showing the gate page, guarded so that
// an unlocked session goes to "/" instead, with one VaultFlowController per
// visit (made from the root's VaultService, VaultSession, SyncRepository,
// clock and lifecycle source, disposed when the page goes).
//
// Thread rules: the application's thread only.
namespace tavrel::client::vault {

inline constexpr auto kVaultPath = "/vault";
// The page's name for the view layer, and its controller's.
inline constexpr auto kVaultPage = "vault";
inline constexpr auto kFlowController = "vaultFlow";

routing::Route vaultModule();

}  // namespace tavrel::client::vault
