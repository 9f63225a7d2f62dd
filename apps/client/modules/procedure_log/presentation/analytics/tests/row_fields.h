#pragma once

// What the dashboard's tests read of a row the controller lists: a map as
// it is, a value type's properties by name, so that a test looks a field up
// the way QML does whatever the row's type.
#include <QMetaProperty>
#include <QVariant>
#include <QVariantMap>

namespace tavrel::client::procedure_log::analytics::testing {

inline QVariantMap fields(const QVariant& row) {
  const QMetaObject* meta = row.metaType().metaObject();
  if (meta == nullptr || (row.metaType().flags() & QMetaType::IsGadget) == 0) return row.toMap();
  QVariantMap map;
  for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    map.insert(QString::fromLatin1(property.name()), property.readOnGadget(row.constData()));
  }
  return map;
}

}  // namespace tavrel::client::procedure_log::analytics::testing
