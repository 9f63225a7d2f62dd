// The journal's state over the real core: the query and its reloads
// (debounce, numbering), the counters, sorts, facets and filters of a
// fixture journal, the route's filter and the selection.
#include "client/modules/procedure_log/presentation/journal/journal_controller.h"

#include <QSignalSpy>

#include "client/foundation/timing/manual_clock.h"
#include "client/modules/procedure_log/presentation/journal/tests/journal_fixture.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"
#include "client/testing/gathered/test_main.h"

namespace tavrel::client::journal {
namespace {

using bridge::JournalColumn;
using bridge::QuickFilter;
using bridge::SortDirection;
using bridge::SortField;
using testing::await;
using testing::awaitVoid;
using testing::rowIds;
using testing::settle;
using timing::Millis;

// Runs a controller over the real core with two things under the test's control: the clock that
// drives the search delay, and a procedure log that records each query, counts facet calls and can
// hold listing answers.
class JournalControllerTest : public testing::CoreTest {
 protected:
  // Builds a controller and returns once its first listing has ended, so tests start from settled
  // rows. The procedure log is shared by all controllers of a test, so its query count keeps
  // growing; tests compare it with an earlier count, not with zero.
  std::unique_ptr<JournalController> make() {
    auto controller = std::make_unique<JournalController>(
        procedures_, std::make_shared<ProcedureDraftInbox>(), JournalEditorFactory(), clock_);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this method has one to
    // return.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->listing().loading(); }, 30000));
    return controller;
  }
  // Waits for the answer of the latest listing asked.
  void awaitListing(JournalController& controller, size_t asked) {
    // The argument is a total number of queries. Callers that have just made a change pass the
    // current size, as the query is asked within the call; this wait then passes at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return procedures_->queries.size() >= asked; }, 10000));
    // Read before the event loop runs again, so the answer still to come is what raises it. If the
    // answer had already been applied, the wait below would run until its timeout.
    const int serial = controller.listing().listingSerial();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return controller.listing().listingSerial() > serial; }, 30000));
  }
  // The ids in listed order, or none while no listing has been received.
  std::vector<QString> rows(const JournalController& controller) {
    return controller.listing().listing() ? rowIds(*controller.listing().listing())
                                          : std::vector<QString>{};
  }

  timing::ManualClock clock_;
  // Shared with each controller made, so the test reads the queries and holds the answers on the
  // very object the controller asks.
  std::shared_ptr<testing::CountingProcedureLog> procedures_ =
      std::make_shared<testing::CountingProcedureLog>(monitor_, changes_);
};

// The search waits for 200 ms without a keystroke. Keys come 150 ms apart, so each restarts the
// delay before it ends. After the loop 150 ms have passed since the last key: 49 more make 199 and
// ask nothing, 1 more makes 200 and asks one listing.
TEST_F(JournalControllerTest, ABurstOfKeystrokesCostsOneListingWithTheWholeText) {
  auto journal = make();
  EXPECT_EQ(journal->query().quickFilter(), QuickFilter::all);
  EXPECT_EQ(journal->query().sort(), SortField::surgeryDate);
  EXPECT_EQ(journal->query().direction(), SortDirection::descending);
  const size_t before = procedures_->queries.size();
  int notified = 0;
  QObject::connect(&journal->query(), &JournalQuery::searchChanged, [&] { ++notified; });
  for (const char* text : {"d", "du", "dup", "dupo", "dupon"}) {
    journal->query().setSearch(QString::fromLatin1(text));
    clock_.advance(Millis(150));
  }
  // The query holds the text at once; the field needs no redraw.
  EXPECT_EQ(journal->query().search(), QStringLiteral("dupon"));
  EXPECT_EQ(notified, 0);
  clock_.advance(Millis(49));
  EXPECT_EQ(procedures_->queries.size(), before);
  clock_.advance(Millis(1));
  // No wait is needed: the query is asked inside advance(), as soon as the clock reaches the end
  // of the delay.
  ASSERT_EQ(procedures_->queries.size(), before + 1);
  EXPECT_EQ(procedures_->queries.back().search(), QStringLiteral("dupon"));
}

