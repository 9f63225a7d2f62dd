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

// The QML engine's dynamic properties through which a test hands the
// application its own clock (a timing::Clock) and lifecycle source (a
// lifecycle::AppLifecycle); without them the system's are used.
inline constexpr char kClockProperty[] = "tavrelClock";
inline constexpr char kLifecycleProperty[] = "tavrelLifecycle";

// The registry of `engine`; null when none was set.
QObject* platformRegistry(const QQmlEngine* engine);

// The registry's service under `name` (see platform_service_names.h); null
// when there is no registry or no such service.
QObject* platformService(const QQmlEngine* engine, const char* name);

// The object under the engine's dynamic property `name`; null when none.
QObject* engineObject(const QQmlEngine* engine, const char* name);

}  // namespace tavrel::client::platform
