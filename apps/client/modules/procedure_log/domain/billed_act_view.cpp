/*
 * Turns one billed act into a BilledActView, a finished value in which text is already formatted
 * and every control has its options and current value. BilledActView::of fills a default view step
 * by step from the user's ActSelection and the optional ActPricing. Where both can supply a value
 * the user's choice comes first, and the line's value serves as fallback or as a hint. Without a
 * pricing, the members that depend on it keep their empty defaults, so no step signals an error.
 * The small helpers convert single pieces: options, notices and tooltip lines.
 */
#include "client/modules/procedure_log/domain/billed_act_view.h"

#include <QStringList>
#include <cmath>

#include "client/design_system/selection/choice_option.h"
#include "client/foundation/formatting/app_formats.h"
#include "client/l10n/procedure_texts.h"
#include "client/modules/procedure_log/presentation/labels/billing_texts.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::billing {
namespace {

using bridge::AssociationCode;
using bridge::BillingIssue;
using bridge::BillingIssueKind;

// An empty optional becomes an invalid QVariant rather than 0, so "nothing chosen" stays distinct
// from a real number.
QVariant optionalNumber(const std::optional<quint8>& n) {
  return n.has_value() ? QVariant(static_cast<int>(*n)) : QVariant();
}

QString activityLabel(quint8 number) {
  const QString text = QString::number(number);
  if (number == 4) return l10n::actActivityAnesthesia(text);
  if (number == 5) return l10n::actActivityCirculation(text);
  return text;
}

// Fewer than two choices leave nothing to choose, so the list comes back empty, as it does for a
// null list. BilledActView::hasControls() relies on that emptiness to tell that no selector is
// needed.
QVariantList numbered(const bridge::List<bridge::NumberedChoice>& choices, bool activities) {
  QVariantList out;
  if (!choices || choices->size() < 2) return out;
  for (const auto& c : *choices) {
    out.append(QVariant::fromValue(design_system::ChoiceOption{
        static_cast<int>(c.number()),
        activities ? activityLabel(c.number()) : QString::number(c.number())}));
  }
  return out;
}

void addIssues(QVariantList& out, const bridge::List<BillingIssue>& issues,
               const formatting::AppFormats& formats) {
  if (!issues) return;
  for (const auto& issue : *issues) {
    out.append(QVariant::fromValue(issueNotice(issue, formats)));
  }
}

// Lets BilledActView::of drop its own warning when an issue already reports the same thing. A null
// list counts as not saying it.
bool saysNotInReference(const bridge::List<BillingIssue>& issues) {
  if (!issues) return false;
  for (const auto& issue : *issues) {
    if (issue.kind() == BillingIssueKind::notInReference) return true;
  }
  return false;
}

}  // namespace

ActSelection ActSelection::of(const bridge::BilledActInput& act) {
  return ActSelection{act.activity(), act.association(), act.modifiers(), act.phase(), act.side()};
}

design_system::ToneNotice issueNotice(const BillingIssue& issue,
                                      const formatting::AppFormats& formats) {
  return {l10n::billingIssue(issue, formats),
          issue.severe() ? QStringLiteral("danger") : QStringLiteral("warning")};
}

QString amountTooltip(const ActPricing& pricing, const formatting::AppFormats& formats) {
  QStringList lines;
  if (pricing.baseTariff.has_value()) {
    lines.append(l10n::actBaseTariff(formats.money(*pricing.baseTariff)));
  }
  // The association's label takes the place of the rate line, so the two never appear together.
  // With neither an association nor a reduced or raised rate, only the base tariff can remain.
  if (pricing.association.has_value()) {
    lines.append(l10n::association(*pricing.association));
  } else if (pricing.rate != 1000) {
    // The rate is in thousandths, so 1000 is the full tariff and 500 gives "50 %". Dividing by
    // 10.0 keeps the fraction for rounding: 755 becomes 75.5 and shows as "76 %".
    const auto percent = static_cast<qint64>(std::llround(pricing.rate / 10.0));
    lines.append(l10n::actAppliedRate(QString::number(percent) + QStringLiteral(" %")));
  }
  return lines.join(u'\n');
}

