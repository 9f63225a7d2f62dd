/*
 * Passes what the billing card reads and changes straight to the editor controller, holding only a
 * reference to it. Since no value is cached here, each read gives the controller's state at that
 * moment. Changes to acts and suggestions go to controller methods of the same name, with
 * positions passed on as they came. The fee fields instead share the controller's single update
 * call, each named by its ProcedureField.
 */
#include "client/modules/procedure_log/presentation/editor/editor_billing_source.h"

#include "client/modules/procedure_log/presentation/editor/procedure_editor_controller.h"

namespace tavrel::client::procedure_editor {

using namespace bridge;

ProcedureInput EditorBillingSource::input() const { return controller_.input(); }

std::optional<ProcedureQuote> EditorBillingSource::quote() const { return controller_.quote(); }

std::vector<CatalogItem> EditorBillingSource::rankedActs() const {
  return controller_.rankedActs();
}

std::vector<std::pair<qsizetype, BilledActInput>> EditorBillingSource::actsInBillingOrder() const {
  return controller_.actsInBillingOrder();
}

std::optional<QuoteLine> EditorBillingSource::lineAt(int position) const {
  return controller_.lineAt(position);
}

std::vector<ActSuggestion> EditorBillingSource::suggestionsAt(int position) const {
  return controller_.suggestionsAt(position);
}

qint64 EditorBillingSource::totalCents() const { return controller_.totalCents(); }

void EditorBillingSource::addAct(const QString& actId) { controller_.addAct(actId); }

void EditorBillingSource::removeActAt(int position) { controller_.removeActAt(position); }

void EditorBillingSource::toggleModifier(int position, const QString& letter) {
  controller_.toggleModifier(position, letter);
}

// An empty optional is passed on as such, so no activity stays distinct from activity 0.
void EditorBillingSource::setActivity(int position, std::optional<quint8> activity) {
  controller_.setActivity(position, activity);
}

void EditorBillingSource::setPhase(int position, std::optional<quint8> phase) {
  controller_.setPhase(position, phase);
}

void EditorBillingSource::setAssociation(int position, std::optional<AssociationCode> code) {
  controller_.setAssociation(position, code);
}

void EditorBillingSource::setSide(int position, std::optional<LimbSide> side) {
  controller_.setSide(position, side);
}

// The controller's own future is handed back, so the caller sees its result or error directly.
QFuture<Result<void>> EditorBillingSource::addSuggestion(const ActSuggestion& suggestion) {
  return controller_.addSuggestion(suggestion);
}

void EditorBillingSource::dismissSuggestion(const QString& code) {
  controller_.dismissSuggestion(code);
}

void EditorBillingSource::restoreSuggestion(const QString& code) {
  controller_.restoreSuggestion(code);
}

// No amount travels as an invalid QVariant, which keeps it apart from an over-fee of 0 cents.
void EditorBillingSource::setOverFee(std::optional<qint64> cents) {
  controller_.update(ProcedureField::overFee, cents ? QVariant(*cents) : QVariant());
}

// The enum travels as its int value, so whatever reads this field must convert it back the same
// way.
void EditorBillingSource::setBeneficiary(Beneficiary beneficiary) {
  controller_.update(ProcedureField::beneficiary, static_cast<int>(beneficiary));
}

void EditorBillingSource::setEmergency(bool emergency) {
  controller_.update(ProcedureField::emergency, emergency);
}

void EditorBillingSource::setOverFeeReason(std::optional<OverFeeReason> reason) {
  // The test is on the optional and not on its value: a reason numbered 0 is still sent as a
  // number, and only a missing one as an invalid QVariant.
  controller_.update(ProcedureField::overFeeReason,
                     reason ? QVariant(static_cast<int>(*reason)) : QVariant());
}

void EditorBillingSource::setEstimateGiven(bool given) {
  controller_.update(ProcedureField::estimateGiven, given);
}

}  // namespace tavrel::client::procedure_editor
