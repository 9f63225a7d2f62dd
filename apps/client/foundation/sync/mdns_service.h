#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>

#include "client/foundation/sync/sync_repository.h"

// The mDNS/DNS-SD plug-in as the interface drives it: actions of two kinds
// ("discovery" browses one service type, "broadcast" advertises one
// service), each with an id its caller draws, run by methods named after
// the kind ("discovery.initialize", ".start", ".resolveService", ".stop"),
// and reporting on an event channel of their own, named
// channelPrefix() + "." + kind + "." + id. Events are maps {"id": event
// name, "service": {"service.name", "service.type", "service.hostname",
// "service.hostAddresses", "service.port", "service.attributes"}}.
//
// Thread rules: the application's thread only; events arrive there.
namespace tavrel::client::sync {

class MdnsService {
 public:
  virtual ~MdnsService() = default;
  // Runs one method; "" on success, else why it failed.
  virtual QString invoke(const QString& method, const QVariantMap& arguments) = 0;
  virtual QString channelPrefix() const = 0;
  // Calls `onEvent` for each event of `channel` and `onError` for each of
  // its failures until the returned cancel is called.
  virtual Cancel listen(const QString& channel, std::function<void(const QVariantMap&)> onEvent,
                        std::function<void(const QString&)> onError) = 0;
};

// The runner's plug-in: its registry object, reached through the
// meta-object system only. Without one, every method fails.
class PlatformMdnsService : public QObject, public MdnsService {
  Q_OBJECT

 public:
  // `service` is borrowed and may go at any time.
  explicit PlatformMdnsService(QObject* service, QObject* parent = nullptr);

  QString invoke(const QString& method, const QVariantMap& arguments) override;
  QString channelPrefix() const override;
  Cancel listen(const QString& channel, std::function<void(const QVariantMap&)> onEvent,
                std::function<void(const QString&)> onError) override;

 private:
  struct Listener {
    QString channel;
    std::function<void(const QVariantMap&)> onEvent;
    std::function<void(const QString&)> onError;
  };

  Q_SLOT void actionEvent(const QString& channel, const QVariantMap& event);
  Q_SLOT void actionError(const QString& channel, const QString& message);

  QPointer<QObject> service_;
  int nextListener_ = 0;
  std::map<int, Listener> listeners_;
};

}  // namespace tavrel::client::sync
