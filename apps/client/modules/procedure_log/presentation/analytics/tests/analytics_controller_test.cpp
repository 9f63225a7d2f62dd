// The analytics controller over a repository whose answers the test gives
// in the order it chooses: the period and comparison rules, the filters,
// overlapping reloads and presets, failures, and disposal.
#include "client/modules/procedure_log/presentation/analytics/analytics_controller.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaProperty>
#include <QPromise>
#include <QSignalSpy>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "answered_repository.h"
#include "client/design_system/selection/choice_option.h"
#include "client/foundation/timing/manual_clock.h"
#include "client/modules/procedure_log/presentation/analytics/period_option.h"
#include "client/modules/procedure_log/presentation/analytics/sections/section_blocks.h"
#include "client/testing/signals/notified_properties.h"

namespace tavrel::client::procedure_log::analytics {
namespace {

using namespace testing;
using bridge::AnalyticsReport;
using bridge::CallError;
using bridge::Comparison;
using bridge::CrossFilter;
using bridge::DateRange;
using bridge::FilterDimension;
using bridge::Result;
using bridge::TimeframePreset;

// Gives each test a controller over an AnsweredRepository. Nothing is answered until the test
// calls answer(), and pending calls are picked by their index in ranges and reports, in the order
// they were made. started() uses up index 0 of both and leaves one entry in requests, so tests
// that call it go on from index 1.
class AnalyticsControllerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One application for the suites of this executable.
    if (QCoreApplication::instance() != nullptr) return;
    // QCoreApplication keeps using argc and argv after its constructor, so they are static like
    // the application itself and are declared before it.
    static int argc = 1;
    static char name[] = "analytics_controller_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
  }

  // Some tests call this again in a loop to begin with a new repository and controller, whose
  // indices start at 0 once more. notifications_ is not reset here, so it goes on counting in such
  // a test.
  void SetUp() override {
    repository_ = std::make_shared<AnsweredRepository>();
    controller_ = std::make_unique<AnalyticsController>(repository_, nullptr, clock_);
    // The controller is also the context object, so the connection ends when the controller is
    // replaced or destroyed.
    QObject::connect(controller_.get(), &controllers::ControllerBase::changed, controller_.get(),
                     [this] { ++notifications_; });
  }

  // Started, with the year-to-date range resolved and its report given.
  void started(qint64 first = 1) {
    // The order is fixed: start() asks for the range only, and the report is requested once that
    // range has been answered, so reports has no entry before then.
    controller_->start();
    answer(repository_->ranges.at(0), Result<DateRange>(range(2025, 1, 31)));
    answer(repository_->reports.at(0), Result<AnalyticsReport>(report(first)));
  }
  // Needs a report on view, because the result of report() is dereferenced without a check. The
  // number is the one given to report(), which lets a test tell which answer is shown.
  qint64 shown() const { return controller_->report()->procedures().value(); }

  // Declared before the controller, so it is destroyed after it.
  timing::ManualClock clock_;
  std::shared_ptr<AnsweredRepository> repository_;
  std::unique_ptr<AnalyticsController> controller_;
  int notifications_ = 0;
};

TEST_F(AnalyticsControllerTest, NothingIsAskedBeforeTheFirstRange) {
  controller_->start();
  EXPECT_EQ(repository_->presets, std::deque<TimeframePreset>{TimeframePreset::yearToDate});
  EXPECT_EQ(controller_->comparison(), Comparison::previousYear);
  // Both ways to trigger a reload are tried while no range is known. Neither may send a request,
  // as there would be no period to ask for, and neither may notify.
  emit repository_->remote.changed();
  controller_->reload();
  EXPECT_TRUE(repository_->requests.empty());
  EXPECT_EQ(notifications_, 0);
  EXPECT_TRUE(controller_->loading());

  // The range alone sets off the first request, which carries that range and the default
  // comparison.
  answer(repository_->ranges.at(0), Result<DateRange>(range(2025, 1, 31)));
  ASSERT_EQ(repository_->requests.size(), 1u);
  EXPECT_EQ(repository_->requests[0].period(), range(2025, 1, 31));
  EXPECT_EQ(repository_->requests[0].comparison(), Comparison::previousYear);
  EXPECT_TRUE(controller_->loading()) << "no report yet: the spinner shows";
  answer(repository_->reports.at(0), Result<AnalyticsReport>(report(4)));
  EXPECT_FALSE(controller_->loading());
  EXPECT_EQ(shown(), 4);

  // A reload of a shown dashboard keeps its figures without a spinner.
  emit repository_->remote.changed();
  EXPECT_EQ(repository_->requests.size(), 2u);
  EXPECT_FALSE(controller_->loading());
}

