// The whole interface in this process, offscreen, on the real core in a
// fresh data folder: the start ends at the vault gate; once the vault is
// created through the client's calls (which leaves it open), the shell
// shows the journal with its sidebar or its compact bar, and the lock goes
// back to the gate with the sync services stopped; a lock or the window's
// close right after a keystroke stores the edit first. Frames go to
// $TAVREL_SCREENSHOT_DIR when it is set.
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "client/app/app_navigator.h"
#include "client/app/session/app_session.h"
#include "client/app/startup/startup.h"
#include "client/foundation/bridge/client_calls.h"
#include "client/foundation/sync/sync_monitor.h"
#include "client/modules/procedure_log/presentation/editor/procedure_editor_controller.h"
#include "client/modules/procedure_log/presentation/journal/journal_controller.h"
#include "client/testing/gathered/test_main.h"
#include "client/testing/shell/interface_start.h"
#include "restart_phases.h"

void qml_register_types_OrvaneApp();
Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)

namespace tavrel::client::app {
namespace {

// The texts of the visible text items inside the window, in item order.
void collectTexts(QQuickItem* item, const QQuickItem* root, QStringList& texts) {
  if (!item->isVisible() || item->opacity() == 0) return;
  if (std::string(item->metaObject()->className()) == "QQuickText") {
    const QPointF at = item->mapToItem(root, QPointF(0, 0));
    const QString text = item->property("text").toString();
    if (!text.isEmpty() && at.x() >= 0 && at.y() >= 0 && at.x() < root->width() &&
        at.y() < root->height()) {
      texts << text;
    }
  }
  for (QQuickItem* child : item->childItems()) collectTexts(child, root, texts);
}

QStringList visibleTexts(QQuickItem* root) {
  QStringList texts;
  collectTexts(root, root, texts);
  return texts;
}

void keep(QQuickView& view, const char* name) {
  const QString folder = qEnvironmentVariable("TAVREL_SCREENSHOT_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  view.grabWindow().save(QDir(folder).filePath(QString::fromLatin1(name)));
}

// The canvas of Main.qml once the palette's blend toward its theme ended.
QColor settledCanvas(QQuickView& view) {
  QColor canvas;
  (void)QTest::qWaitFor(
      [&] {
        QTest::qWait(100);
        const QColor now = view.rootObject()->property("color").value<QColor>();
        const bool settled = now == canvas;
        canvas = now;
        return settled;
      },
      3000);
  return canvas;
}

// Whether the canvas turns dark within 10 s. Waited for rather than read
// once settled: on a loaded machine it may not have begun to change when
// two reads a moment apart first agree.
::testing::AssertionResult canvasTurnsDark(QQuickView& view) {
  const auto lightness = [&] {
    return view.rootObject()->property("color").value<QColor>().lightness();
  };
  if (QTest::qWaitFor([&] { return lightness() < 100; }, 10000)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the canvas stays at lightness " << lightness();
}

class AppShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    const QString given = qEnvironmentVariable("TAVREL_RESTART_DATA");
    tavrel::testing::startInterfaceOn(view_, given.isEmpty() ? data_.path() : given, 20000,
                                      startup_);
  }

  AppNavigator& navigator() { return *startup_->navigator(); }

  void unlock() {
    auto created = bridge::createVault(QStringLiteral("123456"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return created.isFinished(); }, 20000));
    ASSERT_TRUE(created.result()) << bridge::describe(created.result().error()).toStdString();
    deviceSecret_ = created.result()->deviceSecret();
    auto session = navigator().container().get<session::AppSession>();
    ASSERT_TRUE(session->refresh());
    ASSERT_TRUE(navigator().go(QStringLiteral("/")));
    QTest::qWait(50);
  }

  // A new procedure opened in the journal, as "Nouvelle intervention"
  // does, with a name and a note typed into it; the autosave is still to
  // come.
  procedure_editor::ProcedureEditorController* typeANewNote(const QString& note) {
    auto* journal = qobject_cast<journal::JournalController*>(
        navigator().outletObject(QStringLiteral("journal")));
    if (journal == nullptr) return nullptr;
    journal->editors().newProcedure();
    if (!QTest::qWaitFor([&] { return journal->editors().editor() != nullptr; }, 20000))
      return nullptr;
    auto* editor = qobject_cast<procedure_editor::ProcedureEditorController*>(
        journal->editors().editor()->object());
    editor->update(procedure_editor::ProcedureField::lastName, QStringLiteral("Durand"));
    editor->update(procedure_editor::ProcedureField::notes, note);
    return editor;
  }

