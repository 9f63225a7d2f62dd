// The to-do page's real view, offscreen, on the real core dated 01/03/2026:
// the keys of the list and the panel, the profile notice beside the panel,
// the buttons under the panel's notices, and the page's frames on the
// seeded data compared with their references (reference/).
//
// Its frame comparisons are in todo_view_frames_test.cpp.

#include "client/modules/procedure_log/presentation/todo/todo_rows.h"
#include "client/modules/procedure_log/presentation/todo/todo_texts.h"
#include "todo_view_fixture.h"

namespace tavrel::client::todo::testing {
namespace {

TEST_F(TodoViewTest, TheListAndThePanelAnswerTheirKeys) {
  const QString aubert = save(QStringLiteral("AUBERT"), QDate(2026, 2, 20)).id();
  const QString durand = save(QStringLiteral("DURAND"), QDate(2026, 2, 25)).id();
  const QString zola = save(QStringLiteral("ZOLA"), QDate(2026, 2, 27)).id();
  show(1440, 900);
  ASSERT_NE(list(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list()->hasActiveFocus(); }, 5000))
      << "the list takes the focus when first shown";
  EXPECT_EQ(controller_->highlight(), aubert);

  key(Qt::Key_Down);
  EXPECT_EQ(controller_->highlight(), durand);
  key(Qt::Key_Down);
  key(Qt::Key_Down);  // stays on the last
  EXPECT_EQ(controller_->highlight(), zola);
  key(Qt::Key_Up);
  EXPECT_EQ(controller_->highlight(), durand);
  EXPECT_EQ(list()->property("currentIndex").toInt(), 1);

  key(Qt::Key_Return);
  settleAll();
  ASSERT_NE(controller_->editor(), nullptr);
  EXPECT_EQ(controller_->editor()->id(), durand);
  ASSERT_NE(named("todoNext"), nullptr);
  EXPECT_FALSE(list()->hasActiveFocus()) << "the panel takes the focus";

  key(Qt::Key_Return, Qt::ControlModifier);
  settleAll();
  ASSERT_NE(controller_->editor(), nullptr);
  EXPECT_EQ(controller_->editor()->id(), zola);

  key(Qt::Key_Escape);
  settleAll();
  EXPECT_EQ(controller_->editor(), nullptr);
  EXPECT_EQ(named("todoNext"), nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return list()->hasActiveFocus(); }, 5000))
      << "the focus is back on the list";
  EXPECT_TRUE(qmlWarnings().isEmpty()) << qPrintable(qmlWarnings().join('\n'));
}

// Each notice of the panel carries the button of its action: "Ignorer"
// under a point that can be ignored, none under the others, and once it
// is ignored "Rétablir" under the ignored point instead.
TEST_F(TodoViewTest, ThePanelsButtonsFollowTheNoticesActions) {
  // Settled in December, its follow-up is due and can be ignored.
  const QString petit =
      save(QStringLiteral("PETIT"), QDate(2025, 12, 1), [](bridge::ProcedureInput input) {
        return with(input, procedure_editor::ProcedureField::settled, true);
      }).id();
  show(1440, 900);
  model_->openProcedure(petit);
  const auto keyOf = [&](TodoViewModel::NoticeAction action) {
    for (const QVariant& section : model_->sections())
      for (const QVariant& notice : section.value<TodoPanelSection>().notices)
        if (notice.value<TodoNotice>().action == action) return notice.value<TodoNotice>().key;
    return QString();
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return !keyOf(TodoViewModel::Ignore).isEmpty(); }, 30000))
      << "a point that can be ignored";
  const QString ignorable = keyOf(TodoViewModel::Ignore);
  QQuickItem* ignore = named("todoIgnore");
  ASSERT_NE(ignore, nullptr);
  EXPECT_EQ(ignore->property("label").toString(), texts::ignore());
  EXPECT_EQ(named("todoRestore"), nullptr) << "no button under a point that cannot be ignored";

  model_->ignoreItem(ignorable);
  ASSERT_TRUE(QTest::qWaitFor([&] { return keyOf(TodoViewModel::Restore) == ignorable; }, 30000));
  QQuickItem* restore = named("todoRestore");
  ASSERT_NE(restore, nullptr);
  EXPECT_EQ(restore->property("label").toString(), texts::restore());
  EXPECT_TRUE(qmlWarnings().isEmpty()) << qPrintable(qmlWarnings().join('\n'));
}

