// The simulation panel's model and everything under it over the real core:
// the shipped nomenclature (CoreTest), or the seeder's small sealed
// nomenclature in a data folder it made (SeededCoreTest).
#pragma once

#include <QTemporaryDir>
#include <atomic>

#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/data/catalog_store.h"
#include "client/modules/procedure_log/data/procedure_draft_inbox.h"
#include "client/modules/procedure_log/domain/billed_act_view.h"
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_controller.h"
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_panel_model.h"
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_rows.h"
#include "client/modules/procedure_log/presentation/ccam/tests/ccam_fixture.h"
#include "seeded_vault.h"

namespace tavrel::client::procedure_log::ccam::testing {

// Expected texts are compared character by character, and the panel puts this space between a
// number and its unit, so an ordinary space would not match.
inline const QString kNbsp = QStringLiteral("\u00A0");
// The two profiles differ by their sector alone, so a switch between them shows the effect of the
// sector: grid 7 for the first and grid 8 for the second in the seeded nomenclature.
inline const BillingProfile kSurgeonSectorOne(Specialty::surgeryObstetrics, ConventionSector::one,
                                              PracticeOption::none);
inline const BillingProfile kSurgeonSectorTwo(Specialty::surgeryObstetrics, ConventionSector::two,
                                              PracticeOption::none);

// Simulations counted when sent and when answered, over the real core.
class CountingBilling : public repositories::CoreBillingRepository {
 public:
  using CoreBillingRepository::CoreBillingRepository;
  Gate gate;
  int sent = 0;
  // Atomic because a continuation may run on the thread that completes the future, and shared so
  // that a late answer can still be counted once this object is gone.
  std::shared_ptr<std::atomic<int>> answered = std::make_shared<std::atomic<int>>(0);
  QFuture<Result<SimulationQuote>> simulate(const SimulationInput& input) override {
    ++sent;
    // The continuation captures this copy and not the repository, so it does not depend on the
    // repository's lifetime.
    auto counter = answered;
    // The answer is counted before it reaches the gate, so a held answer already counts as
    // answered. Release the gate before calling settleQuotes, or the wait can end with the panel
    // still lacking its quote.
    return gate.pass(
        CoreBillingRepository::simulate(input).then([counter](Result<SimulationQuote> q) {
          ++*counter;
          return q;
        }));
  }
};

// The panel and everything under it, on the core the test set up.
class Panel {
 public:
  // Needs a core that is set up and unlocked. It must return void, because the ASSERT inside
  // leaves the function with a plain return.
  void make(bool withProfile) {
    catalogs = std::make_shared<catalogs::CatalogStore>(
        std::make_shared<repositories::CoreCatalogRepository>(), procedures);
    profiles = std::make_shared<billing::BillingProfileStore>(billing);
    // The stored profile is read before the controller and the panel are built, so both start from
    // what the core holds.
    await(profiles->refresh());
    if (withProfile) {
      ASSERT_TRUE(await(profiles->save(kSurgeonSectorOne)));
    }
    simulation = std::make_shared<SimulationController>(billing, catalogs, profiles, procedures,
                                                        inbox, kSimulationDate);
    panel = std::make_shared<SimulationPanelModel>(simulation, catalogs, profiles);
  }