  // The note the core holds for `id`, the vault unlocked first when asked.
  std::optional<QString> storedNote(const QString& id, bool unlockFirst) {
    if (unlockFirst) {
      auto unlocked = bridge::unlock(QStringLiteral("123456"), deviceSecret_);
      if (!QTest::qWaitFor([&] { return unlocked.isFinished(); }, 20000) || !unlocked.result())
        return std::nullopt;
    }
    auto record = bridge::getProcedure(id);
    if (!QTest::qWaitFor([&] { return record.isFinished(); }, 20000) || !record.result() ||
        !record.result()->has_value())
      return std::nullopt;
    return (*record.result())->input().notes();
  }

  QTemporaryDir data_;
  QQuickView view_;
  startup::Startup* startup_ = nullptr;
  bridge::ByteList deviceSecret_;
};

TEST_F(AppShellTest, WithoutAVaultTheStartEndsAtTheVaultGate) {
  EXPECT_EQ(navigator().page(), QStringLiteral("vault"));
  EXPECT_EQ(navigator().path(), QStringLiteral("/vault"));
  EXPECT_TRUE(navigator().go(QStringLiteral("/")));
  EXPECT_EQ(navigator().path(), QStringLiteral("/vault"));
}

TEST_F(AppShellTest, TheWideShellShowsTheSidebarAndTheLockLeavesIt) {
  unlock();
  EXPECT_EQ(navigator().page(), QStringLiteral("shell"));
  EXPECT_EQ(navigator().path(), QStringLiteral("/procedures"));
  const QStringList texts = visibleTexts(view_.rootObject());
  EXPECT_TRUE(texts.first().startsWith(QStringLiteral("Tav")));  // the word-mark
  for (const char* expected :
       {"Journal des interventions", "Journal", "À traiter", "Analyses", "Suivi comptable",
        "Comptabilité", "Docs & configuration", "Mes données", "Réglages", "Verrouiller",
        "Synchronisation désactivée"}) {
    // Section titles show in small capitals.
    EXPECT_TRUE(texts.contains(QString::fromUtf8(expected), Qt::CaseInsensitive))
        << expected << " in " << texts.join(" | ").toStdString();
  }
  EXPECT_FALSE(texts.contains(QStringLiteral("Plus")));
  keep(view_, "shell-wide.png");

  auto monitor = navigator().container().get<sync::SyncMonitor>();
  navigator().lock();
  QTest::qWait(50);
  EXPECT_EQ(navigator().page(), QStringLiteral("vault"));
  EXPECT_EQ(navigator().path(), QStringLiteral("/vault"));
  EXPECT_FALSE(navigator().syncRunning());
  EXPECT_FALSE(monitor->status());
}

TEST_F(AppShellTest, TheNarrowShellShowsTheBarWithPlus) {
  unlock();
  // 950 px at 110 % leave 864 logical pixels: the compact shell.
  navigator().selectZoom(110);
  EXPECT_DOUBLE_EQ(navigator().zoomFactor(), 1.1);
  view_.resize(950, 900);
  ASSERT_TRUE(navigator().go(QStringLiteral("/procedures/export")));
  QTest::qWait(50);
  QStringList bar = visibleTexts(view_.rootObject());
  for (const char* expected : {"Journal", "À traiter", "Analyses", "Comptabilité", "Plus"}) {
    EXPECT_TRUE(bar.contains(QString::fromUtf8(expected))) << expected;
  }
  EXPECT_FALSE(bar.contains(QStringLiteral("Verrouiller")));
  EXPECT_EQ(navigator().compactSelected(), 4);  // "Plus"
  keep(view_, "shell-compact.png");
}

// The first visible item under `root` named `name`, else null.
QQuickItem* visibleNamed(QQuickItem* root, const QString& name) {
  if (!root || !root->isVisible()) return nullptr;
  if (root->objectName() == name) return root;
  for (QQuickItem* child : root->childItems())
    if (QQuickItem* found = visibleNamed(child, name)) return found;
  return nullptr;
}

// "Plus" opens the navigation sheet with the destinations left off the
// bar; a row goes there, a dismissal goes nowhere.
TEST_F(AppShellTest, ThePlusSheetGoesToADestinationOffTheBar) {
  unlock();
  view_.resize(700, 900);
  QQuickItem* more = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (more = visibleNamed(view_.rootObject(), QStringLiteral("bottomItem4"))); },
      5000));
  const auto press = [&](QQuickItem* item) {
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&view_, Qt::LeftButton, {}, centre.toPoint());
  };
  press(more);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleNamed(view_.contentItem(), QStringLiteral("navSheet")) != nullptr; },
      5000));
  QTest::keyClick(&view_, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleNamed(view_.contentItem(), QStringLiteral("navSheet")) == nullptr; },
      5000));
  EXPECT_EQ(navigator().path(), QStringLiteral("/procedures")) << "dismissed: nowhere";

  press(more);
  QQuickItem* row = nullptr;
  const QVariantList entries = navigator().property("sheetEntries").toList();
  ASSERT_FALSE(entries.isEmpty());
  const QString route = entries.last().value<NavSheetEntry>().value;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return (row = visibleNamed(view_.contentItem(),
                                   QStringLiteral("sheetRow%1").arg(entries.size() - 1)));
      },
      5000));
  // Once the sheet has risen into place.
  QQuickItem* sheet = row;
  while (sheet && !sheet->property("rise").isValid()) sheet = sheet->parentItem();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("rise").toReal() == 0; }, 5000));
  press(row);
  EXPECT_TRUE(QTest::qWaitFor([&] { return navigator().path() == route; }, 5000))
      << navigator().path().toStdString() << " instead of " << route.toStdString();
  EXPECT_EQ(navigator().compactSelected(), 4) << "a destination of the sheet selects Plus";
}

