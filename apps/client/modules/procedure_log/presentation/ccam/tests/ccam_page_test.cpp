// The CCAM page in the real interface, offscreen, on the real core with the
// shipped nomenclature: the route's act, the keys of the search field and
// the page, the layouts at 1300, 1000 and 700 wide and the simulation panel
// around its thresholds; and a sheet on the seeder's small nomenclature,
// priced in the stored profile's grid. Frames are kept in
// $TAVREL_SCREENSHOT_DIR; the simulation date is fixed for those compared
// with the reference frames.
#include <QClipboard>
#include <QDate>
#include <QStyleHints>
#include <algorithm>
#include <functional>

#include "client/foundation/bridge/client_calls.h"
#include "client/foundation/bridge/record_list.h"
#include "client/foundation/security/tests/vault_fixture.h"
#include "client/modules/procedure_log/presentation/billing/billing_profile_store.h"
#include "client/modules/procedure_log/presentation/ccam/ccam_page_model.h"
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_controller.h"
#include "client/modules/vault/tests/gate_fixture.h"
#include "client/testing/screen_check/screen_check.h"
#include "seeded_vault.h"

void qml_register_types_OrvaneApp();
Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)

namespace tavrel::client::procedure_log::ccam {
namespace {

// How long a core answer may take: the sanitized core, with several pages
// opening the shipped nomenclature at once, can take over a minute.
constexpr int kAnswerMs = 120000;

class CcamPageTest : public vault::testing::GateTest {
 protected:
  void openCcam(int width, const QString& query = {}) {
    view_.resize(width, 860);
    std::optional<tavrel::testing::SeededVault> seeded;
    if (seeded_) {
      seeded = tavrel::testing::seedReference(data_.path());
      ASSERT_TRUE(seeded) << "the seeder failed";
    }
    start();
    if (seeded) {
      const auto unlocked = security::testing::wait(
          bridge::unlock(seeded->pin, bridge::makeBytes(seeded->deviceSecret)));
      ASSERT_TRUE(unlocked) << bridge::describe(unlocked.error()).toStdString();
    } else {
      auto created = security::testing::wait(vault()->create(QStringLiteral("123456")));
      ASSERT_TRUE(created);
    }
    ASSERT_TRUE(session()->refresh());
    ASSERT_TRUE(navigator().go(QStringLiteral("/procedures/ccam") + query));
    ASSERT_TRUE(QTest::qWaitFor([this] { return model() != nullptr; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return model()->listState() == "list"; }, kAnswerMs));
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
        kAnswerMs));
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
    ASSERT_TRUE(QTest::qWaitFor([this] { return model()->listState() == "list"; }, kAnswerMs));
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
  // The shown items named `name`, in item order.
  QList<QQuickItem*> items(const QString& name) {
    QList<QQuickItem*> found;
    walk(view_.contentItem(), [&](QQuickItem* at) {
      if (at->objectName() == name && shown(at)) found << at;
    });
    return found;
  }
  // The texts of the shown text items under `from`, in item order.
  QStringList textsUnder(QQuickItem* from) {
    QStringList out;
    walk(from, [&](QQuickItem* at) {
      if (shown(at) && QByteArray(at->metaObject()->className()) == "QQuickText")
        out << at->property("text").toString();
    });
    return out;
  }
  bool saveProfile(const bridge::BillingProfile& profile) {
    auto* profiles = qobject_cast<billing::BillingProfileStore*>(model()->profilesObject());
    if (profiles == nullptr) return false;
    return static_cast<bool>(security::testing::wait(profiles->save(profile)));
  }
  QString sheetCode() {
    QQuickItem* code = item("sheetCode");
    return code ? code->property("text").toString() : QString();
  }

  // Whether the page opens on the seeder's vault and nomenclature.
  bool seeded_ = false;
};

// The page on the seeder's vault, whose sealed nomenclature replaces the
// shipped one.
class CcamFixturePageTest : public CcamPageTest {
 protected:
  CcamFixturePageTest() { seeded_ = true; }
};

TEST_F(CcamPageTest, TheRoutesActAndTheKeysAtTheDockedWidth) {
  openCcam(1300, QStringLiteral("?act=ndca002"));
  ASSERT_TRUE(
      QTest::qWaitFor([this] { return sheetCode() == QStringLiteral("NDCA002"); }, kAnswerMs));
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
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheetCode() == first; }, kAnswerMs));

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