TEST_F(JournalControllerTest, OverlappingReloadsApplyOnlyTheLatestQuerysAnswer) {
  testing::JournalFixture fixture;
  fixture.build();
  auto journal = make();
  // Set after make(), whose first listing would otherwise be held and never end.
  procedures_->holdLists = true;
  // Two changes, two queries: the period first, then the same journal without it. The second must
  // win, which the row count shows: every fixture procedure and not just those of the last twelve
  // months.
  journal->query().setPeriod(bridge::TimeframePreset::last12Months);
  journal->query().clearFilter(JournalFilter::date);
  ASSERT_EQ(procedures_->lists.size(), 2u);
  // The later query's answer first, then the earlier one's: the earlier
  // one is dropped.
  const int serial = journal->listing().listingSerial();
  // Index 1 is the later query's answer; index 0 is the earlier one's, which arrives when it is
  // already out of date.
  procedures_->lists.release(1);
  procedures_->lists.release(0);
  // Lets both answers be processed first; otherwise a stale one applied late would go unseen.
  settle();
  // One step for two answers: a dropped answer does not raise the serial.
  EXPECT_EQ(journal->listing().listingSerial(), serial + 1);
  EXPECT_EQ(rows(*journal).size(), fixture.procedures.size());
}

TEST_F(JournalControllerTest, CountersSortsAndFacetsMatchTheFixture) {
  testing::JournalFixture fixture;
  fixture.build();
  auto journal = make();
  const auto counts = journal->listing().listing()->counts();
  EXPECT_EQ(counts.all(), fixture.procedures.size());
  EXPECT_EQ(rows(*journal), fixture.byDateDescending());

  // Each counter counts the rows its quick filter lists.
  const std::pair<QuickFilter, quint32> filters[] = {
      {QuickFilter::missingFollowUp, counts.missingFollowUp()},
      {QuickFilter::pendingBilling, counts.pendingBilling()},
      {QuickFilter::pendingPayment, counts.pendingPayment()},
      {QuickFilter::all, counts.all()}};
  // Each filter differs from the one before, so each asks a listing to wait for. Ending on all
  // leaves the full journal for the sorts that follow.
  for (const auto& [filter, count] : filters) {
    journal->query().setFilter(filter);
    awaitListing(*journal, procedures_->queries.size());
    EXPECT_EQ(rows(*journal).size(), count) << static_cast<int>(filter);
  }

  // A header clicked twice: descending, then ascending.
  auto reversed = [](std::vector<QString> ids) {
    std::reverse(ids.begin(), ids.end());
    return ids;
  };
  // The date is already the sort, descending, so one click turns it to ascending. Another field
  // starts at descending whatever the direction was before.
  journal->query().sortBy(SortField::surgeryDate);
  awaitListing(*journal, procedures_->queries.size());
  EXPECT_EQ(rows(*journal), reversed(fixture.byDateDescending()));
  journal->query().sortBy(SortField::patient);
  awaitListing(*journal, procedures_->queries.size());
  EXPECT_EQ(journal->query().direction(), SortDirection::descending);
  EXPECT_EQ(rows(*journal), reversed(fixture.byNameAscending()));
  journal->query().sortBy(SortField::patient);
  awaitListing(*journal, procedures_->queries.size());
  EXPECT_EQ(rows(*journal), fixture.byNameAscending());
  journal->query().sortBy(SortField::patient);
  // A third click goes back to descending; there is no unsorted state in between. The direction
  // changes at once, so the answer is not awaited.
  EXPECT_EQ(journal->query().direction(), SortDirection::descending);

  // Facets are asked only when asked for, under the current query.
  EXPECT_EQ(procedures_->facetCalls, 0);
  const auto facets = await(journal->facets(JournalColumn::pathology));
  ASSERT_TRUE(facets);
  EXPECT_EQ(procedures_->facetCalls, 1);
  std::map<QString, int> got;
  for (const auto& facet : **facets) {
    // A facet without an id counts the procedures with no pathology. It goes under the null
    // string, the key the fixture uses for the same group, so the comparison covers it too.
    got[facet.value().id().value_or(QString())] = static_cast<int>(facet.count());
  }
  EXPECT_EQ(got, fixture.pathologyCounts());
}

