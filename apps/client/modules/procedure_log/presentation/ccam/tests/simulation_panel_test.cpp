// The simulation panel driven through its model over the real core: the
// calculation and the verdict of real quotes of a small sealed nomenclature
// (see the seeder), what the shipped nomenclature's quotes show,
// the profile section, the panel's edge cases, and a procedure created from
// the simulation and opened by the journal.
#include <QCoreApplication>
#include <QSignalSpy>

#include "client/modules/procedure_log/presentation/billing/billing_profile_editor.h"
#include "client/modules/procedure_log/presentation/ccam/tests/simulation_panel_fixture.h"
#include "client/modules/procedure_log/presentation/editor/procedure_editor_controller.h"
#include "client/modules/procedure_log/presentation/journal/journal_controller.h"
#include "client/modules/procedure_log/presentation/journal/procedure_editor_handle.h"
#include "client/testing/gathered/test_main.h"
#include "client/testing/signals/notified_properties.h"

namespace tavrel::client::procedure_log::ccam::testing {
namespace {

// One act's calculation as the core priced it, step by step.
struct BreakdownCase {
  // Printed with any failure inside the loop, since all the cases share one test body.
  const char* name;
  QStringList codes;
  QString modifiers;  // given to the first act
  QString shown;      // the act whose calculation is read
  // Written as Panel::steps gives them, ending with the "=amount" entry; empty for a line that has
  // no calculation.
  QStringList steps;
};

TEST_F(FixturePanel, TheCalculationFollowsTheCoresLine) {
  const QString euro = kNbsp + QStringLiteral("€");
  const QString percent = kNbsp + QStringLiteral("%");
  // The base step has no detail, hence the two bars in a row.
  const QString base = QStringLiteral("Tarif de base||100") + euro;
  // The first four cases start from the same 100 €: K adds 20 % and gives 120, D takes 10 % off
  // and gives 90, U adds 15 € and gives 115, N leaves 100. The second act of a pair has a base of
  // 60 €, of which 50 % is 30 €.
  const std::vector<BreakdownCase> cases = {
      {"K raises by 20 %",
       {QStringLiteral("AAAA001")},
       QStringLiteral("K"),
       QStringLiteral("AAAA001"),
       {base, QStringLiteral("Modificateur K|Majoration K|+20") + percent,
        QStringLiteral("=120") + euro}},
      {"D lowers by 10 %",
       {QStringLiteral("AAAA001")},
       QStringLiteral("D"),
       QStringLiteral("AAAA001"),
       {base, QStringLiteral("Modificateur D|Minoration D|\u221210") + percent,
        QStringLiteral("=90") + euro}},
      {"U at 1000 adds only its amount",
       {QStringLiteral("AAAA001")},
       QStringLiteral("U"),
       QStringLiteral("AAAA001"),
       {base, QStringLiteral("Modificateur U|Urgence|+15") + euro, QStringLiteral("=115") + euro}},
      {"a neutral modifier has an empty value",
       {QStringLiteral("AAAA001")},
       QStringLiteral("N"),
       QStringLiteral("AAAA001"),
       {base, QStringLiteral("Modificateur N|Neutre|"), QStringLiteral("=100") + euro}},
      {"the second act is billed at half",
       {QStringLiteral("AAAA001"), QStringLiteral("AAAA002")},
       QString(),
       QStringLiteral("AAAA002"),
       {QStringLiteral("Tarif de base||60") + euro,
        QStringLiteral("Association, code 2||× 50") + percent, QStringLiteral("=30") + euro}},
      {"a complementary act at full rate still shows its rate",
       {QStringLiteral("ZZZZ001")},
       QString(),
       QStringLiteral("ZZZZ001"),
       {QStringLiteral("Tarif de base||20") + euro,
        QStringLiteral("Taux des gestes complémentaires||× 100") + percent,
        QStringLiteral("=20") + euro}},
      {"a line without base tariff shows no section",
       {QStringLiteral("NOTA001")},
       QString(),
       QStringLiteral("NOTA001"),
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one simulation, so the acts of the previous case have to go first.
    p_.simulation->clear();
    p_.addAll(c.codes);
    if (!c.modifiers.isEmpty()) {
      // The acts were just added without modifiers, so a toggle turns each letter on. Index 0 is
      // the first act added, whatever its place in the panel.
      for (const QChar letter : c.modifiers) p_.simulation->toggleModifier(0, letter);
      // The quote awaited by addAll was made without the modifiers, so a second wait is needed
      // before the line is read.
      p_.settleQuotes();
    }
    // Found by code because the panel sorts its lines in billing order, which need not be the
    // order of adding.
    const auto line = p_.lineOf(c.shown);
    EXPECT_EQ(Panel::steps(line.breakdown), c.steps);
  }
}

TEST_F(FixturePanel, TheComplementaryActCarriesItsBadge) {
  // An ordinary act stands beside the complementary one, to show that the badge belongs to one
  // line and not to the whole simulation.
  p_.addAll({QStringLiteral("AAAA001"), QStringLiteral("ZZZZ001")});
  EXPECT_EQ(p_.lineOf(QStringLiteral("ZZZZ001")).badge, QStringLiteral("Complément"));
  EXPECT_EQ(p_.lineOf(QStringLiteral("AAAA001")).badge, QString());
}

struct VerdictCase {
  const char* name;
  QStringList codes;
  QString tone;
  QString title;
  // Filled when a rule is broken; a billable verdict and one with mere points to check leave it
  // empty.
  QString explanation;
};

TEST_F(FixturePanel, TheVerdictCountsTheBrokenRulesAndThePointsToCheck) {
  // Broken rules are counted by incompatible pair: INCA001 with INCB001 makes 1, and adding
  // INCC001 makes 2, which also turns the sentence plural. Warnings are counted in the title
  // instead, one for each of the XXXX acts.
  const std::vector<VerdictCase> cases = {
      {"billable",
       {QStringLiteral("AAAA001")},
       QStringLiteral("success"),
       QStringLiteral("Ces actes peuvent être facturés ensemble"),
       QString()},
      {"one incompatible pair",
       {QStringLiteral("INCA001"), QStringLiteral("INCB001")},
       QStringLiteral("danger"),
       QStringLiteral("Facturation impossible en l\u2019état"),
       QStringLiteral("1 règle de la CCAM n\u2019est pas respectée.")},
      {"two incompatible pairs",
       {QStringLiteral("INCA001"), QStringLiteral("INCB001"), QStringLiteral("INCC001")},
       QStringLiteral("danger"),
       QStringLiteral("Facturation impossible en l\u2019état"),
       QStringLiteral("2 règles de la CCAM ne sont pas respectées.")},
      {"one warning",
       {QStringLiteral("XXXX001")},
       QStringLiteral("warning"),
       QStringLiteral("1 point à vérifier"),
       QString()},
      {"three warnings",
       {QStringLiteral("XXXX001"), QStringLiteral("XXXX002"), QStringLiteral("XXXX003")},
       QStringLiteral("warning"),
       QStringLiteral("3 points à vérifier"),
       QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    p_.simulation->clear();
    // Waits for the quotes, because a verdict read sooner would be empty or belong to a shorter
    // list.
    p_.addAll(c.codes);
    const auto verdict = p_.panel->verdict();
    EXPECT_EQ(verdict.value(QStringLiteral("tone")), c.tone);
    EXPECT_EQ(verdict.value(QStringLiteral("title")), c.title);
    EXPECT_EQ(verdict.value(QStringLiteral("explanation")), c.explanation);
  }
}

TEST_F(FixturePanel, AChildAgainstAnAdultsOnlyActIsNotBillableUntilTheDateGoes) {
  // Without a birth date the age rule has nothing to check, so the act is billable.
  p_.addAll({QStringLiteral("AGES001")});
  EXPECT_EQ(p_.panel->verdict().value(QStringLiteral("tone")), QStringLiteral("success"));
  p_.panel->setBirthDate(QDate(2016, 1, 15));  // 10 on 01/03/2026
  p_.settleQuotes();
  EXPECT_EQ(p_.panel->verdict().value(QStringLiteral("title")),
            QStringLiteral("Facturation impossible en l\u2019état"));
  EXPECT_EQ(p_.panel->birthDate(), QDate(2016, 1, 15));
  // An invalid variant clears the birth date, and the verdict goes back to what it was at the
  // start.
  p_.panel->setBirthDate(QVariant());
  p_.settleQuotes();
  EXPECT_EQ(p_.panel->verdict().value(QStringLiteral("title")),
            QStringLiteral("Ces actes peuvent être facturés ensemble"));
}

// An amount the core could not compute is no 0 €: a quote whose lines
// are all unpriced totals "—".
TEST_F(FixturePanel, SimulationTotalUnpriced) {
  p_.addAll({QStringLiteral("NOTA001")});
  // The summary is there although nothing is priced, so its presence says that a quote arrived,
  // not that there is an amount.
  ASSERT_TRUE(p_.panel->hasSummary());
  EXPECT_FALSE(p_.panel->total().isValid());
  // NOTA001 stays in the simulation: the total is the 40 € of AAAA003, and the unpriced line
  // beside it does not make the total absent.
  p_.addAll({QStringLiteral("AAAA003")});
  EXPECT_EQ(p_.panel->total(), QStringLiteral("40") + kNbsp + QStringLiteral("€"));
  EXPECT_EQ(p_.panel->totalGrid(), QStringLiteral("Grille 7"));
}

// A sector-1 surgeon's shipped grid prices real acts: NFFC004 alone, then
// HMFC004 with HHFA016 at half rate (association code 2), each line with
// its label and amount and the total in the grid.
TEST_F(ShippedPanel, ShippedActsArePricedInTheProfilesGrid) {
  // The profile must be stored before any act is added, since a quote without one has no total.
  make(true);
  const QString euro = kNbsp + QStringLiteral("€");
  ASSERT_TRUE(p_.simulation->add(QStringLiteral("NFFC004"), QStringLiteral("Ménisque")));
  p_.settleQuotes();
  ASSERT_EQ(p_.panel->lines().size(), 1);
  EXPECT_TRUE(Panel::viewOf(p_.panel->lines()[0].value<SimulationLineRow>()).priced());
  EXPECT_EQ(Panel::viewOf(p_.panel->lines()[0].value<SimulationLineRow>()).amount(),
            QStringLiteral("199,53") + euro);
  EXPECT_EQ(p_.panel->total(), QStringLiteral("199,53") + euro);
  const QString grid = p_.panel->totalGrid();
  // Just the beginning is fixed here. The full text is then reused to check that the caption names
  // the same grid as the total.
  EXPECT_TRUE(grid.startsWith(QStringLiteral("Grille "))) << grid.toStdString();
  EXPECT_EQ(p_.panel->profileCaption(), grid + QStringLiteral(" · Tarifs au 01/03/2026"));

  // Starts again with no act, so the amount of the first part does not enter the second total.
  p_.simulation->clear();
  ASSERT_TRUE(p_.simulation->add(QStringLiteral("HMFC004"), QStringLiteral("Cholécystectomie")));
  ASSERT_TRUE(p_.simulation->add(QStringLiteral("HHFA016"), QStringLiteral("Appendicectomie")));
  p_.settleQuotes();
  ASSERT_EQ(p_.panel->lines().size(), 2);
  QStringList amounts;
  for (const auto& row : p_.panel->lines()) {
    const auto view = Panel::viewOf(row.value<SimulationLineRow>());
    EXPECT_FALSE(view.label().isEmpty());
    EXPECT_TRUE(view.priced());
    amounts << view.amount();
  }
  // The amounts are in the panel's order, and the second already has the half rate applied. The
  // total below is their sum: 300,03 + 97,92 = 397,95.
  EXPECT_EQ(amounts,
            (QStringList{QStringLiteral("300,03") + euro, QStringLiteral("97,92") + euro}));
  EXPECT_EQ(p_.panel->total(), QStringLiteral("397,95") + euro);
  const QStringList texts = p_.texts();
  // The rate may stand in any of the panel's texts, so they are joined and searched together.
  EXPECT_TRUE(texts.join(u'|').contains(QStringLiteral("50") + kNbsp + QStringLiteral("%")))
      << texts.join(u'|').toStdString();
}

TEST_F(ShippedPanel, WithoutAProfileTheSectionAsksForOneAndItsSaveAsksAgain) {
  make(false);
  EXPECT_FALSE(p_.panel->profileSet());
  p_.addAll({QStringLiteral("NFFC004")});
  // Taken once the quotes have settled, so a higher count afterwards comes from the saved profile
  // and not from the act.
  const int before = p_.billing->sent;
  // Saved through the store and not the panel: the panel has to notice the change by itself.
  ASSERT_TRUE(await(p_.profiles->save(kSurgeonSectorOne)));
  EXPECT_TRUE(QTest::qWaitFor([&] { return p_.panel->profileSet(); }, 30000));
  p_.settleQuotes();
  // More than before, not exactly one more: how many requests a saved profile causes is left open.
  EXPECT_GT(p_.billing->sent, before);
  EXPECT_FALSE(p_.panel->profileLabel().isEmpty());
}

TEST_F(FixturePanel, AnOverrideIsForThisSimulationUntilRevertedOrStored) {
  p_.addAll({QStringLiteral("AAAA001")});
  EXPECT_EQ(p_.panel->profileCaption(), QStringLiteral("Grille 7 · Tarifs au 01/03/2026"));
  billing::BillingProfileEditor editor;
  p_.panel->startOverride(&editor);
  // The editor must open on the profile in force, here the stored one in sector one.
  EXPECT_EQ(editor.sector(), static_cast<int>(ConventionSector::one));
  editor.setSector(static_cast<int>(ConventionSector::two));
  p_.panel->useOverride(&editor);
  p_.settleQuotes();
  EXPECT_TRUE(p_.panel->overridden());
  // The grid goes from 7 to 8 with the sector, which shows that the quote was asked again with the
  // override.
  EXPECT_EQ(p_.panel->profileCaption(), QStringLiteral("Grille 8 · Tarifs au 01/03/2026"));

  p_.panel->revertProfile();
  p_.settleQuotes();
  EXPECT_FALSE(p_.panel->overridden());
  // The override has come and gone without touching the stored profile.
  EXPECT_EQ(p_.profiles->profile()->profile(), kSurgeonSectorOne);

  p_.panel->startOverride(&editor);
  // The sector is set again because the second override starts from the reverted profile, in
  // sector one.
  editor.setSector(static_cast<int>(ConventionSector::two));
  p_.panel->useOverride(&editor);
  p_.panel->saveAsProfile();
  // Saving from the panel returns nothing to await, so the end is seen by the override going away.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !p_.panel->overridden(); }, 30000));
  EXPECT_EQ(p_.profiles->profile()->profile(), kSurgeonSectorTwo);
}

TEST_F(FixturePanel, LinesShowBeforeTheFirstQuoteAndTheVerdictWaitsForIt) {
  EXPECT_FALSE(p_.panel->hasActs());
  // Set before the act is added, so that the panel can be looked at while the quote is still
  // missing.
  p_.billing->gate.holding = true;
  ASSERT_TRUE(p_.simulation->add(QStringLiteral("AAAA001")));
  EXPECT_TRUE(p_.panel->hasActs());
  ASSERT_EQ(p_.panel->lines().size(), 1);
  // The line is made from the act alone and has no price until the answer comes.
  EXPECT_FALSE(Panel::viewOf(p_.lineOf(QStringLiteral("AAAA001"))).priced());
  EXPECT_TRUE(p_.panel->verdict().isEmpty());
  EXPECT_FALSE(p_.panel->hasSummary());
  p_.billing->gate.releaseAll();
  p_.settleQuotes();
  EXPECT_FALSE(p_.panel->verdict().isEmpty());
  EXPECT_TRUE(p_.panel->hasSummary());
}

// Each step notifies the properties whose values it changed, and only
// those: the acts, the lines, the quote, the patient and the profile each
// on their own.
TEST_F(FixturePanel, EachStepNotifiesWhatItChangedOnly) {
  tavrel::testing::NotifiedProperties notified(p_.panel.get());
  // Makes the wait for the answer part of the step, so the notifications caused by the quote are
  // counted with the change that asked for it.
  const auto quoted = [&](auto run) {
    // The step is captured by copy because it runs later, in the loop below, when the argument of
    // this call is gone.
    return [this, run] {
      run();
      p_.settleQuotes();
    };
  };
  struct Step {
    const char* what;
    std::function<void()> run;
    std::string notified;
  };
  // The steps depend on each other: a repeated birth date or a second clearing notifies nothing
  // because the step before it already left that state. Birth date, sex and laterality are
  // notified as a group, so a change of one names the three.
  const std::vector<Step> steps{
      {"an act, before its quote",
       [&] {
         // Holding the answer separates what the act itself changes from what its quote changes.
         // This step does not wait, and the next one lets the answer through.
         p_.billing->gate.holding = true;
         p_.panel->pick(QStringLiteral("AAAA001"), QString());
       },
       "count hasActs lines codesInBillingOrder"},
      {"its quote",
       [&] {
         // Holding is turned off as well as the answer released, so the requests of the later
         // steps are not caught.
         p_.billing->gate.holding = false;
         p_.billing->gate.releaseAll();
         p_.settleQuotes();
       },
       "errorText verdict lines hasSummary notices total totalGrid"},
      {"a modifier", quoted([&] { p_.panel->toggleModifier(0, QStringLiteral("K")); }),
       "errorText verdict lines hasSummary notices total totalGrid"},
      {"a birth date", quoted([&] { p_.panel->setBirthDate(QDate(1980, 5, 1)); }),
       "birthDate sex laterality"},
      {"the same birth date", quoted([&] { p_.panel->setBirthDate(QDate(1980, 5, 1)); }), ""},
      {"the sex", quoted([&] { p_.panel->setSex(1); }), "birthDate sex laterality"},
      {"another profile for this simulation",
       quoted([&] { p_.simulation->overrideProfile(kSurgeonSectorTwo); }),
       "profileSet profileLabel profileCaption overridden errorText verdict hasSummary notices "
       "total totalGrid"},
      {"the stored profile again", quoted([&] { p_.panel->revertProfile(); }),
       "profileSet profileLabel profileCaption overridden errorText verdict hasSummary notices "
       "total totalGrid"},
      {"a search",
       [&] {
         // A search is not a simulation, so settleQuotes would not wait for it. The spy is made
         // before the search so that the signal cannot be missed.
         QSignalSpy options(p_.panel.get(), &SimulationPanelModel::optionsChanged);
         p_.panel->search(QStringLiteral("aaaa"));
         ASSERT_TRUE(options.wait(30000));
       },
       "options"},
      {"cleared", quoted([&] { p_.panel->clearAll(); }),
       "count hasActs errorText verdict lines hasSummary notices total totalGrid "
       "codesInBillingOrder"},
      {"cleared again", quoted([&] { p_.panel->clearAll(); }), ""},
  };
  for (const auto& step : steps) {
    step.run();
    // Reads the names gathered during this step and compares them as one string, so a missing
    // name, an extra one or another order fails.
    EXPECT_EQ(notified.take(), step.notified) << step.what;
  }
}

TEST_F(FixturePanel, TheFieldOffersAnActTwiceAtMostAndSaysOnlyWhenFull) {
  QSignalSpy messages(p_.panel.get(), &SimulationPanelModel::message);
  // Searches in lower case and looks for the exact code among the options; nullopt means that the
  // act is not offered. The spy is new for each call, so an earlier signal cannot end the wait.
  auto optionFor = [&](const QString& code) -> std::optional<SimulationActOption> {
    QSignalSpy changed(p_.panel.get(), &SimulationPanelModel::optionsChanged);
    p_.panel->search(code.toLower());
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(changed.wait(30000));
    for (const auto& o : p_.panel->options())
      if (o.value<SimulationActOption>().code == code) return o.value<SimulationActOption>();
    return std::nullopt;
  };
  auto option = optionFor(QStringLiteral("AAAA001"));
  ASSERT_TRUE(option);
  EXPECT_EQ(option->note, QString());
  EXPECT_EQ(option->label, QStringLiteral("Acte principal"));
  ASSERT_TRUE(p_.panel->pick(QStringLiteral("AAAA001"), QStringLiteral("Acte principal")));
  option = optionFor(QStringLiteral("AAAA001"));
  ASSERT_TRUE(option);
  // The same act goes through three states: offered with no note, offered with this note after one
  // pick, and no longer offered after the second.
  EXPECT_EQ(option->note, QStringLiteral("Déjà ajouté"));
  ASSERT_TRUE(p_.panel->pick(QStringLiteral("AAAA001"), QStringLiteral("Acte principal")));
  EXPECT_FALSE(optionFor(QStringLiteral("AAAA001")));
  EXPECT_EQ(p_.simulation->labelOf(QStringLiteral("AAAA001")), QStringLiteral("Acte principal"));

  // A blank text asks nothing and offers nothing.
  const int searches = p_.panel->options().size();
  Q_UNUSED(searches);
  // Checked without waiting, since the options are emptied during the call itself.
  p_.panel->search(QStringLiteral("  "));
  EXPECT_TRUE(p_.panel->options().isEmpty());

  // AAAA001 is already there twice, so the loop adds XXXX000 to XXXX027, 28 different codes, to
  // reach 30.
  for (int i = 0; p_.simulation->count() < 30; ++i)
    ASSERT_TRUE(p_.simulation->add(QStringLiteral("XXXX%1").arg(i, 3, 10, QChar(u'0'))));
  EXPECT_EQ(messages.count(), 0);
  // A suggestion accepted when the simulation is full says nothing, whereas a pick by the user in
  // the next step gives the message.
  p_.panel->acceptSuggestion(QStringLiteral("AAAA002"), QStringLiteral("Acte associé"));
  EXPECT_EQ(messages.count(), 0);
  EXPECT_FALSE(p_.panel->pick(QStringLiteral("AAAA002"), QStringLiteral("Acte associé")));
  ASSERT_EQ(messages.count(), 1);
  EXPECT_EQ(messages.at(0).at(0), QStringLiteral("Une simulation compte 30 actes au plus."));
  // The refused pick neither added its act nor pushed another one out.
  EXPECT_EQ(p_.simulation->count(), 30);
  // Lets the many requests sent above end before the fixture goes.
  p_.settleQuotes();
}

TEST_F(FixturePanel, TheTopOfTheBillingOrderIsTheActRemovedAndSidesNeedBothSides) {
  // Added in the reverse of their billing order, so that place and index differ below.
  p_.addAll({QStringLiteral("AAAA002"), QStringLiteral("AAAA001")});
  const auto lines = p_.panel->lines();
  ASSERT_EQ(lines.size(), 2);
  const auto top = lines.at(0).value<SimulationLineRow>();
  EXPECT_EQ(top.code, QStringLiteral("AAAA001"));
  // The index is the act's position in the simulation, not its row in the panel: AAAA001 is billed
  // first but was added second.
  EXPECT_EQ(top.index, 1);
  // The side stays hidden while no laterality is set, and shows once one is.
  EXPECT_FALSE(Panel::viewOf(top).showSide());

  p_.panel->setLaterality(2);
  p_.settleQuotes();
  EXPECT_EQ(p_.panel->laterality(), 2);
  EXPECT_TRUE(Panel::viewOf(p_.lineOf(QStringLiteral("AAAA001"))).showSide());
  // An invalid variant takes the laterality away again.
  p_.panel->setLaterality(QVariant());
  EXPECT_FALSE(p_.panel->laterality().isValid());

  // Removal takes the index carried by the row. Passing the row's own place, 0, would remove
  // AAAA002 instead of the act shown at the top.
  p_.panel->removeAt(p_.panel->lines().at(0).value<SimulationLineRow>().index);
  EXPECT_EQ(p_.simulation->codes(), QStringList{QStringLiteral("AAAA002")});
  p_.settleQuotes();
}

TEST_F(FixturePanel, ClearingAndDismissingCanBeUndone) {
  QSignalSpy messages(p_.panel.get(), &SimulationPanelModel::message);
  p_.addAll({QStringLiteral("AAAA001"), QStringLiteral("AAAA002")});
  p_.panel->clearAll();
  EXPECT_FALSE(p_.panel->hasActs());
  ASSERT_EQ(messages.count(), 1);
  EXPECT_EQ(messages.at(0).at(0), QStringLiteral("Actes retirés de la simulation"));
  EXPECT_EQ(messages.at(0).at(1), QStringLiteral("Annuler"));
  // The message carries its text, the label of its action and the number of that action, in this
  // order; the number is what runs the undo.
  p_.panel->runMessageAction(messages.at(0).at(2).toInt());
  // The acts come back in the order in which they were added.
  EXPECT_EQ(p_.simulation->codes(),
            (QStringList{QStringLiteral("AAAA001"), QStringLiteral("AAAA002")}));
  p_.settleQuotes();

  p_.panel->dismissSuggestion(QStringLiteral("ZZZZ001"));
  ASSERT_EQ(messages.count(), 2);
  EXPECT_EQ(messages.at(1).at(0), QStringLiteral("ZZZZ001 masqué pour cette simulation"));
  // The act is remembered as dismissed although it was not in the simulation; the undo below takes
  // it off that list.
  EXPECT_EQ(p_.simulation->dismissed(), std::vector<QString>{QStringLiteral("ZZZZ001")});
  p_.panel->runMessageAction(messages.at(1).at(2).toInt());
  EXPECT_TRUE(p_.simulation->dismissed().empty());
}

// The simulation outlives the page: once the panel is disposed, an undo it
// offered, or offers while the page goes, changes nothing.
TEST_F(FixturePanel, NoUndoRunsOnceThePanelIsDisposed) {
  QSignalSpy messages(p_.panel.get(), &SimulationPanelModel::message);
  p_.addAll({QStringLiteral("AAAA001"), QStringLiteral("AAAA002")});
  p_.panel->dismissSuggestion(QStringLiteral("ZZZZ001"));
  ASSERT_EQ(messages.count(), 1);
  // Kept from before the disposal, as a page would still have it in a message on screen.
  const int offered = messages.at(0).at(2).toInt();
  // Shows that an undo was really offered; otherwise the check after the disposal would prove
  // nothing.
  EXPECT_GT(offered, 0);

  p_.panel->dispose();
  p_.panel->runMessageAction(offered);
  // Still dismissed: the undo from before the disposal did nothing.
  EXPECT_EQ(p_.simulation->dismissed(), std::vector<QString>{QStringLiteral("ZZZZ001")});

  // A disposed panel still clears the simulation and still sends its message, but the undo offered
  // with it has no effect.
  p_.panel->clearAll();
  EXPECT_TRUE(p_.simulation->codes().isEmpty());
  ASSERT_EQ(messages.count(), 2);
  p_.panel->runMessageAction(messages.at(1).at(2).toInt());
  EXPECT_TRUE(p_.simulation->codes().isEmpty());
}

TEST_F(FixturePanel, TheSurgeryTypeIsSavedWithTheActsInBillingOrder) {
  QSignalSpy messages(p_.panel.get(), &SimulationPanelModel::message);
  p_.addAll({QStringLiteral("AAAA002"), QStringLiteral("AAAA001")});
  // AAAA001 comes first although it was added second, and the surgery type must keep this order.
  EXPECT_EQ(p_.panel->codesInBillingOrder(),
            (QStringList{QStringLiteral("AAAA001"), QStringLiteral("AAAA002")}));
  p_.panel->createSurgeryType(QStringLiteral("   "));
  // A blank name gives no signal to wait for, so a short fixed time is left before checking that
  // nothing was said.
  settle(100);
  EXPECT_EQ(messages.count(), 0);
  // The spaces around the name are dropped, as both the message and the stored label show.
  p_.panel->createSurgeryType(QStringLiteral("  Arthroscopie "));
  ASSERT_TRUE(messages.wait(30000));
  EXPECT_EQ(messages.at(0).at(0),
            QStringLiteral("Type d\u2019intervention «\u00A0Arthroscopie\u00A0» enregistré"));

  // What the catalogs page lists, read afresh from the core.
  catalogs::CatalogStore fresh(std::make_shared<repositories::CoreCatalogRepository>(),
                               p_.procedures);
  // The new store is empty until it is refreshed, so what is read below comes from the core and
  // not from the panel's own store.
  ASSERT_TRUE(await(fresh.refresh()));
  std::optional<CatalogItem> type;
  for (const auto& item : fresh.items(CatalogKind::surgeryType))
    if (item.label() == QStringLiteral("Arthroscopie")) type = item;
  ASSERT_TRUE(type);
  QStringList codes;
  // The type keeps the catalog ids of its acts, so each id is turned back into its code to compare
  // the order.
  for (const auto& id : *type->actIds()) codes << fresh.byId(id)->code().value_or(QString());
  EXPECT_EQ(codes, (QStringList{QStringLiteral("AAAA001"), QStringLiteral("AAAA002")}));
}

TEST_F(FixturePanel, ANewProcedureOpensInTheJournalPrincipalActFirst) {
  p_.addAll({QStringLiteral("AAAA002"), QStringLiteral("AAAA001")});
  // Made before the call, so that the signal cannot come unseen.
  QSignalSpy ready(p_.panel.get(), &SimulationPanelModel::procedureReady);
  p_.panel->createProcedure();
  ASSERT_TRUE(ready.wait(30000));
  // The draft must be in the inbox by the time the signal is given, since the journal is opened in
  // answer to it.
  ASSERT_TRUE(p_.inbox->draft);

  // Building the journal takes the draft out of the inbox and opens it as a new procedure. The
  // factory receives plain pointers to the catalog and profile stores, which belong to the fixture
  // and so outlive this local journal.
  journal::JournalController journal(
      p_.procedures, p_.inbox,
      journal::procedureEditorFactory(p_.billing, p_.catalogs.get(), p_.profiles.get(),
                                      p_.procedures));
  EXPECT_FALSE(p_.inbox->draft);
  ASSERT_NE(journal.editors().editor(), nullptr);
  EXPECT_TRUE(journal.editors().editorIsNew());
  // The editor has its id before anything is stored, which lets the test recognise the row later.
  const QString id = journal.editors().editor()->id();
  // The first edit starts its automatic save.
  auto* editor = qobject_cast<procedure_editor::ProcedureEditorController*>(
      journal.editors().editor()->object());
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->update(procedure_editor::ProcedureField::lastName, QStringLiteral("Durand")));

  std::optional<ProcedureRecord> stored;
  // The automatic save has no future to await, so the list is asked for again until the row with
  // this id appears, and not before the editor says that it is persisted.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        if (journal.editors().editor() && journal.editors().editor()->isPersisted()) {
          const auto listing = await(listProcedures(
              ProcedureQuery(QString(), QuickFilter::all, SortField::surgeryDate,
                             SortDirection::descending, std::nullopt, makeList<ColumnFilter>({}))));
          if (listing && listing->rows()) {
            for (const auto& row : *listing->rows())
              if (row.id() == id) stored = row;
          }
        }
        return stored.has_value();
      },
      30000));
  // The surgery date comes from the simulation and was not typed in the editor.
  EXPECT_EQ(stored->input().surgeryDate(), kSimulationDate);
  const auto& acts = *stored->input().acts();
  ASSERT_EQ(acts.size(), 2u);
  // The acts are stored by catalog id. AAAA001 is first in the record although it was added
  // second, so the billing order went through the draft, the editor and the save.
  EXPECT_EQ(p_.catalogs->byId(acts[0].actId())->code(), QStringLiteral("AAAA001"));
  EXPECT_EQ(p_.catalogs->byId(acts[1].actId())->code(), QStringLiteral("AAAA002"));
  journal.dispose();
}

}  // namespace
}  // namespace tavrel::client::procedure_log::ccam::testing

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Created after GoogleTest has taken its flags and before any test runs, since signals, timers
  // and waits need an application.
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
