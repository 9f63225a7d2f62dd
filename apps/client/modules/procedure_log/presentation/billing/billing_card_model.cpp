/*
 * Projects the procedure held by the source into what the billing card displays. `refresh()` pulls
 * the input, quote, acts and suggestions, feeds the picker, rebuilds the cached rows, findings and
 * issues, then emits `changed`; the fee and summary getters read the source at each call instead.
 * Setters convert loosely typed QML values and forward them without touching the cached lists, so
 * a change shows in the rows only after the next `refresh()`. The picker's additions and removals
 * take the same route to the source.
 */
#include "client/modules/procedure_log/presentation/billing/billing_card_model.h"

#include <QDate>

#include "client/design_system/feedback/tone_notice.h"
#include "client/design_system/selection/choice_option.h"
#include "client/foundation/formatting/app_formats.h"
#include "client/l10n/error_message.h"
#include "client/l10n/procedure_texts.h"
#include "client/modules/procedure_log/domain/billed_act_row.h"
#include "client/modules/procedure_log/domain/billed_act_view.h"
#include "client/modules/procedure_log/presentation/labels/billing_texts.h"
#include "client/modules/procedure_log/presentation/labels/compliance_labels.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::billing {
namespace {

using bridge::BillingIssueKind;
using bridge::ComplianceSeverity;

// Gives nothing for a null, undefined, non-numeric or out-of-range value. The index is validated
// before the cast, so no unknown number becomes an enumerator. Null is tested apart from `ok`
// because a null variant of a numeric type can still convert to 0.
template <class T>
std::optional<T> enumOf(const QVariant& value, bool (*valid)(qint32)) {
  bool ok = false;
  const int index = value.toInt(&ok);
  if (!value.isValid() || value.isNull() || !ok || !valid(index)) return std::nullopt;
  return static_cast<T>(index);
}

// The range is checked before narrowing: 256 is refused instead of wrapping to 0.
std::optional<quint8> numberOf(const QVariant& value) {
  bool ok = false;
  const int n = value.toInt(&ok);
  if (!value.isValid() || value.isNull() || !ok || n < 0 || n > 255) return std::nullopt;
  return static_cast<quint8>(n);
}

QString toneOf(ComplianceSeverity severity) {
  switch (severity) {
    case ComplianceSeverity::info:
      return QStringLiteral("info");
    case ComplianceSeverity::warning:
      return QStringLiteral("warning");
    case ComplianceSeverity::danger:
      return QStringLiteral("danger");
  }
  // Reached only by a value outside the enumerators; leaving out a default case lets the compiler
  // warn when a severity is added.
  return QStringLiteral("info");
}

}  // namespace

// The picker gets its store before the first `refresh()` fills it. That call happens here, so the
// source must already be able to answer when the model is built.
BillingCardModel::BillingCardModel(BillingCardSource& source, catalogs::CatalogStore* catalogs,
                                   BillingProfileStore* profiles, QObject* parent)
    : QObject(parent), source_(source), catalogs_(catalogs), profiles_(profiles) {
  picker_.setStore(catalogs);
  connect(&picker_, &catalogs::ActsPickerModel::actAdded, this,
          [this](const QString& id) { source_.addAct(id); });
  // Backspace removes the act stored last, whatever the billing order.
  connect(&picker_, &catalogs::ActsPickerModel::removeLastRequested, this, [this] {
    const auto acts = source_.input().acts();
    if (acts && !acts->empty()) source_.removeActAt(static_cast<int>(acts->size()) - 1);
  });
  connect(&picker_, &catalogs::ActsPickerModel::failed, this, &BillingCardModel::failed);
  refresh();
}

