// Which of an object's own properties a step notified: a spy on each
// property's notify signal, read by the properties' names. Tests of a
// controller's signals table its steps against these names.
#pragma once

#include <QMetaProperty>
#include <QObject>
#include <QSignalSpy>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

namespace tavrel::testing {

class NotifiedProperties {
 public:
  explicit NotifiedProperties(QObject* object) {
    const QMetaObject& meta = *object->metaObject();
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
      const QMetaProperty property = meta.property(i);
      if (!property.hasNotifySignal()) continue;
      names_ << QString::fromLatin1(property.name());
      spies_.push_back(std::make_unique<QSignalSpy>(object, property.notifySignal()));
    }
  }

  // The names of the properties notified since the last call, in their
  // declaration order, separated by spaces; empty when none was.
  std::string take() {
    QStringList notified;
    for (std::size_t i = 0; i < spies_.size(); ++i) {
      if (!spies_[i]->isEmpty()) notified << names_[static_cast<qsizetype>(i)];
      spies_[i]->clear();
    }
    return notified.join(u' ').toStdString();
  }

 private:
  QStringList names_;
  std::vector<std::unique_ptr<QSignalSpy>> spies_;
};

}  // namespace tavrel::testing
