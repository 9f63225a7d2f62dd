// The controller base under a small counting controller: continuations on
// the application's thread, the latest request winning whatever the order
// of the answers, silence after disposal, a destroyed controller left
// untouched by a late answer, debounced timers and the page-still-shown
// check.
#include "client/foundation/controllers/controller_base.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPromise>
#include <QThread>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "client/foundation/controllers/generation.h"
#include "client/foundation/controllers/one_shot_timer.h"
#include "client/foundation/controllers/page_guard.h"
#include "client/foundation/timing/manual_clock.h"

namespace tavrel::client::controllers {
namespace {

using Answer = std::shared_ptr<QPromise<int>>;

// The promise is started but unfinished, so a continuation attached to its future waits until
// `answer` is called. It is shared because QPromise cannot be copied, while a test and its lambdas
// need the same one.
Answer pendingAnswer() {
  auto promise = std::make_shared<QPromise<int>>();
  promise->start();
  return promise;
}

// `finish` is what releases the continuations. Called on the application's thread they run before
// it returns, so those tests need no event loop; called on another thread they are posted to the
// application object.
void answer(const Answer& promise, int value) {
  promise->addResult(value);
  promise->finish();
}

// Loads one number per request and keeps the latest request's answer; a
// search-like `typed` waits 200 ms after the last call.
class CountingController : public ControllerBase {
 public:
  using ControllerBase::ControllerBase;
  using ControllerBase::resume;

  QFuture<void> load(const Answer& promise) {
    // The ticket is taken before the call is resumed, so a second `load` makes the first one stale
    // even if neither has been answered.
    const auto ticket = generation_.advance();
    return resume(promise->future(), [this, ticket](int value) {
      if (disposed() || !generation_.current(ticket)) return;
      shown = value;
      notify();
    });
  }
  void typed() {
    search_.start(timing::Millis(200), [this] { ++searches; });
  }
  bool searchPending() const { return search_.pending(); }

  std::optional<int> shown;
  int searches = 0;
  int disposals = 0;

 protected:
  void onDispose() override { ++disposals; }

 private:
  Generation generation_;
  // Constructing the timer registers it with the base, which is already built by then; as a member
  // it is destroyed, and unregistered, before the base's list goes.
  OneShotTimer search_{*this};
};

class ControllerBaseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "controller_base_test";
    static char* argv[] = {name, nullptr};
    // `resume` anchors its continuations on this object. It is static, like the arguments it keeps
    // references to, so that all outlive the suite's tests.
    static QCoreApplication app(argc, argv);
  }

  timing::ManualClock clock_;
};

TEST_F(ControllerBaseTest, TheLatestRequestWinsInEitherOrderOfAnswers) {
  for (const bool laterFirst : {false, true}) {
    SCOPED_TRACE(laterFirst ? "later answers first" : "earlier answers first");
    CountingController controller(clock_);
    int notifications = 0;
    QObject::connect(&controller, &ControllerBase::changed, &controller, [&] { ++notifications; });
    const Answer earlier = pendingAnswer();
    const Answer later = pendingAnswer();
    auto first = controller.load(earlier);
    auto second = controller.load(later);
    // The tickets are 1 and 2, and the counter stands at 2 before any answer arrives. The answer 1
    // is therefore dropped in both orders, which leaves one notification and the value 2.
    if (laterFirst) {
      answer(later, 2);
      answer(earlier, 1);
    } else {
      answer(earlier, 1);
      answer(later, 2);
    }
    EXPECT_EQ(controller.shown, 2);
    EXPECT_EQ(notifications, 1);
    // A stale request's future finishes too: its body ran and merely returned early.
    EXPECT_TRUE(first.isFinished());
    EXPECT_TRUE(second.isFinished());
  }
}