void BillingCardModel::refresh() {
  // Held in a local for the whole method: the acts and the date below are read through references
  // into it.
  const bridge::ProcedureInput input = source_.input();
  const auto quote = source_.quote();

  std::vector<QString> ids;
  if (input.acts()) {
    for (const auto& act : *input.acts()) ids.push_back(act.actId());
  }
  picker_.setSelection(ids);
  picker_.setRankedActs(source_.rankedActs());
  const auto& d = input.surgeryDate();
  picker_.setDate(QDate(d.year(), static_cast<int>(d.month()), static_cast<int>(d.day())));

  // Counts the stored acts, so the same act entered twice also makes several. Both flags describe
  // the whole procedure and go to each row's view.
  const bool several = ids.size() > 1;
  const bool bilateral = input.laterality() == bridge::Laterality::bilateral;
  rows_.clear();
  // `position` is the act's place in the stored list, not its rank on screen. If stored acts A and
  // B are billed B first, the rows carry positions 1 and 0. The line, the suggestions and the
  // setters all go by this number.
  for (const auto& [position, act] : source_.actsInBillingOrder()) {
    // The store is held by a QPointer, which turns null if the store is destroyed. An act that
    // cannot be looked up still gets its row, with an empty label and no code.
    const auto item = catalogs_ ? catalogs_->byId(act.actId()) : std::nullopt;
    const auto line = source_.lineAt(static_cast<int>(position));
    // No quote line means no pricing, which is kept distinct from a price of 0.
    const std::optional<ActPricing> pricing =
        line ? std::optional(ActPricing::ofQuote(*line)) : std::nullopt;
    const BilledActView view = BilledActView::of(
        item ? item->code() : std::nullopt, item ? item->label() : QString(), ActSelection::of(act),
        pricing, several, bilateral, item ? item->officialLabel() : std::nullopt, {});
    QVariantList suggestions;
    for (const auto& s : source_.suggestionsAt(static_cast<int>(position))) {
      suggestions.append(QVariant::fromValue(ActSuggestionView{s.code(), s.label()}));
    }
    rows_.append(QVariant::fromValue(
        BilledActRow(static_cast<int>(position), view, std::move(suggestions))));
  }

  const formatting::AppFormats formats;
  // Cleared before the quote is tested, so that losing the quote also removes the notices of the
  // previous one.
  findings_.clear();
  issues_.clear();
  profileMissing_ = false;
  if (quote) {
    if (quote->findings()) {
      for (const auto& f : *quote->findings()) {
        findings_.append(QVariant::fromValue(design_system::ToneNotice{
            compliance::ComplianceLabels::complianceFinding(f, formats), toneOf(f.severity())}));
      }
    }
    if (quote->issues()) {
      for (const auto& issue : *quote->issues()) {
        // A missing profile becomes a flag and stays out of the issues, so the card can present it
        // separately without showing it twice.
        if (issue.kind() == BillingIssueKind::profileMissing) {
          profileMissing_ = true;
          continue;
        }
        issues_.append(QVariant::fromValue(issueNotice(issue, formats)));
      }
    }
  }
  emit changed();
}

// An invalid variant, undefined in QML, stands for no over-fee; an entered 0 stays a number.
QVariant BillingCardModel::overFee() const {
  const auto cents = source_.input().overFee();
  return cents ? QVariant(*cents) : QVariant();
}

int BillingCardModel::beneficiary() const {
  return static_cast<int>(source_.input().beneficiary());
}

bool BillingCardModel::emergency() const { return source_.input().emergency(); }

// An absent over-fee counts as 0, so the reason shows only for a positive amount.
bool BillingCardModel::showReason() const { return source_.input().overFee().value_or(0) > 0; }

QVariant BillingCardModel::overFeeReason() const {
  const auto reason = source_.input().overFeeReason();
  return reason ? QVariant(static_cast<int>(*reason)) : QVariant();
}

bool BillingCardModel::estimateGiven() const { return source_.input().estimateGiven(); }

// Without acts the tariff counts as known even before a quote exists, and is shown as an amount of
// 0 instead of unknown. With acts, both a quote and its total are needed.
bool BillingCardModel::tariffKnown() const {
  const auto acts = source_.input().acts();
  if (!acts || acts->empty()) return true;
  const auto quote = source_.quote();
  return quote && quote->total();
}

QString BillingCardModel::ccamTariff() const {
  if (!tariffKnown()) return BillingTexts::unknownAmount();
  // The quote can still be absent here, when the procedure has no acts; hence the fallback to 0.
  const auto quote = source_.quote();
  return formatting::AppFormats().money(quote ? quote->total().value_or(0) : 0);
}

QString BillingCardModel::grid() const {
  const auto quote = source_.quote();
  return quote && quote->grid() ? l10n::billingGrid(quote->grid()->label()) : QString();
}

