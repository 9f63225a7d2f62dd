// The CCAM page in the real interface, offscreen, on the real core with the
// shipped nomenclature: the route's act, the keys of the search field and
// the page, and the layouts at 1300, 1000 and 700 wide. Frames are kept in
// $TAVREL_SCREENSHOT_DIR; the simulation date is fixed for those compared
// with the reference frames.
#include <QClipboard>
#include <QDate>
#include <QStyleHints>
#include <functional>

#include "gate_fixture.h"
#include "presentation/billing/billing_profile_store.h"
#include "presentation/ccam/ccam_page_model.h"
#include "presentation/ccam/simulator/simulation_controller.h"
#include "screen_check/screen_check.h"
#include "vault_fixture.h"

void qml_register_types_OrvaneApp();
Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)

namespace tavrel::client::procedure_log::ccam {
namespace {

// The simulation panel docked at the right is its own screen's, with its
// own reference frames: these frames leave it out.
const QStringList kOwnPanel{QStringLiteral("simulationSlot")};

class CcamPageTest : public vault::testing::GateTest {
 protected:
  void openCcam(int width, const QString& query = {}) {
    view_.resize(width, 860);
    start();
    auto created = security::testing::wait(vault()->create(QStringLiteral("123456")));
    ASSERT_TRUE(created);
    ASSERT_TRUE(session()->refresh());
    ASSERT_TRUE(navigator().go(QStringLiteral("/procedures/ccam") + query));
    ASSERT_TRUE(QTest::qWaitFor([this] { return model() != nullptr; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return model()->listState() == "list"; }, 30000));
    // The page, not the window, is `width` wide: the shell's navigation
    // takes the rest.
    QQuickItem* page = item("ccamView");
    ASSERT_NE(page, nullptr);
    view_.resize(width + (view_.width() - static_cast<int>(page->width())), 860);
    settle();
    ASSERT_EQ(static_cast<int>(page->width()), width);
  }
  CcamPageModel* model() {
    return qobject_cast<CcamPageModel*>(
        navigator().outletObject(QString::fromLatin1(kCcamPageObject)));
  }
  void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&view_, k, modifiers);
    settle(100);
  }
  // Types into the search field and waits for the answer.
  void search(const QString& text) {
    key(Qt::Key_F, Qt::ControlModifier);
    typeText(text);
    ASSERT_TRUE(QTest::qWaitFor(
        [this, text] { return model()->query() == text && model()->caption() != QString(); },
        30000));
    settle();
  }
  // Types any text, accented letters included, key by key.
  void typeAny(const QString& text) {
    for (QChar c : text) {
      QTest::sendKeyEvent(QTest::Click, &view_, Qt::Key(c.toUpper().unicode()), QString(c),
                          Qt::NoModifier);
    }
  }
  // The date the frames compared with the references are drawn on.
  void fixDate() {
    model()->setDate(QDate(2026, 3, 1));
    ASSERT_TRUE(QTest::qWaitFor([this] { return model()->listState() == "list"; }, 30000));
    settle();
  }
  // Opens every disclosure under `from`, the closed ones made by opening
  // others included.
  void openDisclosures(QQuickItem* from) {
    for (int round = 0; round < 4; ++round) {
      bool opened = false;
      walk(from, [&](QQuickItem* at) {
        if (at->metaObject()->indexOfProperty("initiallyOpen") >= 0 &&
            !at->property("open").toBool()) {
          at->setProperty("open", true);
          opened = true;
        }
      });
      settle();
      if (!opened) return;
    }
  }
  static void walk(QQuickItem* at, const std::function<void(QQuickItem*)>& visit) {
    visit(at);
    for (QQuickItem* child : at->childItems()) walk(child, visit);
  }
  QString sheetCode() {
    QQuickItem* code = item("sheetCode");
    return code ? code->property("text").toString() : QString();
  }
};

TEST_F(CcamPageTest, TheRoutesActAndTheKeysAtTheDockedWidth) {
  openCcam(1300, QStringLiteral("?act=ndca002"));
  ASSERT_TRUE(QTest::qWaitFor([this] { return sheetCode() == QStringLiteral("NDCA002"); }, 30000));
  EXPECT_EQ(item("simulationButton"), nullptr) << "docked: no button";
  EXPECT_NE(item("simulationSlot"), nullptr);
  keep("ccam-root-1300.png");

  search(QStringLiteral("NFFC"));
  EXPECT_EQ(model()->selectedIndex(), -1);
  key(Qt::Key_Down);
  EXPECT_EQ(model()->selectedIndex(), 0);
  key(Qt::Key_Up);
  EXPECT_EQ(model()->selectedIndex(), 0);
  const QString first = model()->selected();
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheetCode() == first; }, 30000));

  // Ctrl+Enter twice: in, then out; docked, nothing is said.
  int messages = 0;
  QObject::connect(model(), &CcamPageModel::message, [&] { ++messages; });
  key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(model()->simulationCount(), 1);
  key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(model()->simulationCount(), 0);
  EXPECT_EQ(messages, 0);

  // Copying puts the code on the clipboard.
  click(item("sheetCode")->parentItem()->childItems().at(1));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), first);
  keep("ccam-sheet-1300.png");
}

