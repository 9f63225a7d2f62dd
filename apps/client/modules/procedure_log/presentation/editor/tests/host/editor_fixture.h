#pragma once

#include <QtQml/qqmlregistration.h>

#include <QDateTime>
#include <QObject>
#include <QQuickItem>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "client/foundation/repositories/billing_repository.h"
#include "client/foundation/repositories/catalog_repository.h"
#include "client/foundation/repositories/local_changes.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/foundation/sync/sync_monitor.h"
#include "client/foundation/timing/manual_clock.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/data/catalog_store.h"
#include "client/modules/procedure_log/presentation/editor/procedure_editor_controller.h"

// The editor's screens on a real core, for the Quick Tests and the test
// host: the core in the data folder given (a temporary one when empty),
// a vault made through client calls (or one made beforehand in that
// folder, unlocked), a billing profile, the real stores, and editor
// controllers on a manual clock. `start` blocks until the core answers.
//
// Thread rules: the application's thread only.
namespace tavrel::client::procedure_editor::testing {

// A vault already in the data folder, as the seeder leaves it with its small
// priced nomenclature: the fixture unlocks it instead of making one, and
// takes the fixture procedure's acts from that nomenclature.
struct ExistingVault {
  QString pin;
  QByteArray deviceSecret;
};

class EditorFixture : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(QObject* profileStore READ profileStore CONSTANT FINAL)

 public:
  // Not default-constructible, so that QML takes the one from `create`.
  explicit EditorFixture(QObject* parent);
  ~EditorFixture() override;

  // The one fixture of the process, started by the test main or the host.
  static EditorFixture* instance();
  static EditorFixture* create(QQmlEngine*, QJSEngine*);

  // Starts the core in `dataDir` (a temporary folder when empty), makes the
  // vault (or unlocks `existing`), the profile and the stores; false with
  // `error` set on failure.
  bool start(const QString& dataDir, bool withProfile = true,
             const std::optional<ExistingVault>& existing = std::nullopt);
  const QString& error() const { return error_; }
  QObject* profileStore() const { return profileStore_.get(); }
  // The date-time the payments cards of new controllers take as now.
  void setNow(const QDateTime& now) { now_ = now; }

  // A new procedure, as the journal makes one.
  Q_INVOKABLE tavrel::client::procedure_editor::ProcedureEditorController* openNew();
  // A stored procedure with a patient, eight priced acts, payments and an
  // adverse event.
  Q_INVOKABLE tavrel::client::procedure_editor::ProcedureEditorController* openFixture(
      int payments = 3);
  // Moves the editors' clock.
  Q_INVOKABLE void advance(int milliseconds);
  // Makes the next automatic save fail, as the core refuses an over-fee
  // of 1 000 001 €.
  Q_INVOKABLE void refuseNextSave(tavrel::client::procedure_editor::ProcedureEditorController* c);
  // The labels the core gives for one catalog field of the stored procedure
  // `id`, as the journal shows them: its tags, pathologies or laboratory
  // (a ProcedureField index); empty when nothing is stored under `id` or
  // the field is none of these.
  Q_INVOKABLE QStringList storedLabels(const QString& id, int field);
  // Finds or creates the catalog value `label` of `kind` (a
  // EditorCatalogKind index) through the shared store; its id, or empty.
  Q_INVOKABLE QString ensureCatalogValue(int kind, const QString& label);
  // What assistive tools are told of an item.
  Q_INVOKABLE QString accessibleName(QQuickItem* item) const;
  Q_INVOKABLE int accessibleRole(QQuickItem* item) const;
  // The C++ values of one of the editor's enumerations, by name
  // ("ProcedureField", "SaveState", "EditorAction", "EditorCatalogKind",
  // "EditorTabStops"), for comparing them with the QML singletons.
  Q_INVOKABLE QVariantMap enumValues(const QString& name) const;

 private:
  ProcedureEditorController* open(const QString& id, const bridge::ProcedureInput& input,
                                  bool persisted);

  std::unique_ptr<QTemporaryDir> temporary_;
  std::shared_ptr<repositories::LocalChanges> changes_;
  std::shared_ptr<sync::SyncMonitor> monitor_;
  std::shared_ptr<repositories::ProcedureLogRepository> procedures_;
  std::shared_ptr<repositories::BillingRepository> billing_;
  std::shared_ptr<repositories::CatalogRepository> catalogs_;
  std::unique_ptr<catalogs::CatalogStore> catalogStore_;
  std::unique_ptr<billing::BillingProfileStore> profileStore_;
  timing::ManualClock clock_;
  QList<QString> actIds_;
  QString error_;
  QDateTime now_;
};

}  // namespace tavrel::client::procedure_editor::testing