TEST_F(CcamPageTest, NarrowTheSheetCoversTheListUntilEscapeFrames) {
  openCcam(700);
  search(QStringLiteral("NFFC004"));
  key(Qt::Key_Down);
  EXPECT_EQ(item("actSheet"), nullptr);
  key(Qt::Key_Return);
  ASSERT_TRUE(
      QTest::qWaitFor([this] { return sheetCode() == QStringLiteral("NFFC004"); }, kAnswerMs));
  EXPECT_NE(item("actSheet"), nullptr);
  fixDate();
  ASSERT_TRUE(
      QTest::qWaitFor([this] { return sheetCode() == QStringLiteral("NFFC004"); }, kAnswerMs));
  settle();
  EXPECT_TRUE(screen_check::windowMatchesReference(&view_, QStringLiteral("ccam-sheet-700")));
  key(Qt::Key_Escape);
  EXPECT_EQ(item("actSheet"), nullptr);
  EXPECT_NE(item("actList"), nullptr);
}

// A list scrolled down shows another answer from its top; inside a chapter
// the star under the breadcrumb follows the chapter's favourite.
TEST_F(CcamPageTest, AnotherAnswerStartsAtTheTopAndTheChaptersStarFollowsItsFavourite) {
  openCcam(1000);
  search(QStringLiteral("D"));
  ASSERT_EQ(model()->rows()->rowCount(), 50);
  QQuickItem* list = item("actListView");
  ASSERT_NE(list, nullptr);
  QMetaObject::invokeMethod(list, "positionViewAtEnd");
  settle();
  ASSERT_FALSE(list->property("atYBeginning").toBool());
  typeAny(QStringLiteral("E"));
  ASSERT_TRUE(QTest::qWaitFor(
      [this] { return model()->query() == QStringLiteral("DE") && !model()->caption().isEmpty(); },
      kAnswerMs));
  settle();
  ASSERT_EQ(model()->rows()->rowCount(), 50);
  EXPECT_TRUE(list->property("atYBeginning").toBool());

  const QVariantList chapters = model()->chapterRows();
  ASSERT_TRUE(chapters.isEmpty()) << "searching lists no chapter";
  key(Qt::Key_A, Qt::ControlModifier);
  key(Qt::Key_Backspace);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !model()->chapterRows().isEmpty(); }, kAnswerMs));
  const int id = model()->chapterRows()[0].toMap().value(QStringLiteral("id")).toInt();
  model()->openChapter(id);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return model()->currentChapter().value(QStringLiteral("id")).toInt() == id; },
      kAnswerMs));
  settle();
  QQuickItem* star = nullptr;
  walk(item("breadcrumb"), [&](QQuickItem* at) {
    if (at->objectName() == QStringLiteral("favoriteToggle") && shown(at)) star = at;
  });
  ASSERT_NE(star, nullptr);
  EXPECT_FALSE(star->property("favorite").toBool());
  model()->toggleFavorite(id);
  EXPECT_TRUE(QTest::qWaitFor([&] { return star->property("favorite").toBool(); }, kAnswerMs));
  model()->toggleFavorite(id);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !star->property("favorite").toBool(); }, kAnswerMs));
}