TEST_F(JournalControllerTest, ColumnFiltersKeepTheirOrderAndClearingKeepsSearchAndQuickFilter) {
  testing::JournalFixture fixture;
  fixture.build();
  auto journal = make();
  // Both facet lists are fetched before any filter is set, so the values used below come from the
  // whole journal.
  const auto pathologyFacets = await(journal->facets(JournalColumn::pathology));
  ASSERT_TRUE(pathologyFacets);
  const auto tagFacets = await(journal->facets(JournalColumn::tags));
  ASSERT_TRUE(tagFacets);
  auto facetWith = [](const bridge::List<bridge::ColumnFacet>& facets,
                      const std::optional<QString>& id) {
    // Returns a copy of the facet. The id must be in the list, since the result of find_if is
    // dereferenced without a check.
    return *std::find_if(facets->begin(), facets->end(),
                         [&](const auto& f) { return f.value().id() == id; });
  };
  const auto unfilled = facetWith(*pathologyFacets, std::nullopt);
  EXPECT_EQ(l10n::columnValue(unfilled), QStringLiteral("Non renseigné"));

  // "Not filled in" filters like any value.
  journal->query().toggleValue(JournalColumn::pathology, unfilled);
  awaitListing(*journal, procedures_->queries.size());
  EXPECT_EQ(static_cast<int>(rows(*journal).size()), fixture.pathologyCounts()[QString()]);
  journal->query().toggleValue(JournalColumn::tags, facetWith(*tagFacets, fixture.tags[0]));
  // A second value for a column already filtered joins that column's entry. Pathology was filtered
  // first, so it stays ahead of tags.
  journal->query().toggleValue(JournalColumn::pathology,
                               facetWith(*pathologyFacets, fixture.pathologies[0]));
  const auto& filters = *journal->query().filters();
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].column(), JournalColumn::pathology);
  EXPECT_EQ(filters[0].values()->size(), 2u);
  EXPECT_EQ(filters[1].column(), JournalColumn::tags);
  // Beyond one value the text gives a count instead of the names.
  EXPECT_EQ(journal->query().filterValueText(QStringLiteral("pathology")),
            QStringLiteral("2 valeurs"));
  // The names follow an order of their own, not the order in which the filters were set: tags come
  // first here although pathology leads the filters.
  EXPECT_EQ(journal->query().activeFilterNames(), QStringList({"tags", "pathology"}));

  // The same value again removes it; an emptied column leaves the filters.
  journal->query().toggleValue(JournalColumn::tags, facetWith(*tagFacets, fixture.tags[0]));
  EXPECT_FALSE(journal->query().isFiltered(JournalFilter::tags));
  EXPECT_EQ(journal->query().filters()->size(), 1u);

  // Sets one of each kind, so that clearFilters has something to drop (the column values and the
  // period) and something to leave (the quick filter and the search).
  journal->query().setPeriod(bridge::TimeframePreset::last12Months);
  journal->query().setFilter(QuickFilter::missingFollowUp);
  journal->query().setSearch(QStringLiteral("NOM"));
  EXPECT_TRUE(journal->query().hasFilters());
  journal->query().clearFilters();
  EXPECT_FALSE(journal->query().hasFilters());
  EXPECT_TRUE(journal->query().filters()->empty());
  EXPECT_FALSE(journal->query().timeframe());
  EXPECT_EQ(journal->query().search(), QStringLiteral("NOM"));
  EXPECT_EQ(journal->query().quickFilter(), QuickFilter::missingFollowUp);

  // The period alone: the procedures of the last twelve months.
  journal->query().setFilter(QuickFilter::all);
  journal->query().setPeriod(bridge::TimeframePreset::last12Months);
  // Several listings were asked in a row without waiting. Answers to superseded queries are
  // dropped without raising the serial, so the one awaited here belongs to the period just set.
  awaitListing(*journal, procedures_->queries.size());
  EXPECT_EQ(static_cast<int>(rows(*journal).size()), testing::JournalFixture::kRecent);
}

// A route without a value, with an unknown one or with the one already in force leaves the filter
// alone and asks nothing. The steps run on one journal, so each starts from the filter the
// previous step left.
TEST_F(JournalControllerTest, TheRouteValueChoosesAQuickFilterOnlyWhenItDiffers) {
  auto journal = make();
  struct Step {
    std::optional<QString> value;
    QuickFilter expected;
    bool reloads;
  };
  const Step steps[] = {
      {QStringLiteral("pending-payment"), QuickFilter::pendingPayment, true},
      {std::nullopt, QuickFilter::pendingPayment, false},
      {QStringLiteral("pending-payment"), QuickFilter::pendingPayment, false},
      {QStringLiteral("something-else"), QuickFilter::pendingPayment, false},
      {QStringLiteral("missing-follow-up"), QuickFilter::missingFollowUp, true},
      {QStringLiteral("pending-billing"), QuickFilter::pendingBilling, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.value.value_or(QStringLiteral("(none)")).toStdString());
    const size_t before = procedures_->queries.size();
    journal->quickFilters().applyRouteFilter(step.value);
    EXPECT_EQ(journal->query().quickFilter(), step.expected);
    // The count is compared right after the call, as a reload asks its query at once.
    EXPECT_EQ(procedures_->queries.size(), before + (step.reloads ? 1 : 0));
  }
  // A new visit starts again from every procedure.
  EXPECT_EQ(make()->query().quickFilter(), QuickFilter::all);
}