TEST_F(CcamPageTest, BelowTheDockedWidthTheButtonCountsAndEachAdditionOffersToShow) {
  openCcam(1000);
  search(QStringLiteral("NFFC"));
  QStringList texts;
  QObject::connect(
      model(), &CcamPageModel::message,
      [&](const QString& text, const QString& action, int) { texts << text + "|" + action; });
  key(Qt::Key_Down);
  key(Qt::Key_Return, Qt::ControlModifier);
  key(Qt::Key_Down);
  key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(model()->simulationCount(), 2);
  QQuickItem* button = item("simulationButton");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->property("label").toString(), QStringLiteral("Simulation · 2"));
  ASSERT_EQ(texts.size(), 2);
  EXPECT_TRUE(texts[0].endsWith(QStringLiteral(" ajouté à la simulation|Afficher")));
  EXPECT_EQ(item("simulationSlot"), nullptr);
  click(button);
  EXPECT_NE(item("simulationSlot"), nullptr);
  keep("ccam-search-1000.png");
  key(Qt::Key_Escape);
  EXPECT_EQ(item("simulationSlot"), nullptr);
}

TEST_F(CcamPageTest, NarrowTheSheetCoversTheListUntilEscape) {
  openCcam(700);
  search(QStringLiteral("NFFC004"));
  key(Qt::Key_Down);
  EXPECT_EQ(item("actSheet"), nullptr);
  key(Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([this] { return sheetCode() == QStringLiteral("NFFC004"); }, 30000));
  EXPECT_NE(item("actSheet"), nullptr);
  fixDate();
  ASSERT_TRUE(QTest::qWaitFor([this] { return sheetCode() == QStringLiteral("NFFC004"); }, 30000));
  settle();
  EXPECT_TRUE(screen_check::windowMatchesReference(&view_, QStringLiteral("ccam-sheet-700")));
  key(Qt::Key_Escape);
  EXPECT_EQ(item("actSheet"), nullptr);
  EXPECT_NE(item("actList"), nullptr);
}

TEST_F(CcamPageTest, ThirtyActsAtMostWithItsText) {
  openCcam(1300);
  auto* simulation = qobject_cast<SimulationController*>(model()->simulationObject());
  ASSERT_NE(simulation, nullptr);
  for (int i = 0; i < 30; ++i)
    ASSERT_TRUE(simulation->add(QStringLiteral("ZZZZ%1").arg(i, 3, 10, QChar(u'0'))));
  QString said;
  QObject::connect(model(), &CcamPageModel::message,
                   [&](const QString& text, const QString&, int) { said = text; });
  model()->toggleAct(QStringLiteral("NFFC004"), true);
  EXPECT_EQ(said, QStringLiteral("Une simulation compte 30 actes au plus."));
  EXPECT_EQ(simulation->count(), 30);
}

TEST_F(CcamPageTest, ReferenceFramesOfTheRootTheSearchAndTheSheet) {
  // The root with two starred chapters, at the docked width.
  openCcam(1300);
  fixDate();
  const QVariantList chapters = model()->chapterRows();
  ASSERT_GE(chapters.size(), 4);
  for (int at : {1, 3}) {
    const int id = chapters[at].toMap().value(QStringLiteral("id")).toInt();
    model()->toggleFavorite(id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model()->isFavorite(id); }, 30000));
  }
  ASSERT_TRUE(QTest::qWaitFor([this] { return model()->favoriteRows().size() == 2; }, 30000));
  settle(600);
  EXPECT_TRUE(screen_check::windowMatchesReference(
      &view_, QStringLiteral("ccam-root-favorites-1300"), kOwnPanel));

  // NFFC004's sheet with a stored profile, every disclosure open.
  auto* profiles = qobject_cast<billing::BillingProfileStore*>(model()->profilesObject());
  ASSERT_NE(profiles, nullptr);
  const auto saved = security::testing::wait(profiles->save(
      bridge::BillingProfile(bridge::Specialty::surgeryObstetrics, bridge::ConventionSector::two,
                             bridge::PracticeOption::optam)));
  ASSERT_TRUE(saved);
  model()->openAct(QStringLiteral("NFFC004"));
  ASSERT_TRUE(QTest::qWaitFor([this] { return sheetCode() == QStringLiteral("NFFC004"); }, 30000));
  ASSERT_TRUE(QTest::qWaitFor([this] { return model()->sheetState() == "sheet"; }, 30000));
  settle();
  QQuickItem* sheet = item("actSheet");
  ASSERT_NE(sheet, nullptr);
  openDisclosures(sheet);
  settle(600);
  EXPECT_TRUE(screen_check::windowMatchesReference(
      &view_, QStringLiteral("ccam-sheet-nffc004-1300"), kOwnPanel));
}

TEST_F(CcamPageTest, ReferenceFrameOfASearchBelowTheDockedWidth) {
  openCcam(1000);
  fixDate();
  key(Qt::Key_F, Qt::ControlModifier);
  typeAny(QStringLiteral("ménisc"));
  ASSERT_TRUE(QTest::qWaitFor(
      [this] {
        return model()->query() == QStringLiteral("ménisc") && model()->caption() != QString();
      },
      30000));
  settle(600);
  EXPECT_TRUE(
      screen_check::windowMatchesReference(&view_, QStringLiteral("ccam-search-menisc-1000")));
}

}  // namespace
}  // namespace tavrel::client::procedure_log::ccam

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication application(argc, argv);
  // A steady caret, so that frames with a focused field compare.
  QGuiApplication::styleHints()->setCursorFlashTime(0);
  qml_register_types_OrvaneApp();
  return RUN_ALL_TESTS();
}
