#include "screen_check/screen_check.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>

#include "screen_check/frame_compare.h"

namespace tavrel::screen_check {
namespace {

constexpr char kFramesVariable[] = "TAVREL_SCREENSHOT_DIR";
constexpr char kReferencesVariable[] = "TAVREL_REFERENCE_DIR";
constexpr char kRefreshVariable[] = "TAVREL_REFRESH_REFERENCES";

QString folderOf(const char* variable) {
  const QString folder = qEnvironmentVariable(variable);
  if (!folder.isEmpty()) {
    QDir().mkpath(folder);
  }
  return folder;
}

void collect(QQuickItem* item, const QStringList& names, qreal ratio, QList<QRect>& areas) {
  if (item == nullptr || !item->isVisible()) {
    return;
  }
  if (names.contains(item->objectName())) {
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    areas.append(QRectF(scene.topLeft() * ratio, scene.size() * ratio).toAlignedRect());
  }
  for (QQuickItem* child : item->childItems()) {
    collect(child, names, ratio, areas);
  }
}

}  // namespace

QList<QRect> maskedAreas(QQuickItem* root, const QStringList& objectNames, qreal pixelRatio) {
  QList<QRect> areas;
  if (!objectNames.isEmpty()) {
    collect(root, objectNames, pixelRatio, areas);
  }
  return areas;
}

::testing::AssertionResult matchesReference(const QImage& frame, const QString& name,
                                            const QList<QRect>& masked) {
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
  if (!frames.isEmpty() && !comparison.difference.isNull()) {
    comparison.difference.save(QDir(frames).filePath(name + QStringLiteral("-diff.png")));
  }
  return ::testing::AssertionFailure()
         << name.toStdString() << ": " << comparison.message.toStdString();
}

::testing::AssertionResult windowMatchesReference(QQuickWindow* window, const QString& name,
                                                  const QStringList& maskedObjectNames) {
  if (window == nullptr) {
    return ::testing::AssertionFailure() << "no window to grab for " << name.toStdString();
  }
  const QImage frame = window->grabWindow();
  return matchesReference(
      frame, name, maskedAreas(window->contentItem(), maskedObjectNames, frame.devicePixelRatio()));
}

}  // namespace tavrel::screen_check