  // Every request sent has been answered and the answer applied.
  void settleQuotes() {
    // The counts can be equal before the answer has been delivered to the controller; the short
    // settle that follows leaves time for that.
    EXPECT_TRUE(QTest::qWaitFor([&] { return *billing->answered == billing->sent; }, 30000));
    settle(30);
  }
  // Every add may send a request, and one wait at the end covers them together.
  void addAll(const QStringList& codes) {
    for (const auto& code : codes) ASSERT_TRUE(simulation->add(code)) << code.toStdString();
    settleQuotes();
  }
  // Finds the first line with this code in the panel's order. When there is none the test is
  // marked as failed but goes on with an empty row.
  SimulationLineRow lineOf(const QString& code) const {
    for (const auto& row : panel->lines()) {
      const auto line = row.value<SimulationLineRow>();
      if (line.code == code) return line;
    }
    ADD_FAILURE() << "no line " << code.toStdString();
    return {};
  }
  // "label|detail|value" for each step, then "=amount".
  static QStringList steps(const QVariantMap& breakdown) {
    // An empty breakdown gives an empty list, without even the "=amount" entry, so a line with no
    // calculation can be compared with {}.
    QStringList out;
    for (const auto& s : breakdown.value(QStringLiteral("steps")).toList()) {
      const auto m = s.toMap();
      out << m.value(QStringLiteral("label")).toString() + u'|' +
                 m.value(QStringLiteral("detail")).toString() + u'|' +
                 m.value(QStringLiteral("value")).toString();
    }
    if (!breakdown.isEmpty()) out << u'=' + breakdown.value(QStringLiteral("amount")).toString();
    return out;
  }
  static billing::BilledActView viewOf(const SimulationLineRow& line) { return line.view; }
  // Every text the panel shows from the quote.
  QStringList texts() const {
    // A total that is absent is an invalid variant and becomes an empty text here.
    QStringList out{panel->profileCaption(), panel->errorText(), panel->total().toString(),
                    panel->totalGrid()};
    for (const auto& value : panel->verdict()) out << value.toString();
    for (const auto& n : panel->notices()) out << n.value<design_system::ToneNotice>().text;
    for (const auto& row : panel->lines()) {
      const auto line = row.value<SimulationLineRow>();
      const auto view = viewOf(line);
      out << view.label() << view.amount();
      for (const auto& n : view.notices()) out << n.value<design_system::ToneNotice>().text;
      out << steps(line.breakdown);
    }
    return out;
  }

  // The monitor and the changes are declared first because the repositories below are built from
  // them in declaration order.
  std::shared_ptr<sync::SyncMonitor> monitor =
      std::make_shared<sync::SyncMonitor>(std::make_shared<sync::CoreSyncRepository>());
  std::shared_ptr<repositories::LocalChanges> changes =
      std::make_shared<repositories::LocalChanges>();
  std::shared_ptr<CountingBilling> billing = std::make_shared<CountingBilling>(monitor, changes);
  std::shared_ptr<repositories::CoreProcedureLogRepository> procedures =
      std::make_shared<repositories::CoreProcedureLogRepository>(monitor, changes);
  std::shared_ptr<journal::ProcedureDraftInbox> inbox =
      std::make_shared<journal::ProcedureDraftInbox>();
  // These four are null until make has run.
  std::shared_ptr<catalogs::CatalogStore> catalogs;
  std::shared_ptr<billing::BillingProfileStore> profiles;
  std::shared_ptr<SimulationController> simulation;
  std::shared_ptr<SimulationPanelModel> panel;
};

// The core on a data folder the seeder made, holding the small sealed
// nomenclature, unlocked with the PIN and secret it printed.
class SeededCoreTest : public ::testing::Test {
 protected:
  // The order matters: the folder is seeded before the core opens it, the library is loaded before
  // the core is initialised, and the unlocking uses the values the seeder returned for this same
  // folder.
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    const auto vault = tavrel::testing::seedReference(data_.path());
    ASSERT_TRUE(vault) << "the seeder failed";
    const auto ready = await(CoreLibrary::instance().init());
    ASSERT_TRUE(ready) << describe(ready.error()).toStdString();
    const auto initialised =
        await(initCore(CoreConfig(data_.path(), QStringLiteral("linux"), QStringLiteral("test"))));
    ASSERT_TRUE(initialised) << describe(initialised.error()).toStdString();
    const auto unlocked = await(unlock(vault->pin, makeBytes(vault->deviceSecret)));
    ASSERT_TRUE(unlocked) << describe(unlocked.error()).toStdString();
  }

  // Deleted with the fixture, and each test has its own fixture, so no test sees what another one
  // stored.
  QTemporaryDir data_;
};

// Each test starts with the seeded core, a stored sector-one profile and an empty simulation.
class FixturePanel : public SeededCoreTest {
 protected:
  void SetUp() override {
    SeededCoreTest::SetUp();
    if (HasFatalFailure()) return;
    p_.make(true);
  }
  // Being a member of the derived class, it is destroyed before the data folder held by the base.
  Panel p_;
};

// The panel is not made in SetUp, so that each test can choose to start with or without a profile.
// A test has to call make first, since the controller and the panel are null until then.
class ShippedPanel : public CoreTest {
 protected:
  void make(bool withProfile) { p_.make(withProfile); }
  Panel p_;
};

}  // namespace tavrel::client::procedure_log::ccam::testing
