#pragma once

#include <QtQml/qqmlregistration.h>

#include <QFuture>
#include <QHash>
#include <QObject>
#include <array>
#include <memory>
#include <optional>

#include "client/foundation/repositories/catalog_repository.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/foundation/routing/container.h"

// The interface's one shared copy of the user's catalogs, by kind in the
// core's order (archived values included) and by id. Nothing is changed
// here without the core: every edit goes to the core and the store copies
// the item it answers. Remote changes of the procedure log's documents
// reload everything.
//
// Refreshes are numbered: only the latest one started sets the caches (an
// older one that completes later changes nothing), and the items put since
// it started are put again over its lists, since the core may have read
// them before those edits.
//
// Thread rules: the application's thread only.
namespace tavrel::client::catalogs {

using bridge::CalendarDate;
using bridge::CatalogItem;
using bridge::CatalogKind;
using bridge::List;
using bridge::ReferenceAct;
using bridge::Result;

class CatalogStore : public QObject, public routing::Disposable {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The procedure log's module makes the one store.")

 public:
  static constexpr quint32 kDefaultSearchLimit = 20;

  // Subscribes to the procedure log's remote changes (through the
  // procedure-log repository's monitor) and starts the first refresh.
  // Neither pointer may be null.
  CatalogStore(std::shared_ptr<repositories::CatalogRepository> catalogs,
               std::shared_ptr<repositories::ProcedureLogRepository> procedures,
               QObject* parent = nullptr);
  ~CatalogStore() override;

  // The cached values of `kind`, archived ones included; empty before the
  // first refresh.
  const std::vector<CatalogItem>& items(CatalogKind kind) const;
  // Those of `kind` that are not archived, in cache order.
  std::vector<CatalogItem> active(CatalogKind kind) const;
  // None for no id or an id not cached.
  std::optional<CatalogItem> byId(const std::optional<QString>& id) const;
  // The item's label, or empty when not cached; for views.
  Q_INVOKABLE QString labelOf(const QString& id) const;

  // Reloads the six kinds; fails with the first failing call's error and
  // then changes nothing.
  QFuture<Result<void>> refresh();
  // The existing item of that kind and label (and code), or a new one.
  QFuture<Result<CatalogItem>> ensure(CatalogKind kind, const QString& label,
                                      const std::optional<QString>& code = std::nullopt);
  // The nomenclature's act of that code, added to the user's acts.
  QFuture<Result<CatalogItem>> addReferenceAct(const QString& code);
  QFuture<Result<CatalogItem>> setActs(const QString& id, const List<QString>& actIds);
  // The user's active acts ranked for those surgery types; not cached.
  QFuture<Result<List<CatalogItem>>> actsFor(const List<QString>& surgeryTypeIds);
  // The nomenclature's acts matching `query` on `at` (today when absent);
  // not cached.
  QFuture<Result<List<ReferenceAct>>> searchReference(
      const QString& query, quint32 limit = kDefaultSearchLimit,
      const std::optional<CalendarDate>& at = std::nullopt);

  // Final: a refresh that completes later changes nothing, and a later
  // edit updates the caches without notifying.
  void dispose() override;

 signals:
  void changed();

 private:
  static constexpr std::size_t kKinds = 6;
  CatalogItem put(const CatalogItem& item);
  // Puts `item` in the caches without notifying.
  void place(const CatalogItem& item);

  const std::shared_ptr<repositories::CatalogRepository> catalogs_;
  const std::shared_ptr<repositories::ProcedureLogRepository> procedures_;
  std::array<std::vector<CatalogItem>, kKinds> byKind_;
  // The latest refresh's number, the latest one that completed, and the
  // items put (with their put's number) while a refresh is on its way.
  quint64 refreshes_ = 0;
  quint64 settled_ = 0;
  quint64 puts_ = 0;
  std::vector<std::pair<quint64, CatalogItem>> putLog_;
  QHash<QString, CatalogItem> byId_;
  QMetaObject::Connection subscription_;
  bool disposed_ = false;
};

}  // namespace tavrel::client::catalogs
