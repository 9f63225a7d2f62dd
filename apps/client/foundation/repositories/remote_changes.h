#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "client/foundation/sync/sync_monitor.h"

// The remote changes of one family of documents: `onChange` for each key
// from linked devices that is "*" or begins with the family's prefix.
//
// Thread rules: the application's thread only.
namespace tavrel::client::repositories {

namespace prefixes {
inline constexpr auto kProcedureLog = "procedure_log.";
inline constexpr auto kBillingProfile = "procedure_log.profile";
inline constexpr auto kFavorites = "procedure_log.favorites";
}  // namespace prefixes

class RemoteChanges {
 public:
  RemoteChanges(std::shared_ptr<sync::SyncMonitor> monitor, const char* prefix)
      : monitor_(std::move(monitor)), prefix_(QString::fromLatin1(prefix)) {}

  // Until `context` goes or the connection is broken.
  QMetaObject::Connection remoteChanges(QObject* context, std::function<void()> onChange) const {
    return monitor_->changesOf(prefix_, context, std::move(onChange));
  }

 private:
  std::shared_ptr<sync::SyncMonitor> monitor_;
  QString prefix_;
};

}  // namespace tavrel::client::repositories
