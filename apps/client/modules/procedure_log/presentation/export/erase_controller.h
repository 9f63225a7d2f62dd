#pragma once

#include <QtQml/qqmlregistration.h>

#include <QFuture>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>
#include <set>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"
#include "client/foundation/controllers/controller_base.h"
#include "client/foundation/repositories/erase_repository.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/foundation/security/vault_service.h"
#include "client/modules/procedure_log/presentation/export/store_refresh.h"
#include "client/modules/procedure_log/presentation/export/summary_line.h"

// The erase tab's state and flow: what the device holds (reloaded at the
// start, after each remote change and after each erase or import), the
// parts the user chose to erase, what the core says the choice would
// really remove, and the erase itself after a PIN check.
//
// A choice whose count falls to 0 is dropped; every choice is cleared
// after a successful erase. The busy flag covers the preview and the whole
// erase. After `dispose` no answer changes anything and nothing is
// notified.
//
// Thread rules: the application's thread only.
namespace tavrel::client::data_page {

class EraseController : public controllers::ControllerBase {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The data page's route makes its controller.")
  Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged FINAL)
  Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged FINAL)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)
  Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY hasSelectionChanged FINAL)
  Q_PROPERTY(bool procedures READ procedures NOTIFY proceduresChanged FINAL)
  Q_PROPERTY(bool templates READ templates NOTIFY templatesChanged FINAL)
  Q_PROPERTY(bool billingProfile READ billingProfile NOTIFY billingProfileChanged FINAL)
  // The three choices' hints, all from the inventory, and whether each can
  // be chosen, from the inventory and the busy flag.
  Q_PROPERTY(QString proceduresHint READ proceduresHint NOTIFY hintsChanged FINAL)
  Q_PROPERTY(QString templatesHint READ templatesHint NOTIFY hintsChanged FINAL)
  Q_PROPERTY(QString profileHint READ profileHint NOTIFY hintsChanged FINAL)
  Q_PROPERTY(bool proceduresEnabled READ proceduresEnabled NOTIFY enabledChanged FINAL)
  Q_PROPERTY(bool templatesEnabled READ templatesEnabled NOTIFY enabledChanged FINAL)
  Q_PROPERTY(bool profileEnabled READ profileEnabled NOTIFY enabledChanged FINAL)
  // An EraseCatalogChoice per catalog kind, in order.
  Q_PROPERTY(QVariantList catalogs READ catalogs NOTIFY catalogsChanged FINAL)
  Q_PROPERTY(QString pinError READ pinError NOTIFY pinErrorChanged FINAL)
  Q_PROPERTY(int pinLength READ pinLength CONSTANT FINAL)

 public:
  // None of the collaborators is null; `refreshes` reload the catalogs and
  // the billing profile after an erase.
  EraseController(std::shared_ptr<repositories::EraseRepository> erasure,
                  std::shared_ptr<security::VaultService> vault,
                  std::shared_ptr<repositories::ProcedureLogRepository> procedureLog,
                  StoreRefreshes refreshes, QObject* parent = nullptr);
  ~EraseController() override;

  // Listens to remote changes and loads the inventory; called once, by
  // whoever made the controller.
  void start();

  const std::optional<bridge::DataInventory>& inventory() const { return inventory_; }
  const std::optional<bridge::CallError>& loadFailure() const { return loadError_; }
  bool busy() const { return busy_; }
  quint32 catalogCount(bridge::CatalogKind kind) const;
  bool hasSelection() const;
  bool procedures() const { return procedures_; }
  bool templates() const { return templates_; }
  bool billingProfile() const { return billingProfile_; }
  bool catalogChosen(bridge::CatalogKind kind) const { return kinds_.count(kind) != 0; }
  bridge::EraseScope scope() const;

  QFuture<void> load();
  void setProcedures(bool chosen);
  void setTemplates(bool chosen);
  void setBillingProfile(bool chosen);
  void setCatalog(bridge::CatalogKind kind, bool chosen);
  // What `scope()` would remove; nothing is erased.
  QFuture<bridge::Result<bridge::EraseReport>> preview();
  // Erases `scope()` after checking `pin`; what was removed.
  QFuture<bridge::Result<bridge::EraseReport>> erase(const QString& pin);

  // The flow, for the view.
  Q_INVOKABLE void reload() { load(); }
  Q_INVOKABLE void chooseProcedures(bool chosen) { setProcedures(chosen); }
  Q_INVOKABLE void chooseTemplates(bool chosen) { setTemplates(chosen); }
  Q_INVOKABLE void chooseBillingProfile(bool chosen) { setBillingProfile(chosen); }
  Q_INVOKABLE void chooseCatalog(int kind, bool chosen);
  // The button: a preview, then `confirmationRequested` or a message.
  Q_INVOKABLE void startErase();
  // The confirmation's answer: true asks for the PIN.
  Q_INVOKABLE void confirm(bool confirmed);
  // The PIN dialog's complete PIN and its cancel.
  Q_INVOKABLE void submitPin(const QString& pin);
  Q_INVOKABLE void cancelPin();

 signals:
  // Each after `changed`, when the values it notifies changed.
  void loadedChanged();
  void loadErrorChanged();
  void busyChanged();
  void hasSelectionChanged();
  void proceduresChanged();
  void templatesChanged();
  void billingProfileChanged();
  void hintsChanged();
  void enabledChanged();
  void catalogsChanged();
  void pinErrorChanged();
  void message(const QString& text);
  // A SummaryLine each.
  void confirmationRequested(const QVariantList& lines);
  void pinRequested();
  // A PIN error the dialog shows (`pinError`), its entry cleared.
  void pinRejected();
  // The PIN dialog closes.
  void pinDialogDone();
  // The logbook changed; `lines` is the report to show.
  void erased(const QVariantList& lines);

 private:
  void onDispose() override;
  bool loaded() const { return inventory_.has_value(); }
  QString loadError() const;
  QString proceduresHint() const;
  QString templatesHint() const;
  QString profileHint() const;
  bool proceduresEnabled() const;
  bool templatesEnabled() const;
  bool profileEnabled() const;
  QVariantList catalogs() const;
  QString pinError() const { return pinError_; }
  int pinLength() const;
  QFuture<bridge::Result<bridge::EraseReport>> busyRun(
      QFuture<bridge::Result<bridge::EraseReport>> run);
  // What the page was last told.
  struct Shown {
    bool loaded = false;
    QString loadError;
    bool busy = false;
    bool hasSelection = false;
    bool procedures = false;
    bool templates = false;
    bool billingProfile = false;
    QStringList hints;
    QList<bool> enabled;
    QVariantList catalogs;
    QString pinError;
  };
  Shown current() const;
  // On `changed`: notifies each property whose value changed.
  void announce();

  const std::shared_ptr<repositories::EraseRepository> erasure_;
  const std::shared_ptr<security::VaultService> vault_;
  const std::shared_ptr<repositories::ProcedureLogRepository> procedureLog_;
  const StoreRefreshes refreshes_;
  std::optional<bridge::DataInventory> inventory_;
  std::optional<bridge::CallError> loadError_;
  bool procedures_ = false;
  bool templates_ = false;
  bool billingProfile_ = false;
  std::set<bridge::CatalogKind> kinds_;
  bool busy_ = false;
  QString pinError_;
  QMetaObject::Connection remoteChanges_;
  Shown shown_;
};

// The lines for the view, a SummaryLine each.
QVariantList linesForView(const SummaryLines& lines);

}  // namespace tavrel::client::data_page
