#pragma once

// The comparison of a gallery frame with its reference image: pixels whose
// channels differ by more than a small tolerance are counted, and the frame
// passes while they stay under a tiny share of the frame (font rendering
// may move a few edge pixels). A missing reference fails. Masked rectangles
// (a date, a code, a caret) are painted over in both images first.

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

namespace tavrel::screen_check {

// A channel may differ by this much before the pixel counts as different.
inline constexpr int kChannelTolerance = 6;
// The share of the pixels that may differ.
inline constexpr double kDifferentShare = 0.0001;

struct FrameComparison {
  bool passed = false;
  QString message;
  // The frame dimmed, with the differing pixels in red.
  QImage difference;
};

FrameComparison compareFrames(const QImage& frame, const QString& referenceFile,
                              const QList<QRect>& masked = {});

// The image with the rectangles painted in one flat colour.
QImage withMasks(const QImage& image, const QList<QRect>& masked);

}  // namespace tavrel::screen_check
