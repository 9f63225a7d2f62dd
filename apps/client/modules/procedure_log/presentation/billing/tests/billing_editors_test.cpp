// The billing profile and redevance dialogs' state, without a store: the
// options a choice leaves, the hint, and what the redevance editor lets
// be saved as rows come and go.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>
#include <string>
#include <vector>

#include "client/design_system/selection/choice_option.h"
#include "client/modules/procedure_log/presentation/billing/billing_profile_editor.h"
#include "client/modules/procedure_log/presentation/billing/redevance_editor.h"
#include "client/testing/gathered/test_main.h"
#include "client/testing/signals/notified_properties.h"

namespace tavrel::client::billing {
namespace {

using bridge::ConventionSector;
using bridge::PracticeOption;
using bridge::Specialty;

// Unwraps the options to their numbers in the order offered, so a comparison also checks that
// order. Here 0 is none, 1 is OPTAM and 2 is OPTAM-ACO.
QList<int> optionValues(const BillingProfileEditor& editor) {
  QList<int> out;
  for (const QVariant& o : editor.options())
    out.append(o.value<design_system::ChoiceOption>().value.toInt());
  return out;
}

TEST(BillingProfileEditor, OptionsFollowSpecialtyAndSector) {
  BillingProfileEditor editor;
  editor.start(std::nullopt);
  // Opening without a profile: surgery, no sector, none, and no save yet.
  EXPECT_EQ(editor.specialty(), static_cast<int>(Specialty::surgeryObstetrics));
  // -1 stands for no sector chosen. It is what keeps canSave() false here, as the specialty and
  // the option already have values.
  EXPECT_EQ(editor.sector(), -1);
  EXPECT_EQ(editor.option(), static_cast<int>(PracticeOption::none));
  EXPECT_FALSE(editor.canSave());
  // A missing sector does not narrow the list: surgery is offered all three options before one is
  // chosen.
  EXPECT_EQ(optionValues(editor), (QList<int>{0, 1, 2}));
  EXPECT_TRUE(editor.hint().isEmpty());

  editor.setSector(static_cast<int>(ConventionSector::two));
  editor.setOption(static_cast<int>(PracticeOption::optamAco));
  ASSERT_TRUE(editor.canSave());
  // To paediatrics: OPTAM-ACO is gone, and the option with it.
  editor.setSpecialty(static_cast<int>(Specialty::pediatrics));
  // The sector is still two, so the change of specialty alone made the option fall back.
  EXPECT_EQ(editor.option(), static_cast<int>(PracticeOption::none));
  EXPECT_EQ(optionValues(editor), (QList<int>{0, 1}));
  EXPECT_EQ(editor.hint(), QStringLiteral("L\u2019OPTAM-ACO est réservé à la chirurgie, à la "
                                          "gynécologie-obstétrique et à l\u2019anesthésie-"
                                          "réanimation."));
  // OPTAM stays allowed in sector 1, and goes outside the convention.
  editor.setOption(static_cast<int>(PracticeOption::optam));
  editor.setSector(static_cast<int>(ConventionSector::one));
  EXPECT_EQ(editor.option(), static_cast<int>(PracticeOption::optam));
  editor.setSector(static_cast<int>(ConventionSector::notContracted));
  EXPECT_EQ(editor.option(), static_cast<int>(PracticeOption::none));
  // Outside the convention only none is left, whatever the specialty, and the hint gives this
  // reason instead of the one about the specialty.
  EXPECT_EQ(optionValues(editor), (QList<int>{0}));
  EXPECT_EQ(editor.hint(), QStringLiteral("Aucune option n\u2019est possible hors convention."));
  // A cleared choice is none.
  editor.setSector(static_cast<int>(ConventionSector::two));
  // The option fell back to none above, so OPTAM is chosen again here to give the next call
  // something to clear.
  editor.setOption(static_cast<int>(PracticeOption::optam));
  editor.setOption(QVariant());
  EXPECT_EQ(editor.result(),
            BillingProfile(Specialty::pediatrics, ConventionSector::two, PracticeOption::none));
}

TEST(BillingProfileEditor, EachChoiceNotifiesOnlyWhatItChanged) {
  BillingProfileEditor editor;
  editor.start(std::nullopt);
  // Created after start(), so what the opening notifies is not counted in the first step.
  tavrel::testing::NotifiedProperties notifications(&editor);
  struct Step {
    const char* what;
    std::function<void()> run;
    // Property names in the order expected, separated by spaces. An empty text means that the step
    // must notify nothing.
    std::string notified;
  };
  const int sector2 = static_cast<int>(ConventionSector::two);
  // The steps share one editor, and each starts from the state the last one left. A new sector or
  // specialty brings options and hint with it, and a sector also canSave. The option is named only
  // when its value changes, as when optamAco falls back to none outside the convention.
  const std::vector<Step> steps{
      {"a sector", [&] { editor.setSector(sector2); }, "sector canSave options hint"},
      {"the same sector", [&] { editor.setSector(sector2); }, ""},
      {"an option", [&] { editor.setOption(static_cast<int>(PracticeOption::optamAco)); },
       "option"},
      {"an option not allowed outside the convention",
       [&] { editor.setSector(static_cast<int>(ConventionSector::notContracted)); },
       "sector canSave option options hint"},
      {"a specialty", [&] { editor.setSpecialty(static_cast<int>(Specialty::pediatrics)); },
       "specialty options hint"},
      {"the same profile again",
       [&] {
         editor.start(BillingProfile(Specialty::pediatrics, ConventionSector::notContracted,
                                     PracticeOption::none));
       },
       ""},
      {"another profile",
       [&] {
         // The specialty stays paediatrics, so it is missing from the expected names although
         // start() sets the whole profile.
         editor.start(
             BillingProfile(Specialty::pediatrics, ConventionSector::one, PracticeOption::optam));
       },
       "sector canSave option options hint"},
  };
  for (const auto& step : steps) {
    step.run();
    EXPECT_EQ(notifications.take(), step.notified) << step.what;
  }
}

// The base rate is passed twice, as the schedule's own and as the state's rate beside it.
// `maxChanges` is the number of rows at which the editor stops adding.
RedevanceState stateWith(quint16 base, std::vector<bridge::RedevanceChange> changes,
                         quint32 maxChanges) {
  return RedevanceState(RedevanceSchedule(base, bridge::makeList(std::move(changes))), base,
                        maxChanges);
}

TEST(RedevanceEditor, SavesOnlyACompleteScheduleWithDistinctDates) {
  RedevanceEditor editor;
  // Rates are in hundredths of a percent, so 1000 is 10 %. A schedule without dated changes is
  // complete and can be saved at once.
  editor.start(stateWith(1000, {}, 2));
  ASSERT_TRUE(editor.canSave());
  EXPECT_TRUE(editor.result()->changes()->empty());

  // An emptied base rate disables saving; 12,5 % arrives as 1250.
  editor.setBaseRate(QVariant());
  EXPECT_FALSE(editor.canSave());
  editor.setBaseRate(1250);
  EXPECT_EQ(editor.result()->baseRate(), 1250);

  // An added row blocks saving until its date and rate are valid; a
  // mistyped date leaves the row as it was.
  editor.addRow();
  EXPECT_FALSE(editor.canSave());
  // Rows are addressed by id and not by index, so a removal does not shift which row a later edit
  // reaches.
  const int first = editor.rowList()[0].id;
  editor.setRowDate(first, QDate());
  editor.setRowRate(first, 300);
  EXPECT_FALSE(editor.canSave());
  editor.setRowDate(first, QDate(2025, 9, 1));
  EXPECT_TRUE(editor.canSave());

  // Two rows on one date: no save until one goes; at the limit no more rows.
  editor.addRow();
  const int second = editor.rowList()[1].id;
  // Given as a QDateTime this time. It must count as the same day as the first row's plain QDate,
  // or the duplicate would go unnoticed.
  editor.setRowDate(second, QDateTime(QDate(2025, 9, 1), QTime()));
  editor.setRowRate(second, 200);
  EXPECT_TRUE(editor.duplicateDate());
  EXPECT_FALSE(editor.canSave());
  EXPECT_TRUE(editor.atLimit());
  // The limit of 2 is reached, so this call is ignored and the row count stays the same.
  editor.addRow();
  EXPECT_EQ(editor.rowList().size(), 2u);
  editor.setRowDate(second, QDate(2025, 2, 1));
  // Saved in date order; the rows stay in entry order.
  const auto saved = editor.result();
  ASSERT_TRUE(saved.has_value());
  // The second row's 1 February comes before the first row's 1 September, so it is saved first
  // although it was added last.
  EXPECT_EQ((*saved->changes())[0].date(), bridge::CalendarDate(2025, 2, 1));
  EXPECT_EQ(editor.rowList()[0].id, first);

  // Row ids stay unique through removals and additions.
  editor.removeRow(first);
  EXPECT_FALSE(editor.atLimit());
  editor.addRow();
  EXPECT_NE(editor.rowList()[1].id, editor.rowList()[0].id);
  // The id of a removed row must not come back either, or an edit meant for the old row could land
  // on the new one.
  EXPECT_NE(editor.rowList()[1].id, first);
}

TEST(RedevanceEditor, EachStepNotifiesOnlyWhatItChanged) {
  RedevanceEditor editor;
  editor.start(stateWith(1000, {}, 1));
  tavrel::testing::NotifiedProperties notifications(&editor);
  // Looks the id up when a step runs, because the row does not exist yet when the list of steps is
  // built.
  const auto firstRow = [&] { return editor.rowList()[0].id; };
  struct Step {
    const char* what;
    std::function<void()> run;
    std::string notified;
  };
  // The limit is 1, so the first row changes atLimit, and being incomplete it also turns canSave
  // off. Its rate alone notifies nothing, since the date is still missing and canSave stays false.
  // Removing the complete row leaves a schedule that can be saved, so only atLimit changes.
  const std::vector<Step> steps{
      {"the same base rate", [&] { editor.setBaseRate(1000); }, ""},
      {"an emptied base rate", [&] { editor.setBaseRate(QVariant()); }, "baseRate canSave"},
      {"a base rate again", [&] { editor.setBaseRate(1250); }, "baseRate canSave"},
      {"a row at the limit", [&] { editor.addRow(); }, "atLimit canSave"},
      {"its rate", [&] { editor.setRowRate(firstRow(), 300); }, ""},
      {"its date", [&] { editor.setRowDate(firstRow(), QDate(2025, 9, 1)); }, "canSave"},
      {"its removal", [&] { editor.removeRow(firstRow()); }, "atLimit"},
      {"another limit", [&] { editor.start(stateWith(1250, {}, 3)); }, "maxChanges"},
  };
  for (const auto& step : steps) {
    step.run();
    EXPECT_EQ(notifications.take(), step.notified) << step.what;
  }
}

TEST(RedevanceEditor, OpensOnTheStoredChangesInTheirOrder) {
  RedevanceEditor editor;
  // June is stored ahead of January on purpose: opening must keep that order, and dates are sorted
  // only in the result.
  editor.start(stateWith(500,
                         {bridge::RedevanceChange(bridge::CalendarDate(2025, 6, 1), 800),
                          bridge::RedevanceChange(bridge::CalendarDate(2025, 1, 1), 700)},
                         10));
  ASSERT_EQ(editor.rowList().size(), 2u);
  EXPECT_EQ(editor.rowList()[0].id, 0);
  EXPECT_EQ(editor.rowList()[0].date, QDate(2025, 6, 1));
  EXPECT_EQ(editor.rowList()[1].rate, 700);
  editor.addRow();
  // The stored rows took ids 0 and 1 from their places, so numbering goes on at 2.
  EXPECT_EQ(editor.rowList()[2].id, 2);
}

}  // namespace
}  // namespace tavrel::client::billing

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Created before the tests run and kept alive until they have returned.
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