// Checks that choosing a preset also sets its comparison, and does so at once: no range is
// answered inside the loop. A custom period, by contrast, leaves the comparison alone.
TEST_F(AnalyticsControllerTest, PresetsChooseTheirComparison) {
  started();
  struct Row {
    const char* name;
    TimeframePreset preset;
    Comparison expected;
  };
  const Row rows[] = {
      {"this month", TimeframePreset::thisMonth, Comparison::previousPeriod},
      {"since January", TimeframePreset::yearToDate, Comparison::previousYear},
      {"12 months", TimeframePreset::last12Months, Comparison::previousYear},
      {"last year", TimeframePreset::lastYear, Comparison::previousYear},
  };
  for (const Row& row : rows) {
    // Clears what the row before has left. Without this, the rows after "since January" would pass
    // even if selectPreset() did not touch the comparison, since they expect the same value.
    controller_->setComparison(Comparison::none);
    controller_->selectPreset(row.preset);
    EXPECT_EQ(controller_->comparison(), row.expected) << row.name;
  }
  controller_->setComparison(Comparison::none);
  // Custom dates need no answer from the repository to be resolved, so the request with that
  // period is already there at the end of the test.
  controller_->selectCustomPeriod(range(2024, 5, 31));
  EXPECT_EQ(controller_->comparison(), Comparison::none) << "custom dates keep the comparison";
  EXPECT_FALSE(controller_->preset().has_value());
  EXPECT_EQ(repository_->requests.back().period(), range(2024, 5, 31));
}

TEST_F(AnalyticsControllerTest, FiltersToggleReplaceAndRemove) {
  started();
  const auto lab = [](const char* id, const char* label) {
    return idFilter(FilterDimension::laboratory, QString::fromLatin1(id),
                    QString::fromLatin1(label));
  };
  const CrossFilter female = sexFilter(bridge::Sex::female);
  // Laboratory "b" takes the place of "a" because both have the same dimension. The list goes from
  // {a} to {a, female} and then to {female, b}.
  controller_->toggleFilter(lab("a", "A"));
  controller_->toggleFilter(female);
  controller_->toggleFilter(lab("b", "B"));
  ASSERT_EQ(controller_->filters().size(), 2u);
  EXPECT_EQ(controller_->filters()[0], female);
  EXPECT_EQ(controller_->filters()[1], lab("b", "B")) << "replaced and moved to the end";

  EXPECT_TRUE(controller_->isFiltered(lab("b", "renamed"))) << "the label is not compared";
  // Since only the label differs, this counts as the same filter and switches it off instead of
  // replacing it.
  controller_->toggleFilter(lab("b", "renamed"));
  EXPECT_EQ(controller_->filters(), Filters{female});

  // The filter for an unrecorded sex has the same dimension as the one for female, so it replaces
  // it. It does not clear the dimension.
  controller_->toggleFilter(sexFilter(std::nullopt));
  EXPECT_EQ(controller_->filters(), Filters{sexFilter(std::nullopt)}) << "unrecorded is a value";
  controller_->toggleFilter(lab("c", "C"));
  controller_->removeFilter(lab("c", "other label"));
  EXPECT_EQ(controller_->filters(), Filters{sexFilter(std::nullopt)});
  controller_->clearFilters();
  EXPECT_TRUE(controller_->filters().empty());
  // Every change asked again, with the filters of its moment.
  EXPECT_EQ(repository_->requests.size(), 9u);
  // Requests are counted from the one made by started(): index 1 follows the first toggle and
  // index 2 the second, when both "a" and female were active. Six more changes after that bring
  // the total to nine.
  EXPECT_EQ(*repository_->requests[2].filters(), (Filters{lab("a", "A"), female}));
}

