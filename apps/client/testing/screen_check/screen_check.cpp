/*
 * Waits for a Quick window to stand still, finds the rectangles to mask in its item tree and turns
 * the image comparison into a GoogleTest result. windowMatchesReference chains the steps:
 * settledGrab, then maskedAreas with the pixel ratio of the frame just grabbed, then
 * matchesReference. The frame is saved before it is compared, so a failing case still leaves its
 * picture. Folders and the refresh switch are read from the environment on each call, and nothing
 * is kept between calls.
 */
#include "client/testing/screen_check/screen_check.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <string>
#include <utility>

#include "client/testing/screen_check/frame_compare.h"

namespace tavrel::screen_check {
namespace {

constexpr char kFramesVariable[] = "TAVREL_SCREENSHOT_DIR";
constexpr char kReferencesVariable[] = "TAVREL_REFERENCE_DIR";
constexpr char kRefreshVariable[] = "TAVREL_REFRESH_REFERENCES";
// A frame is taken once two grabs this far apart agree, or the last one
// after the limit.
constexpr int kSettleStepMs = 100;
constexpr int kSettleLimitMs = 5000;
// A case that compares frames carries this in its suite's or its own name:
// the build declares such cases apart (label "screenshot"), so that the
// sanitizer run, which does not compare frames, can leave them out.
constexpr char kFrameCaseMark[] = "Frame";

// Empty when the running case is named as one that compares frames.
std::string unmarkedCase() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // GoogleTest gives null when no case is running; the empty result then lets the caller go on, as
  // for a marked case.
  if (info == nullptr) {
    return {};
  }
  const std::string suite = info->test_suite_name();
  const std::string test = info->name();
  // Case-sensitive and matched anywhere in either name: `PageFrames.Opens` is marked,
  // `Page.keepsframes` is not and comes back as the text to report.
  if (suite.find(kFrameCaseMark) != std::string::npos ||
      test.find(kFrameCaseMark) != std::string::npos) {
    return {};
  }
  return suite + "." + test;
}

// Unset and empty variables both give an empty string, which callers read as "no folder".
// Otherwise the folder is created, because QImage::save does not create missing ones.
QString folderOf(const char* variable) {
  const QString folder = qEnvironmentVariable(variable);
  if (!folder.isEmpty()) {
    QDir().mkpath(folder);
  }
  return folder;
}

// Scales the item's scene box to frame pixels and rounds outwards, so partly covered edge pixels
// are included: x 10.3 and width 20 at ratio 2 span 20.6 to 60.6, giving pixels 20 up to 61.
QRect frameArea(QQuickItem* item, qreal ratio) {
  const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  return QRectF(scene.topLeft() * ratio, scene.size() * ratio).toAlignedRect();
}

void collectParents(QQuickItem* item, const QString& name, qreal ratio, int levels,
                    QList<QRect>& areas) {
  if (item == nullptr) {
    return;
  }
  // The named item's own visibility is not tested, and the walk enters hidden branches, so the
  // area is the same whether the item is shown or not. Only the ancestor must be visible; climbing
  // past the top of the tree adds nothing.
  if (item->objectName() == name) {
    QQuickItem* ancestor = item;
    for (int level = 0; level < levels && ancestor != nullptr; ++level) {
      ancestor = ancestor->parentItem();
    }
    if (ancestor != nullptr && ancestor->isVisible()) {
      areas.append(frameArea(ancestor, ratio));
    }
  }
  for (QQuickItem* child : item->childItems()) {
    collectParents(child, name, ratio, levels, areas);
  }
}

void collect(QQuickItem* item, const QStringList& names, qreal ratio, QList<QRect>& areas) {
  // isVisible is false for an item under a hidden parent, so the whole branch can be skipped.
  if (item == nullptr || !item->isVisible()) {
    return;
  }
  if (names.contains(item->objectName())) {
    areas.append(frameArea(item, ratio));
  }
  for (QQuickItem* child : item->childItems()) {
    collect(child, names, ratio, areas);
  }
}

}  // namespace

