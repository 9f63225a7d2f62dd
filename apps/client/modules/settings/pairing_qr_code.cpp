/*
 * Encodes a text as a QR image and paints that image as one textured scene-graph node. A new text
 * rebuilds the image at once and marks it fresh; the next paint pass turns it into a texture,
 * while later passes only fit the rectangle to the item. Resizing therefore needs no new encoding.
 */
#include "pairing_qr_code.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <qrcodegen.hpp>
#include <stdexcept>

namespace tavrel::client::settings {

QImage pairingQrModules(const QString& text) {
  if (text.isEmpty()) return {};
  const QByteArray bytes = text.toUtf8();
  try {
    // Not encodeText: it would raise the level whenever the version leaves
    // room, and the code is read at level L.
    const qrcodegen::QrCode code = qrcodegen::QrCode::encodeSegments(
        qrcodegen::QrSegment::makeSegments(bytes.constData()), qrcodegen::QrCode::Ecc::LOW,
        qrcodegen::QrCode::MIN_VERSION, qrcodegen::QrCode::MAX_VERSION, -1, false);
    const int size = code.getSize();
    QImage image(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y) {
      // RGB32 stores one 32-bit QRgb per pixel, so a scan line can be filled as an array of them.
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < size; ++x)
        line[x] = code.getModule(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    return image;
  } catch (const std::length_error&) {
    // data_too_long, or a text qrcodegen cannot segment: nothing to draw.
    return {};
  }
}

PairingQrCode::PairingQrCode(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents, true);
}

void PairingQrCode::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  modules_ = pairingQrModules(text_);
  fresh_ = true;
  emit textChanged();
  update();
}

QSGNode* PairingQrCode::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  auto* node = static_cast<QSGImageNode*>(old);
  if (modules_.isNull() || width() <= 0 || height() <= 0) {
    // The old node belongs to this item once passed in, so returning null without deleting it
    // would leak it.
    delete node;
    return nullptr;
  }
  if (node == nullptr) {
    node = window()->createImageNode();
    // With ownership set, a later `setTexture` frees the texture it replaces.
    node->setOwnsTexture(true);
    // A new node has no texture, even if the text is unchanged, as when the item returns from zero
    // width.
    fresh_ = true;
  }
  if (fresh_) {
    node->setTexture(window()->createTextureFromImage(modules_));
    fresh_ = false;
  }
  node->setFiltering(QSGTexture::Nearest);
  node->setMipmapFiltering(QSGTexture::None);
  node->setRect(boundingRect());
  return node;
}

}  // namespace tavrel::client::settings