TEST_F(JournalControllerTest, SelectionMovesWithinTheRowsAndStartsAtTheFirst) {
  // Made before the fixture is built, so it has no rows and a move has nothing to select.
  auto empty = make();
  EXPECT_EQ(empty->selection().moveSelection(1), std::nullopt);
  testing::JournalFixture fixture;
  fixture.build();
  auto journal = make();
  const auto ids = rows(*journal);
  // The moves below step to row 10, so the fixture has to list at least eleven procedures.
  const int last = static_cast<int>(ids.size()) - 1;
  struct Move {
    int delta;
    int expected;
  };
  // Nothing selected: any move selects the first row, End included.
  const Move moves[] = {
      {static_cast<int>(ids.size()), 0}, {-1, 0}, {10, 10}, {-3, 7}, {1000, last}, {1, last},
      {-static_cast<int>(ids.size()), 0}};
  // Each move starts from the row the last one reached, and the result is kept within the rows: 0
  // - 1 stays 0, then 0 + 10 = 10, 10 - 3 = 7, and 7 + 1000 stops at the last row. The first delta
  // is the number of rows, yet gives 0 because nothing was selected.
  for (const Move& move : moves) {
    EXPECT_EQ(journal->selection().moveSelection(move.delta), move.expected) << move.delta;
    EXPECT_EQ(journal->selection().selectedId(), ids[static_cast<size_t>(move.expected)]);
  }
  // A selection no longer listed counts as none.
  journal->selection().select(QStringLiteral("gone"));
  // Gives 0 and not 5: without a listed selection the delta is not applied.
  EXPECT_EQ(journal->selection().moveSelection(5), 0);
}

TEST_F(JournalControllerTest, TemplatesLoadAtOnceAndAListingFailureKeepsTheRows) {
  testing::JournalFixture fixture;
  fixture.build();
  // The template is saved before the journal is made, so it can only come from the load the
  // journal does on its own at the start.
  const auto blank = await(bridge::blankProcedure());
  ASSERT_TRUE(await(bridge::saveTemplateFromProcedure(QStringLiteral("Hanche"), *blank)));
  auto journal = make();
  // Templates load apart from the listing, so the wait in make() does not cover them.
  ASSERT_TRUE(QTest::qWaitFor([&] { return journal->templates().templates().size() == 1; }, 10000));
  EXPECT_EQ(journal->templates().templates()[0].name(), QStringLiteral("Hanche"));
  const auto before = rows(*journal);

  // A locked vault refuses the next listing: the rows stay, the error shows.
  ASSERT_TRUE(bridge::lock());
  journal->query().setFilter(QuickFilter::pendingBilling);
  // Waits for the error and not for a new listing: a refused one brings no rows.
  ASSERT_TRUE(QTest::qWaitFor([&] { return journal->listing().error().has_value(); }, 10000));
  EXPECT_EQ(rows(*journal), before);
  EXPECT_FALSE(journal->listing().errorText().isEmpty());
  EXPECT_FALSE(journal->listing().loading());
}

// What each part of the journal tells the views: a step notifies the
// properties it changed and no other, the listing's answer comes with its
// own signals, and the listing's state moves from loading to listed (or
// failed, without rows), an error alone leaving the rows listed.
class PartSignals {
 public:
  explicit PartSignals(JournalController& journal) {
    watch("query", journal.query());
    watch("quickFilters", journal.quickFilters());
    watch("listing", journal.listing());
    watch("selection", journal.selection());
    watch("templates", journal.templates());
    watch("editors", journal.editors());
  }
  // The signals emitted since the last call, as "part.signal", sorted.
  QStringList told() {
    // A signal sent several times is named once, so the result says which signals were sent and
    // not how often. Reading clears the spies, which makes each call cover one step. Sorting
    // removes the order of emission from the comparison.
    QStringList names;
    for (auto& [name, spy] : spies_) {
      if (!spy->isEmpty()) names << name;
      spy->clear();
    }
    names.sort();
    return names;
  }

