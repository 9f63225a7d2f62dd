#pragma once

#include <QString>

class QObject;
class QQmlEngine;

// The runner's platform services as the interface reaches them: a registry
// object set on the QML engine, one QObject per service, called only
// through the meta-object system. Tests set a registry of their own on
// their engine the same way.
//
// Thread rules: the application's thread only.
namespace tavrel::client::platform {

// The registry of `engine`; null when none was set.
QObject* platformRegistry(const QQmlEngine* engine);

// The registry's service under `name` (see platform_service_names.h); null
// when there is no registry or no such service.
QObject* platformService(const QQmlEngine* engine, const char* name);

}  // namespace tavrel::client::platform