TEST_F(ControllerBaseTest, AnswersFromAnotherThreadResumeOnTheApplicationThread) {
  CountingController controller(clock_);
  const Answer promise = pendingAnswer();
  QThread* resumedOn = nullptr;
  auto done =
      controller.resume(promise->future(), [&](int) { resumedOn = QThread::currentThread(); });
  std::thread worker([&] { answer(promise, 7); });
  worker.join();
  // Joining the worker proves the call has finished, yet the body still waits as an event for this
  // thread until `processEvents` delivers it.
  EXPECT_EQ(resumedOn, nullptr) << "ran on the worker instead of being posted";
  QCoreApplication::processEvents();
  EXPECT_EQ(resumedOn, QCoreApplication::instance()->thread());
  EXPECT_TRUE(done.isFinished());
}

TEST_F(ControllerBaseTest, AfterDisposeNothingChangesOrNotifies) {
  CountingController controller(clock_);
  int notifications = 0;
  QObject::connect(&controller, &ControllerBase::changed, &controller, [&] { ++notifications; });
  const Answer promise = pendingAnswer();
  controller.load(promise);
  controller.typed();
  controller.dispose();
  controller.dispose();
  answer(promise, 5);
  clock_.advance(timing::Millis(1000));
  // On a disposed controller `start` returns before it asks the clock for a timer, hence no
  // pending timer at the end.
  controller.typed();
  clock_.advance(timing::Millis(1000));
  EXPECT_EQ(controller.shown, std::nullopt);
  EXPECT_EQ(controller.searches, 0);
  EXPECT_EQ(notifications, 0);
  EXPECT_EQ(controller.disposals, 1);
  EXPECT_EQ(clock_.pending(), 0u);
}

TEST_F(ControllerBaseTest, ALateAnswerLeavesADestroyedControllerAlone) {
  const Answer promise = pendingAnswer();
  bool ran = false;
  QFuture<void> done;
  {
    // The controller dies before the answer, so the guarded pointer is null when the continuation
    // runs; the body is skipped but the returned future still finishes.
    CountingController controller(clock_);
    done = controller.resume(promise->future(), [&](int) { ran = true; });
  }
  std::thread worker([&] { answer(promise, 1); });
  worker.join();
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
  EXPECT_TRUE(done.isFinished());
}

TEST_F(ControllerBaseTest, AChainedBodyFinishesWithItsLastCall) {
  CountingController controller(clock_);
  const Answer first = pendingAnswer();
  const Answer second = pendingAnswer();
  std::vector<int> seen;
  auto done = controller.resume(first->future(), [&](int value) {
    seen.push_back(value);
    // Returning a future selects the unwrapping branch of `resume`, so `done` follows the inner
    // call: it is still unfinished after the first answer and finishes with the second.
    return controller.resume(second->future(), [&](int next) { seen.push_back(next); });
  });
  answer(first, 1);
  EXPECT_FALSE(done.isFinished());
  answer(second, 2);
  EXPECT_TRUE(done.isFinished());
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST_F(ControllerBaseTest, TheTimerFiresOnceAfterTheLastRestart) {
  CountingController controller(clock_);
  controller.typed();
  clock_.advance(timing::Millis(150));
  // The restart at 150 ms moves the shot from 200 to 350 ms. The next advance stops at 349, where
  // nothing has fired, and one more millisecond reaches it.
  controller.typed();
  clock_.advance(timing::Millis(199));
  EXPECT_EQ(controller.searches, 0);
  EXPECT_TRUE(controller.searchPending());
  clock_.advance(timing::Millis(1));
  EXPECT_EQ(controller.searches, 1);
  EXPECT_FALSE(controller.searchPending());
  clock_.advance(timing::Millis(1000));
  EXPECT_EQ(controller.searches, 1);
}

TEST_F(ControllerBaseTest, APageIsShownWhileAliveAndVisible) {
  // A plain QObject has no `visible` property, so the guard counts it as shown; `setProperty`
  // below adds a dynamic one that it then obeys.
  auto page = std::make_unique<QObject>();
  const PageGuard guard(page.get());
  EXPECT_TRUE(guard.shown());
  page->setProperty("visible", false);
  EXPECT_FALSE(guard.shown());
  page->setProperty("visible", true);
  EXPECT_TRUE(guard.shown());
  page.reset();
  EXPECT_FALSE(guard.shown());
  EXPECT_FALSE(PageGuard(nullptr).shown());
}

}  // namespace
}  // namespace tavrel::client::controllers
