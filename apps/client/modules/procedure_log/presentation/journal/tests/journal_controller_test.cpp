// The journal's state over the real core: the query and its reloads
// (debounce, numbering), the counters, sorts, facets and filters of a
// fixture journal, the route's filter and the selection.
#include "client/modules/procedure_log/presentation/journal/journal_controller.h"

#include "client/foundation/timing/manual_clock.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"
#include "client/testing/gathered/test_main.h"
#include "journal_fixture.h"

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

class JournalControllerTest : public testing::CoreTest {
 protected:
  std::unique_ptr<JournalController> make() {
    auto controller = std::make_unique<JournalController>(
        procedures_, std::make_shared<ProcedureDraftInbox>(), JournalEditorFactory(), clock_);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->loading(); }, 30000));
    return controller;
  }
  // Waits for the answer of the latest listing asked.
  void awaitListing(JournalController& controller, size_t asked) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return procedures_->queries.size() >= asked; }, 10000));
    const int serial = controller.listingSerial();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.listingSerial() > serial; }, 30000));
  }
  std::vector<QString> rows(const JournalController& controller) {
    return controller.listing() ? rowIds(*controller.listing()) : std::vector<QString>{};
  }

  timing::ManualClock clock_;
  std::shared_ptr<testing::CountingProcedureLog> procedures_ =
      std::make_shared<testing::CountingProcedureLog>(monitor_, changes_);
};

TEST_F(JournalControllerTest, ABurstOfKeystrokesCostsOneListingWithTheWholeText) {
  auto journal = make();
  EXPECT_EQ(journal->query().quickFilter(), QuickFilter::all);
  EXPECT_EQ(journal->query().sort(), SortField::surgeryDate);
  EXPECT_EQ(journal->query().direction(), SortDirection::descending);
  const size_t before = procedures_->queries.size();
  int notified = 0;
  QObject::connect(journal.get(), &JournalController::changed, [&] { ++notified; });
  for (const char* text : {"d", "du", "dup", "dupo", "dupon"}) {
    journal->setSearch(QString::fromLatin1(text));
    clock_.advance(Millis(150));
  }
  // The query holds the text at once; the field needs no redraw.
  EXPECT_EQ(journal->query().search(), QStringLiteral("dupon"));
  EXPECT_EQ(notified, 0);
  clock_.advance(Millis(49));
  EXPECT_EQ(procedures_->queries.size(), before);
  clock_.advance(Millis(1));
  ASSERT_EQ(procedures_->queries.size(), before + 1);
  EXPECT_EQ(procedures_->queries.back().search(), QStringLiteral("dupon"));
}

TEST_F(JournalControllerTest, OverlappingReloadsApplyOnlyTheLatestQuerysAnswer) {
  testing::JournalFixture fixture;
  fixture.build();
  auto journal = make();
  procedures_->holdLists = true;
  journal->setPeriod(bridge::TimeframePreset::last12Months);
  journal->clearFilter(JournalFilter::date);
  ASSERT_EQ(procedures_->lists.size(), 2u);
  // The later query's answer first, then the earlier one's: the earlier
  // one is dropped.
  const int serial = journal->listingSerial();
  procedures_->lists.release(1);
  procedures_->lists.release(0);
  settle();
  EXPECT_EQ(journal->listingSerial(), serial + 1);
  EXPECT_EQ(rows(*journal).size(), fixture.procedures.size());
}

