// The inactivity lock on a manual clock, with events sent to a real
// window: exactly the listed activity restarts the countdown, a hover only
// after more than five quiet seconds, the lock says whether the
// application was away, and a return to the foreground locks at once
// after a long enough absence (the wall clock having jumped, as across a
// system sleep, while no timer fired).
#include "client/app/session/inactivity_lock.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include "client/foundation/timing/manual_clock.h"
#include "client/testing/gathered/test_main.h"

namespace tavrel::client::session {
namespace {

using namespace std::chrono_literals;
using timing::Millis;

// Each case drives a lock over its own manual clock, lifecycle and window. `requests_` gets one
// entry per lock asked, holding the `away` value, so its size tells how often and its content
// tells why.
class InactivityLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.resize(200, 200);
    window_.show();
  }

  std::unique_ptr<InactivityLock> make(InactivityLock::Delay delay) {
    return std::make_unique<InactivityLock>(clock_, lifecycle_, delay,
                                            [this](bool away) { requests_.push_back(away); });
  }

  // `sendEvent` delivers before it returns, so the lock's event filter has already run when the
  // case reads `lastActivity`.
  void send(QEvent&& event) { QCoreApplication::sendEvent(&window_, &event); }
  // A move with no button held, which is what makes it a hover rather than a drag.
  void hover() {
    send(QMouseEvent(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier));
  }

  timing::ManualClock clock_;
  lifecycle::AppLifecycle lifecycle_;
  QWindow window_;
  std::vector<bool> requests_;
};