// Without a profile the notice above the list says so; beside the open
// procedure, where the list is 559 wide, it wraps rather than cut.
TEST_F(TodoViewTest, TheProfileNoticeWrapsBesideThePanel) {
  const QString durand = save(QStringLiteral("DURAND"), QDate(2026, 2, 25)).id();
  show(1100, 800);
  QQuickItem* notice = named("todoProfileNotice");
  ASSERT_NE(notice, nullptr);
  QQuickItem* text = visibleNamed(notice, QStringLiteral("todoProfileNoticeText"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->property("lineCount").toInt(), 1) << "one line across the page";
  model_->openProcedure(durand);
  settleAll();
  ASSERT_NE(named("todoNext"), nullptr);
  QTest::qWait(50);
  EXPECT_LT(notice->width(), 560);
  EXPECT_FALSE(text->property("truncated").toBool());
  EXPECT_GE(text->property("lineCount").toInt(), 2);
  EXPECT_GE(notice->height(), text->height() + 16) << "the notice holds its lines";
  EXPECT_TRUE(qmlWarnings().isEmpty()) << qPrintable(qmlWarnings().join('\n'));
}

// Under "Facturation", DURAND gets an act typed into the panel's acts
// picker and taken with Enter: after the save and the reload it is still
// listed, its billing point is now the missing over-fee, and "Suivante"
// stays secondary.
TEST_F(TodoSeededViewTest, AnActTakenInThePanelsPickerKeepsDurandListed) {
  show(1100, 800);
  QQuickItem* chip = chipLabelled(view_.contentItem(), QStringLiteral("Facturation"));
  ASSERT_NE(chip, nullptr);
  QTest::mouseClick(&view_, Qt::LeftButton, Qt::NoModifier,
                    chip->mapToScene(QPointF(chip->width() / 2, chip->height() / 2)).toPoint());
  settleAll();
  ASSERT_EQ(controller_->filter(), bridge::AttentionFilter::billing);
  model_->openProcedure(durand_);
  settleAll();
  QQuickItem* query = named("actsQuery");
  ASSERT_NE(query, nullptr);
  QTest::mouseClick(&view_, Qt::LeftButton, Qt::NoModifier,
                    query->mapToScene(QPointF(query->width() / 2, query->height() / 2)).toPoint());
  for (const char c : std::string_view("AAAA001")) QTest::keyClick(&view_, c);
  QQuickItem* picker = named("actsPicker");
  ASSERT_NE(picker, nullptr);
  QObject* pickerModel = picker->property("model").value<QObject*>();
  ASSERT_NE(pickerModel, nullptr);
  EXPECT_EQ(pickerModel->property("query").toString(), QStringLiteral("AAAA001"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->property("rows").toList().isEmpty(); }, 30000))
      << "the picker offers the act";
  key(Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return named("billedActs") != nullptr; }, 30000))
      << "the act is on the procedure";

  const auto saves = procedures_->saved.size();
  clock_.advance(procedure_editor::ProcedureEditorController::kAutosaveDelay);
  ASSERT_TRUE(QTest::qWaitFor([&] { return procedures_->saved.size() > saves; }, 30000));
  const auto& acts = procedures_->saved.back().acts();
  ASSERT_TRUE(acts);
  EXPECT_EQ(acts->size(), 1u);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return controller_->editor()->saveState() == procedure_editor::SaveState::saved; },
      30000));
  clock_.advance(TodoController::kReloadAfterSave);
  settleAll();
  QStringList listed;
  for (const auto& row : controller_->rows()) listed << row.procedure().id();
  EXPECT_TRUE(listed.contains(durand_));
  const auto billing = controller_->itemsOf(TodoSection::billing);
  ASSERT_EQ(billing.size(), 1u);
  EXPECT_EQ(billing[0].kind(), bridge::AttentionKind::overFeeMissing);
  ASSERT_NE(named("todoNext"), nullptr);
  EXPECT_EQ(named("todoNext")->property("variant").toString(), QStringLiteral("secondary"));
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
