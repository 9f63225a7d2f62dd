#pragma once

#include <QFuture>
#include <memory>
#include <optional>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"
#include "repository_types.h"

// The catalogs and the reference nomenclature. No edit here announces a
// local change.
// The core implementation forwards each operation to the core call of
// the same meaning and returns its result, failures included, unchanged;
// its plain forwarding is generated from the bridge description and
// client_repositories.toml beside it.
//
// Thread rules: the application's thread only.
namespace tavrel::client::repositories {

class CatalogRepository {
 public:
  virtual ~CatalogRepository() = default;
  virtual QFuture<Result<List<CatalogItem>>> list(CatalogKind kind, bool includeArchived,
                                                  const List<QString>& rankFor) = 0;
  virtual QFuture<Result<CatalogItem>> ensure(CatalogKind kind, const QString& label,
                                              const std::optional<QString>& code) = 0;
  virtual QFuture<Result<CatalogItem>> update(const QString& id, const QString& label,
                                              const std::optional<QString>& code) = 0;
  virtual QFuture<Result<CatalogItem>> setActs(const QString& id, const List<QString>& actIds) = 0;
  virtual QFuture<Result<CatalogItem>> setColor(const QString& id, TagColor color) = 0;
  virtual QFuture<Result<CatalogItem>> setArchived(const QString& id, bool archived) = 0;
  virtual QFuture<Result<void>> remove(const QString& id) = 0;
  virtual QFuture<Result<quint32>> merge(const QString& sourceId, const QString& targetId) = 0;
  virtual QFuture<Result<TagColor>> nextTagColor() = 0;
  virtual QFuture<Result<CatalogItem>> addReferenceAct(const QString& code) = 0;
  virtual QFuture<Result<ReferenceInfo>> referenceInfo() = 0;
  virtual QFuture<Result<ReferenceInfo>> resetReference() = 0;
  virtual QFuture<Result<List<ReferenceAct>>> searchReference(
      const QString& text, quint32 limit, const std::optional<CalendarDate>& at) = 0;
  virtual QFuture<Result<std::optional<ReferenceChapterListing>>> referenceChapter(
      const std::optional<quint32>& chapterId, const std::optional<CalendarDate>& at) = 0;
  virtual QFuture<Result<std::optional<ReferenceActDetails>>> referenceActDetails(
      const QString& code, const std::optional<CalendarDate>& at) = 0;
};

}  // namespace tavrel::client::repositories

#include "client/foundation/repositories/catalog_repository_forwarding.h"

namespace tavrel::client::repositories {

// Every operation goes to its core call unchanged.
class CoreCatalogRepository : public CatalogRepositoryForwarding {};

}  // namespace tavrel::client::repositories
