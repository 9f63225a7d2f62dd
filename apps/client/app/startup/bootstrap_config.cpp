/*
 * Gathers the start-up values into one `BootstrapConfig`, returning a failure as a value the
 * caller has to check.
 */
#include "client/app/startup/bootstrap_config.h"

#include <QtGlobal>

namespace tavrel::client::startup {

std::optional<QString> BootstrapConfig::setting(const char* name) {
  // An unset variable reads as a null string, for which isEmpty() is also true, so one test covers
  // both cases.
  const QString value = qEnvironmentVariable(name);
  if (value.isEmpty()) return std::nullopt;
  return value;
}

tavrel::Expected<BootstrapConfig, QString> BootstrapConfig::load() {
  BootstrapConfig config;
  config.dataDirectory = platform_services::dataDirectory();
  if (config.dataDirectory.isEmpty()) {
    return tavrel::make_unexpected(
        QStringLiteral("the per-user application data folder cannot be determined"));
  }
  config.profile = setting(kProfileVariable).value_or(QString::fromLatin1(kDefaultProfile));
  return config;
}

}  // namespace tavrel::client::startup
