#pragma once

// Control sizes in logical pixels and the touch flag. Only the default
// density exists; every reader gets it.
//
// Constant; GUI thread for the QML singleton.

#include <QtQml/qqmlregistration.h>

#include <QObject>

namespace tavrel::design_system {

class AppDensity : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(int controlHeight MEMBER controlHeight CONSTANT FINAL)
  Q_PROPERTY(int compactControlHeight MEMBER compactControlHeight CONSTANT FINAL)
  Q_PROPERTY(int iconButtonSize MEMBER iconButtonSize CONSTANT FINAL)
  Q_PROPERTY(int chipHeight MEMBER chipHeight CONSTANT FINAL)
  Q_PROPERTY(int rowHeight MEMBER rowHeight CONSTANT FINAL)
  Q_PROPERTY(bool touch MEMBER touch CONSTANT FINAL)

 public:
  explicit AppDensity(QObject* parent = nullptr) : QObject(parent) {}

  const int controlHeight = 36;
  const int compactControlHeight = 30;
  const int iconButtonSize = 32;
  const int chipHeight = 28;
  const int rowHeight = 38;
  const bool touch = false;
};

}  // namespace tavrel::design_system
