/*
 * Finds QObjects through dynamic properties, first on the QML engine, then on the registry held
 * there; a missing step gives null.
 */
#include "client/app/platform/platform_registry.h"

#include <QQmlEngine>
#include <QVariant>

#include "runner/services/platform_service_names.h"

namespace tavrel::client::platform {

QObject* platformRegistry(const QQmlEngine* engine) {
  if (engine == nullptr) return nullptr;
  // An unset property reads as an invalid QVariant, which converts to a null pointer.
  return engine->property(platform_services::kRegistryProperty).value<QObject*>();
}

QObject* engineObject(const QQmlEngine* engine, const char* name) {
  if (engine == nullptr) return nullptr;
  return engine->property(name).value<QObject*>();
}

QObject* platformService(const QQmlEngine* engine, const char* name) {
  QObject* registry = platformRegistry(engine);
  return registry == nullptr ? nullptr : registry->property(name).value<QObject*>();
}

}  // namespace tavrel::client::platform
