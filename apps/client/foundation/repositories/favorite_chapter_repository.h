#pragma once

#include <QFuture>
#include <functional>
#include <memory>
#include <optional>

#include "bridge/call_error.h"
#include "client_records.h"
#include "remote_changes.h"
#include "repository_types.h"

// The favourite chapters of the nomenclature explorer.
// The core implementation forwards each operation to the core call of
// the same meaning and returns its result, failures included, unchanged.
//
// Thread rules: the application's thread only.
namespace tavrel::client::repositories {

class FavoriteChapterRepository {
 public:
  virtual ~FavoriteChapterRepository() = default;
  // Remote changes of these documents, until `context` goes.
  virtual QMetaObject::Connection remoteChanges(QObject* context,
                                                std::function<void()> onChange) const = 0;
  virtual QFuture<Result<List<ReferenceChapter>>> favorites(
      const std::optional<CalendarDate>& at) = 0;
  virtual QFuture<Result<void>> setFavorite(quint32 chapterId, bool favorite) = 0;
};

class CoreFavoriteChapterRepository : public FavoriteChapterRepository {
 public:
  explicit CoreFavoriteChapterRepository(std::shared_ptr<sync::SyncMonitor> monitor)
      : remote_(std::move(monitor), prefixes::kFavorites) {}

  QMetaObject::Connection remoteChanges(QObject* context,
                                        std::function<void()> onChange) const override {
    return remote_.remoteChanges(context, std::move(onChange));
  }
  QFuture<Result<List<ReferenceChapter>>> favorites(const std::optional<CalendarDate>& at) override;
  QFuture<Result<void>> setFavorite(quint32 chapterId, bool favorite) override;

 private:
  const RemoteChanges remote_;
};

}  // namespace tavrel::client::repositories