QList<QRect> parentAreas(QQuickItem* root, const QString& objectName, qreal pixelRatio,
                         int levels) {
  QList<QRect> areas;
  collectParents(root, objectName, pixelRatio, levels, areas);
  return areas;
}

QList<QRect> maskedAreas(QQuickItem* root, const QStringList& objectNames, qreal pixelRatio) {
  QList<QRect> areas;
  if (!objectNames.isEmpty()) {
    collect(root, objectNames, pixelRatio, areas);
  }
  return areas;
}

::testing::AssertionResult matchesReference(const QImage& frame, const QString& name,
                                            const QList<QRect>& masked) {
  // Checked first, so that a misnamed case fails even when its frame would match.
  if (const std::string unmarked = unmarkedCase(); !unmarked.empty()) {
    return ::testing::AssertionFailure() << unmarked << " compares the frame " << name.toStdString()
                                         << ": its name must contain \"" << kFrameCaseMark
                                         << "\" so that it is declared with the frame cases";
  }
  if (frame.isNull()) {
    return ::testing::AssertionFailure() << "no frame was grabbed for " << name.toStdString();
  }
  const QString frames = folderOf(kFramesVariable);
  if (!frames.isEmpty()) {
    frame.save(QDir(frames).filePath(name + QStringLiteral(".png")));
  }
  const QString references = folderOf(kReferencesVariable);
  if (references.isEmpty()) {
    return ::testing::AssertionFailure()
           << kReferencesVariable << " is not set: the test cannot check " << name.toStdString();
  }
  const QString reference = QDir(references).filePath(name + QStringLiteral(".png"));
  // Only the exact value "1" refreshes. The frame is written without its masks, since
  // compareFrames paints them on the reference each time it loads it.
  if (qEnvironmentVariable(kRefreshVariable) == QStringLiteral("1")) {
    if (!frame.save(reference)) {
      return ::testing::AssertionFailure() << "cannot write " << reference.toStdString();
    }
    return ::testing::AssertionSuccess() << "refreshed " << reference.toStdString();
  }
  const FrameComparison comparison = compareFrames(frame, reference, masked);
  if (comparison.passed) {
    return ::testing::AssertionSuccess();
  }
  // The difference is null when the reference is missing or its size differs; there is then no
  // picture to save.
  if (!frames.isEmpty() && !comparison.difference.isNull()) {
    comparison.difference.save(QDir(frames).filePath(name + QStringLiteral("-diff.png")));
  }
  return ::testing::AssertionFailure()
         << name.toStdString() << ": " << comparison.message.toStdString();
}

QImage settledGrab(QQuickWindow* window) {
  QImage frame = window->grabWindow();
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < kSettleLimitMs) {
    // qWait keeps the event loop running, so animations advance between grabs; a plain sleep would
    // hold them still and two grabs could agree too early.
    QTest::qWait(kSettleStepMs);
    QImage next = window->grabWindow();
    if (next == frame) break;
    frame = std::move(next);
  }
  return frame;
}

::testing::AssertionResult windowMatchesReference(QQuickWindow* window, const QString& name,
                                                  const QStringList& maskedObjectNames) {
  if (window == nullptr) {
    return ::testing::AssertionFailure() << "no window to grab for " << name.toStdString();
  }
  const QImage frame = settledGrab(window);
  // The items are measured after the grab, once the layout has settled; measured earlier, a mask
  // could cover the place an item was moving from.
  return matchesReference(
      frame, name, maskedAreas(window->contentItem(), maskedObjectNames, frame.devicePixelRatio()));
}

bool keepFrame(QQuickWindow* window, const QString& name) {
  const QString folder = folderOf(kFramesVariable);
  // Tested before the grab, so a run that keeps no frames does not spend time waiting for the
  // window to settle.
  if (folder.isEmpty()) {
    return false;
  }
  return settledGrab(window).save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

}  // namespace tavrel::screen_check