// The header's chips and menu items mark the preset and the comparison in
// force, whichever way they were chosen; the filter chips name each filter
// by its place, which is what removing one by the view hands back.
TEST_F(AnalyticsControllerTest, TheHeaderRowsMarkWhatIsInForce) {
  // Writes one character per option, x for a selected one, so "-x--" means that the second of four
  // is marked. Two marks or none show up just as clearly.
  const auto marked = [](const QVariantList& options) {
    std::string flags;
    for (const QVariant& option : options)
      flags += option.value<PeriodOption>().selected ? 'x' : '-';
    return flags;
  };
  const auto labels = [](const QVariantList& options) {
    QStringList out;
    for (const QVariant& option : options) out << option.value<PeriodOption>().label;
    return out;
  };
  started();
  struct Step {
    const char* name;
    std::function<void()> act;
    const char* presets;
    const char* comparisons;
  };
  const Step steps[] = {
      {"at the start", [] {}, "-x--", "--x"},
      {"this month", [&] { controller_->selectPreset(TimeframePreset::thisMonth); }, "x---", "-x-"},
      {"no comparison", [&] { controller_->chooseComparison(0); }, "x---", "x--"},
      {"last year", [&] { controller_->choosePreset(3); }, "---x", "--x"},
      {"custom dates", [&] { controller_->selectCustomPeriod(range(2024, 5, 31)); }, "----", "--x"},
  };
  // The steps build on each other and must keep their order. Choosing comparison 0 marks "x--";
  // preset 3 then brings back "--x" because a preset sets its own comparison; the custom dates
  // after it unmark every preset but keep that comparison.
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(marked(controller_->presetOptions()), std::string(step.presets)) << step.name;
    EXPECT_EQ(marked(controller_->comparisonOptions()), std::string(step.comparisons)) << step.name;
  }
  for (const QVariantList& options :
       {controller_->presetOptions(), controller_->comparisonOptions()})
    EXPECT_FALSE(labels(options).contains(QString())) << "every chip is labelled";

  const auto lab = [](const char* id) {
    return idFilter(FilterDimension::laboratory, QString::fromLatin1(id),
                    QStringLiteral("Labo ") + QString::fromLatin1(id));
  };
  // Each chip: its value (its place), then its label.
  const auto chips = [&] {
    std::vector<std::pair<QVariant, QString>> out;
    for (const QVariant& chip : controller_->filterChips()) {
      const auto option = chip.value<design_system::ChoiceOption>();
      out.emplace_back(option.value, option.label);
    }
    return out;
  };
  controller_->toggleFilter(lab("a"));
  controller_->toggleFilter(sexFilter(bridge::Sex::female));
  const auto two = chips();
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].first, QVariant(0));
  // Only the end of the text is checked, which leaves room for words in front of the label.
  EXPECT_TRUE(two[0].second.endsWith(QStringLiteral("Labo a"))) << qPrintable(two[0].second);
  EXPECT_EQ(two[1].first, QVariant(1));
  EXPECT_FALSE(two[1].second.isEmpty());
  // Places are given afresh after a removal: the chip that had value 1 now has value 0 and keeps
  // its label. A place read earlier may therefore name another filter.
  controller_->removeFilterAt(0);
  const auto one = chips();
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0], std::make_pair(QVariant(0), two[1].second)) << "the second moved up";

  // Joins value and label, so that the order, the numbering and the wording of the tabs are
  // checked in one comparison.
  QStringList tabs;
  for (const QVariant& tab : controller_->tabs()) {
    const auto option = tab.value<design_system::ChoiceOption>();
    tabs << option.value.toString() + QLatin1Char(' ') + option.label;
  }
  EXPECT_EQ(tabs, (QStringList{QStringLiteral("0 Activité"), QStringLiteral("1 Finances"),
                               QString::fromUtf8("2 Qualité")}));
}