TEST_F(JournalControllerTest, CountersSortsAndFacetsMatchTheFixture) {
  testing::JournalFixture fixture;
  fixture.build();
  auto journal = make();
  const auto counts = journal->listing()->counts();
  EXPECT_EQ(counts.all(), fixture.procedures.size());
  EXPECT_EQ(rows(*journal), fixture.byDateDescending());

  // Each counter counts the rows its quick filter lists.
  const std::pair<QuickFilter, quint32> filters[] = {
      {QuickFilter::missingFollowUp, counts.missingFollowUp()},
      {QuickFilter::pendingBilling, counts.pendingBilling()},
      {QuickFilter::pendingPayment, counts.pendingPayment()},
      {QuickFilter::all, counts.all()}};
  for (const auto& [filter, count] : filters) {
    journal->setFilter(filter);
    awaitListing(*journal, procedures_->queries.size());
    EXPECT_EQ(rows(*journal).size(), count) << static_cast<int>(filter);
  }

  // A header clicked twice: descending, then ascending.
  auto reversed = [](std::vector<QString> ids) {
    std::reverse(ids.begin(), ids.end());
    return ids;
  };
  journal->sortBy(SortField::surgeryDate);
  awaitListing(*journal, procedures_->queries.size());
  EXPECT_EQ(rows(*journal), reversed(fixture.byDateDescending()));
  journal->sortBy(SortField::patient);
  awaitListing(*journal, procedures_->queries.size());
  EXPECT_EQ(journal->query().direction(), SortDirection::descending);
  EXPECT_EQ(rows(*journal), reversed(fixture.byNameAscending()));
  journal->sortBy(SortField::patient);
  awaitListing(*journal, procedures_->queries.size());
  EXPECT_EQ(rows(*journal), fixture.byNameAscending());
  journal->sortBy(SortField::patient);
  EXPECT_EQ(journal->query().direction(), SortDirection::descending);

  // Facets are asked only when asked for, under the current query.
  EXPECT_EQ(procedures_->facetCalls, 0);
  const auto facets = await(journal->facets(JournalColumn::pathology));
  ASSERT_TRUE(facets);
  EXPECT_EQ(procedures_->facetCalls, 1);
  std::map<QString, int> got;
  for (const auto& facet : **facets) {
    got[facet.value().id().value_or(QString())] = static_cast<int>(facet.count());
  }
  EXPECT_EQ(got, fixture.pathologyCounts());
}

TEST_F(JournalControllerTest, ColumnFiltersKeepTheirOrderAndClearingKeepsSearchAndQuickFilter) {
  testing::JournalFixture fixture;
  fixture.build();
  auto journal = make();
  const auto pathologyFacets = await(journal->facets(JournalColumn::pathology));
  ASSERT_TRUE(pathologyFacets);
  const auto tagFacets = await(journal->facets(JournalColumn::tags));
  ASSERT_TRUE(tagFacets);
  auto facetWith = [](const bridge::List<bridge::ColumnFacet>& facets,
                      const std::optional<QString>& id) {
    return *std::find_if(facets->begin(), facets->end(),
                         [&](const auto& f) { return f.value().id() == id; });
  };
  const auto unfilled = facetWith(*pathologyFacets, std::nullopt);
  EXPECT_EQ(l10n::columnValue(unfilled), QStringLiteral("Non renseigné"));

  // "Not filled in" filters like any value.
  journal->toggleValue(JournalColumn::pathology, unfilled);
  awaitListing(*journal, procedures_->queries.size());
  EXPECT_EQ(static_cast<int>(rows(*journal).size()), fixture.pathologyCounts()[QString()]);
  journal->toggleValue(JournalColumn::tags, facetWith(*tagFacets, fixture.tags[0]));
  journal->toggleValue(JournalColumn::pathology,
                       facetWith(*pathologyFacets, fixture.pathologies[0]));
  const auto& filters = *journal->query().filters();
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].column(), JournalColumn::pathology);
  EXPECT_EQ(filters[0].values()->size(), 2u);
  EXPECT_EQ(filters[1].column(), JournalColumn::tags);
  EXPECT_EQ(journal->filterValueText(QStringLiteral("pathology")), QStringLiteral("2 valeurs"));
  EXPECT_EQ(journal->activeFilterNames(), QStringList({"tags", "pathology"}));

  // The same value again removes it; an emptied column leaves the filters.
  journal->toggleValue(JournalColumn::tags, facetWith(*tagFacets, fixture.tags[0]));
  EXPECT_FALSE(journal->isFiltered(JournalFilter::tags));
  EXPECT_EQ(journal->query().filters()->size(), 1u);

  journal->setPeriod(bridge::TimeframePreset::last12Months);
  journal->setFilter(QuickFilter::missingFollowUp);
  journal->setSearch(QStringLiteral("NOM"));
  EXPECT_TRUE(journal->hasFilters());
  journal->clearFilters();
  EXPECT_FALSE(journal->hasFilters());
  EXPECT_TRUE(journal->query().filters()->empty());
  EXPECT_FALSE(journal->query().timeframe());
  EXPECT_EQ(journal->query().search(), QStringLiteral("NOM"));
  EXPECT_EQ(journal->query().quickFilter(), QuickFilter::missingFollowUp);

  // The period alone: the procedures of the last twelve months.
  journal->setFilter(QuickFilter::all);
  journal->setPeriod(bridge::TimeframePreset::last12Months);
  awaitListing(*journal, procedures_->queries.size());
  EXPECT_EQ(static_cast<int>(rows(*journal).size()), testing::JournalFixture::kRecent);
}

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
    journal->applyRouteFilter(step.value);
    EXPECT_EQ(journal->query().quickFilter(), step.expected);
    EXPECT_EQ(procedures_->queries.size(), before + (step.reloads ? 1 : 0));
  }
  // A new visit starts again from every procedure.
  EXPECT_EQ(make()->query().quickFilter(), QuickFilter::all);
}