QString BillingCardModel::overFeeAmount() const {
  return formatting::AppFormats().money(source_.input().overFee().value_or(0));
}

QString BillingCardModel::total() const {
  if (!tariffKnown()) return BillingTexts::unknownAmount();
  return formatting::AppFormats().money(source_.totalCents());
}

QVariantList BillingCardModel::beneficiaries() const {
  QVariantList out;
  // Walks up from 0 until the bridge rejects an index, so the valid indexes must be contiguous.
  // The same index is the option's value, which `setBeneficiary` accepts back.
  for (qint32 i = 0; bridge::isBeneficiaryIndex(i); ++i) {
    out.append(QVariant::fromValue(
        design_system::ChoiceOption{i, l10n::beneficiary(static_cast<bridge::Beneficiary>(i))}));
  }
  return out;
}

QVariantList BillingCardModel::reasons() const {
  QVariantList out;
  // Same walk as for the beneficiaries, and the same need for indexes without holes.
  for (qint32 i = 0; bridge::isOverFeeReasonIndex(i); ++i) {
    out.append(QVariant::fromValue(design_system::ChoiceOption{
        i, l10n::overFeeReason(static_cast<bridge::OverFeeReason>(i))}));
  }
  return out;
}

void BillingCardModel::setOverFee(const QVariant& cents) {
  bool ok = false;
  const qlonglong value = cents.toLongLong(&ok);
  // Null, undefined and non-numeric input clear the over-fee, while 0 is passed on as a value.
  source_.setOverFee(cents.isValid() && !cents.isNull() && ok ? std::optional<qint64>(value)
                                                              : std::nullopt);
}

void BillingCardModel::setBeneficiary(const QVariant& beneficiary) {
  // The source takes a plain value here, not an optional, so an unknown index also falls back to
  // standard.
  source_.setBeneficiary(enumOf<bridge::Beneficiary>(beneficiary, bridge::isBeneficiaryIndex)
                             .value_or(bridge::Beneficiary::standard));
}

void BillingCardModel::setEmergency(bool emergency) { source_.setEmergency(emergency); }

void BillingCardModel::setOverFeeReason(const QVariant& reason) {
  source_.setOverFeeReason(enumOf<bridge::OverFeeReason>(reason, bridge::isOverFeeReasonIndex));
}

void BillingCardModel::setEstimateGiven(bool given) { source_.setEstimateGiven(given); }

// Here and in the setters below, `position` goes to the source unchecked. It must come from the
// rows of the latest `refresh()`, since removing an act can change the positions of others.
void BillingCardModel::toggleModifier(int position, const QString& letter) {
  source_.toggleModifier(position, letter);
}

void BillingCardModel::setActivity(int position, const QVariant& activity) {
  source_.setActivity(position, numberOf(activity));
}

void BillingCardModel::setPhase(int position, const QVariant& phase) {
  source_.setPhase(position, numberOf(phase));
}

void BillingCardModel::setAssociation(int position, const QVariant& code) {
  source_.setAssociation(position,
                         enumOf<bridge::AssociationCode>(code, bridge::isAssociationCodeIndex));
}

void BillingCardModel::setSide(int position, const QVariant& side) {
  source_.setSide(position, enumOf<bridge::LimbSide>(side, bridge::isLimbSideIndex));
}

void BillingCardModel::removeActAt(int position) { source_.removeActAt(position); }

void BillingCardModel::addSuggestion(const QString& code, const QString& label) {
  // The answer arrives later. Passing `this` as context runs the handler in the model's thread and
  // drops it if the model is destroyed first. Only a failure is announced here; an added act
  // appears through `refresh()`.
  source_.addSuggestion(bridge::ActSuggestion(code, label))
      .then(this, [this](bridge::Result<void> added) {
        if (!added) emit failed(errors::errorMessage(added.error()));
      });
}

void BillingCardModel::dismissSuggestion(const QString& code) {
  // The source is told first, so a handler of the signal that calls `restoreSuggestion` undoes a
  // dismissal already made.
  source_.dismissSuggestion(code);
  emit suggestionDismissed(code, l10n::actSuggestionDismissed(code));
}

void BillingCardModel::restoreSuggestion(const QString& code) { source_.restoreSuggestion(code); }

}  // namespace tavrel::client::billing
