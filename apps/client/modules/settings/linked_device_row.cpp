/*
 * Derives the texts and flags of one linked device's row from its bridge record; deviceRow gathers
 * them through the other functions, and no state is kept.
 */
#include "client/modules/settings/linked_device_row.h"

#include <QDateTime>
#include <QStringList>

#include "client/foundation/formatting/app_formats.h"
#include "client/foundation/platform/platform_info.h"

namespace tavrel::client::settings {
namespace {

// Converted to local time before formatting, since the day can differ: 23:30 UTC on 4 January
// reads as 5 January at UTC+1.
QString localDate(qint64 millis) {
  return formatting::AppFormats().mediumDate(
      QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC).toLocalTime());
}

}  // namespace

bool isMobilePlatform(const QString& platform) {
  return platform == QLatin1String("ios") || platform == QLatin1String("android");
}

QString deviceSubtitle(const bridge::LinkedDevice& device) {
  QStringList parts{startup::platformLabel(device.platform())};
  // Being connected wins over both dates, so they are not looked at in that case.
  if (device.connected()) {
    parts << QStringLiteral("Connecté");
  } else if (device.isCurrent() || !device.lastSyncedAt()) {
    if (device.lastSeenAt())
      parts << QStringLiteral("Dernière activité le ") + localDate(*device.lastSeenAt());
  } else {
    parts << QStringLiteral("Dernière synchronisation le ") + localDate(*device.lastSyncedAt());
  }
  // With the platform label alone, join adds no separator.
  return parts.join(QStringLiteral(" \u00b7 "));
}

QString removeTooltip(const QString& name) {
  return QStringLiteral("Retirer «\u00a0") + name + QStringLiteral("\u00a0»");
}

LinkedDeviceRow deviceRow(const bridge::LinkedDevice& device) {
  return {.id = device.id(),
          .name = device.name(),
          .subtitle = deviceSubtitle(device),
          .mobile = isMobilePlatform(device.platform()),
          .isCurrent = device.isCurrent(),
          .tooltip = removeTooltip(device.name())};
}

}  // namespace tavrel::client::settings
