// The to-do page's real view, offscreen, on the real core dated 01/03/2026:
// the keys of the list and the panel, the profile notice beside the panel,
// and the page's frames on the seeded data compared with their references
// (reference/).
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryFile>
#include <QTest>
#include <string_view>

#include "client/design_system/app_motion.h"
#include "client/design_system/app_palette.h"
#include "client/modules/procedure_log/presentation/editor/procedure_editor_controller.h"
#include "client/modules/procedure_log/presentation/todo/todo_controller.h"
#include "client/modules/procedure_log/presentation/todo/todo_view_model.h"
#include "client/testing/screen_check/screen_check.h"
#include "todo_seeded_world.h"

Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneProcedureLogPlugin)

namespace tavrel::client::todo::testing {
namespace {

// Never destroyed: the application may still log while it goes at exit.
QStringList& qmlWarnings() {
  static auto* warnings = new QStringList;
  return *warnings;
}

void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg) qmlWarnings().append(message);
}

// The first visible item of that name, in item order.
QQuickItem* visibleNamed(QQuickItem* item, const QString& name) {
  if (!item->isVisible()) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = visibleNamed(child, name)) return found;
  return nullptr;
}

// The filter chip showing that label.
QQuickItem* chipLabelled(QQuickItem* item, const QString& label) {
  if (item->objectName() == QStringLiteral("todoChip") && item->property("label") == label)
    return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = chipLabelled(child, label)) return found;
  return nullptr;
}

class TodoViewTest : public TodoWorld {
 protected:
  static void SetUpTestSuite() { qInstallMessageHandler(collect); }
  static void TearDownTestSuite() { qInstallMessageHandler(nullptr); }

  void SetUp() override {
    TodoWorld::SetUp();
    ASSERT_EQ(QDate::currentDate(), QDate(2026, 3, 1)) << "run under faketime";
    qmlWarnings().clear();
  }

  void TearDown() override {
    view_.close();
    if (model_) model_->dispose();
    TodoWorld::TearDown();
  }

  void show(int width, int height) {
    controller_ = std::shared_ptr<TodoController>(new TodoController(
        attention_, procedures_, catalogStore_.get(), billing_, profileStore_.get(), clock_));
    model_ = std::make_unique<TodoViewModel>(controller_);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller_->loading(); }, 30000));
    ASSERT_TRUE(wrapper_.open());
    wrapper_.write(
        "import QtQuick\nimport DesignSystem\nimport OrvaneProcedureLog\n"
        "Rectangle {\n  property alias model: view.model\n  color: AppPalette.canvas\n"
        "  TodoView { id: view; objectName: \"todoView\"; anchors.fill: parent }\n"
        "  OverlayHost { anchors.fill: parent }\n"
        "  SnackBarHost { anchors.fill: parent }\n}\n");
    wrapper_.close();
    view_.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent importer(view_.engine());
    importer.setData("import QtQuick\nimport DesignSystem\nQtObject {}", QUrl());
    std::unique_ptr<QObject> imported(importer.create());
    auto* motion = view_.engine()->singletonInstance<design_system::AppMotion*>(
        qmlTypeId("DesignSystem", 1, 0, "AppMotion"));
    ASSERT_NE(motion, nullptr);
    motion->setForced(1);
    view_.setResizeMode(QQuickView::SizeRootObjectToView);
    view_.setInitialProperties({{"model", QVariant::fromValue<QObject*>(model_.get())}});
    view_.setSource(QUrl::fromLocalFile(wrapper_.fileName()));
    ASSERT_EQ(view_.status(), QQuickView::Ready) << qPrintable(qmlWarnings().join('\n'));
    view_.resize(width, height);
    view_.show();
    view_.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    QTest::qWait(50);
  }

  QQuickItem* named(const char* name) {
    return visibleNamed(view_.contentItem(), QString::fromLatin1(name));
  }
  QQuickItem* list() { return view_.rootObject()->findChild<QQuickItem*>("todoList"); }

  void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&view_, static_cast<Qt::Key>(key), modifiers);
    QTest::qWait(20);
  }

  // Waits for the loads and the saves the last action started.
  void settleAll() {
    for (int round = 0; round < 3; ++round) {
      for (std::size_t i = 0; i < attention_->inFlight.size(); ++i) {
        const QFuture<void> answer = attention_->inFlight[i];
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }, 30000));
      }
      QTest::qWait(60);
    }
  }

  void frame(const char* name) {
    QTest::qWait(100);
    EXPECT_TRUE(screen_check::windowMatchesReference(&view_, QString::fromLatin1(name)));
  }

  QTemporaryFile wrapper_{QDir::tempPath() + QStringLiteral("/todo_view_XXXXXX.qml")};
  QQuickView view_;
  std::shared_ptr<TodoController> controller_;
  std::unique_ptr<TodoViewModel> model_;
};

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

TEST_F(TodoViewTest, FrameOfTheEmptyPage) {
  show(1100, 800);
  ASSERT_NE(named("todoEmpty"), nullptr);
  frame("todo-empty");
  EXPECT_TRUE(qmlWarnings().isEmpty()) << qPrintable(qmlWarnings().join('\n'));
}

// The page's frames on the seeded data: the five patients, then DURAND
// open beside the list, over it at 700, and beside it in the dark theme.
class TodoSeededViewTest : public Seeded<TodoViewTest> {};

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
