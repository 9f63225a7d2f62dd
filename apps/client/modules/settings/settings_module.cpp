#include "settings_module.h"

namespace tavrel::client::settings {

routing::Route settingsModule() {
  routing::Route route;
  route.path = QString::fromLatin1(kSettingsPath);
  route.page = QString::fromLatin1(kSettingsPage);
  return route;
}

}  // namespace tavrel::client::settings
