/*
 * Draws the shadow in three stages: the rounded shape is painted in black, its alpha channel is
 * blurred, and the result is coloured. paint() runs these stages through render() only when the
 * size or a shadow property differs from the cached image, and otherwise draws that image again.
 * Property changes reach paint() through shadowChanged and update().
 */
#include "box_shadow.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace tavrel::design_system {
namespace {

// One horizontal then vertical box blur of radius r over the alpha channel.
void boxBlurAlpha(std::vector<float>& a, int w, int h, int r) {
  // Width and height must be at least 1 for the clamps below; render() returns early for smaller
  // sizes.
  if (r <= 0) return;
  std::vector<float> tmp(a.size());
  const float scale = 1.0f / static_cast<float>(2 * r + 1);
  for (int y = 0; y < h; ++y) {
    float sum = 0;
    // The window sum slides along the row, so the cost per pixel does not depend on r. Beyond an
    // edge the edge pixel repeats: with r = 2, pixel 0 sums indices 0, 0, 0, 1, 2; the step to
    // pixel 1 adds index 3 and drops one 0.
    for (int x = -r; x <= r; ++x) sum += a[y * w + std::clamp(x, 0, w - 1)];
    for (int x = 0; x < w; ++x) {
      tmp[y * w + x] = sum * scale;
      sum += a[y * w + std::min(x + r + 1, w - 1)] - a[y * w + std::max(x - r, 0)];
    }
  }
  for (int x = 0; x < w; ++x) {
    float sum = 0;
    for (int y = -r; y <= r; ++y) sum += tmp[std::clamp(y, 0, h - 1) * w + x];
    for (int y = 0; y < h; ++y) {
      a[y * w + x] = sum * scale;
      sum += tmp[std::min(y + r + 1, h - 1) * w + x] - tmp[std::max(y - r, 0) * w + x];
    }
  }
}

}  // namespace

BoxShadow::BoxShadow(QQuickItem* parent) : QQuickPaintedItem(parent) {
  connect(this, &BoxShadow::shadowChanged, this, [this] { update(); });
}

int BoxShadow::pad() const {
  // The larger offset serves all four sides, which keeps the margin even: blur 24 with dy 8 gives
  // 32 + 1 = 33.
  return static_cast<int>(std::ceil(blur_ + std::max(std::abs(dx_), std::abs(dy_)))) + 1;
}

QImage BoxShadow::render(const QSize& size) const {
  // Three box blurs approximate a Gaussian whose sigma is half the blur radius.
  const double sigma = blur_ / 2.0;
  // For blur 24, sigma is 12 and the root of 577 halved is about 12.01, so each pass has radius 12
  // and averages 25 pixels.
  const int box = static_cast<int>(std::lround(std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0) / 2.0));
  const int pad = this->pad();
  const int w = size.width();
  const int h = size.height();
  // No room is left for the shape inside the margins; the null image is cached too and draws
  // nothing.
  if (w <= 2 * pad || h <= 2 * pad) return {};
  QImage shape(w, h, QImage::Format_ARGB32_Premultiplied);
  shape.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixels are read.
    QPainter p(&shape);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The offset moves the shape inside the image, not the item.
    path.addRoundedRect(QRectF(pad + dx_, pad + dy_, w - 2 * pad, h - 2 * pad), radius_, radius_);
    p.fillPath(path, Qt::black);
  }
  std::vector<float> alpha(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(shape.constScanLine(y));
    for (int x = 0; x < w; ++x) alpha[y * w + x] = qAlpha(line[x]) / 255.0f;
  }
  for (int pass = 0; pass < 3; ++pass) boxBlurAlpha(alpha, w, h, box);
  QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
  const float ca = color_.alphaF();
  for (int y = 0; y < h; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const float a = alpha[y * w + x] * ca;
      // The image format stores colour multiplied by alpha, hence the conversion after the
      // colour's own opacity is applied.
      line[x] = qPremultiply(qRgba(color_.red(), color_.green(), color_.blue(),
                                   static_cast<int>(std::lround(a * 255.0f))));
    }
  }
  return out;
}

void BoxShadow::paint(QPainter* painter) {
  const QSize size(static_cast<int>(std::lround(width())), static_cast<int>(std::lround(height())));
  if (size.isEmpty() || color_.alpha() == 0) return;
  // The key must name each input of render(); one left out would keep a stale image on screen.
  const QString key = QStringLiteral("%1x%2 %3 %4 %5 %6 %7")
                          .arg(size.width())
                          .arg(size.height())
                          .arg(color_.rgba())
                          .arg(dx_)
                          .arg(dy_)
                          .arg(blur_)
                          .arg(radius_);
  if (key != cacheKey_) {
    cache_ = render(size);
    cacheKey_ = key;
  }
  painter->drawImage(QPointF(0, 0), cache_);
}

}  // namespace tavrel::design_system
