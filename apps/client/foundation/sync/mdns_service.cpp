/*
 * Reaches the plug-in object by method name and spreads its two signals over listeners registered
 * per channel. Both directions are matched by signature strings at run time, so a mismatch shows
 * as a failed call or connection, not as a build error. Listeners sit in a map ordered by a rising
 * id, so those of one channel are called in the order they registered.
 */
#include "client/foundation/sync/mdns_service.h"

#include <vector>

namespace tavrel::client::sync {

PlatformMdnsService::PlatformMdnsService(QObject* service, QObject* parent)
    : QObject(parent), service_(service) {
  if (service_ == nullptr) return;
  connect(service_, SIGNAL(actionEvent(QString, QVariantMap)), this,
          SLOT(actionEvent(QString, QVariantMap)));
  connect(service_, SIGNAL(actionError(QString, QString)), this,
          SLOT(actionError(QString, QString)));
}

QString PlatformMdnsService::invoke(const QString& method, const QVariantMap& arguments) {
  if (service_ == nullptr) return QStringLiteral("no mDNS service");
  QString failure;
  // False means that no matching method could be called; a refusal by the plug-in itself comes
  // back as the text in `failure`.
  if (!QMetaObject::invokeMethod(service_, "invoke", Q_RETURN_ARG(QString, failure),
                                 Q_ARG(QString, method), Q_ARG(QVariantMap, arguments))) {
    return QStringLiteral("the mDNS service cannot be called");
  }
  return failure;
}

QString PlatformMdnsService::channelPrefix() const {
  QString prefix;
  if (service_ != nullptr) {
    QMetaObject::invokeMethod(service_, "channelPrefix", Q_RETURN_ARG(QString, prefix));
  }
  return prefix;
}

Cancel PlatformMdnsService::listen(const QString& channel,
                                   std::function<void(const QVariantMap&)> onEvent,
                                   std::function<void(const QString&)> onError) {
  const int id = ++nextListener_;
  listeners_[id] = {channel, std::move(onEvent), std::move(onError)};
  QPointer<PlatformMdnsService> self(this);
  // The guarded pointer lets a cancel outlive this object, and a repeated cancel erases nothing.
  return [self, id] {
    if (self != nullptr) self->listeners_.erase(id);
  };
}

void PlatformMdnsService::actionEvent(const QString& channel, const QVariantMap& event) {
  // A listener may cancel itself or others while handling the event.
  std::vector<int> ids;
  for (const auto& [id, l] : listeners_) {
    if (l.channel == channel) ids.push_back(id);
  }
  for (const int id : ids) {
    const auto found = listeners_.find(id);
    if (found != listeners_.end()) {
      // Copied out first: a listener that cancels itself erases its entry, which would destroy the
      // function while it runs.
      const auto onEvent = found->second.onEvent;
      onEvent(event);
    }
  }
}

void PlatformMdnsService::actionError(const QString& channel, const QString& message) {
  std::vector<int> ids;
  for (const auto& [id, l] : listeners_) {
    if (l.channel == channel) ids.push_back(id);
  }
  for (const int id : ids) {
    const auto found = listeners_.find(id);
    if (found != listeners_.end()) {
      const auto onError = found->second.onError;
      onError(message);
    }
  }
}

}  // namespace tavrel::client::sync
