/*
 * Hands catalog and reference calls straight to the bridge and returns the future it gives back.
 * The methods neither wait, check arguments nor keep state, so two edits started together are not
 * put in order here. Failures reach the caller inside the Result.
 */
#include "catalog_repository.h"

#include "client_calls.h"

namespace tavrel::client::repositories {

QFuture<Result<List<CatalogItem>>> CoreCatalogRepository::list(CatalogKind kind,
                                                               bool includeArchived,
                                                               const List<QString>& rankFor) {
  // No filtering or sorting happens here: includeArchived and rankFor travel with the call, and
  // the list comes back in the order the core gave it.
  return bridge::listCatalog(kind, includeArchived, rankFor);
}

QFuture<Result<CatalogItem>> CoreCatalogRepository::ensure(CatalogKind kind, const QString& label,
                                                           const std::optional<QString>& code) {
  return bridge::ensureCatalogItem(kind, label, code);
}

QFuture<Result<CatalogItem>> CoreCatalogRepository::update(const QString& id, const QString& label,
                                                           const std::optional<QString>& code) {
  // An empty code is passed on as std::nullopt, not replaced by the item's present one.
  return bridge::updateCatalogItem(id, label, code);
}

QFuture<Result<CatalogItem>> CoreCatalogRepository::setActs(const QString& id,
                                                            const List<QString>& actIds) {
  return bridge::setCatalogItemActs(id, actIds);
}

QFuture<Result<CatalogItem>> CoreCatalogRepository::setColor(const QString& id, TagColor color) {
  return bridge::setCatalogItemColor(id, color);
}

QFuture<Result<CatalogItem>> CoreCatalogRepository::setArchived(const QString& id, bool archived) {
  // One call serves both directions: true archives, false brings the item back.
  return bridge::setCatalogItemArchived(id, archived);
}

QFuture<Result<void>> CoreCatalogRepository::remove(const QString& id) {
  return bridge::deleteCatalogItem(id);
}

QFuture<Result<quint32>> CoreCatalogRepository::merge(const QString& sourceId,
                                                      const QString& targetId) {
  // Both ids are QStrings, so swapping them would still compile; keep the source first.
  return bridge::mergeCatalogItems(sourceId, targetId);
}

QFuture<Result<TagColor>> CoreCatalogRepository::nextTagColor() { return bridge::nextTagColor(); }

QFuture<Result<CatalogItem>> CoreCatalogRepository::addReferenceAct(const QString& code) {
  return bridge::addReferenceAct(code);
}

QFuture<Result<ReferenceInfo>> CoreCatalogRepository::referenceInfo() {
  return bridge::referenceInfo();
}

QFuture<Result<ReferenceInfo>> CoreCatalogRepository::resetReference() {
  return bridge::resetReference();
}

QFuture<Result<List<ReferenceAct>>> CoreCatalogRepository::searchReference(
    const QString& text, quint32 limit, const std::optional<CalendarDate>& at) {
  // The limit is passed on unclamped, so 0 reaches the core as 0.
  return bridge::searchReferenceActs(text, limit, at);
}

QFuture<Result<std::optional<ReferenceChapterListing>>> CoreCatalogRepository::referenceChapter(
    const std::optional<quint32>& chapterId, const std::optional<CalendarDate>& at) {
  // Two outcomes must be told apart: a failed Result carries an error, while a successful one may
  // still hold std::nullopt. Check the Result before the optional inside it.
  return bridge::referenceChapter(chapterId, at);
}

QFuture<Result<std::optional<ReferenceActDetails>>> CoreCatalogRepository::referenceActDetails(
    const QString& code, const std::optional<CalendarDate>& at) {
  return bridge::referenceActDetails(code, at);
}

}  // namespace tavrel::client::repositories
