#pragma once

// The motion rule: every animation duration passes through `duration()`,
// which is zero while motion is reduced. Motion is reduced when the
// desktop's "enable-animations" setting is off, or when `forced` says so
// (tests and still images set it).
//
// GUI thread only.

#include <QtQml/qqmlregistration.h>

#include <QEasingCurve>
#include <QObject>

namespace tavrel::design_system {

class AppMotion : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(bool reduced READ reduced NOTIFY reducedChanged FINAL)
  // -1 follows the desktop, 0 forces full motion, 1 forces reduced motion.
  Q_PROPERTY(int forced READ forced WRITE setForced NOTIFY reducedChanged FINAL)
  Q_PROPERTY(QEasingCurve standardCurve READ standardCurve CONSTANT FINAL)

 public:
  explicit AppMotion(QObject* parent = nullptr);
  ~AppMotion() override;

  bool reduced() const;
  int forced() const { return forced_; }
  void setForced(int forced);

  // `ms`, or 0 while motion is reduced.
  Q_INVOKABLE int duration(int ms) const { return reduced() ? 0 : ms; }
  // The standard easing: cubic Bézier (0.2, 0.0) (0.0, 1.0).
  static QEasingCurve standardCurve();

  // Called by the desktop-setting watcher.
  void setDesktopAnimationsEnabled(bool enabled);

 signals:
  void reducedChanged();

 private:
  int forced_ = -1;
  bool desktopEnabled_ = true;
  // The GSettings object, when the desktop schema exists (opaque, owned).
  void* settings_ = nullptr;
  unsigned long handler_ = 0;
};

}  // namespace tavrel::design_system
