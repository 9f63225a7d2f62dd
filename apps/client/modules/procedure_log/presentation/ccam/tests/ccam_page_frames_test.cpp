// The CCAM page's frames in the real interface, offscreen, on the real core:
// the narrow sheet over the list, the simulation panel by width, the
// reference frames of the root, the search and the sheet, and a sheet on the
// seeder's small nomenclature. Only the optimised build compares frames.

#include "ccam_page_fixture.h"

namespace tavrel::client::procedure_log::ccam {
namespace {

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
        return model()->sheetState() == CcamPageModel::SheetState::sheet && tariffs &&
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
  EXPECT_TRUE(model()->sheet().hasGrid);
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
        return sheetCode() == QStringLiteral("AAAA001") &&
               model()->sheetState() == CcamPageModel::SheetState::sheet && tariffs &&
               tariffs->property("subtitle").toString() == QStringLiteral("Grille 7");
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
