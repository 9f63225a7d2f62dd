#pragma once

#include "client/foundation/routing/router.h"

// The analytics dashboard's route below "/procedures": its page and, for
// each visit, its controller (named "analytics" for the page).
//
// Thread rules: the application's thread only.
namespace tavrel::client::procedure_log::analytics {

inline constexpr auto kAnalyticsController = "analytics";

routing::Route analyticsRoute();

}  // namespace tavrel::client::procedure_log::analytics