// The simulation panel at the widths around its thresholds, on the real
// page: docked beside the explorer behind a rule from 1280 and opened by
// nothing; below, over the explorer's right side while opened by its
// button, 440 wide from 760 on and across the whole page below, the
// explorer keeping the whole width under it. Each state's frame is kept.
TEST_F(CcamPageTest, TheSimulationBesideOrOverThePageByWidthFrames) {
  openCcam(1440);
  QQuickItem* page = item("ccamView");
  ASSERT_NE(page, nullptr);
  const int navigation = view_.width() - static_cast<int>(page->width());
  QQuickItem* layout = item("ccamSidePanel");
  ASSERT_NE(layout, nullptr);
  struct Case {
    int width;
    const char* mode;
    qreal panelX;
    qreal panelWidth;
  };
  for (const Case& c :
       {Case{1440, "beside", 1000, 440}, Case{1280, "beside", 840, 440},
        Case{1279, "over", 839, 440}, Case{760, "over", 320, 440}, Case{759, "over", 0, 759}}) {
    SCOPED_TRACE(c.width);
    view_.resize(c.width + navigation, 860);
    ASSERT_TRUE(QTest::qWaitFor([&] { return qRound(layout->width()) == c.width; }, 5000));
    const bool docked = QLatin1String(c.mode) == QLatin1String("beside");
    EXPECT_EQ(item("simulationButton") == nullptr, docked) << "the button only when not docked";
    if (!docked) {
      EXPECT_EQ(item("simulationSlot"), nullptr) << "closed until asked for";
      click("simulationButton");
      ASSERT_TRUE(QTest::qWaitFor([&] { return item("simulationSlot") != nullptr; }, 5000));
    }
    EXPECT_EQ(layout->property("mode").toString(), QLatin1String(c.mode));
    QQuickItem* slot = item("sidePanelSlot", layout);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->x(), c.panelX);
    EXPECT_EQ(slot->width(), c.panelWidth);
    ASSERT_NE(item("simulationPanel"), nullptr);
    EXPECT_EQ(item("simulationPanel")->width(), c.panelWidth);
    const qreal content = layout->property("contentWidth").toReal();
    if (docked) {
      EXPECT_LT(content, c.panelX) << "the explorer stops before the panel";
      EXPECT_NE(item("sidePanelRule", layout), nullptr);
    } else {
      EXPECT_EQ(content, c.width) << "the explorer keeps the whole page under the panel";
    }
    keep(QStringLiteral("ccam-simulation-at-%1.png").arg(c.width).toLatin1().constData());
    if (!docked) {
      key(Qt::Key_Escape);
      EXPECT_EQ(item("simulationSlot"), nullptr) << "Escape takes the overlay away";
    }
  }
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return model()->isFavorite(id); }, kAnswerMs));
  }
  ASSERT_TRUE(QTest::qWaitFor([this] { return model()->favoriteRows().size() == 2; }, kAnswerMs));
  settle(600);
  EXPECT_TRUE(
      screen_check::windowMatchesReference(&view_, QStringLiteral("ccam-root-favorites-1300")));

  // NFFC004's sheet for a sector-1 surgeon, every disclosure open.
  ASSERT_TRUE(saveProfile(bridge::BillingProfile(bridge::Specialty::surgeryObstetrics,
                                                 bridge::ConventionSector::one,
                                                 bridge::PracticeOption::none)));
  model()->openAct(QStringLiteral("NFFC004"));
  ASSERT_TRUE(
      QTest::qWaitFor([this] { return sheetCode() == QStringLiteral("NFFC004"); }, kAnswerMs));
  ASSERT_TRUE(QTest::qWaitFor(
      [this] {
        QQuickItem* tariffs = item("actTariffs");
        return model()->sheetState() == "sheet" && tariffs &&
               tariffs->property("subtitle").toString().startsWith(QStringLiteral("Grille "));
      },
      kAnswerMs));
  settle();
  QQuickItem* sheet = item("actSheet");
  ASSERT_NE(sheet, nullptr);
  openDisclosures(sheet);
  settle(600);
  EXPECT_TRUE(
      screen_check::windowMatchesReference(&view_, QStringLiteral("ccam-sheet-nffc004-1300")));

  // The profile's grid (3) prices it: its price at the right of the phase
  // line, its label as the card's subtitle, its row highlighted among the
  // fourteen grids of each activity (1 and 4), each with its label; the
  // modifiers tell their effects.
  const QStringList tariffs = textsUnder(item("actTariffs"));
  EXPECT_TRUE(tariffs.contains(QStringLiteral("199,53\u00A0€")))
      << tariffs.join(u'|').toStdString();
  EXPECT_FALSE(tariffs.contains(
      QStringLiteral("Définissez votre profil de facturation pour afficher votre tarif.")));
  EXPECT_TRUE(model()->sheet().value(QStringLiteral("hasGrid")).toBool());
  const QString subtitle = item("actTariffs")->property("subtitle").toString();
  const auto highlighted = items(QStringLiteral("gridRowHighlighted"));
  ASSERT_EQ(highlighted.size(), 2);
  for (QQuickItem* row : highlighted)
    EXPECT_EQ(QStringLiteral("Grille ") + textsUnder(row).value(0), subtitle);
  EXPECT_EQ(items(QStringLiteral("gridRow")).size(), 26);
  EXPECT_FALSE(items(QStringLiteral("modifierEffect")).isEmpty());
  EXPECT_TRUE(showsText(QStringLiteral("Historique (3)")));

  // The end of the sheet: the modifiers with their long labels and effects.
  QQuickItem* body = item("actSheetBody");
  ASSERT_NE(body, nullptr);
  body->setProperty("contentY",
                    std::max(0.0, body->property("contentHeight").toReal() - body->height()));
  settle(600);
  EXPECT_TRUE(screen_check::windowMatchesReference(
      &view_, QStringLiteral("ccam-sheet-nffc004-modifiers-1300")));
  body->setProperty("contentY", 0.0);
  settle();
  // Copying puts the code on the clipboard.
  QGuiApplication::clipboard()->clear();
  click(item("sheetCode")->parentItem()->childItems().at(1));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("NFFC004"));
}