// The to-do destination carries the count of procedures needing attention,
// in both layouts; "Plus" none while "À traiter" is on the bar.
TEST_F(AppShellTest, TheToDoDestinationShowsItsCount) {
  auto created = bridge::createVault(QStringLiteral("123456"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return created.isFinished(); }, 20000));
  ASSERT_TRUE(created.result());
  auto blank = bridge::blankProcedure();  // dated today, without acts
  ASSERT_TRUE(QTest::qWaitFor([&] { return blank.isFinished(); }, 20000));
  ASSERT_TRUE(blank.result());
  for (int i = 0; i < 2; ++i) {
    auto saved = bridge::saveProcedure(*bridge::newProcedureId(), *blank.result());
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.isFinished(); }, 20000));
    ASSERT_TRUE(saved.result());
  }
  ASSERT_TRUE(navigator().container().get<session::AppSession>()->refresh());
  ASSERT_TRUE(navigator().go(QStringLiteral("/")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return navigator().todoBadgeCount() == 2; }, 20000));
  EXPECT_EQ(navigator().todoBadgeTone(), QStringLiteral("warning"));
  QTest::qWait(50);
  auto badges = [&] {
    QStringList shown;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (!item->isVisible()) return;
      // The sidebar's and the bottom bar's count badges.
      if (item->objectName() == QStringLiteral("navItemBadge") ||
          item->objectName() == QStringLiteral("bottomBadge"))
        shown << item->property("label").toString();
      for (QQuickItem* child : item->childItems()) walk(child);
    };
    walk(view_.rootObject());
    return shown;
  };
  EXPECT_EQ(badges(), QStringList{"2"});

  view_.resize(700, 900);
  QTest::qWait(50);
  EXPECT_EQ(badges(), QStringList{"2"});
  EXPECT_EQ(navigator().moreBadgeCount(), 0);

  navigator().lock();
  QTest::qWait(50);
  EXPECT_EQ(navigator().todoBadgeCount(), 0);
}

// What QML reads of the navigator: the page as the enum's values, and
// each field that the sidebar, the bottom bar and the "Plus" sheet read,
// of its type (a misspelt field reads as undefined).
TEST_F(AppShellTest, QmlReadsThePageAndEachFieldOfTheShellsRows) {
  QQmlComponent component(view_.engine());
  component.setData(R"(
import QtQml
import OrvaneApp

QtObject {
    required property AppNavigator navigator
    readonly property string shown: navigator.page === AppNavigator.Shell ? "shell"
                                  : navigator.page === AppNavigator.Vault ? "vault"
                                  : navigator.page === AppNavigator.Empty ? "empty" : "unknown"

    function problems() {
        const out = [];
        const check = (where, row, types) => {
            for (const field in types) {
                if (typeof row[field] !== types[field])
                    out.push(where + "." + field + " is " + typeof row[field]);
            }
        };
        const text = "string";
        navigator.sections.forEach((s, i) => {
            check("section " + i, s, { id: text, title: text });
            if (s.destinations.length === 0) out.push("section " + i + " has no destination");
            s.destinations.forEach((d, j) => check("section " + i + " destination " + j, d,
                { route: text, icon: text, label: text, hasBadge: "boolean" }));
        });
        navigator.bottomItems.forEach((b, i) => check("bar item " + i, b,
            { route: text, icon: text, label: text, count: "undefined", tone: text }));
        navigator.sheetEntries.forEach((e, i) => check("sheet row " + i, e,
            { value: text, icon: text, label: text, selected: "boolean", count: "undefined",
              tone: text }));
        if (navigator.bottomItems.length !== 5) out.push(navigator.bottomItems.length + " bar items");
        if (navigator.sheetEntries.length === 0) out.push("an empty sheet");
        return out.join("; ");
    }
}
)",
                    QUrl());
  std::unique_ptr<QObject> probe(
      component.createWithInitialProperties({{"navigator", QVariant::fromValue(&navigator())}}));
  ASSERT_TRUE(probe) << component.errorString().toStdString();
  EXPECT_EQ(probe->property("shown").toString().toStdString(), "vault");
  unlock();
  EXPECT_EQ(probe->property("shown").toString().toStdString(), "shell");
  QVariant problems;
  ASSERT_TRUE(QMetaObject::invokeMethod(probe.get(), "problems", Q_RETURN_ARG(QVariant, problems)));
  EXPECT_EQ(problems.toString().toStdString(), "");
}

