// The to-do page's real view, offscreen, on the real core dated 01/03/2026:
// the keys of the list and the panel, and the page's frames compared with
// their references (reference/).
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

#include "app_motion.h"
#include "app_palette.h"
#include "presentation/editor/procedure_editor_controller.h"
#include "presentation/todo/todo_controller.h"
#include "presentation/todo/todo_view_model.h"
#include "screen_check/screen_check.h"
#include "todo_test_world.h"

Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneProcedureLogPlugin)

namespace tavrel::client::todo::testing {
namespace {

using F = procedure_editor::ProcedureField;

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

TEST_F(TodoViewTest, FramesOfTheListThePanelAndTheEmptyPage) {
  save(QStringLiteral("AUBERT"), QDate(2026, 2, 20));
  const QString durand = save(QStringLiteral("DURAND"), QDate(2026, 2, 25)).id();
  save(QStringLiteral("PETIT"), QDate(2025, 12, 1), [](bridge::ProcedureInput input) {
    return with(with(input, F::firstName, QStringLiteral("Louise")), F::settled, true);
  });
  show(1100, 800);
  frame("todo-list");
  model_->openProcedure(durand);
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

TEST_F(TodoViewTest, FrameOfTheEmptyPage) {
  show(1100, 800);
  ASSERT_NE(named("todoEmpty"), nullptr);
  frame("todo-empty");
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
