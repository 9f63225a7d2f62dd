#pragma once

// The three sizes of an icon tile: the square's side and the icon's side,
// in logical pixels. QML reads the sizes as `IconTileSize.Large`,
// `IconTileSize.Medium` and `IconTileSize.Small` and asks the sides here,
// so the table lives in one place.
//
// Constant; GUI thread for the QML singleton.

#include <QtQml/qqmlregistration.h>

#include <QObject>

namespace tavrel::design_system {

class IconTileSize : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  enum Size { Large, Medium, Small };
  Q_ENUM(Size)

  explicit IconTileSize(QObject* parent = nullptr) : QObject(parent) {}

  // The tile's side; an unknown value counts as Large.
  Q_INVOKABLE static int tileSide(int size);
  // The icon's side inside the tile; an unknown value counts as Large.
  Q_INVOKABLE static int iconSide(int size);
};

}  // namespace tavrel::design_system
