// The column widths as a table of cases, and the columns controller over
// the real preference: one write in flight, the latest layout written
// next, and a failed write falling back to what the core holds.
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "client/modules/procedure_log/presentation/journal/column_widths.h"
#include "client/modules/procedure_log/presentation/journal/journal_columns_controller.h"
#include "client/modules/procedure_log/presentation/journal/table/journal_column_defs.h"
#include "client/testing/gathered/test_main.h"
#include "client/testing/signals/notified_properties.h"
#include "journal_test_support.h"

namespace tavrel::client::journal {
namespace {

using procedure_log::JournalTableColumn;
using procedure_log::JournalTableLayout;
using testing::await;
using C = JournalTableColumn;

// Sizes the visible columns in display order, so a position in the sizing, in the resolved widths
// and in columns() means the same column.
std::vector<ColumnSizing> shownSizing(const JournalTableLayout& layout) {
  return sizingOf(layout.columns());
}

TEST(JournalColumnWidths, SpareWidthGoesToGrowingColumnsByWeight) {
  const double inf = std::numeric_limits<double>::infinity();
  const auto standard = JournalTableLayout::standard();
  // Every growing column given a width: nothing grows any more.
  auto fixed = standard;
  // These six are the columns that carry a growing weight: patient, pathology and surgery 3 each,
  // tags, laboratory and codification 1 each, 12 in all. A stored width takes a column out of the
  // sharing.
  for (C c : {C::patient, C::tags, C::pathology, C::surgery, C::laboratory, C::codification}) {
    fixed = fixed.withWidth(c, 100);
  }
  struct Case {
    const char* name;
    JournalTableLayout layout;
    // Infinity and NaN both count as no limit: the columns take their natural widths and the total
    // is the natural 1510.
    double available;
    // The larger of the natural total and the available width when that is finite: 800 gives 1510,
    // 1600 gives 1600.
    double total;
    // Just the columns worth checking. The nine widths of the first case add up to 1346 against a
    // total of 1600, so the list is no full account of the total.
    std::vector<std::pair<C, double>> widths;
  };
  // First case: 1600 - 1510 leaves 90, or 7.5 for each of the 12 units of weight, so patient gets
  // 190 + 3 * 7.5 = 212.5 and tags 140 + 7.5 = 147.5. With patient stored at 250 the natural total
  // rises by 60 to 1570; the 30 left are shared over the other 9 units, so pathology gets 190 + 10
  // = 200.
  const std::vector<Case> cases = {
      {"1,600 wide: 90 spare over weights 12",
       standard,
       1600,
       1600,
       {{C::date, 100},
        {C::patient, 212.5},
        {C::tags, 147.5},
        {C::pathology, 212.5},
        {C::side, 90},
        {C::surgery, 212.5},
        {C::laboratory, 127.5},
        {C::codification, 127.5},
        {C::followUp, 116}}},
      {"narrower than natural: scrolls", standard, 800, 1510, {{C::patient, 190}}},
      {"unconstrained parent", standard, inf, 1510, {{C::patient, 190}, {C::tags, 140}}},
      {"not a number", standard, std::nan(""), 1510, {{C::patient, 190}}},
      {"a stored width never grows",
       standard.withWidth(C::patient, 250),
       1600,
       1600,
       {{C::patient, 250}, {C::pathology, 190 + 30.0 * 3 / 9}, {C::tags, 140 + 30.0 / 9}}},
      {"nothing grows: empty space after the last column",
       fixed,
       2000,
       2000,
       {{C::patient, 100}, {C::date, 100}, {C::followUp, 116}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto resolved = resolveColumnWidths(shownSizing(c.layout), c.layout, c.available);
    EXPECT_DOUBLE_EQ(resolved.total, c.total);
    // Stops the case here on a mismatch, since the loop below indexes the widths by column
    // position.
    ASSERT_EQ(resolved.widths.size(), c.layout.columns().size());
    for (const auto& [column, width] : c.widths) {
      // The position in the layout is the index into the widths. A case may name shown columns
      // only: for a hidden one, find gives the end and the index would lie past the last width.
      const auto at = std::find(c.layout.columns().begin(), c.layout.columns().end(), column) -
                      c.layout.columns().begin();
      EXPECT_DOUBLE_EQ(resolved.widths[static_cast<size_t>(at)], width)
          << procedure_log::storageKey(column).toStdString();
    }
  }
}

// The map sizes show that no key is left without a column, the counts of 1 that no key is claimed
// by two. Both checks are needed: a missing key never enters the map, so its count would not be
// looked at.
TEST(JournalColumnDefs, EverySortKeyAndFilterBelongsToExactlyOneColumn) {
  std::map<bridge::SortField, int> sorts;
  std::map<JournalFilter, int> filters;
  for (const auto& def : journalColumnDefs()) {
    if (def.sort) ++sorts[*def.sort];
    if (def.filter) ++filters[*def.filter];
  }
  EXPECT_EQ(sorts.size(), 9u);
  EXPECT_EQ(filters.size(), static_cast<size_t>(kJournalFilterCount));
  for (const auto& [sort, count] : sorts) EXPECT_EQ(count, 1);
  for (const auto& [filter, count] : filters) EXPECT_EQ(count, 1);
  EXPECT_EQ(columnDef(C::followUp).width, 116);
  EXPECT_EQ(columnDef(C::adverseEvent).label, QStringLiteral("Événement indésirable"));
}

class JournalColumnsControllerTest : public testing::CoreTest {
 protected:
  // Shared with the controller, so a test can hold, refuse and count the writes while the
  // controller uses the same object. A held save already counts in saves.
  std::shared_ptr<testing::HeldLayouts> layouts_ = std::make_shared<testing::HeldLayouts>();
};

TEST_F(JournalColumnsControllerTest, DamagedOrForeignPreferencesOpenOnTheStandardColumns) {
  // Clamped when the layout is made: 40 reads 60, 900 reads 600.
  for (const char* text : {"", "{", "[1]", "{\"v\":2,\"columns\":[\"age\"]}",
                           "{\"v\":1,\"widths\":{\"date\":40,\"patient\":900}}"}) {
    SCOPED_TRACE(text);
    // Written through the bridge, past the controller, so that text the controller would not
    // produce gets stored. It has to come before the constructor, which reads the preference.
    ASSERT_TRUE(await(bridge::setJournalColumnsPreference(QString::fromUtf8(text))));
    JournalColumnsController controller(layouts_);
    EXPECT_EQ(controller.layout().columns(), JournalTableLayout::standardColumns());
    // Only the last text is a readable layout. It names no columns, so the standard ones stay, but
    // its widths are taken after clamping.
    if (QByteArray(text).contains("widths")) {
      EXPECT_EQ(controller.layout().widthOf(C::date), 60);
      EXPECT_EQ(controller.layout().widthOf(C::patient), 600);
    } else {
      EXPECT_TRUE(controller.layout().isStandard());
    }
  }
}

// The first toggle starts a write; the two that follow find it in flight and start none. When it
// ends, one more write carries the layout with all three changes, so three requests cost two
// writes.
TEST_F(JournalColumnsControllerTest, ChangesDuringAWriteCostOneMoreWriteOfTheLatestLayout) {
  JournalColumnsController controller(layouts_);
  int notified = 0;
  QObject::connect(&controller, &JournalColumnsController::shownColumnsChanged,
                   [&] { ++notified; });
  layouts_->holdSaves = true;
  auto first = controller.toggle(C::age);
  auto second = controller.toggle(C::sex);
  auto third = controller.toggle(C::tags);
  // Shown at once, before anything is stored.
  EXPECT_EQ(notified, 3);
  EXPECT_TRUE(controller.layout().isShown(C::sex));
  EXPECT_FALSE(controller.layout().isShown(C::tags));
  EXPECT_EQ(layouts_->saves, 1);
  layouts_->writes.release(0);
  // Waits for the follow-up write to be held in its turn; it starts only once the first has ended.
  ASSERT_TRUE(QTest::qWaitFor([&] { return layouts_->writes.size() == 1; }, 10000));
  EXPECT_EQ(layouts_->saves, 2);
  layouts_->writes.release(0);
  for (auto* done : {&first, &second, &third}) EXPECT_TRUE(await(*done));
  EXPECT_EQ(layouts_->saves, 2);

  const auto stored = bridge::journalColumnsPreference();
  // Two levels to check: whether the read succeeded, then whether a preference is stored at all.
  ASSERT_TRUE(stored && stored->has_value());
  EXPECT_EQ(procedure_log::journal_layout_codec::decode(**stored), controller.layout());

  // Nothing to change: done at once, nothing written or told.
  const auto before = notified;
  EXPECT_TRUE(await(controller.useAutoWidth(C::date)));
  // NaN is no width, so the request changes nothing and still completes as a success.
  EXPECT_TRUE(await(controller.resize(C::date, std::nan(""))));
  EXPECT_EQ(layouts_->saves, 2);
  EXPECT_EQ(notified, before);
}

TEST_F(JournalColumnsControllerTest, AFailedSecondWriteFallsBackToTheFirstWritesLayout) {
  JournalColumnsController controller(layouts_);
  layouts_->holdSaves = true;
  // Refusals go by the number of the save, counted from 1: the resize is save 1 and passes, the
  // toggle is save 2 and fails.
  layouts_->refuse = {2};
  auto first = controller.resize(C::date, 150);
  // A copy taken before the toggle: the layout that the first write carries and that the core
  // holds once it succeeds.
  const auto afterFirst = controller.layout();
  auto second = controller.toggle(C::age);
  layouts_->writes.release(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return layouts_->writes.size() == 1; }, 10000));
  layouts_->writes.release(0);
  // Both requests joined the same run, so both report its failure.
  EXPECT_FALSE(await(first));
  EXPECT_FALSE(await(second));
  // The date width of 150 stays although its own request reported false: it was stored by the
  // first write, and only the toggle is undone.
  EXPECT_EQ(controller.layout(), afterFirst);
  EXPECT_FALSE(controller.layout().isShown(C::age));

  // The next change starts a new run from the stored layout.
  layouts_->holdSaves = false;
  EXPECT_TRUE(await(controller.reset()));
  EXPECT_TRUE(controller.layout().isStandard());
  EXPECT_EQ(layouts_->saves, 3);
}

// Each request tells of the properties it changes and of no other, the
// return to the stored layout after a failed write included.
TEST_F(JournalColumnsControllerTest, EachChangeTellsOfWhatItChanges) {
  JournalColumnsController controller(layouts_);
  tavrel::testing::NotifiedProperties notified(&controller);
  const std::string all = "shownColumns hiddenColumns shownWidths isStandard";
  struct Step {
    const char* name;
    std::function<JournalColumnsController::Completion()> request;
    std::string notified;
  };
  // The steps build on each other, so their order matters. The repeated size is silent because 150
  // is already set, and the last step flips isStandard only because the reset before it restored
  // the standard layout.
  const std::vector<Step> steps = {
      {"show a column", [&] { return controller.toggle(C::age); }, all},
      {"move a column", [&] { return controller.reorder(0, 1); }, "shownColumns"},
      {"size a column", [&] { return controller.resize(C::date, 150); }, "shownWidths"},
      {"the same size", [&] { return controller.resize(C::date, 150); }, ""},
      {"automatic width", [&] { return controller.useAutoWidth(C::date); }, "shownWidths"},
      {"back to the standard", [&] { return controller.reset(); }, all},
      {"size in the standard layout", [&] { return controller.resize(C::date, 150); },
       "shownWidths isStandard"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Waits for the write to end before reading the names, so that a signal sent on completion
    // would be caught too.
    EXPECT_TRUE(await(step.request()));
    EXPECT_EQ(notified.take(), step.notified);
  }
  // The date column is first again, since the reset also undid the earlier move.
  EXPECT_EQ(controller.shownWidths().front(), 150);
  EXPECT_EQ(controller.shownWidths().size(), controller.shownColumns().size());

  // A refused width: shown at once, then the stored one again.
  layouts_->refuse = {layouts_->saves + 1};
  EXPECT_FALSE(await(controller.resize(C::date, 200)));
  // The width goes from 150 to 200 and back, yet the property is named once.
  EXPECT_EQ(notified.take(), "shownWidths");
  EXPECT_EQ(controller.shownWidths().front(), 150);
}

// The shown columns laid out as the header and the rows read them.
TEST_F(JournalColumnsControllerTest, TheLayoutNamesEachShownColumnsSortAndFilter) {
  JournalColumnsController controller(layouts_);
  ASSERT_TRUE(await(controller.resize(C::date, 130)));
  // Toggling a column already shown would hide it, so the test asks first.
  if (!controller.layout().isShown(C::overFee)) {
    ASSERT_TRUE(await(controller.toggle(C::overFee)));
  }
  const double inf = std::numeric_limits<double>::infinity();
  const auto plain = controller.resolve(inf);
  // Lays out the columns with a preview width for patient, as during a drag. With no limit on the
  // width nothing grows, so the difference from the plain layout comes from the preview alone.
  const auto laidOut = controller.resolve(inf, QStringLiteral("patient"), 250.4);
  ASSERT_EQ(laidOut.columns.size(), controller.shownColumns().size());
  std::map<QString, JournalColumnView> byKey;
  for (const QVariant& column : laidOut.columns) {
    const auto view = column.value<JournalColumnView>();
    byKey[view.key] = view;
  }
  EXPECT_EQ(
      byKey[QStringLiteral("date")],
      (JournalColumnView{QStringLiteral("date"), controller.titleOf(QStringLiteral("date")), 130,
                         JournalQuery::SurgeryDate, nameOf(JournalFilter::date), false}));
  EXPECT_DOUBLE_EQ(byKey[QStringLiteral("patient")].width, 250) << "the preview, rounded";
  // Index 1 is the patient column, second after date. The total must move by exactly what the
  // preview adds to that column.
  EXPECT_DOUBLE_EQ(laidOut.total - plain.total,
                   250 - plain.columns[1].value<JournalColumnView>().width);
  EXPECT_EQ(byKey[procedure_log::storageKey(C::overFee)].sort, JournalQuery::OverFee);
  EXPECT_TRUE(byKey[procedure_log::storageKey(C::overFee)].numeric);
  // Tags can be filtered but not sorted, so the two fields are independent of each other.
  EXPECT_EQ(byKey[QStringLiteral("tags")].sort, JournalQuery::NoSort);
  EXPECT_EQ(byKey[QStringLiteral("tags")].filter, nameOf(JournalFilter::tags));
}

TEST_F(JournalColumnsControllerTest, TheViewsLearnOfAFailureInFrench) {
  JournalColumnsController controller(layouts_);
  layouts_->refuse = {1};
  QStringList messages;
  QObject::connect(&controller, &JournalColumnsController::changeFailed,
                   [&](const QString& m) { messages << m; });
  // The entry point by key hands back nothing the test could wait for, so the refusal is seen
  // through changeFailed.
  controller.toggleColumn(QStringLiteral("age"));
  controller.toggleColumn(QStringLiteral("no-such-column"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 10000));
  EXPECT_FALSE(messages.front().isEmpty());
  // The refused toggle is undone: the column is back among the hidden ones, and only once.
  EXPECT_EQ(controller.hiddenColumns().count(QStringLiteral("age")), 1);
}

}  // namespace
}  // namespace tavrel::client::journal

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Waiting on writes spins the Qt event loop, which needs an application object. It is made after
  // InitGoogleTest has taken its own flags out of argv.
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
