/*
 * Both images go through withMasks, which gives them one pixel layout and the same flat areas, so
 * that compareFrames can walk their scan lines side by side as QRgb. A single pass counts the
 * pixels beyond the tolerance and draws the difference image, which is handed out only on failure.
 * The early returns leave `passed` false with a message that says why.
 */
#include "client/testing/screen_check/frame_compare.h"

#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace tavrel::screen_check {

QImage withMasks(const QImage& image, const QList<QRect>& masked) {
  QImage result = image.convertToFormat(QImage::Format_ARGB32);
  if (masked.isEmpty()) {
    return result;
  }
  QPainter painter(&result);
  for (const QRect& area : masked) {
    painter.fillRect(area, QColor(255, 0, 255));
  }
  return result;
}

FrameComparison compareFrames(const QImage& frame, const QString& referenceFile,
                              const QList<QRect>& masked) {
  FrameComparison result;
  if (!QFileInfo::exists(referenceFile)) {
    result.message =
        QStringLiteral("no reference image %1 (build the refresh target)").arg(referenceFile);
    return result;
  }
  const QImage reference = withMasks(QImage(referenceFile), masked);
  const QImage actual = withMasks(frame, masked);
  // The loop below indexes both images by the frame's size, so unequal sizes must end here. A
  // reference file that cannot be decoded loads as 0x0 and ends here too for a non-empty frame.
  if (reference.size() != actual.size()) {
    result.message = QStringLiteral("size %1x%2 differs from the reference's %3x%4")
                         .arg(actual.width())
                         .arg(actual.height())
                         .arg(reference.width())
                         .arg(reference.height());
    return result;
  }
  QImage difference(actual.size(), QImage::Format_ARGB32);
  qint64 different = 0;
  for (int y = 0; y < actual.height(); ++y) {
    const QRgb* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
    const QRgb* r = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
    QRgb* d = reinterpret_cast<QRgb*>(difference.scanLine(y));
    for (int x = 0; x < actual.width(); ++x) {
      // The widest channel gap decides, not the sum: gaps of 6, 6, 6 and 0 pass, a single gap of 7
      // counts.
      const int delta =
          std::max({std::abs(qRed(a[x]) - qRed(r[x])), std::abs(qGreen(a[x]) - qGreen(r[x])),
                    std::abs(qBlue(a[x]) - qBlue(r[x])), std::abs(qAlpha(a[x]) - qAlpha(r[x]))});
      if (delta > kChannelTolerance) {
        ++different;
        d[x] = qRgb(255, 0, 0);
      } else {
        // Lifts matching pixels into 128 to 255 so the red stands out: black becomes 128, white
        // 128 + 127 = 255.
        const int grey = 128 + qGray(a[x]) / 2;
        d[x] = qRgb(grey, grey, grey);
      }
    }
  }
  // Rounded down: a 1280x860 frame may have 110 differing pixels (110.08), one under 10,000 pixels
  // none.
  const qint64 allowed = static_cast<qint64>(kDifferentShare * actual.width() * actual.height());
  result.passed = different <= allowed;
  if (!result.passed) {
    result.message = QStringLiteral("%1 pixels differ from %2 (%3 allowed)")
                         .arg(different)
                         .arg(referenceFile)
                         .arg(allowed);
    result.difference = difference;
  }
  return result;
}

}  // namespace tavrel::screen_check
