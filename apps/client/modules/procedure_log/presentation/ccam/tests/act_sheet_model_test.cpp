// The act sheet's texts: the shipped NFFC004 read from the real core, and
// small records for what the shipped data does not show (phases, versions,
// modifier effects, a highlighted grid).
#include "client/modules/procedure_log/presentation/ccam/act_sheet_model.h"

#include <QCoreApplication>
#include <QJSValue>
#include <QMetaProperty>
#include <QQmlEngine>

#include "client/modules/procedure_log/presentation/ccam/tests/ccam_fixture.h"
#include "client/testing/gathered/test_main.h"

namespace tavrel::client::procedure_log::ccam::testing {
namespace {

// A row's property by name, as the sheet's QML reads it.
QVariant field(const QVariant& row, const char* key) {
  const QMetaObject* meta = row.metaType().metaObject();
  // An empty variant has no meta-object and an unknown key has index -1. Both end as an invalid
  // QVariant, which reads as empty text, zero, false or an empty list, so a wrong key shows in the
  // checks as an empty value and not as a crash.
  const int index = meta ? meta->indexOfProperty(key) : -1;
  return index < 0 ? QVariant() : meta->property(index).readOnGadget(row.constData());
}

QStringList texts(const QVariant& list, const char* key) {
  QStringList out;
  for (const auto& item : list.toList()) out << field(item, key).toString();
  return out;
}

using ActSheetCore = CoreTest;

// The fixture makes a fresh vault and saves no billing profile, so the details carry no grid of
// the user's. The date, 1 March 2026, fixes the version in force.
TEST_F(ActSheetCore, TheShippedSheetOfNffc004WithoutAProfile) {
  const auto details = await(referenceActDetails(QStringLiteral("NFFC004"), kSimulationDate));
  // Two levels to check before the double dereference: the call may fail, and a call that succeeds
  // may still hold no act for that code and date.
  ASSERT_TRUE(details && details->has_value());
  const auto sheet = actSheet(**details);
  EXPECT_EQ(sheet.code, QStringLiteral("NFFC004"));
  EXPECT_EQ(sheet.historyTitle, QStringLiteral("Historique (3)"));
  const auto versions = texts(QVariant(sheet.versions), "title");
  ASSERT_EQ(versions.size(), 3);
  EXPECT_EQ(versions.front(), QStringLiteral("Depuis le 01/01/2026"));

  EXPECT_FALSE(sheet.hasGrid);
  EXPECT_EQ(texts(QVariant(sheet.phases), "label"),
            (QStringList{QStringLiteral("Activité 1"), QStringLiteral("Activité 4 · Anesthésie")}));
  // Without a grid the amounts are empty; the text for an unpriced phase belongs to a user whose
  // grid is known, as in the made-up record further down.
  EXPECT_EQ(texts(QVariant(sheet.phases), "amount"), (QStringList{QString(), QString()}));

  // Every grid, none highlighted: activity 1 at two prices, anaesthesia at one.
  const auto groups = sheet.gridGroups;
  ASSERT_EQ(groups.size(), 2);
  const auto surgeon = field(groups[0], "rows").toList();
  const auto anaesthesia = field(groups[1], "rows").toList();
  EXPECT_EQ(surgeon.size(), 14);
  EXPECT_EQ(anaesthesia.size(), 14);
  // Amounts use a decimal comma and a no-break space (U+00A0) before the euro sign; an ordinary
  // space here would make the comparisons fail.
  const QString high = QStringLiteral("199,53\u00A0€"), low = QStringLiteral("185,95\u00A0€");
  for (const auto& row : surgeon) {
    const int grid = field(row, "grid").toInt();
    // This is not parity: 16 belongs to the set, 1 and 13 do not. A row for grid 3 expects 199,53
    // €, one for grid 4 would expect 185,95 €.
    const bool odd =
        grid == 3 || grid == 5 || grid == 7 || grid == 9 || grid == 11 || grid == 15 || grid == 16;
    EXPECT_EQ(field(row, "amount").toString(), odd ? high : low)
        << field(row, "label").toString().toStdString();
    EXPECT_FALSE(field(row, "highlighted").toBool());
  }
  for (const auto& row : anaesthesia)
    EXPECT_EQ(field(row, "amount").toString(), QStringLiteral("80,63\u00A0€"));

  // Two cards of complementary acts, each with GELE001; no incompatible acts.
  const auto related = sheet.related;
  EXPECT_EQ(
      texts(related, "title"),
      (QStringList{QStringLiteral("Gestes complémentaires autorisés · Activité 1"),
                   QStringLiteral("Gestes complémentaires autorisés · Activité 4 · Anesthésie")}));
  for (const auto& card : related)
    EXPECT_TRUE(texts(field(card, "acts"), "code").contains(QStringLiteral("GELE001")));
}

// modifierEffect() reads the coefficient in thousandths and the amount in cents, and joins the
// parts that change the price: 1125 is 1.125 times, so +12,5 %, and 1500 is +15 €. A coefficient
// of 1000 is neutral and drops out once there is an amount to show. With neither value the text is
// empty, unlike a known neutral effect.
TEST(ActSheet, ModifierEffectsAndActivityLabels) {
  struct Case {
    std::optional<quint32> coefficient;
    std::optional<qint64> amount;
    QString expected;
  };
  const std::vector<Case> cases{
      {1000, std::nullopt, QStringLiteral("Sans effet sur le tarif")},
      {1000, 0, QStringLiteral("Sans effet sur le tarif")},
      {1200, std::nullopt, QStringLiteral("+20\u00A0%")},
      {900, std::nullopt, QStringLiteral("\u221210\u00A0%")},
      {1000, 1500, QStringLiteral("+15\u00A0€")},
      {1125, 1500, QStringLiteral("+12,5\u00A0% +15\u00A0€")},
      {std::nullopt, std::nullopt, QString()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(modifierEffect(c.coefficient, c.amount), c.expected) << c.expected.toStdString();
  EXPECT_EQ(activityLabel(1), QStringLiteral("Activité 1"));
  EXPECT_EQ(activityLabel(5), QStringLiteral("Activité 5 · Circulation extracorporelle"));
}

// The last argument is the limit of the search. 49 results stay below it and get a plain count; 50
// reach it, so there may be more and the caption asks for a narrower search.
TEST(ActSheet, ResultCaptions) {
  EXPECT_EQ(resultCaption(0, true, 50), QString());
  EXPECT_EQ(resultCaption(1, false, 50), QStringLiteral("1 résultat"));
  EXPECT_EQ(resultCaption(49, true, 50), QStringLiteral("49 résultats"));
  EXPECT_EQ(resultCaption(50, false, 50),
            QStringLiteral("50 premiers résultats\u202F: précisez la recherche."));
}

TEST(ActSheet, PhasesVersionsAndTheUsersGrid) {
  const TariffGrid grid3(3, QStringLiteral("Grille 3"));
  const TariffGrid grid4(4, QStringLiteral("Grille 4"));
  // Both phases share these two tariffs, in cents: 100 € in grid 3 and 90 € in grid 4. The details
  // below name grid 3 as the user's.
  const auto tariffs = makeList<GridTariff>({{grid3, 10000}, {grid4, 9000}});
  // Phase 1 has no price of its own although its tariffs include grid 3. It is expected to read as
  // unpriced, so the amount comes from the phase's price and not from a search of its tariffs.
  const auto phases = makeList<ReferencePhase>({{0, std::nullopt, std::nullopt, 10000, tariffs},
                                                {1, 18, std::nullopt, std::nullopt, tariffs}});
  const auto activities = makeList<ReferenceActivity>(
      {{1, phases,
        makeList<ReferenceModifier>(
            {{QStringLiteral("J"), QStringLiteral("J"), 1200, std::nullopt}}),
        makeList<ReferenceActSummary>({})}});
  // The two labels are the same text, and the sheet then leaves its short label empty. The
  // versions are given oldest first and come out newest first.
  const ReferenceActDetails details(
      QStringLiteral("AAAA001"), QStringLiteral("Acte A"), QStringLiteral("Acte A"),
      ActKind::isolated, makeList<ReferenceChapter>({}), CalendarDate(2025, 1, 1), std::nullopt,
      Sex::female, Reimbursement::conditional, true, grid3, activities,
      makeList<ReferenceActSummary>({{QStringLiteral("BBBB001"), QStringLiteral("B")}}),
      makeList<CompanionAct>({}),
      makeList<ReferenceActVersion>(
          {{CalendarDate(2025, 1, 1), CalendarDate(2025, 12, 31), QStringLiteral("Ancien"), 9000},
           {CalendarDate(2026, 1, 1), std::nullopt, QStringLiteral("Acte A"), 10000}}));
  const auto sheet = actSheet(details);
  EXPECT_EQ(sheet.shortLabel, QString());
  EXPECT_EQ(texts(QVariant(sheet.phases), "label"),
            (QStringList{QStringLiteral("Activité 1 · Phase 0"),
                         QStringLiteral("Activité 1 · Phase 1")}));
  EXPECT_EQ(texts(QVariant(sheet.phases), "ages"),
            (QStringList{QString(), QStringLiteral("À partir de 18 ans")}));
  EXPECT_EQ(
      texts(QVariant(sheet.phases), "amount"),
      (QStringList{QStringLiteral("100\u00A0€"), QStringLiteral("Non tarifé dans votre grille")}));
  const auto rows = field(sheet.gridGroups[0], "rows").toList();
  EXPECT_TRUE(field(rows[0], "highlighted").toBool());
  EXPECT_FALSE(field(rows[1], "highlighted").toBool());
  EXPECT_EQ(texts(QVariant(sheet.versions), "title"),
            (QStringList{QStringLiteral("Depuis le 01/01/2026"),
                         QStringLiteral("Du 01/01/2025 au 31/12/2025")}));
  // A version shows its label where it differs from the act's current one: "Ancien" is kept, while
  // "Acte A" would repeat it and is left empty.
  EXPECT_EQ(texts(QVariant(sheet.versions), "label"),
            (QStringList{QString(), QStringLiteral("Ancien")}));
  EXPECT_EQ(
      texts(QVariant(sheet.badges), "text"),
      (QStringList{QStringLiteral("Acte isolé"), QStringLiteral("Remboursement sous conditions"),
                   QStringLiteral("Entente préalable"), QStringLiteral("Réservé aux patientes")}));
  const auto modifiers = sheet.modifierGroups;
  ASSERT_EQ(modifiers.size(), 1);
  EXPECT_EQ(field(modifiers[0], "heading").toString(), QString());
  EXPECT_EQ(texts(QVariant(sheet.related), "title"),
            QStringList{QStringLiteral("Actes incompatibles")});
  // The related-acts filter: separate terms, accents and case ignored.
  const QVariantList acts{QVariant::fromValue(RelatedAct{"NDCA002", "Ostéotomie"}),
                          QVariant::fromValue(RelatedAct{"NFFC004", "Méniscectomie"})};
  // The two spaces separate two terms, "ndca" and "002"; taken as one string the query would match
  // nothing.
  EXPECT_EQ(texts(filteredRelatedActs(acts, QStringLiteral("ndca  002")), "code"),
            QStringList{"NDCA002"});
  EXPECT_EQ(texts(filteredRelatedActs(acts, QStringLiteral("MENISC")), "code"),
            QStringList{"NFFC004"});
}

// The related-acts dialog hands a card's acts, as QML read them off the
// sheet, back to the filter: the acts must come back as acts.
TEST(ActSheet, TheRelatedActsReadInQmlFilterBackInCpp) {
  ActSheet sheet;
  sheet.related << QVariant::fromValue(RelatedActsCard{
      QStringLiteral("Actes incompatibles"),
      {QVariant::fromValue(RelatedAct{QStringLiteral("NDCA002"), QStringLiteral("Ostéotomie")}),
       QVariant::fromValue(
           RelatedAct{QStringLiteral("NFFC004"), QStringLiteral("Méniscectomie")})}});
  QQmlEngine engine;
  engine.globalObject().setProperty(QStringLiteral("sheet"), engine.toScriptValue(sheet));
  // slice(0) copies the list into a JavaScript array, so C++ gets back an array of wrapped acts
  // and not the list it handed over.
  const QJSValue acts = engine.evaluate(QStringLiteral("sheet.related[0].acts.slice(0)"));
  ASSERT_FALSE(acts.isError()) << acts.toString().toStdString();
  EXPECT_EQ(engine.evaluate(QStringLiteral("sheet.related[0].acts[1].label")).toString(),
            QStringLiteral("Méniscectomie"));
  // The elements have to arrive as RelatedAct values again: texts() finds the code of a filtered
  // act through its meta-object, which a plain map lacks.
  const auto filtered =
      filteredRelatedActs(engine.fromScriptValue<QVariantList>(acts), QStringLiteral("menisc"));
  EXPECT_EQ(texts(filtered, "code"), QStringList{QStringLiteral("NFFC004")});
}

}  // namespace
}  // namespace tavrel::client::procedure_log::ccam::testing

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The application has to exist while the tests run: await() turns its event loop to receive the
  // core's answers.
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