// Two reloads are left pending and answered in both orders. The report of the later request must
// be on view each time, so the order of the answers must not matter.
TEST_F(AnalyticsControllerTest, TheLaterOfTwoReloadsWinsInEitherOrder) {
  for (const bool laterFirst : {false, true}) {
    SCOPED_TRACE(laterFirst ? "later answers first" : "earlier answers first");
    // The framework has already run SetUp() once; running it again gives each round its own
    // repository, so the fixed indices below hold in both.
    SetUp();
    started();
    controller_->reload();
    controller_->reload();
    // Index 0 was answered in started(), so the two reloads are at 1 and 2.
    const auto earlier = repository_->reports.at(1);
    const auto later = repository_->reports.at(2);
    if (laterFirst) {
      answer(later, Result<AnalyticsReport>(report(3)));
      answer(earlier, Result<AnalyticsReport>(report(2)));
    } else {
      answer(earlier, Result<AnalyticsReport>(report(2)));
      answer(later, Result<AnalyticsReport>(report(3)));
    }
    EXPECT_EQ(shown(), 3);
    // A late failure of the earlier one is dropped as well.
    controller_->reload();
    // These two reloads are at 3 and 4. The later one succeeds first, and the failure of the
    // earlier one must then neither replace report 5 nor set an error.
    controller_->reload();
    answer(repository_->reports.at(4), Result<AnalyticsReport>(report(5)));
    answer(repository_->reports.at(3),
           Result<AnalyticsReport>(tavrel::make_unexpected(storageError())));
    EXPECT_EQ(shown(), 5);
    EXPECT_FALSE(controller_->error().has_value());
  }
}

TEST_F(AnalyticsControllerTest, OverlappingPresetsKeepTheLastChosen) {
  // The later choice's range is applied whichever answer comes first; the
  // other one's is dropped and asks for nothing.
  for (const bool laterFirst : {false, true}) {
    SCOPED_TRACE(laterFirst ? "later resolves first" : "earlier resolves first");
    SetUp();
    started();
    // Year to date is already in force, yet choosing it again asks for its range anew. That is why
    // the two choices are found at 1 and 2 of ranges.
    controller_->selectPreset(TimeframePreset::yearToDate);
    controller_->selectPreset(TimeframePreset::thisMonth);
    const auto yearToDate = repository_->ranges.at(1);
    const auto thisMonth = repository_->ranges.at(2);
    // This range has to differ from the one given for the other preset, or applying the wrong
    // answer would go unnoticed.
    const DateRange year(bridge::CalendarDate(2025, 1, 1), bridge::CalendarDate(2025, 3, 31));
    if (laterFirst) {
      answer(thisMonth, Result<DateRange>(range(2025, 3, 31)));
      answer(yearToDate, Result<DateRange>(year));
    } else {
      answer(yearToDate, Result<DateRange>(year));
      answer(thisMonth, Result<DateRange>(range(2025, 3, 31)));
    }
    EXPECT_EQ(controller_->range(), range(2025, 3, 31));
    // One request comes from started() and one from the range that was kept. A third would mean
    // that the dropped range had asked for a report too.
    ASSERT_EQ(repository_->requests.size(), 2u);
    EXPECT_EQ(repository_->requests.back().period(), range(2025, 3, 31));
    EXPECT_EQ(repository_->requests.back().comparison(), Comparison::previousPeriod);
  }
}