// "Verrouiller" at once after a keystroke: the note is stored before the
// core locks, not lost to the core's refusal of a save after the lock.
TEST_F(AppShellTest, ALockRightAfterAnEditStoresTheEditFirst) {
  unlock();
  auto* editor = typeANewNote(QStringLiteral("Contrôle à six semaines"));
  ASSERT_NE(editor, nullptr);
  const QString id = editor->id();
  navigator().lock();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return navigator().page() == QStringLiteral("vault"); }, 10000));
  EXPECT_EQ(storedNote(id, true), QStringLiteral("Contrôle à six semaines"));
}

// The window closed at once after a keystroke: it stays until the note is
// stored, then closes.
TEST_F(AppShellTest, TheWindowsCloseWaitsForTheOpenEditorsSave) {
  unlock();
  auto* editor = typeANewNote(QStringLiteral("Contrôle à six semaines"));
  ASSERT_NE(editor, nullptr);
  const QString id = editor->id();
  view_.close();
  EXPECT_TRUE(view_.isVisible()) << "closed before the save";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view_.isVisible(); }, 10000));
  EXPECT_EQ(storedNote(id, false), QStringLiteral("Contrôle à six semaines"));
}

// A dark theme chosen on this device is the first thing the next start
// shows, before the vault is unlocked. Each start is a process of its own
// (the core is initialised once per process and holds its data folder):
// this case runs the two halves below, one after the other, on one folder.
TEST(AppShellRestart, AChosenDarkThemeSurvivesARestart) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  const std::vector<std::pair<const char*, const char*>> phases = {
      {"choose", "AppShellTest.RestartFirstChoosesTheDarkTheme"},
      {"restart", "AppShellTest.RestartThenShowsItBeforeUnlock"}};
  tavrel::testing::runRestartPhases(phases, data.path());
}

TEST_F(AppShellTest, RestartFirstChoosesTheDarkTheme) {
  if (!tavrel::testing::inRestartPhase("choose")) {
    GTEST_SKIP() << "a half of AChosenDarkThemeSurvivesARestart";
  }
  EXPECT_GT(settledCanvas(view_).lightness(), 128);  // system: light without a desktop
  navigator().selectTheme(QStringLiteral("dark"));
  EXPECT_EQ(navigator().theme(), QStringLiteral("dark"));
  ASSERT_TRUE(QTest::qWaitFor(
      [] {
        const auto stored = bridge::themePreference();
        return stored && *stored == bridge::ThemePreference::dark;
      },
      10000));
  EXPECT_TRUE(canvasTurnsDark(view_));
}

TEST_F(AppShellTest, RestartThenShowsItBeforeUnlock) {
  if (!tavrel::testing::inRestartPhase("restart")) {
    GTEST_SKIP() << "a half of AChosenDarkThemeSurvivesARestart";
  }
  EXPECT_EQ(navigator().page(), QStringLiteral("vault"));
  EXPECT_EQ(navigator().theme(), QStringLiteral("dark"));
  EXPECT_TRUE(canvasTurnsDark(view_));
  unlock();
  EXPECT_EQ(navigator().page(), QStringLiteral("shell"));
  EXPECT_TRUE(canvasTurnsDark(view_));
  keep(view_, "shell-dark.png");
}

}  // namespace
}  // namespace tavrel::client::app

// One application for every case, made and destroyed inside main.
TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the cases needs no display.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication application(argc, argv);
  qml_register_types_OrvaneApp();
  return RUN_ALL_TESTS();
}
