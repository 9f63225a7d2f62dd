#pragma once

#include <QStandardPaths>
#include <QString>
#include <QtGlobal>

// The data directory: where the application keeps its data, decided the same way by the runner
// (for its log file) and by the interface (for the core's database).
//
// Thread rules: any thread, once the application's name is set.
namespace tavrel::platform_services {

// The environment variable that names the data folder; empty counts as unset.
inline constexpr char kDataDirVariable[] = "OV_DATA_DIR";

// `OV_DATA_DIR` when set, else the per-user application data folder (on
// Linux `$XDG_DATA_HOME/Tavrel`); empty when neither can be determined.
// Needs QCoreApplication's application name, which may be set before the
// application object exists.
inline QString dataDirectory() {
  const QString chosen = qEnvironmentVariable(kDataDirVariable);
  if (!chosen.isEmpty()) return chosen;
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

}  // namespace tavrel::platform_services
