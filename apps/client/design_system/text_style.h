#pragma once

// One text-style token: family, size, weight, line height, spacing and the
// palette field that colours it. A value type for QML (`textStyle`).
//
// Values are copied freely; any thread.

#include <QtQml/qqmlregistration.h>

#include <QFont>
#include <QString>

namespace tavrel::design_system {

class TextStyle {
  Q_GADGET
  QML_VALUE_TYPE(textStyle)

  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString familyKey MEMBER familyKey)
  Q_PROPERTY(QString family READ family)
  Q_PROPERTY(int pixelSize MEMBER pixelSize)
  Q_PROPERTY(int weight MEMBER weight)
  Q_PROPERTY(double lineHeight MEMBER lineHeight)
  Q_PROPERTY(double letterSpacing MEMBER letterSpacing)
  Q_PROPERTY(double wordSpacing MEMBER wordSpacing)
  Q_PROPERTY(QString colorField MEMBER colorField)
  Q_PROPERTY(bool italic MEMBER italic)
  Q_PROPERTY(bool tabular MEMBER tabular)
  Q_PROPERTY(double lineBox READ lineBox)
  Q_PROPERTY(QFont font READ font)

 public:
  QString name;
  // "NotoSans", "NotoSerif" or "NotoSansMono".
  QString familyKey;
  int pixelSize = 14;
  int weight = 400;
  double lineHeight = 1.0;
  double letterSpacing = 0;
  double wordSpacing = 0;
  QString colorField;
  bool italic = false;
  // Tabular figures. Noto's digits are already of equal width, so this needs
  // no font feature.
  bool tabular = false;

  // The family name the font database knows ("Noto Sans").
  QString family() const;
  // The height of one line: size × line height.
  double lineBox() const { return pixelSize * lineHeight; }
  QFont font() const;

  friend bool operator==(const TextStyle& a, const TextStyle& b) { return a.name == b.name; }
};

}  // namespace tavrel::design_system
