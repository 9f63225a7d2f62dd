#pragma once

#include <QString>

#include "client/foundation/bridge/client_records.h"
#include "client/foundation/routing/router.h"

// The procedure log's routes: "procedures" below the shell, a feature
// whose container holds the repositories and the stores its screens share
// (made when its first page is entered, disposed when the last one goes),
// and one child route per screen, each naming the view its outlet shows.
//
// Thread rules: the application's thread only.
namespace tavrel::client::procedure_log {

inline constexpr auto kProceduresPath = "procedures";

// The procedure log's application-wide services, in the root container:
// the local change notices and the attention repository.
void procedureLogShellModule(routing::Container& root);

routing::Route procedureLogModule(bridge::AppEdition edition);

}  // namespace tavrel::client::procedure_log
