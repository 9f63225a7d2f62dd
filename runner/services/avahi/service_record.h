#pragma once

#include <avahi-common/strlst.h>

#include <QString>
#include <QStringList>
#include <QVariantMap>

// The map form in which MdnsService reports a service, and the conversions
// between TXT records and attribute maps.
namespace tavrel::runner::services {

struct ServiceRecord {
  QString name;
  QString type;
  QString hostname;  // empty until resolved
  QStringList hostAddresses;
  int port = 0;
  QVariantMap attributes;  // text to text

  QVariantMap toMap() const;
  bool operator==(const ServiceRecord&) const = default;
};

// "key=value" entries as a map; an entry without "=" maps to "". A
// repeated key keeps its first value, as DNS-SD says.
QVariantMap attributes_of(AvahiStringList* txt);

// The TXT list of an attribute map; the caller frees it with
// avahi_string_list_free. Null for an empty map.
AvahiStringList* txt_of(const QVariantMap& attributes);

}  // namespace tavrel::runner::services
