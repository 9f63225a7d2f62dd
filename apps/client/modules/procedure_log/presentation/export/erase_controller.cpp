/*
 * Carries an erasure from choice to result. start() subscribes to remote changes and loads the
 * inventory, which decides what can be chosen. startErase() previews the choice and emits
 * confirmationRequested(), confirm(true) emits pinRequested(), and submitPin() erases, refreshes
 * the stores and emits erased(). busy_ spans a preview or an erasure: those three entry points
 * return early while it is set, and busyRun() clears it. State changes end in notify(), and
 * announce() then signals the properties that differ. Asynchronous steps hold a QPointer because
 * the controller may be destroyed before they finish.
 */
#include "client/modules/procedure_log/presentation/export/erase_controller.h"

#include <QPointer>
#include <utility>

#include "client/foundation/async/future_steps.h"
#include "client/foundation/formatting/app_formats.h"
#include "client/l10n/error_message.h"
#include "client/l10n/report_texts.h"
#include "client/modules/procedure_log/presentation/export/data_page_texts.h"
#include "client/modules/procedure_log/presentation/export/erase_catalog_choice.h"
#include "client/modules/procedure_log/presentation/export/erase_dialogs.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::data_page {
namespace {

using async::andThen;
using async::mapped;
using async::readyFuture;
using bridge::CatalogKind;
using bridge::EraseReport;
using bridge::Result;

// The kinds on offer, in the order of the tiles. catalogs(), scope() and the clean-up in load()
// all walk this table, so a kind left out of it would have no tile and would not be sent for
// erasure.
constexpr CatalogKind kKinds[] = {CatalogKind::pathology,  CatalogKind::surgeryType,
                                  CatalogKind::laboratory, CatalogKind::codification,
                                  CatalogKind::tag,        CatalogKind::adverseEventType};
// The PIN length when the core cannot say.
constexpr int kFallbackPinLength = 6;

// French needs a form for none, one and several. Only the last shows a formatted number, and the
// space before the word comes from valuesMany.
QString valuesHint(quint32 count) {
  if (count == 0) return texts::valuesNone();
  if (count == 1) return texts::valuesOne();
  return tavrel::formatting::groupedCount(count) + texts::valuesMany();
}

// Tells the errors that the PIN dialog can show and stay open for (a wrong PIN, a lockout, a
// malformed PIN) from those that end the attempt. An error that is not a core error counts as the
// second sort.
bool isPinError(const bridge::CallError& error) {
  const auto* core = std::get_if<bridge::CoreError>(&error);
  if (!core) return false;
  switch (core->code()) {
    case bridge::CoreErrorCode::wrongPin:
    case bridge::CoreErrorCode::lockedOut:
    case bridge::CoreErrorCode::invalidPinFormat:
      return true;
    default:
      return false;
  }
}

QString failureMessage(const bridge::CallError& error) {
  if (const auto* core = std::get_if<bridge::CoreError>(&error)) return errors::errorMessage(*core);
  return texts::eraseFailed();
}

}  // namespace

// Wraps each line in a QVariant, in the same order, so that the signals can hand the list to QML.
// An empty summary gives an empty list.
QVariantList linesForView(const SummaryLines& lines) {
  QVariantList out;
  for (const SummaryLine& line : lines) out << QVariant::fromValue(line);
  return out;
}

// Members are initialized in the order of their declaration, whatever the order written here.
// shown_ must therefore be declared after the fields that current() reads, or the first snapshot
// would read them before they are initialized.
EraseController::EraseController(std::shared_ptr<repositories::EraseRepository> erasure,
                                 std::shared_ptr<security::VaultService> vault,
                                 std::shared_ptr<repositories::ProcedureLogRepository> procedureLog,
                                 StoreRefreshes refreshes, QObject* parent)
    : ControllerBase(timing::systemClock(), parent),
      erasure_(std::move(erasure)),
      vault_(std::move(vault)),
      procedureLog_(std::move(procedureLog)),
      refreshes_(std::move(refreshes)),
      shown_(current()) {
  // Connects the base class's general change signal to announce(), which splits it into one signal
  // per property.
  connect(this, &ControllerBase::changed, this, &EraseController::announce);
}

