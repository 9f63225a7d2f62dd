// The journal page in the whole interface, offscreen, on the real core in
// a fresh data folder with the fixture journal: the table or the list by
// width, the route's filter, the empty states, the search shortcut, a
// column drag, and that the list makes only the rows in view. Frames go
// to $TAVREL_SCREENSHOT_DIR when it is set.
#include <QtQml/qqmlextensionplugin.h>

#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include "app_navigator.h"
#include "app_session.h"
#include "journal_fixture.h"
#include "presentation/journal/journal_columns_controller.h"
#include "presentation/journal/journal_controller.h"
#include "startup.h"

void qml_register_types_OrvaneApp();
Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)

namespace tavrel::client::journal {
namespace {

using testing::await;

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

QQuickItem* findNamed(QQuickItem* item, const QString& name) {
  if (item->objectName() == name && item->isVisible()) return item;
  for (QQuickItem* child : item->childItems()) {
    if (auto* found = findNamed(child, name)) return found;
  }
  return nullptr;
}

class JournalPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    qputenv("OV_DATA_DIR", data_.path().toUtf8());
    view_.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view_.setResizeMode(QQuickView::SizeRootObjectToView);
    view_.resize(1440, 900);
    view_.setSource(QUrl(QStringLiteral("qrc:/qt/qml/OrvaneApp/Main.qml")));
    ASSERT_EQ(view_.status(), QQuickView::Ready);
    view_.show();
    startup_ = view_.rootObject()->findChild<startup::Startup*>();
    ASSERT_NE(startup_, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
          return startup_->stage() == startup::Startup::Stage::Running ||
                 startup_->stage() == startup::Startup::Stage::Failed;
        },
        20000));
    ASSERT_EQ(startup_->stage(), startup::Startup::Stage::Running);
    auto created = await(bridge::createVault(QStringLiteral("123456")));
    ASSERT_TRUE(created) << bridge::describe(created.error()).toStdString();
    ASSERT_TRUE(navigator().container().get<session::AppSession>()->refresh());
  }

  app::AppNavigator& navigator() { return *startup_->navigator(); }

  // Goes to `location` and waits for the journal's first listing.
  JournalController* open(const QString& location) {
    EXPECT_TRUE(navigator().go(location));
    JournalController* journal = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          journal =
              qobject_cast<JournalController*>(navigator().outletObject(QStringLiteral("journal")));
          return journal && !journal->loading() && findNamed(root(), "journalView");
        },
        20000));
    QTest::qWait(100);
    return journal;
  }

  QQuickItem* root() { return view_.rootObject(); }
  QStringList texts() {
    QStringList all;
    collectTexts(root(), root(), all);
    return all;
  }
  void resize(int width, int height = 900) {
    view_.resize(width, height);
    QTest::qWait(150);
  }
  void keep(const char* name) {
    const QString folder = qEnvironmentVariable("TAVREL_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    view_.grabWindow().save(QDir(folder).filePath(QString::fromLatin1(name)));
  }

  QTemporaryDir data_;
  QQuickView view_;
  startup::Startup* startup_ = nullptr;
};

TEST_F(JournalPageTest, AnEmptyJournalInvitesTheFirstProcedure) {
  auto* journal = open(QStringLiteral("/procedures"));
  ASSERT_NE(journal, nullptr);
  const auto shown = texts();
  EXPECT_TRUE(shown.contains(QStringLiteral("Journal des interventions")));
  EXPECT_TRUE(shown.contains(QStringLiteral("Aucune intervention")));
  EXPECT_TRUE(shown.contains(
      QStringLiteral("Ajoutez votre première intervention pour démarrer votre journal.")));
  keep("journal-empty.png");

  // A search that finds nothing says so instead.
  journal->setSearch(QStringLiteral("zzz"));
  journal->reload();
  QTest::qWait(300);
  EXPECT_TRUE(
      texts().contains(QStringLiteral("Aucune intervention ne correspond à votre recherche.")));
  journal->setPeriod(bridge::TimeframePreset::lastYear);
  QTest::qWait(300);
  EXPECT_TRUE(texts().contains(QStringLiteral("Aucune intervention ne correspond à ces filtres.")));
  EXPECT_TRUE(texts().contains(QStringLiteral("Effacer les filtres")));
}

TEST_F(JournalPageTest, TheTableFromSevenHundredPixelsAndTheListBelow) {
  testing::JournalFixture fixture;
  fixture.build();
  auto* journal = open(QStringLiteral("/procedures?filter=missing-follow-up"));
  ASSERT_NE(journal, nullptr);
  // The route's value applies after the first frame.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return journal->quickFilterName() == "missingFollowUp"; }, 5000));
  journal->setFilter(bridge::QuickFilter::all);
  ASSERT_TRUE(QTest::qWaitFor([&] { return journal->rowCount() == 44; }, 5000));
  keep("journal-1440.png");

  resize(700);
  EXPECT_NE(findNamed(root(), "journalRows"), nullptr);
  EXPECT_EQ(findNamed(root(), "journalList"), nullptr);
  resize(699);
  EXPECT_EQ(findNamed(root(), "journalRows"), nullptr);
  auto* list = findNamed(root(), "journalList");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->property("count").toInt(), static_cast<int>(fixture.procedures.size()));
  keep("journal-650.png");

  // Ctrl+F puts the caret in the search field from anywhere.
  resize(1440);
  QTest::keyClick(&view_, Qt::Key_F, Qt::ControlModifier);
  QTest::qWait(50);
  auto* search = findNamed(root(), "journalSearch");
  ASSERT_NE(search, nullptr);
  auto* focused = view_.activeFocusItem();
  ASSERT_NE(focused, nullptr);
  EXPECT_TRUE(search->isAncestorOf(focused));
}