 private:
  void watch(const char* part, QObject& object) {
    // Finds the signals through the meta-object instead of a list kept by hand, so a signal added
    // to a part is watched too and fails the steps that do not expect it. Starting at
    // methodOffset() leaves out the inherited ones, such as destroyed.
    const QMetaObject* meta = object.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
      const QMetaMethod method = meta->method(i);
      if (method.methodType() != QMetaMethod::Signal) continue;
      // QSignalSpy can be neither copied nor moved, so the vector holds it by pointer and can
      // still grow.
      spies_.emplace_back(QString::fromLatin1(part) + u'.' + QString::fromLatin1(method.name()),
                          std::make_unique<QSignalSpy>(&object, method));
    }
  }
  std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies_;
};

TEST_F(JournalControllerTest, EachPartTellsOnlyWhatChanged) {
  testing::JournalFixture fixture;
  fixture.build();
  auto journal = make();
  EXPECT_EQ(journal->listing().state(), JournalListing::Listed);
  // Made after the first listing has ended, so the signals of the initial load are not counted.
  // The facets are asked after it, so a signal sent by that request would show up in the first
  // step.
  PartSignals told(*journal);
  const auto pathology = await(journal->facets(JournalColumn::pathology));
  ASSERT_TRUE(pathology && *pathology && !(*pathology)->empty());
  // Compared as it stands with the sorted names, so it must be kept in alphabetical order.
  const QStringList answer = {"listing.emptyNoteChanged", "listing.listingChanged",
                              "quickFilters.countsChanged"};

  struct Step {
    const char* name;
    std::function<void()> act;
    // The signals sent within the act itself; query.reloadWanted is added for the steps that ask a
    // listing.
    QStringList told;
    // Whether a listing is asked, whose answer tells `answer`.
    bool lists;
  };
  // The steps run in order on one journal. The move changes the selection because "any" is not a
  // listed id, so the first row gets selected. Clear has the period and the column value of the
  // two steps before it to drop. The keystroke tells nothing until the next step moves the clock
  // by the full 200 ms.
  const std::vector<Step> steps = {
      {"select",
       [&] { journal->selection().select(QStringLiteral("any")); },
       {"selection.selectedIdChanged"},
       false},
      {"move",
       [&] { journal->selection().moveSelection(1); },
       {"selection.selectedIdChanged"},
       false},
      {"sort", [&] { journal->query().sortBy(SortField::patient); }, {"query.sortChanged"}, true},
      {"quick filter",
       [&] { journal->quickFilters().choose(JournalQuickFilterState::PendingBilling); },
       {"query.quickFilterChanged", "quickFilters.currentChanged"},
       true},
      {"period",
       [&] { journal->query().setPeriod(bridge::TimeframePreset::lastYear); },
       {"listing.emptyNoteChanged", "query.filtersChanged", "query.periodChanged"},
       true},
      {"column value",
       [&] { journal->query().toggleValue(JournalColumn::pathology, (*pathology)->front()); },
       {"listing.emptyNoteChanged", "query.filtersChanged"},
       true},
      {"clear",
       [&] { journal->query().clearFilters(); },
       {"listing.emptyNoteChanged", "query.filtersChanged", "query.periodChanged"},
       true},
      {"keystroke", [&] { journal->query().setSearch(QStringLiteral("NOM")); }, {}, false},
      {"search applies",
       [&] { clock_.advance(Millis(200)); },
       {"listing.emptyNoteChanged", "query.searchChanged"},
       true},
  };
  for (const Step& step : steps) {
    // Counted before the act, which asks its query at once; counting afterwards would wait for one
    // query too many.
    const size_t asked = procedures_->queries.size() + (step.lists ? 1 : 0);
    step.act();
    QStringList expected = step.told;
    if (step.lists) expected << QStringLiteral("query.reloadWanted");
    expected.sort();
    // Read before the event loop runs, so the signals of the answer cannot mix with those of the
    // request. They are checked on their own below.
    EXPECT_EQ(told.told(), expected) << step.name;
    if (!step.lists) continue;
    awaitListing(*journal, asked);
    EXPECT_EQ(told.told(), answer) << step.name << ": its answer";
  }
  EXPECT_EQ(journal->quickFilters().current(), JournalQuickFilterState::PendingBilling);
  EXPECT_EQ(journal->query().period(), JournalQuery::NoPeriod);

  // A failed reload keeps the rows: the state stays listed, the error is told.
  ASSERT_TRUE(bridge::lock());
  awaitVoid(journal->listing().reload());
  // The failed reload sends neither listingChanged nor countsChanged, so the views keep their rows
  // and counters.
  EXPECT_EQ(told.told(), QStringList{"listing.errorChanged"});
  EXPECT_EQ(journal->listing().state(), JournalListing::Listed);

  // A journal whose first listing fails shows its error without rows.
  JournalController refused(procedures_, nullptr, JournalEditorFactory(), clock_);
  // Built directly and not through make(), which would wait past the loading state checked here.
  // The vault is still locked from above, so the first listing fails.
  EXPECT_EQ(refused.listing().state(), JournalListing::Loading);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !refused.listing().loading(); }, 30000));
  EXPECT_EQ(refused.listing().state(), JournalListing::Failed);
  EXPECT_FALSE(refused.listing().errorText().isEmpty());
  // -1 stands for a counter not known yet, as distinct from 0 for a filter that lists nothing.
  EXPECT_EQ(refused.quickFilters().counts(), QList<int>({-1, -1, -1, -1}));
  refused.dispose();
}