// Takes a snapshot of what the view can see. The values are given by position, so their order must
// match the fields of Shown; the hints and the enabled flags both run procedures, templates,
// profile.
EraseController::Shown EraseController::current() const {
  return Shown{loaded(),
               loadError(),
               busy_,
               hasSelection(),
               procedures_,
               templates_,
               billingProfile_,
               {proceduresHint(), templatesHint(), profileHint()},
               {proceduresEnabled(), templatesEnabled(), profileEnabled()},
               catalogs(),
               pinError_};
}

// Stores the new snapshot before the first signal goes out, so a slot that causes another change
// is compared with the current state and not with the old one. A property added to Shown needs its
// own comparison here, or its bindings will not update.
void EraseController::announce() {
  const Shown was = std::exchange(shown_, current());
  if (was.loaded != shown_.loaded) emit loadedChanged();
  if (was.loadError != shown_.loadError) emit loadErrorChanged();
  if (was.busy != shown_.busy) emit busyChanged();
  if (was.hasSelection != shown_.hasSelection) emit hasSelectionChanged();
  if (was.procedures != shown_.procedures) emit proceduresChanged();
  if (was.templates != shown_.templates) emit templatesChanged();
  if (was.billingProfile != shown_.billingProfile) emit billingProfileChanged();
  if (was.hints != shown_.hints) emit hintsChanged();
  if (was.enabled != shown_.enabled) emit enabledChanged();
  if (was.catalogs != shown_.catalogs) emit catalogsChanged();
  if (was.pinError != shown_.pinError) emit pinErrorChanged();
}

EraseController::~EraseController() { QObject::disconnect(remoteChanges_); }

// Subscribes before the first load, so a remote change that arrives while that load is running
// causes another load instead of being missed.
void EraseController::start() {
  remoteChanges_ = procedureLog_->remoteChanges(this, [this] { load(); });
  load();
}

// Stops reloads once the controller is disposed, which may come before its destruction. The
// destructor disconnects again for the case where it was not; disconnecting twice does no harm.
void EraseController::onDispose() { QObject::disconnect(remoteChanges_); }

// Zero stands both for an inventory not yet loaded and for a kind that it does not list. Either
// way the tile is disabled.
quint32 EraseController::catalogCount(CatalogKind kind) const {
  if (!inventory_) return 0;
  for (const bridge::CatalogCount& count : *inventory_->catalogs())
    if (count.kind() == kind) return count.count();
  return 0;
}

bool EraseController::hasSelection() const {
  return procedures_ || templates_ || billingProfile_ || !kinds_.empty();
}

// Turns the current choices into the request. The kinds follow the order of kKinds, not the order
// in which they were chosen.
bridge::EraseScope EraseController::scope() const {
  std::vector<CatalogKind> kinds;
  for (CatalogKind kind : kKinds)
    if (catalogChosen(kind)) kinds.push_back(kind);
  return bridge::EraseScope(procedures_, templates_, bridge::makeList(std::move(kinds)),
                            billingProfile_);
}

// Fetches the inventory and brings the choices into line with it. A failed load keeps the previous
// inventory and choices and sets loadError_; a later success clears the error. The result is
// dropped when the controller is gone or disposed. The 0 returned in the step is a placeholder
// that the last then() discards to give a QFuture<void>.
QFuture<void> EraseController::load() {
  QPointer<EraseController> self(this);
  return mapped(erasure_->inventory(),
                [self](Result<bridge::DataInventory> inventory) {
                  if (!self || self->disposed()) return 0;
                  if (inventory) {
                    self->inventory_ = *inventory;
                    self->loadError_.reset();
                    // A choice with nothing left to erase is dropped.
                    if (inventory->procedures() == 0) self->procedures_ = false;
                    if (inventory->templates() == 0) self->templates_ = false;
                    if (!inventory->profileSet()) self->billingProfile_ = false;
                    // Drops kinds that have become empty. If a remote change removes the last
                    // value of a chosen tag catalog, its count is 0 and the choice goes, so
                    // hasSelection() does not stay true because of it.
                    for (CatalogKind kind : kKinds)
                      if (self->catalogCount(kind) == 0) self->kinds_.erase(kind);
                  } else {
                    self->loadError_ = inventory.error();
                  }
                  self->notify();
                  return 0;
                })
      .then([](int) {});
}

