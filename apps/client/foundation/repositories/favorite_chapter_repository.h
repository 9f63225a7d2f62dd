#pragma once

#include <QFuture>
#include <functional>
#include <memory>
#include <optional>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"
#include "client/foundation/repositories/remote_changes.h"
#include "repository_types.h"

// The favourite chapters of the nomenclature explorer.
// The core implementation forwards each operation to the core call of
// the same meaning and returns its result, failures included, unchanged;
// its plain forwarding is generated from the bridge description and
// client_repositories.toml beside it.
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

}  // namespace tavrel::client::repositories

#include "client/foundation/repositories/favorite_chapter_repository_forwarding.h"

namespace tavrel::client::repositories {

class CoreFavoriteChapterRepository : public FavoriteChapterRepositoryForwarding {
 public:
  explicit CoreFavoriteChapterRepository(std::shared_ptr<sync::SyncMonitor> monitor)
      : remote_(std::move(monitor), prefixes::kFavorites) {}

  QMetaObject::Connection remoteChanges(QObject* context,
                                        std::function<void()> onChange) const override {
    return remote_.remoteChanges(context, std::move(onChange));
  }

 private:
  const RemoteChanges remote_;
};

}  // namespace tavrel::client::repositories