// A vault restored on this device, its data still to come: the empty
// journal says where that data comes from instead of inviting a first
// procedure; a search shows no note; once a procedure is listed the mark
// goes for good, and the journal emptied again shows the usual note.
TEST_F(JournalControllerTest, ARestoredVaultsEmptyJournalSaysWhereItsDataComesFrom) {
  const QString invitation =
      QStringLiteral("Ajoutez votre première intervention pour démarrer votre journal.");
  const QString restoredNote = QStringLiteral(
      "Vos interventions s\u2019afficheront ici une fois cet appareil synchronisé avec un autre de "
      "vos appareils, ou après l\u2019import d\u2019une sauvegarde dans Mes données.");
  auto journal = make();
  EXPECT_EQ(journal->listing().emptyNote(), invitation) << "no restore told";
  auto restored = std::make_shared<lifecycle::RestoredVault>();
  restored->restored();
  // Handed over after the first listing: the note changes at once, without a reload.
  journal->setRestoredVault(restored);
  EXPECT_EQ(journal->listing().emptyNote(), restoredNote);

  journal->query().setSearch(QStringLiteral("dupon"));
  // Typing asks nothing until the delay has passed, so the query to wait for is the next one. The
  // number is taken before the clock moves, because advance() asks the query itself.
  size_t asked = procedures_->queries.size() + 1;
  clock_.advance(Millis(200));
  awaitListing(*journal, asked);
  EXPECT_EQ(journal->listing().emptyNote(), QString()) << "a search that finds nothing";
  // Emptying the search goes through the same 200 ms delay as typing, so the note returns only
  // after a new listing.
  journal->query().setSearch(QString());
  asked = procedures_->queries.size() + 1;
  clock_.advance(Millis(200));
  awaitListing(*journal, asked);
  EXPECT_EQ(journal->listing().emptyNote(), restoredNote);

  // The data arrives (here, saved on this device).
  const auto id = bridge::newProcedureId();
  ASSERT_TRUE(id);
  const auto blank = await(bridge::blankProcedure());
  ASSERT_TRUE(blank);
  ASSERT_TRUE(await(bridge::saveProcedure(*id, *blank)));
  // Saved through the bridge and not through the journal, so the test asks for the reload itself
  // and waits for it.
  awaitVoid(journal->listing().reload());
  EXPECT_EQ(journal->listing().rowCount(), 1);
  // The mark is dropped when a listing contains a procedure; the save alone is not what the
  // journal goes by.
  EXPECT_FALSE(restored->awaitingData());
  EXPECT_EQ(journal->listing().emptyNote(), QString());

  ASSERT_TRUE(await(bridge::deleteProcedure(*id)));
  awaitVoid(journal->listing().reload());
  EXPECT_EQ(journal->listing().rowCount(), 0);
  // With the mark gone, an empty listing no longer brings back the restored note: the choice of
  // note depends on the mark and not on the number of rows alone.
  EXPECT_EQ(journal->listing().emptyNote(), invitation);
}

}  // namespace
}  // namespace tavrel::client::journal

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The waits in these tests run the Qt event loop, through which listings and signals arrive, so
  // the application object must exist before the first test starts.
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
