// The to-do page's frames, offscreen, on the real core dated 01/03/2026:
// the empty page, the list and the panel on the seeded data, and the panel
// beside or over the list by width, compared with reference/. Only the
// optimised build compares frames.

#include "todo_view_fixture.h"

namespace tavrel::client::todo::testing {
namespace {

TEST_F(TodoViewTest, FrameOfTheEmptyPage) {
  show(1100, 800);
  ASSERT_NE(named("todoEmpty"), nullptr);
  frame("todo-empty");
  EXPECT_TRUE(qmlWarnings().isEmpty()) << qPrintable(qmlWarnings().join('\n'));
}

TEST_F(TodoSeededViewTest, FramesOfTheListAndThePanel) {
  show(1100, 800);
  ASSERT_EQ(model_->rows()->rowCount(), 5);
  frame("todo-list");
  model_->openProcedure(durand_);
  settleAll();
  ASSERT_NE(named("todoNext"), nullptr);
  frame("todo-panel-1100");
  view_.resize(700, 800);
  frame("todo-panel-700");
  auto* palette = view_.engine()->singletonInstance<design_system::AppPalette*>(
      qmlTypeId("DesignSystem", 1, 0, "AppPalette"));
  palette->switchTo(true, false);
  view_.resize(1100, 800);
  frame("todo-panel-1100-dark");
  palette->switchTo(false, false);
  EXPECT_TRUE(qmlWarnings().isEmpty()) << qPrintable(qmlWarnings().join('\n'));
}

// DURAND's panel at the widths around its thresholds: over the whole page
// below 700, 540 wide over the list's right up to 1100, beside it behind a
// rule from 1100, the list keeping the rest. Each state's frame is kept to
// be looked at.
TEST_F(TodoSeededViewTest, ThePanelBesideOrOverTheListByWidthFrames) {
  show(1100, 800);
  model_->openProcedure(durand_);
  settleAll();
  ASSERT_NE(named("todoNext"), nullptr);
  QQuickItem* layout = view_.rootObject()->findChild<QQuickItem*>("todoSidePanel");
  ASSERT_NE(layout, nullptr);
  struct Case {
    int width;
    const char* mode;
    qreal panelX;
    qreal panelWidth;
  };
  for (const Case& c :
       {Case{699, "over", 0, 699}, Case{720, "over", 180, 540}, Case{1000, "over", 460, 540},
        Case{1100, "beside", 560, 540}, Case{1440, "beside", 900, 540}}) {
    SCOPED_TRACE(c.width);
    view_.resize(c.width, 800);
    ASSERT_TRUE(QTest::qWaitFor([&] { return qRound(layout->width()) == c.width; }, 5000));
    EXPECT_EQ(layout->property("mode").toString(), QLatin1String(c.mode));
    QQuickItem* panel = view_.rootObject()->findChild<QQuickItem*>("todoPanelLoader");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->mapToItem(layout, QPointF(0, 0)).x(), c.panelX);
    EXPECT_EQ(panel->width(), c.panelWidth);
    EXPECT_EQ(panel->height(), 800);
    const qreal content = layout->property("contentWidth").toReal();
    if (QLatin1String(c.mode) == QLatin1String("beside"))
      EXPECT_LT(content, c.panelX) << "the list stops before the panel";
    else
      EXPECT_EQ(content, c.width) << "the list keeps the whole page under the panel";
    EXPECT_TRUE(screen_check::keepFrame(&view_, QStringLiteral("todo-panel-at-%1").arg(c.width)));
  }
  EXPECT_TRUE(qmlWarnings().isEmpty()) << qPrintable(qmlWarnings().join('\n'));
}

}  // namespace
}  // namespace tavrel::client::todo::testing

// The application lives in main, so that it goes before the exit handlers
// of Qt's own globals.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
