// The fixtures and helpers that todo_view_test.cpp and
// todo_view_frames_test.cpp share: the to-do page's real view on the real
// core dated 01/03/2026.

#pragma once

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

// A QML plugin linked statically is registered only if the executable refers to it. These two
// references let the wrapper written by show() import DesignSystem and OrvaneProcedureLog.
Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneProcedureLogPlugin)

namespace tavrel::client::todo::testing {
namespace {

// Never destroyed: the application may still log while it goes at exit.
inline QStringList& qmlWarnings() {
  static auto* warnings = new QStringList;
  return *warnings;
}

// Replaces Qt's own output while installed: warnings and worse are kept for the tests to print,
// debug and info messages are dropped.
inline void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg) qmlWarnings().append(message);
}

// The first visible item of that name, in item order.
inline QQuickItem* visibleNamed(QQuickItem* item, const QString& name) {
  // isVisible() is false as well under a hidden parent, so a hidden branch can be skipped whole. A
  // null result therefore means "not shown", which tests use to check that a button is absent.
  if (!item->isVisible()) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = visibleNamed(child, name)) return found;
  return nullptr;
}

// The filter chip showing that label.
inline QQuickItem* chipLabelled(QQuickItem* item, const QString& label) {
  // Unlike visibleNamed(), this also finds hidden chips.
  if (item->objectName() == QStringLiteral("todoChip") && item->property("label") == label)
    return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = chipLabelled(child, label)) return found;
  return nullptr;
}

class TodoViewTest : public TodoWorld {
 protected:
  // The handler is process-wide, so it is set once for the suite; nullptr puts Qt's default back.
  static void SetUpTestSuite() { qInstallMessageHandler(collect); }
  static void TearDownTestSuite() { qInstallMessageHandler(nullptr); }

  void SetUp() override {
    TodoWorld::SetUp();
    // What is due depends on today's date, so any other day fails here, and a fatal failure in
    // SetUp keeps the test body from running.
    ASSERT_EQ(QDate::currentDate(), QDate(2026, 3, 1)) << "run under faketime";
    // The list outlives each test; without this, one test's warnings would fail the next.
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
    // The first listing is in before the page exists, so tests and frames start from loaded rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller_->loading(); }, 30000));
    ASSERT_TRUE(wrapper_.open());
    wrapper_.write(
        "import QtQuick\nimport DesignSystem\nimport OrvaneProcedureLog\n"
        "Rectangle {\n  property alias model: view.model\n  color: AppPalette.canvas\n"
        "  TodoView { id: view; objectName: \"todoView\"; anchors.fill: parent }\n"
        "  OverlayHost { anchors.fill: parent }\n"
        "  SnackBarHost { anchors.fill: parent }\n}\n");
    // Closing flushes the text to disk for the engine to read; the file itself stays until
    // wrapper_ is destroyed.
    wrapper_.close();
    view_.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // qmlTypeId() knows a type only once its module has been imported in the process. This
    // throwaway object does the import early, so that the motion singleton is set before the page
    // is created.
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
  // Searches by name whether shown or not, unlike named().
  QQuickItem* list() { return view_.rootObject()->findChild<QQuickItem*>("todoList"); }

  void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&view_, static_cast<Qt::Key>(key), modifiers);
    QTest::qWait(20);
  }

  // Waits for the loads and the saves the last action started.
  void settleAll() {
    // An answer may start further calls, such as a save followed by a reload. The size is read
    // again at each step and each future is copied out, because the list can grow while the wait
    // runs the event loop; further rounds catch calls started during the pauses.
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

  // Members go in reverse order: the model, the controller, the view, then the file the view was
  // loaded from.
  QTemporaryFile wrapper_{QDir::tempPath() + QStringLiteral("/todo_view_XXXXXX.qml")};
  QQuickView view_;
  std::shared_ptr<TodoController> controller_;
  std::unique_ptr<TodoViewModel> model_;
};

// The page's frames on the seeded data: the five patients, then DURAND
// open beside the list, over it at 700, and beside it in the dark theme.
class TodoSeededViewTest : public Seeded<TodoViewTest> {};

}  // namespace
}  // namespace tavrel::client::todo::testing
