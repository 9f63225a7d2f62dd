/*
 * Asks for a lock through `onLock_` once no input has come for the delay. An application-wide
 * event filter and the focused text field's signals lead to `restart()`, which stamps
 * `lastActivity_` and replaces the timer. The lock is asked for when that timer ends, or on return
 * to the active state if the stamp is already too old.
 */
#include "client/app/session/inactivity_lock.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QMouseEvent>

namespace tavrel::client::session {
namespace {

// The signals of a text field whose every emission counts as input: its
// text and its selection (Qt Quick's TextInput and TextEdit have them all).
constexpr const char* kFieldSignals[] = {"textChanged()", "selectionStartChanged()",
                                         "selectionEndChanged()"};

// Judged by the meta-object, without naming a Qt Quick class. A plain Text item also has
// `textChanged()`, but no `selectionStart`, so it is not taken for a field.
bool isTextField(const QObject* object) {
  const QMetaObject* meta = object->metaObject();
  return meta->indexOfSignal("textChanged()") >= 0 &&
         meta->indexOfProperty("selectionStart") >= 0 && meta->indexOfProperty("readOnly") >= 0;
}

}  // namespace

InactivityLock::InactivityLock(timing::Clock& clock, lifecycle::AppLifecycle& lifecycle,
                               Delay delay, std::function<void(bool away)> onLock, QObject* parent)
    : QObject(parent),
      clock_(clock),
      lifecycle_(lifecycle),
      delay_(delay),
      onLock_(std::move(onLock)) {
  if (QCoreApplication::instance() != nullptr)
    QCoreApplication::instance()->installEventFilter(this);
  if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(application, &QGuiApplication::focusObjectChanged, this,
            &InactivityLock::watchFocusedField);
    // A field focused before the connection sends no change signal, so it is taken up here.
    watchFocusedField(application->focusObject());
  }
  connect(&lifecycle_, &lifecycle::AppLifecycle::stateChanged, this,
          [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) onResume();
          });
  restart();
}

InactivityLock::~InactivityLock() {
  // Dropped first, since the timer's callback uses this object.
  idleTimer_.reset();
  watchFocusedField(nullptr);
  if (QCoreApplication::instance() != nullptr)
    QCoreApplication::instance()->removeEventFilter(this);
}

void InactivityLock::setDelay(Delay delay) {
  if (delay == delay_) return;
  delay_ = delay;
  restart();
}

void InactivityLock::restart() {
  lastActivity_ = clock_.now();
  idleTimer_.reset();
  // With no delay set, the reset above leaves no timer running.
  if (delay_) idleTimer_ = clock_.start(*delay_, false, [this] { onTimeout(); });
}

bool InactivityLock::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    // Hover moves restart the count only after more than `kHoverQuiet` since the last activity, so
    // a stream of moves does not replace the timer each time.
    case QEvent::MouseMove:
      // The hottest path: one type test, one flag test, one clock read.
      if (watched->isWindowType() &&
          static_cast<const QMouseEvent*>(event)->buttons() == Qt::NoButton &&
          clock_.now() - lastActivity_ > kHoverQuiet) {
        restart();
      }
      break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::Wheel:
    case QEvent::NativeGesture:
      // Qt passes the same input to the window and then to items inside it; testing for the window
      // counts it once.
      if (watched->isWindowType()) restart();
      break;
    case QEvent::InputMethod:
      // Sent to the focused item, not to its window.
      restart();
      break;
    default:
      break;
  }
  // The filter only observes: false lets each event go on to its target.
  return false;
}

void InactivityLock::onTimeout() {
  idleTimer_.reset();
  const std::optional<Qt::ApplicationState> state = lifecycle_.state();
  // An unknown state counts as not away.
  const bool away = state.has_value() && *state != Qt::ApplicationActive;
  onLock_(away);
}

void InactivityLock::onResume() {
  // The timer may not have run while the application was suspended, so the elapsed time is
  // compared too. With a delay of five minutes, a return after six asks for the lock, and one
  // after four starts a new count. `onTimeout()` leaves the stamp alone, so a return after it can
  // call `onLock_` a second time.
  if (delay_ && clock_.now() - lastActivity_ >= *delay_) {
    idleTimer_.reset();
    onLock_(true);
    return;
  }
  restart();
}

void InactivityLock::watchFocusedField(QObject* focused) {
  QObject* field = focused != nullptr && isTextField(focused) ? focused : nullptr;
  if (field == watchedText_.data()) return;
  for (const QMetaObject::Connection& connection : watchedConnections_) disconnect(connection);
  watchedConnections_.clear();
  watchedText_ = field;
  if (field == nullptr) return;
  // The field's type is known only at run time, so signal and slot are joined by index;
  // `restart()` must stay a declared slot to be found.
  const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("restart()"));
  for (const char* name : kFieldSignals) {
    const int index = field->metaObject()->indexOfSignal(name);
    // `isTextField` checks only the first of these signals, so a field lacking another is still
    // followed through those it has.
    if (index >= 0)
      watchedConnections_.push_back(connect(field, field->metaObject()->method(index), this, slot));
  }
}

}  // namespace tavrel::client::session