// Follows one controller through a failed first report, a success, a failed reload and a failed
// preset. An error must end the loading state and must not take away a report that is already
// shown.
TEST_F(AnalyticsControllerTest, FailuresKeepTheLastDashboard) {
  controller_->start();
  answer(repository_->ranges.at(0), Result<DateRange>(range(2025, 1, 31)));
  answer(repository_->reports.at(0),
         Result<AnalyticsReport>(tavrel::make_unexpected(storageError())));
  EXPECT_FALSE(controller_->hasReport());
  EXPECT_FALSE(controller_->loading());
  EXPECT_FALSE(controller_->errorText().isEmpty());

  controller_->reload();
  answer(repository_->reports.at(1), Result<AnalyticsReport>(report(2)));
  // A successful answer clears the error of the one before.
  EXPECT_FALSE(controller_->error().has_value());
  controller_->reload();
  answer(repository_->reports.at(2),
         Result<AnalyticsReport>(tavrel::make_unexpected(storageError())));
  // The old figures and the new error stand side by side: the failure sets the error but leaves
  // report 2 in place.
  EXPECT_EQ(shown(), 2);
  EXPECT_TRUE(controller_->error().has_value());
  EXPECT_FALSE(controller_->loading());

  // A preset the core cannot resolve keeps the range and asks nothing.
  controller_->selectPreset(TimeframePreset::lastYear);
  // The index is 1 because reloads use the known range and do not resolve it again.
  answer(repository_->ranges.at(1), Result<DateRange>(tavrel::make_unexpected(storageError())));
  // The chosen preset stays selected although the range still belongs to the former one. The three
  // requests are the first report and the two reloads.
  EXPECT_EQ(controller_->preset(), TimeframePreset::lastYear);
  EXPECT_EQ(controller_->range(), range(2025, 1, 31));
  EXPECT_EQ(repository_->requests.size(), 3u);
}

TEST_F(AnalyticsControllerTest, AFirstRangeThatFailsShowsItsError) {
  controller_->start();
  answer(repository_->ranges.at(0), Result<DateRange>(tavrel::make_unexpected(storageError())));
  // Without a range there is nothing to request, so the failure itself has to end the loading
  // state.
  EXPECT_TRUE(repository_->requests.empty());
  EXPECT_FALSE(controller_->loading()) << "no spinner for ever";
  EXPECT_FALSE(controller_->errorText().isEmpty());
  // The next choice that resolves shows its report.
  controller_->selectPreset(TimeframePreset::thisMonth);
  answer(repository_->ranges.at(1), Result<DateRange>(range(2025, 3, 31)));
  // This is the first report request of the test, hence index 0, although the range before it was
  // the second.
  answer(repository_->reports.at(0), Result<AnalyticsReport>(report(6)));
  EXPECT_EQ(shown(), 6);
  EXPECT_FALSE(controller_->error().has_value());
}

// A tab tells the tab and the content's revision, and nothing of the
// period, the comparison or the figures.
TEST_F(AnalyticsControllerTest, EachPropertyIsNotifiedOnlyWhenItChanged) {
  started(1);
  // Created after started(), so the notifications of the start are not among those it collects.
  // take() is read after each step, and choosing the same tab again must leave it empty.
  tavrel::testing::NotifiedProperties notifications(controller_.get());
  const auto notified = [&] { return notifications.take(); };
  controller_->selectSection(AnalyticsSection::quality);
  EXPECT_EQ(notified(), "section revision");
  controller_->selectSection(AnalyticsSection::quality);
  EXPECT_EQ(notified(), "");
}

TEST_F(AnalyticsControllerTest, SectionsAndDisposal) {
  started(1);
  // started() has already caused notifications, so the checks below count from this value.
  const int before = notifications_;
  controller_->selectSection(AnalyticsSection::activity);
  EXPECT_EQ(notifications_, before) << "the tab on view";
  controller_->selectSection(AnalyticsSection::quality);
  EXPECT_EQ(notifications_, before + 1);
  EXPECT_EQ(repository_->requests.size(), 1u) << "a tab asks nothing";

  // The request is still pending when the controller is disposed of. Its late answer must not
  // replace report 1, and the repository's signal must not lead to a third request.
  controller_->reload();
  controller_->dispose();
  answer(repository_->reports.at(1), Result<AnalyticsReport>(report(9)));
  emit repository_->remote.changed();
  EXPECT_EQ(shown(), 1);
  EXPECT_EQ(repository_->requests.size(), 2u) << "no longer subscribed";
  // One of the two is the change of tab. Reload, disposal, the late answer and the signal may add
  // only one more between them.
  EXPECT_EQ(notifications_, before + 2);
}

}  // namespace
}  // namespace tavrel::client::procedure_log::analytics