void EraseController::setProcedures(bool chosen) {
  procedures_ = chosen;
  notify();
}
void EraseController::setTemplates(bool chosen) {
  templates_ = chosen;
  notify();
}
void EraseController::setBillingProfile(bool chosen) {
  billingProfile_ = chosen;
  notify();
}
void EraseController::setCatalog(CatalogKind kind, bool chosen) {
  if (chosen) {
    kinds_.insert(kind);
  } else {
    kinds_.erase(kind);
  }
  notify();
}

// Ends the busy state for preview() and erase(), which must set busy_ before calling it. A failed
// report passes through here like a good one, so errors also release the page. busy_ is cleared
// before the report reaches the caller's own continuation.
QFuture<Result<EraseReport>> EraseController::busyRun(QFuture<Result<EraseReport>> run) {
  QPointer<EraseController> self(this);
  return mapped(std::move(run), [self](Result<EraseReport> report) {
    if (self) {
      self->busy_ = false;
      self->notify();
    }
    return report;
  });
}

QFuture<Result<EraseReport>> EraseController::preview() {
  busy_ = true;
  notify();
  return busyRun(erasure_->preview(scope()));
}

// Chains three steps: obtain the credential for the PIN, erase, then refresh the stores and the
// inventory. A failure skips the steps after it and arrives in the returned report.
QFuture<Result<EraseReport>> EraseController::erase(const QString& pin) {
  busy_ = true;
  notify();
  // The scope is taken before the PIN is checked, so a choice changed during that wait does not
  // alter what is erased.
  const bridge::EraseScope chosen = scope();
  QPointer<EraseController> self(this);
  const StoreRefreshes refreshes = refreshes_;
  auto erased = andThen(
      vault_->pinCredential(pin), [self, chosen](Result<security::PinCredential> credential) {
        // A credential error is handed on as the erasure's own error, so submitPin() handles a
        // rejected PIN the same way whichever step reported it.
        if (!credential)
          return readyFuture(Result<EraseReport>(tavrel::make_unexpected(credential.error())));
        if (!self)
          return readyFuture(Result<EraseReport>(tavrel::make_unexpected(
              bridge::CallError(bridge::CoreFailure{QStringLiteral("the page went away")}))));
        return self->erasure_->erase(chosen, credential->pin, credential->deviceSecret);
      });
  auto refreshed = andThen(std::move(erased), [self, refreshes](Result<EraseReport> report) {
    if (!report || !self) return readyFuture(report);
    // After a successful erasure the choices are cleared at once, so the same selection is not
    // left ready for a second run while the stores refresh.
    self->procedures_ = self->templates_ = self->billingProfile_ = false;
    self->kinds_.clear();
    self->notify();
    StoreRefreshes all = refreshes;
    // Adds this page's own load() to the refreshes, so the counts are read again after the
    // erasure. If the controller has gone, a finished future of the same type takes its place.
    all.push_back([self] { return self ? self->load() : readyFuture(0).then([](int) {}); });
    // Waits for the refreshes and then returns the report of the erasure, which was captured
    // beforehand.
    return refreshAll(all).then(QtFuture::Launch::Sync, [report] { return report; });
  });
  // Wraps the whole chain, refreshes included, so the page stays busy until the stores have been
  // asked for the new data.
  return busyRun(std::move(refreshed));
}

// The kind arrives from the view as a plain int. It is checked before the cast, and an index that
// is not a catalog kind is ignored.
void EraseController::chooseCatalog(int kind, bool chosen) {
  if (bridge::isCatalogKindIndex(kind)) setCatalog(CatalogKind(kind), chosen);
}