TEST_F(JournalControllerTest, SelectionMovesWithinTheRowsAndStartsAtTheFirst) {
  auto empty = make();
  EXPECT_EQ(empty->moveSelection(1), std::nullopt);
  testing::JournalFixture fixture;
  fixture.build();
  auto journal = make();
  const auto ids = rows(*journal);
  const int last = static_cast<int>(ids.size()) - 1;
  struct Move {
    int delta;
    int expected;
  };
  // Nothing selected: any move selects the first row, End included.
  const Move moves[] = {
      {static_cast<int>(ids.size()), 0}, {-1, 0}, {10, 10}, {-3, 7}, {1000, last}, {1, last},
      {-static_cast<int>(ids.size()), 0}};
  for (const Move& move : moves) {
    EXPECT_EQ(journal->moveSelection(move.delta), move.expected) << move.delta;
    EXPECT_EQ(journal->selectedId(), ids[static_cast<size_t>(move.expected)]);
  }
  // A selection no longer listed counts as none.
  journal->select(QStringLiteral("gone"));
  EXPECT_EQ(journal->moveSelection(5), 0);
}

TEST_F(JournalControllerTest, TemplatesLoadAtOnceAndAListingFailureKeepsTheRows) {
  testing::JournalFixture fixture;
  fixture.build();
  const auto blank = await(bridge::blankProcedure());
  ASSERT_TRUE(await(bridge::saveTemplateFromProcedure(QStringLiteral("Hanche"), *blank)));
  auto journal = make();
  ASSERT_TRUE(QTest::qWaitFor([&] { return journal->templates().size() == 1; }, 10000));
  EXPECT_EQ(journal->templates()[0].name(), QStringLiteral("Hanche"));
  const auto before = rows(*journal);

  // A locked vault refuses the next listing: the rows stay, the error shows.
  ASSERT_TRUE(bridge::lock());
  journal->setFilter(QuickFilter::pendingBilling);
  ASSERT_TRUE(QTest::qWaitFor([&] { return journal->error().has_value(); }, 10000));
  EXPECT_EQ(rows(*journal), before);
  EXPECT_FALSE(journal->errorText().isEmpty());
  EXPECT_FALSE(journal->loading());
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
  EXPECT_EQ(journal->emptyNote(), invitation) << "no restore told";
  auto restored = std::make_shared<lifecycle::RestoredVault>();
  restored->restored();
  journal->setRestoredVault(restored);
  EXPECT_EQ(journal->emptyNote(), restoredNote);

  journal->setSearch(QStringLiteral("dupon"));
  size_t asked = procedures_->queries.size() + 1;
  clock_.advance(Millis(200));
  awaitListing(*journal, asked);
  EXPECT_EQ(journal->emptyNote(), QString()) << "a search that finds nothing";
  journal->setSearch(QString());
  asked = procedures_->queries.size() + 1;
  clock_.advance(Millis(200));
  awaitListing(*journal, asked);
  EXPECT_EQ(journal->emptyNote(), restoredNote);

  // The data arrives (here, saved on this device).
  const auto id = bridge::newProcedureId();
  ASSERT_TRUE(id);
  const auto blank = await(bridge::blankProcedure());
  ASSERT_TRUE(blank);
  ASSERT_TRUE(await(bridge::saveProcedure(*id, *blank)));
  awaitVoid(journal->reload());
  EXPECT_EQ(journal->rowCount(), 1);
  EXPECT_FALSE(restored->awaitingData());
  EXPECT_EQ(journal->emptyNote(), QString());

  ASSERT_TRUE(await(bridge::deleteProcedure(*id)));
  awaitVoid(journal->reload());
  EXPECT_EQ(journal->rowCount(), 0);
  EXPECT_EQ(journal->emptyNote(), invitation);
}

}  // namespace
}  // namespace tavrel::client::journal

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