TEST_F(InactivityLockTest, CountsExactlyTheListedActivity) {
  const QPointF at(10, 10);
  const struct {
    const char* name;
    std::function<QEvent*()> make;
    bool counts;
  } rows[] = {
      {"key press", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"); },
       true},
      {"key release",
       [] { return new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a"); }, true},
      {"button press",
       [at] {
         return new QMouseEvent(QEvent::MouseButtonPress, at, at, Qt::RightButton, Qt::RightButton,
                                Qt::NoModifier);
       },
       true},
      {"wheel",
       [at] {
         return new QWheelEvent(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                Qt::NoScrollPhase, false);
       },
       true},
      {"input method", [] { return new QInputMethodEvent(QStringLiteral("é"), {}); }, true},
      {"hover",
       [at] {
         return new QMouseEvent(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton,
                                Qt::NoModifier);
       },
       true},
      {"drag move",
       [at] {
         // Differs from the hover row only in the held buttons: the changed button is none for any
         // move, and the left button is down.
         return new QMouseEvent(QEvent::MouseMove, at, at, Qt::NoButton, Qt::LeftButton,
                                Qt::NoModifier);
       },
       false},
      {"button release",
       [at] {
         return new QMouseEvent(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
       },
       false},
      {"enter", [at] { return new QEnterEvent(at, at, at); }, false},
      {"leave", [] { return new QEvent(QEvent::Leave); }, false},
  };
  auto lock = make(Millis(30s));
  for (const auto& row : rows) {
    // Six seconds exceed the hover limit, so the hover row can count, and the time differs from
    // the last activity in each row. The four ignored rows at the end add up to 24 s, short of the
    // 30 s delay; a fifth one there would make the lock fire and fail the last check.
    clock_.advance(6s);
    const timing::Micros before = lock->lastActivity();
    std::unique_ptr<QEvent> event(row.make());
    QCoreApplication::sendEvent(&window_, event.get());
    EXPECT_EQ(lock->lastActivity() != before, row.counts) << row.name;
  }
  EXPECT_TRUE(requests_.empty());
}

TEST_F(InactivityLockTest, AHoverCountsOnlyAfterMoreThanFiveQuietSeconds) {
  auto lock = make(Millis(30s));
  const timing::Micros start = lock->lastActivity();
  // The boundary itself: the quiet time must be strictly longer than five seconds, so 5000 ms is
  // refused and 5001 ms accepted.
  clock_.advance(5s);
  hover();
  EXPECT_EQ(lock->lastActivity(), start) << "exactly five seconds is not more";
  clock_.advance(1ms);
  hover();
  EXPECT_EQ(lock->lastActivity(), start + 5001ms);
}

TEST_F(InactivityLockTest, AMovingMouseKeepsItOpenAndTheLockFollowsTheLastRestart) {
  lifecycle_.report(Qt::ApplicationActive);
  auto lock = make(Millis(30s));
  // Each second hover restarts the countdown: at 4 s it is too early, at 8 s it counts, at 12 s it
  // is only 4 s after that one. The thirtieth, at 120 s, is a restart, so `lastRestart` is the
  // present moment.
  for (int i = 0; i < 30; ++i) {  // two minutes of a hover every 4 s
    clock_.advance(4s);
    hover();
  }
  EXPECT_TRUE(requests_.empty());
  const timing::Micros lastRestart = lock->lastActivity();
  clock_.advance(2s);
  hover();  // within 5 s of the last restart: nothing
  // Brings the time since the last restart to 29,999 ms. Had the ignored hover restarted the
  // countdown, the next millisecond would not be enough.
  clock_.advance(Millis(30s) - 2s - 1ms);
  EXPECT_TRUE(requests_.empty());
  clock_.advance(1ms);
  ASSERT_EQ(requests_, std::vector<bool>{false}) << "in the foreground: idle";
  EXPECT_EQ(clock_.now() - lastRestart, Millis(30s));
  // The countdown does not start again by itself once the lock has been asked.
  EXPECT_FALSE(lock->counting());
}

TEST_F(InactivityLockTest, TheLockSaysWhetherTheApplicationWasAway) {
  const struct {
    const char* name;
    std::optional<Qt::ApplicationState> state;
    bool away;
  } rows[] = {
      {"not known yet", std::nullopt, false},
      {"in the foreground", Qt::ApplicationActive, false},
      {"inactive", Qt::ApplicationInactive, true},
      {"hidden", Qt::ApplicationHidden, true},
  };
  for (const auto& row : rows) {
    // A fresh lifecycle per row, since the first row needs one to which no state was ever
    // reported. The lock is declared after the lifecycle and the list it uses, so it is destroyed
    // before them.
    lifecycle::AppLifecycle lifecycle;
    if (row.state) lifecycle.report(*row.state);
    std::vector<bool> requests;
    InactivityLock lock(clock_, lifecycle, Millis(60s),
                        [&](bool away) { requests.push_back(away); });
    clock_.advance(60s);
    EXPECT_EQ(requests, std::vector<bool>{row.away}) << row.name;
  }
}

TEST_F(InactivityLockTest, AReturnAfterALongAbsenceLocksAtOnce) {
  lifecycle_.report(Qt::ApplicationActive);
  auto lock = make(Millis(5min));
  lifecycle_.report(Qt::ApplicationInactive);
  // Two minutes away: the countdown starts again.
  clock_.jump(2min);
  lifecycle_.report(Qt::ApplicationActive);
  EXPECT_TRUE(requests_.empty());
  EXPECT_EQ(lock->lastActivity(), clock_.now());
  // Ten minutes asleep: the timer never fired, the wall clock moved.
  lifecycle_.report(Qt::ApplicationInactive);
  clock_.jump(10min);
  lifecycle_.report(Qt::ApplicationActive);
  // The application is active again by now, yet the request says away: the delay ran out during
  // the absence. Exactly one request, so the timer left over from before did not ask as well.
  EXPECT_EQ(requests_, std::vector<bool>{true});
  EXPECT_FALSE(lock->counting());
}

TEST_F(InactivityLockTest, NeverRunsNoTimerAndANewDelayRestarts) {
  auto lock = make(std::nullopt);
  EXPECT_FALSE(lock->counting());
  // Without a delay the lock leaves nothing scheduled in the clock, so neither a day's absence nor
  // a day's wait can ask for a lock.
  EXPECT_EQ(clock_.pending(), 0u);
  lifecycle_.report(Qt::ApplicationInactive);
  clock_.jump(24h);
  lifecycle_.report(Qt::ApplicationActive);
  clock_.advance(24h);
  EXPECT_TRUE(requests_.empty());

  clock_.advance(10s);
  lock->setDelay(Millis(30s));
  EXPECT_EQ(lock->lastActivity(), clock_.now()) << "a new delay counts from the choice";
  clock_.advance(20s);
  // Set 20 s into the countdown. If an equal delay restarted it, the lock would come only after 30
  // s more; the 10 s that follow complete the first 30 s.
  lock->setDelay(Millis(30s));  // the same delay changes nothing
  clock_.advance(10s);
  EXPECT_EQ(requests_, std::vector<bool>{false});
}

TEST_F(InactivityLockTest, TypingIntoTheFocusedFieldCounts) {
  QQuickView view;
  // The component and the field are declared after the view, so they are destroyed before the
  // engine they were made with.
  QQmlComponent component(view.engine());
  component.setData("import QtQuick\nTextInput { width: 100; height: 20; focus: true }", QUrl());
  std::unique_ptr<QObject> made(component.create());
  auto* field = qobject_cast<QQuickItem*>(made.get());
  ASSERT_NE(field, nullptr) << component.errorString().toStdString();
  field->setParentItem(view.contentItem());
  view.show();
  view.requestActivate();
  field->forceActiveFocus();
  // Window activation is asynchronous, so the case waits up to five seconds for the focus. The
  // lock is built only afterwards and has to pick up a field that already has the focus.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusObject() == field; }, 5000));

  auto lock = make(Millis(30s));
  clock_.advance(10s);
  field->setProperty("text", QStringLiteral("collé"));  // a paste: no key event
  EXPECT_EQ(lock->lastActivity(), clock_.now());
  clock_.advance(10s);
  // Changes the selection and leaves the text as it is, so this checks the selection apart from
  // the text change above.
  QMetaObject::invokeMethod(field, "selectAll");
  EXPECT_EQ(lock->lastActivity(), clock_.now());
}

}  // namespace
}  // namespace tavrel::client::session

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the cases needs no window system, so it returns before QGuiApplication is built, which
  // would fail where no display is available.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