// Ends in one of three ways: a message for a failed preview, a message when the preview finds
// nothing to erase, or a request to confirm with the preview's lines. Nothing is erased here.
void EraseController::startErase() {
  if (busy_ || !hasSelection()) return;
  QPointer<EraseController> self(this);
  preview().then([self](Result<EraseReport> report) {
    if (!self || self->disposed()) return;
    if (!report) {
      emit self->message(failureMessage(report.error()));
    } else if (erasesNothing(*report)) {
      emit self->message(texts::nothingToErase());
    } else {
      emit self->confirmationRequested(linesForView(eraseSummary(*report)));
    }
  });
}

// A refusal changes nothing and leaves the choices in place. The old PIN error is cleared first,
// so the dialog does not open with the message of an earlier attempt.
void EraseController::confirm(bool confirmed) {
  if (!confirmed || busy_) return;
  pinError_.clear();
  notify();
  emit pinRequested();
}

// Clears the error without a notify() of its own, because erase() notifies before its first
// asynchronous step. A PIN error then keeps the dialog open; other outcomes close it through
// pinDialogDone() before the message or the result is shown.
void EraseController::submitPin(const QString& pin) {
  if (busy_) return;
  pinError_.clear();
  QPointer<EraseController> self(this);
  erase(pin).then([self](Result<EraseReport> report) {
    if (!self || self->disposed()) return;
    if (!report && isPinError(report.error())) {
      // The dialog stays open for another try.
      self->pinError_ = failureMessage(report.error());
      self->notify();
      emit self->pinRejected();
      return;
    }
    emit self->pinDialogDone();
    if (!report) {
      emit self->message(failureMessage(report.error()));
      return;
    }
    emit self->erased(linesForView(erasedSummary(*report)));
  });
}

void EraseController::cancelPin() {
  pinError_.clear();
  notify();
}

QString EraseController::loadError() const {
  return loadError_ ? errors::errorMessage(*loadError_) : QString();
}

// Empty until an inventory has loaded, whereas templatesHint() below shows its text for a count of
// 0 in that case.
QString EraseController::proceduresHint() const {
  if (!inventory_) return {};
  return proceduresToErase(inventory_->procedures(), inventory_->deletedProcedures());
}

QString EraseController::templatesHint() const {
  return l10n::eraseTemplatesCount(inventory_ ? inventory_->templates() : 0);
}

QString EraseController::profileHint() const {
  return inventory_ && inventory_->profileSet() ? texts::profileDefinedHint()
                                                : texts::profileMissingHint();
}

// The three flags follow one rule: nothing is running, an inventory is loaded and it holds
// something of that sort. For the profile that means being set, as it has no count.
bool EraseController::proceduresEnabled() const {
  return !busy_ && inventory_ && inventory_->procedures() > 0;
}
bool EraseController::templatesEnabled() const {
  return !busy_ && inventory_ && inventory_->templates() > 0;
}
bool EraseController::profileEnabled() const {
  return !busy_ && inventory_ && inventory_->profileSet();
}

// Builds the tiles afresh from the inventory, the choices and busy_. A kind with 1 value while
// nothing runs gets the hint "1 valeur" and is enabled; during a preview or an erasure it keeps
// its hint but is disabled.
QVariantList EraseController::catalogs() const {
  QVariantList out;
  for (CatalogKind kind : kKinds) {
    const quint32 count = catalogCount(kind);
    out << QVariant::fromValue(EraseCatalogChoice{int(kind), l10n::catalogKind(kind),
                                                  valuesHint(count), catalogChosen(kind),
                                                  !busy_ && count > 0});
  }
  return out;
}

// Asks the vault on each call and falls back to 6 when it returns an error, so the PIN dialog
// still gets a usable length.
int EraseController::pinLength() const {
  const Result<quint32> length = vault_->pinLength();
  return length ? int(*length) : kFallbackPinLength;
}

}  // namespace tavrel::client::data_page
