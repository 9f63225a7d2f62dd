#pragma once

#include "client/foundation/routing/router.h"

// The routes of the money screens below "/procedures": the accounting page
// (desktop only; elsewhere the page that sends the user to the computer),
// the collection desk and the compliance page, each with its controller
// made for the visit under the name "controller".
//
// Thread rules: the application's thread only.
namespace tavrel::client::procedure_log {

inline constexpr auto kControllerName = "controller";

routing::Route accountingRoute(bool desktop);
routing::Route collectionRoute();
routing::Route complianceRoute();

}  // namespace tavrel::client::procedure_log
