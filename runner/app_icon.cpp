/*
 * Paints a white bold letter on a rounded blue tile once for each size in kIconSizes and gathers
 * the pixmaps in one QIcon, so that small sizes are drawn sharply instead of scaled down.
 */
#include "runner/app_icon.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tavrel::runner {

QIcon app_icon() {
  QIcon icon;
  for (const int size : kIconSizes) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0, 0, size, size), size * 0.22, size * 0.22);
    painter.fillPath(tile, QColor(0x1f, 0x5f, 0x8b));
    QFont font;
    // Integer arithmetic: 10 pixels on a 16-pixel tile, 160 on a 256-pixel one.
    font.setPixelSize(qMax(1, size * 5 / 8));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("T"));
    // Painting must end before the pixmap is shared with the icon.
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace tavrel::runner
