#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>

// One discovery or broadcast of MdnsService, over avahi-client. The action
// reports its events and failures through the two sinks it is built with;
// they may be called from inside any of its methods or later, from the
// event loop.
//
// Thread rules: the thread of the AvahiPoll it runs on.
namespace tavrel::runner::services {

struct MdnsSinks {
  std::function<void(const QString& event, const QVariantMap& service)> event;
  std::function<void(const QString& message)> error;
};

class MdnsAction {
 public:
  virtual ~MdnsAction() = default;
  // Connects to the daemon and starts; "" on success, else the failure.
  virtual QString start() = 0;
  // Resolves the named service (discoveries only).
  virtual QString resolve(const QVariantMap& arguments) = 0;
  // Withdraws and releases everything; the action reports its stop event.
  virtual void stop() = 0;
};

}  // namespace tavrel::runner::services