BilledActView BilledActView::of(const std::optional<QString>& code, const QString& label,
                                const ActSelection& selection,
                                const std::optional<ActPricing>& pricing, bool showAssociation,
                                bool sideShown, const std::optional<QString>& officialLabel,
                                const std::vector<BillingIssue>& extraIssues) {
  const formatting::AppFormats formats;
  BilledActView view;
  // A missing code and an empty one both show as an ellipsis, so the tile always has some text in
  // the code's place.
  view.code_ = code.has_value() && !code->isEmpty() ? *code : QStringLiteral("\u2026");
  view.label_ = label;
  view.officialLabel_ =
      officialLabel.has_value() ? l10n::actOfficialLabel(*officialLabel) : QString();
  // A pricing can be present without being priced; the amount and tooltip then stay empty, while
  // the controls below are still filled from it.
  if (pricing.has_value() && pricing->priced) {
    view.priced_ = true;
    view.amount_ = formats.money(pricing->amount);
    view.amountTooltip_ = billing::amountTooltip(*pricing, formats);
  }

  view.showSide_ = sideShown;
  if (selection.side.has_value()) view.side_ = static_cast<int>(*selection.side);
  // The automatic side is only a hint: it needs a visible side control, no side set by the user
  // and a side on the priced line. It goes to sideHint_, so side_ never passes it off as a choice.
  if (sideShown && !selection.side.has_value() && pricing.has_value() &&
      pricing->side.has_value()) {
    view.sideHint_ = l10n::actSideAutomatic(l10n::limbSide(*pricing->side));
  }

  if (pricing.has_value() && pricing->modifiers) {
    for (const auto& m : *pricing->modifiers) {
      view.modifiers_.append(QVariant::fromValue(ModifierChoice{m.code(), m.label()}));
    }
  }
  // Selected letters come from the selection, not from the pricing, so they are kept even while no
  // chips can be offered.
  for (QChar c : selection.modifiers) view.modifierLetters_.append(QString(c));

  if (pricing.has_value()) {
    view.activities_ = numbered(pricing->activities, true);
    view.phases_ = numbered(pricing->phases, false);
    // The user's number wins over the line's. Both are read only with a pricing, since the options
    // they point into come from it too.
    view.activity_ =
        optionalNumber(selection.activity.has_value() ? selection.activity : pricing->activity);
    view.phase_ = optionalNumber(selection.phase.has_value() ? selection.phase : pricing->phase);
  }

  view.showAssociation_ = showAssociation;
  if (selection.association.has_value()) {
    view.association_ = static_cast<int>(*selection.association);
  } else if (pricing.has_value() && pricing->association.has_value()) {
    // The hint shows the enum's value plus one, so value 0 reads as "1". The association_ set
    // above keeps the raw value instead, so the two must not be compared directly.
    view.associationHint_ =
        l10n::actAssociationAutomatic(QString::number(static_cast<int>(*pricing->association) + 1));
  } else {
    view.associationHint_ = BillingTexts::automatic();
  }

  // Wrapping the extra issues in the bridge's list type lets the same two helpers serve both
  // sources.
  const auto extra = bridge::makeList(extraIssues);
  if (pricing.has_value()) {
    // The warning is raised only if neither list already holds a notInReference issue; otherwise
    // the tile would say it twice, once as a warning and once as a notice.
    view.notInReferenceWarning_ =
        !pricing->inReference && !saysNotInReference(pricing->issues) && !saysNotInReference(extra);
    addIssues(view.notices_, pricing->issues, formats);
  }
  addIssues(view.notices_, extra, formats);
  return view;
}

}  // namespace tavrel::client::billing
