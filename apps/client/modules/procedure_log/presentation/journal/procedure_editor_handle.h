#pragma once

#include "client/modules/procedure_log/presentation/journal/journal_editor.h"

namespace tavrel::client::catalogs {
class CatalogStore;
}
namespace tavrel::client::billing {
class BillingProfileStore;
}
namespace tavrel::client::timing {
class Clock;
}
namespace tavrel::client::lifecycle {
class OpenEditors;
}
namespace tavrel::client::repositories {
class BillingRepository;
class ProcedureLogRepository;
}  // namespace tavrel::client::repositories

// The journal's editors: a procedure editor controller behind the
// journal's editor handle, deleted once the panel has let go of it.
//
// Thread rules: the application's thread only.
namespace tavrel::client::journal {

// Editors over these stores and repositories, each listed among
// `openEditors` (none when null) for the lock and the window's close to
// flush. The stores must outlive every editor made until it is detached,
// and `clock` (which times their autosaves, the system clock when null)
// until it is destroyed.
JournalEditorFactory procedureEditorFactory(
    std::shared_ptr<repositories::BillingRepository> billing, catalogs::CatalogStore* catalog,
    billing::BillingProfileStore* profiles,
    std::shared_ptr<repositories::ProcedureLogRepository> procedures,
    timing::Clock* clock = nullptr, std::shared_ptr<lifecycle::OpenEditors> openEditors = nullptr);

}  // namespace tavrel::client::journal
