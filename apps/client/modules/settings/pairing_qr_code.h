#pragma once

#include <QtQml/qqmlregistration.h>

#include <QImage>
#include <QQuickItem>
#include <QString>

// The pairing text drawn as a QR code: the smallest symbol version that
// holds the text at error-correction level L, black square modules on
// white. The symbol is kept at one pixel per module and scaled by the scene
// graph with nearest-neighbour filtering, so every module stays a sharp
// square at any zoom.
//
// Thread rules: `pairingQrModules` is pure (any thread); the item lives on
// the GUI thread like every QML item.
namespace tavrel::client::settings {

// The symbol of `text` (its UTF-8 bytes, unchanged), one pixel per module,
// without a quiet zone: the box around the item gives the margin. A null
// image for an empty text or one too long for any version.
QImage pairingQrModules(const QString& text);

class PairingQrCode : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
  // Modules along one side (0 when nothing is drawn).
  Q_PROPERTY(int moduleCount READ moduleCount NOTIFY textChanged FINAL)

 public:
  explicit PairingQrCode(QQuickItem* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);
  int moduleCount() const { return modules_.width(); }

 signals:
  void textChanged();

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

 private:
  QString text_;
  QImage modules_;
  // Set when the symbol changed and the node's texture must be remade.
  bool fresh_ = false;
};

}  // namespace tavrel::client::settings
