#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

#include "client/foundation/bridge/client_records.h"

// How one linked device reads in the devices card: its platform's label
// and icon, the subtitle joined by " · ", and the remove button's tooltip.
// Times are shown as the local calendar date ("5 janv. 2024").
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::settings {

// "ios" and "android" get the mobile icon.
bool isMobilePlatform(const QString& platform);

// The platform's label; then "Connecté" when connected; else, for this
// device or one never synced, its last activity (nothing without a time);
// else its last synchronisation.
QString deviceSubtitle(const bridge::LinkedDevice& device);

// "Retirer « name »".
QString removeTooltip(const QString& name);

// The row as the devices card shows it.
struct LinkedDeviceRow {
  Q_GADGET
  QML_VALUE_TYPE(linkedDeviceRow)

  Q_PROPERTY(QString id MEMBER id FINAL)
  Q_PROPERTY(QString name MEMBER name FINAL)
  Q_PROPERTY(QString subtitle MEMBER subtitle FINAL)
  Q_PROPERTY(bool mobile MEMBER mobile FINAL)
  Q_PROPERTY(bool isCurrent MEMBER isCurrent FINAL)
  Q_PROPERTY(QString tooltip MEMBER tooltip FINAL)

 public:
  QString id;
  QString name;
  QString subtitle;
  bool mobile = false;
  bool isCurrent = false;
  QString tooltip;

  friend bool operator==(const LinkedDeviceRow&, const LinkedDeviceRow&) = default;
};

LinkedDeviceRow deviceRow(const bridge::LinkedDevice& device);

}  // namespace tavrel::client::settings
