// The actions offered with transient messages: each runs once by its id,
// and none is kept or run once the controller is disposed.
#include "client/foundation/controllers/message_actions.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrel::client::controllers {
namespace {

TEST(MessageActionsTest, AnOfferedActionRunsOnceByItsId) {
  MessageActions actions;
  std::vector<int> ran;
  EXPECT_EQ(actions.offer({}), 0);
  const int first = actions.offer([&] { ran.push_back(1); });
  const int second = actions.offer([&] { ran.push_back(2); });
  EXPECT_GT(first, 0);
  EXPECT_NE(first, second);

  actions.run(second);
  actions.run(second);
  actions.run(0);
  actions.run(second + 100);
  actions.run(first);
  EXPECT_EQ(ran, (std::vector<int>{2, 1}));
}

TEST(MessageActionsTest, AnActionMayOfferAnother) {
  MessageActions actions;
  int again = 0;
  int ran = 0;
  const int first = actions.offer([&] { again = actions.offer([&] { ++ran; }); });
  actions.run(first);
  ASSERT_GT(again, 0);
  actions.run(again);
  EXPECT_EQ(ran, 1);
}

TEST(MessageActionsTest, NothingIsKeptOrRunOnceDisposed) {
  MessageActions actions;
  int ran = 0;
  const int before = actions.offer([&] { ++ran; });
  actions.dispose();
  EXPECT_TRUE(actions.disposed());
  EXPECT_EQ(actions.offer([&] { ++ran; }), 0);
  actions.run(before);
  actions.run(before + 1);
  EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace tavrel::client::controllers