TEST_F(JournalPageTest, ARowsListMakesOnlyTheRowsInView) {
  testing::JournalFixture fixture;
  fixture.build();
  resize(1440, 500);
  auto* journal = open(QStringLiteral("/procedures"));
  ASSERT_NE(journal, nullptr);
  auto* rows = findNamed(root(), "journalRows");
  ASSERT_NE(rows, nullptr);
  auto* content = rows->property("contentItem").value<QQuickItem*>();
  ASSERT_NE(content, nullptr);
  const double rowHeight = 38;
  const double cache = rows->property("cacheBuffer").toDouble();
  const int made = static_cast<int>(content->childItems().size());
  EXPECT_GT(made, 0);
  EXPECT_LE(made, static_cast<int>((rows->height() + 2 * cache) / rowHeight) + 2);
  EXPECT_LT(made, static_cast<int>(fixture.procedures.size()));
}

TEST_F(JournalPageTest, DraggingAHandlePreviewsAndStoresOneClampedWidth) {
  testing::JournalFixture fixture;
  fixture.build();
  auto* journal = open(QStringLiteral("/procedures"));
  ASSERT_NE(journal, nullptr);
  auto* columns = qobject_cast<JournalColumnsController*>(
      navigator().outletObject(QStringLiteral("journalColumns")));
  ASSERT_NE(columns, nullptr);
  auto* handle = findNamed(root(), "resize-date");
  ASSERT_NE(handle, nullptr);
  const QPoint start =
      handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
  QTest::mousePress(&view_, Qt::LeftButton, {}, start);
  EXPECT_TRUE(handle->property("dragging").toBool()) << start.x() << "," << start.y();
  for (int step = 1; step <= 10; ++step) {
    QTest::mouseMove(&view_, start + QPoint(step * 70, 0));
  }
  // Nothing is stored during the drag.
  EXPECT_EQ(columns->storedWidth(QStringLiteral("date")), -1);
  QTest::mouseRelease(&view_, Qt::LeftButton, {}, start + QPoint(700, 0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return columns->storedWidth("date") == 600; }, 5000));
  const auto stored = bridge::journalColumnsPreference();
  ASSERT_TRUE(stored && stored->has_value());
  EXPECT_TRUE((*stored)->contains(QStringLiteral("\"date\":600")));

  // A double-click gives the automatic width back.
  QTest::qWait(300);
  handle = findNamed(root(), "resize-date");
  const QPoint again =
      handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
  QTest::mouseDClick(&view_, Qt::LeftButton, {}, again);
  ASSERT_TRUE(QTest::qWaitFor([&] { return columns->storedWidth("date") == -1; }, 5000));
}

TEST_F(JournalPageTest, ANewProcedureOpensBesideTheListAndClosingStoresItsInput) {
  testing::JournalFixture fixture;
  fixture.build();
  resize(1460);  // the page itself about 1,200 wide beside the sidebar
  auto* journal = open(QStringLiteral("/procedures"));
  ASSERT_NE(journal, nullptr);
  QTest::keyClick(&view_, Qt::Key_N, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return journal->editor() != nullptr; }, 10000));
  EXPECT_TRUE(journal->editorIsNew());
  QTest::qWait(300);
  keep("journal-1200-editor.png");
  // Beside the list from 1,100: the toolbar, measured on what is left,
  // takes its icon form.
  auto* page = findNamed(root(), "journalView");
  ASSERT_NE(page, nullptr);
  EXPECT_GE(page->width(), 1100);
  EXPECT_FALSE(texts().contains(QStringLiteral("Modèles")));

  // An edit, then closing: the edit is stored before the editor goes.
  auto* editor = journal->editor()->object();
  ASSERT_TRUE(QMetaObject::invokeMethod(editor, "update", Q_ARG(int, 1),
                                        Q_ARG(QVariant, QStringLiteral("MARTIN"))));
  const QString id = journal->editor()->id();
  auto closed = journal->closeEditor();
  ASSERT_TRUE(await(closed));
  EXPECT_EQ(journal->editor(), nullptr);
  const auto stored = await(bridge::getProcedure(id));
  ASSERT_TRUE(stored && stored->has_value());
  EXPECT_EQ((*stored)->input().lastName(), QStringLiteral("MARTIN"));
}

}  // namespace
}  // namespace tavrel::client::journal

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication application(argc, argv);
  qml_register_types_OrvaneApp();
  return RUN_ALL_TESTS();
}
