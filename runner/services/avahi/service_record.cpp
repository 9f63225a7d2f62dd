/*
 * Turns a service record into the map sent with events, and converts TXT lists to attribute maps
 * and back.
 */
#include "runner/services/avahi/service_record.h"

#include <avahi-common/malloc.h>

namespace tavrel::runner::services {

QVariantMap ServiceRecord::toMap() const {
  QVariantMap map{{QStringLiteral("service.name"), name},
                  {QStringLiteral("service.type"), type},
                  {QStringLiteral("service.hostAddresses"), hostAddresses},
                  {QStringLiteral("service.port"), port},
                  {QStringLiteral("service.attributes"), attributes}};
  // Before a resolve the key is absent, whereas port 0 and empty lists are still included.
  if (!hostname.isEmpty()) map.insert(QStringLiteral("service.hostname"), hostname);
  return map;
}

QVariantMap attributes_of(AvahiStringList* txt) {
  QVariantMap attributes;
  for (AvahiStringList* entry = txt; entry != nullptr; entry = avahi_string_list_get_next(entry)) {
    char* key = nullptr;
    char* value = nullptr;
    size_t size = 0;
    // On success key and value are copies that avahi allocated, hence the avahi_free calls below.
    // An entry that cannot be split is skipped.
    if (avahi_string_list_get_pair(entry, &key, &value, &size) != 0) continue;
    const QString name = QString::fromUtf8(key);
    // avahi keeps the entries in reverse order of their position in the record.
    attributes.insert(name, value != nullptr
                                ? QString::fromUtf8(value, static_cast<qsizetype>(size))
                                : QString());
    avahi_free(key);
    avahi_free(value);
  }
  return attributes;
}

AvahiStringList* txt_of(const QVariantMap& attributes) {
  AvahiStringList* txt = nullptr;
  for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
    // Each call prepends and returns the new head, which must be kept. Keys a and b give the list
    // b, a, the reversed order avahi uses.
    txt = avahi_string_list_add_pair(txt, it.key().toUtf8().constData(),
                                     it.value().toString().toUtf8().constData());
  }
  return txt;
}

}  // namespace tavrel::runner::services
