/*
 * Prefixes a page's path with the module's resource root, whose trailing slash means paths start
 * without one.
 */
#include "client/modules/procedure_log/view_of.h"

namespace tavrel::client::procedure_log {
namespace {

constexpr auto kModuleRoot = "qrc:/qt/qml/OrvaneProcedureLog/";

}  // namespace

QString viewOf(const char* file) {
  return QString::fromLatin1(kModuleRoot) + QString::fromLatin1(file);
}

}  // namespace tavrel::client::procedure_log
