#pragma once

#include <QFuture>
#include <QObject>
#include <functional>
#include <optional>

#include "bridge/call_error.h"
#include "client_records.h"

namespace tavrel::client::procedure_log {
class BillingProfileStore;
class CatalogStore;
class ProcedureDraftInbox;
}  // namespace tavrel::client::procedure_log

// What the simulation and the explorer use of the module's shared stores:
// the stored billing profile and its changes, its save, the journal's
// draft inbox, and the catalog store's act and surgery-type writes.
//
// Thread rules: the application's thread only.
namespace tavrel::client::procedure_log::ccam {

// `onChange` after each notification of the store, until `context` goes.
QMetaObject::Connection connectProfileChanges(BillingProfileStore& store, QObject* context,
                                              std::function<void()> onChange);
std::optional<bridge::BillingProfile> storedProfile(const BillingProfileStore& store);
std::optional<bridge::TariffGrid> storedGrid(const BillingProfileStore& store);
QFuture<bridge::Result<void>> saveProfile(BillingProfileStore& store,
                                          const bridge::BillingProfile& profile);
void putDraft(ProcedureDraftInbox& inbox, bridge::ProcedureInput draft);
QFuture<bridge::Result<bridge::CatalogItem>> addReferenceAct(CatalogStore& store,
                                                             const QString& code);
QFuture<bridge::Result<bridge::CatalogItem>> ensureItem(CatalogStore& store,
                                                        bridge::CatalogKind kind,
                                                        const QString& label);
QFuture<bridge::Result<bridge::CatalogItem>> setItemActs(CatalogStore& store, const QString& id,
                                                         const std::vector<QString>& actIds);

}  // namespace tavrel::client::procedure_log::ccam
