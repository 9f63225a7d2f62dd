/*
 * Answers which platform this is, what to call the device and how to label a platform id. The
 * platform name is fixed at compile time, while the host name is read from the system on each
 * call.
 */
#include "client/foundation/platform/platform_info.h"

#include <QSysInfo>

namespace tavrel::client::startup {

QString platformName() {
#if defined(Q_OS_WIN)
  return QStringLiteral("windows");
#else
  return QStringLiteral("linux");
#endif
}

QString defaultDeviceName() {
  const QString host = QSysInfo::machineHostName();
  return host.isEmpty() ? platformName() : host;
}

QString platformLabel(const QString& platformId) {
  if (platformId == QLatin1String("windows")) return QStringLiteral("Windows");
  if (platformId == QLatin1String("macos")) return QStringLiteral("macOS");
  if (platformId == QLatin1String("ios")) return QStringLiteral("iOS");
  if (platformId == QLatin1String("android")) return QStringLiteral("Android");
  // Case counts, so "Windows" lands here although "windows" has a label; so does "linux".
  return QStringLiteral("Autre");
}

}  // namespace tavrel::client::startup