TEST_F(CcamPageTest, UnstarringAChapterOffersToUndoIt) {
  openCcam(1000);
  const QVariantList chapters = model()->chapterRows();
  ASSERT_FALSE(chapters.isEmpty());
  const int id = chapters[0].toMap().value(QStringLiteral("id")).toInt();
  model()->toggleFavorite(id);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model()->isFavorite(id); }, kAnswerMs));
  QString said, action;
  int actionId = 0;
  QObject::connect(model(), &CcamPageModel::message,
                   [&](const QString& text, const QString& label, int at) {
                     said = text;
                     action = label;
                     actionId = at;
                   });
  model()->toggleFavorite(id);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model()->isFavorite(id) && actionId > 0; }, kAnswerMs));
  EXPECT_EQ(said, QStringLiteral("Chapitre retiré des favoris"));
  EXPECT_EQ(action, QStringLiteral("Annuler"));
  model()->runMessageAction(actionId);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model()->isFavorite(id); }, kAnswerMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return model()->favoriteRows().size() == 1; }, kAnswerMs));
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
      kAnswerMs));
  settle(600);
  EXPECT_TRUE(
      screen_check::windowMatchesReference(&view_, QStringLiteral("ccam-search-menisc-1000")));
}

// The fixture's surgeons in sector one bill in grid 7; its act AAAA001 is
// 100 € there and carries four modifiers: ×1200, ×900, +15 € and one of no
// effect, in letter order D, K, N, U.
TEST_F(CcamFixturePageTest, TheSheetHighlightsTheProfilesGridAndTellsEachModifiersEffectFrames) {
  openCcam(1300);
  fixDate();
  ASSERT_TRUE(saveProfile(bridge::BillingProfile(bridge::Specialty::surgeryObstetrics,
                                                 bridge::ConventionSector::one,
                                                 bridge::PracticeOption::none)));
  model()->openAct(QStringLiteral("AAAA001"));
  ASSERT_TRUE(QTest::qWaitFor(
      [this] {
        QQuickItem* tariffs = item("actTariffs");
        return sheetCode() == QStringLiteral("AAAA001") && model()->sheetState() == "sheet" &&
               tariffs && tariffs->property("subtitle").toString() == QStringLiteral("Grille 7");
      },
      kAnswerMs));
  settle();
  QQuickItem* sheet = item("actSheet");
  ASSERT_NE(sheet, nullptr);
  openDisclosures(sheet);
  settle(600);

  const QString nbsp = QStringLiteral("\u00A0");
  // The price in the user's grid at the right of the phase line, no notice.
  const QStringList tariffs = textsUnder(item("actTariffs"));
  EXPECT_TRUE(tariffs.contains(QStringLiteral("100") + nbsp + u'€'))
      << tariffs.join(u'|').toStdString();
  EXPECT_FALSE(tariffs.contains(
      QStringLiteral("Définissez votre profil de facturation pour afficher votre tarif.")));
  const auto highlighted = items(QStringLiteral("gridRowHighlighted"));
  ASSERT_EQ(highlighted.size(), 1);
  EXPECT_EQ(textsUnder(highlighted[0]).value(0), QStringLiteral("7"));
  const auto plain = items(QStringLiteral("gridRow"));
  ASSERT_EQ(plain.size(), 1);
  EXPECT_EQ(textsUnder(plain[0]).value(0), QStringLiteral("8"));

  QStringList effects;
  for (QQuickItem* effect : items(QStringLiteral("modifierEffect")))
    effects << effect->property("text").toString();
  EXPECT_EQ(effects,
            (QStringList{
                QStringLiteral("\u221210") + nbsp + u'%', QStringLiteral("+20") + nbsp + u'%',
                QStringLiteral("Sans effet sur le tarif"), QStringLiteral("+15") + nbsp + u'€'}));
  EXPECT_TRUE(
      screen_check::windowMatchesReference(&view_, QStringLiteral("ccam-sheet-fixture-1300")));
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
