#pragma once

// The journal with the real procedure editor: the core in a temporary
// data folder, the counting procedure log, the real billing repository,
// catalog and billing-profile stores, and one manual clock for the
// journal's timers and the editors' autosaves.
#include <stdexcept>

#include "client/foundation/repositories/billing_repository.h"
#include "client/foundation/repositories/catalog_repository.h"
#include "client/foundation/timing/manual_clock.h"
#include "client/l10n/error_message.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/data/catalog_store.h"
#include "client/modules/procedure_log/presentation/editor/procedure_editor_controller.h"
#include "client/modules/procedure_log/presentation/editor/procedure_input_fields.h"
#include "client/modules/procedure_log/presentation/journal/journal_controller.h"
#include "client/modules/procedure_log/presentation/journal/procedure_editor_handle.h"
#include "client/modules/procedure_log/presentation/journal/tests/journal_fixture.h"

namespace tavrel::client::journal::testing {

using procedure_editor::ProcedureEditorController;
using procedure_editor::ProcedureField;

// More than the core takes as an over-fee: 1 000 001 €, in cents.
constexpr qint64 kRefusedOverFee = 100'000'100;

class JournalEditorWorld : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    catalog_ = std::make_unique<catalogs::CatalogStore>(catalogs_, procedures_);
    profiles_ = std::make_unique<billing::BillingProfileStore>(billing_);
    settle(50);
  }
  void TearDown() override {
    if (journal_) journal_->dispose();
    settle(100);
    journal_.reset();
    // A case may have let the stores go as the module's container does.
    if (catalog_) catalog_->dispose();
    if (profiles_) profiles_->dispose();
    settle();
  }

  JournalController& make() {
    journal_ = std::make_unique<JournalController>(
        procedures_, std::make_shared<ProcedureDraftInbox>(),
        procedureEditorFactory(billing_, catalog_.get(), profiles_.get(), procedures_, &clock_),
        clock_);
    journal_->setLabelLookup([this](const QString& id) -> std::optional<QString> {
      const auto item = catalog_->byId(id);
      return item ? std::optional<QString>(item->label()) : std::nullopt;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !journal_->listing().loading(); }, 30000));
    return *journal_;
  }

  // A procedure stored through the core, under a last name of its own.
  QString stored(const QString& lastName) {
    auto input = await(bridge::blankProcedure());
    EXPECT_TRUE(input);
    const auto id = bridge::newProcedureId();
    EXPECT_TRUE(id);
    auto renamed = procedure_editor::withValue(*input, ProcedureField::lastName, lastName);
    const auto saved = await(bridge::saveProcedure(*id, *renamed));
    EXPECT_TRUE(saved) << bridge::describe(saved.error()).toStdString();
    return *id;
  }
  // The stored input; a procedure that is gone fails the test.
  static bridge::ProcedureInput reread(const QString& id) {
    const auto record = await(bridge::getProcedure(id));
    if (!record || !record->has_value()) throw std::runtime_error("procedure not stored");
    return (*record)->input();
  }

  ProcedureEditorController* editor() const {
    auto* open = journal_->editors().editor();
    return open ? qobject_cast<ProcedureEditorController*>(open->object()) : nullptr;
  }
  bool listed(const QString& id) const {
    if (!journal_->listing().listing()) return false;
    const auto ids = rowIds(*journal_->listing().listing());
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }

  timing::ManualClock clock_;
  std::shared_ptr<CountingProcedureLog> procedures_ =
      std::make_shared<CountingProcedureLog>(monitor_, changes_);
  std::shared_ptr<repositories::BillingRepository> billing_ =
      std::make_shared<repositories::CoreBillingRepository>(monitor_, changes_);
  std::shared_ptr<repositories::CatalogRepository> catalogs_ =
      std::make_shared<repositories::CoreCatalogRepository>();
  std::unique_ptr<catalogs::CatalogStore> catalog_;
  std::unique_ptr<billing::BillingProfileStore> profiles_;
  std::unique_ptr<JournalController> journal_;
};

}  // namespace tavrel::client::journal::testing
