#pragma once

// The screens' reference check in a test: a grabbed frame is kept as a test
// artefact and compared with the reference image committed beside the test.
// The folders come from the test's environment:
//   TAVREL_SCREENSHOT_DIR      where the frames (and a failure's difference) go;
//   TAVREL_REFERENCE_DIR       the committed references;
//   TAVREL_REFRESH_REFERENCES  "1": the frame becomes the reference.
// A frame without a reference fails, so a new screen cannot pass unchecked.

#include <gtest/gtest.h>

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QQuickItem;
class QQuickWindow;

namespace tavrel::screen_check {

// Compares `frame` with the reference `name`.png, the `masked` rectangles
// (in the frame's pixels) left out.
::testing::AssertionResult matchesReference(const QImage& frame, const QString& name,
                                            const QList<QRect>& masked = {});

// Grabs the window once two grabs 100 ms apart agree (at most 5 s) and
// compares it, leaving out the visible items whose objectName is listed
// (dates, codes, anything that depends on the day).
::testing::AssertionResult windowMatchesReference(QQuickWindow* window, const QString& name,
                                                  const QStringList& maskedObjectNames = {});

// The frame rectangles of the visible items under `root` with those names.
QList<QRect> maskedAreas(QQuickItem* root, const QStringList& objectNames, qreal pixelRatio);

// The frame rectangles of the visible parents of the items under `root`
// named `objectName`, shown or not: the whole row of an item that comes and
// goes with data the frame does not fix (the to-do badge's count). With
// `levels` above 1, the ancestor that many levels up (a badge that sits
// over its parent's edge).
QList<QRect> parentAreas(QQuickItem* root, const QString& objectName, qreal pixelRatio,
                         int levels = 1);

// The window's frame once it stands still: the first of two grabs 100 ms
// apart that agree, or the last after 5 s. An animation still running (a
// disclosure opening, a colour fading) would otherwise make the frame
// depend on how busy the machine is.
QImage settledGrab(QQuickWindow* window);

// Keeps the window's settled frame as the artefact `name`.png, to be looked
// at, without a reference to compare it with. False when it could not be
// written (no artefact folder set, a full disk).
bool keepFrame(QQuickWindow* window, const QString& name);

}  // namespace tavrel::screen_check
