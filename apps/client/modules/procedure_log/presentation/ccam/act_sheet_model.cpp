/*
 * Turns the core's act details into finished French texts and value rows, so that the QML has
 * nothing left to compute. actSheet does the main work: it fills the header, path and history
 * first, then walks the activities once to count and once to build the price, modifier and
 * related-act rows. The small label and effect functions feed it, and null lists from the core
 * read as empty ones throughout. Prices and modifier effects depend on whether the act carries a
 * grid, the one choice that recurs across the sheet. Nothing is kept between calls.
 */
#include "client/modules/procedure_log/presentation/ccam/act_sheet_model.h"

#include <cstdlib>

#include "client/design_system/feedback/tone_notice.h"
#include "client/foundation/formatting/app_formats.h"
#include "client/foundation/formatting/search_folding.h"
#include "client/l10n/procedure_texts.h"
#include "client/l10n/report_texts.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::procedure_log::ccam {

namespace {

using bridge::ReferenceActDetails;
using formatting::AppFormats;

// Coefficients are per mille: 1000 multiplies the price by one and so changes nothing.
constexpr quint32 kNeutralCoefficient = 1000;
constexpr int kAnesthesia = 4;
constexpr int kCirculation = 5;
// In pixels: the first chapter sits at 6, the next at 18, then 30.
constexpr int kPathIndentStart = 6;
constexpr int kPathIndentStep = 12;

const QString kJoin = QStringLiteral(" · ");
// The typographic minus sign, U+2212, not the ASCII hyphen.
const QChar kMinus(0x2212);

// Lets callers loop without a null check. The result refers into the list, which must outlive it;
// the fallback is static so that its reference stays valid after the return.
template <class T>
const std::vector<T>& itemsOf(const bridge::List<T>& list) {
  static const std::vector<T> empty;
  return list ? *list : empty;
}

QVariant badge(const QString& label, const char* tone) {
  return QVariant::fromValue(design_system::ToneNotice{label, QString::fromLatin1(tone)});
}

// The phase number appears only when the activity has at least two phases: a sole phase reads
// "Activité 1", the second of two "Activité 1 · Phase 2".
QString phaseLabel(const bridge::ReferenceActivity& activity, const bridge::ReferencePhase& phase) {
  QString label = activityLabel(activity.number());
  if (itemsOf(activity.phases()).size() >= 2)
    label += QStringLiteral(" · Phase ") + QString::number(phase.number());
  return label;
}

// Wraps each act as a RelatedAct, the type that filteredRelatedActs unpacks again.
QVariantList summaries(const std::vector<bridge::ReferenceActSummary>& acts) {
  QVariantList out;
  for (const auto& act : acts) out << QVariant::fromValue(RelatedAct{act.code(), act.label()});
  return out;
}

}  // namespace

QString activityLabel(int number) {
  const QString n = QString::number(number);
  if (number == kAnesthesia) return QStringLiteral("Activité ") + l10n::actActivityAnesthesia(n);
  if (number == kCirculation) return QStringLiteral("Activité ") + l10n::actActivityCirculation(n);
  return QStringLiteral("Activité ") + n;
}

QString modifierChange(quint32 coefficient, qint64 amount) {
  const AppFormats formats;
  QStringList parts;
  if (coefficient != kNeutralCoefficient) {
    // Widened to signed before subtracting, as 925 - 1000 would wrap round in quint32. Here it
    // gives -75: the sign is written apart and the rate is formatted from 75, hence "−7,5 %".
    const qint64 difference = static_cast<qint64>(coefficient) - kNeutralCoefficient;
    parts << (difference < 0 ? QString(kMinus) : QStringLiteral("+")) +
                 formats.rate(std::llabs(difference));
  }
  if (amount != 0) parts << QStringLiteral("+") + formats.money(amount);
  return parts.join(u' ');
}

// Keeps "unknown" apart from "known but neutral". With both values absent the text is empty; with
// only one, the other takes its neutral value, so a coefficient of 1000 alone gives "Sans effet
// sur le tarif" and an amount of 1500 alone "+15 €".
QString modifierEffect(std::optional<quint32> coefficient, std::optional<qint64> amount) {
  if (!coefficient && !amount) return {};
  const QString change =
      modifierChange(coefficient.value_or(kNeutralCoefficient), amount.value_or(0));
  return change.isEmpty() ? QStringLiteral("Sans effet sur le tarif") : change;
}

QString referenceSubtitle(const std::optional<bridge::ReferenceInfo>& info) {
  if (!info) return {};
  QStringList parts;
  if (info->version()) parts << l10n::referenceVersion(QString::number(*info->version()));
  if (info->effectiveDate())
    parts << l10n::referenceEffective(AppFormats().date(*info->effectiveDate()));
  // Joining a list leaves no stray separator when one part is missing.
  return parts.join(kJoin);
}

QString resultCaption(int count, bool awaiting, int limit) {
  // Only an empty result is silent while awaiting; a count already present keeps its caption
  // during the next search.
  if (awaiting && count == 0) return {};
  // Reaching the limit counts as limited, since a full list can't tell whether more acts match:
  // with a limit of 50, 49 gives the plain count and 50 the limited text.
  if (count >= limit) return l10n::ccamResultsLimited(count);
  return l10n::ccamResultCount(count);
}

ActSheet actSheet(const ReferenceActDetails& d) {
  const AppFormats formats;
  ActSheet sheet;
  sheet.code = d.code();
  sheet.label = d.label();
  sheet.shortLabel = d.shortLabel() != d.label() && !d.shortLabel().isEmpty()
                         ? l10n::ccamShortLabel(d.shortLabel())
                         : QString();

  QVariantList badges;
  badges << badge(l10n::actKind(d.kind()), "info");
  if (const auto reimbursement = l10n::reimbursement(d.reimbursement()))
    badges << badge(*reimbursement, "warning");
  if (d.priorApproval()) badges << badge(QStringLiteral("Entente préalable"), "warning");
  if (const auto sex = l10n::actSex(d.sex())) badges << badge(*sex, "neutral");
  sheet.badges = badges;

  // Chapters are expected from the outermost inwards, as each one is indented a step further than
  // the one before.
  int indent = kPathIndentStart;
  for (const auto& chapter : itemsOf(d.chapterPath())) {
    sheet.path << QVariant::fromValue(
        ActSheetChapter{chapter.id(), chapter.code(), chapter.label(), indent});
    indent += kPathIndentStep;
  }

  sheet.validity = d.validUntil() ? l10n::ccamValidBetween(formats.date(d.validFrom()),
                                                           formats.date(*d.validUntil()))
                                  : l10n::ccamValidSince(formats.date(d.validFrom()));
  const auto& history = itemsOf(d.versions());
  if (history.size() >= 2) {
    // Walked backwards to put the latest version first, which relies on the core listing them
    // oldest first.
    for (auto v = history.rbegin(); v != history.rend(); ++v) {
      const QString start = formats.date(v->validFrom());
      sheet.versions << QVariant::fromValue(ActSheetVersion{
          v->validUntil() ? l10n::complianceTrackingRange(start, formats.date(*v->validUntil()))
                          : l10n::ccamVersionSince(start),
          v->label() != d.label() ? v->label() : QString(),
          v->price() ? formats.money(*v->price()) : QString()});
    }
  }
  // Counts all versions, even a single one, for which the list above stays empty.
  sheet.historyTitle = QStringLiteral("Historique (") + QString::number(history.size()) + u')';

  const auto& grid = d.grid();
  sheet.hasGrid = grid.has_value();
  sheet.grid = grid ? l10n::billingGrid(grid->label()) : QString();

  const auto& activities = itemsOf(d.activities());
  // Counted ahead of the building loop, because the first activity's heading depends on whether a
  // later one also has entries. If only activity 1 has modifiers its heading is empty; if 1 and 4
  // both do, each is named.
  int withModifiers = 0;
  int withComplementary = 0;
  for (const auto& activity : activities) {
    if (!itemsOf(activity.modifiers()).empty()) ++withModifiers;
    if (!itemsOf(activity.complementaryActs()).empty()) ++withComplementary;
  }
  for (const auto& activity : activities) {
    for (const auto& phase : itemsOf(activity.phases())) {
      // Each bound is converted on its own, so an absent age stays absent and doesn't become 0.
      const auto ages =
          l10n::ageRange(phase.minAge() ? std::optional<qint64>(*phase.minAge()) : std::nullopt,
                         phase.maxAge() ? std::optional<qint64>(*phase.maxAge()) : std::nullopt);
      // Three cases: no grid leaves the amount empty, a grid with a price shows it, and a grid
      // without one shows the notice and sets `unpriced`. Without a grid `unpriced` stays false.
      QString amount;
      if (grid)
        amount = phase.price() ? formats.money(*phase.price())
                               : QStringLiteral("Non tarifé dans votre grille");
      sheet.phases << QVariant::fromValue(ActSheetPhase{
          phaseLabel(activity, phase), ages.value_or(QString()), amount, grid && !phase.price()});
      ActSheetGridGroup group{phaseLabel(activity, phase), {}};
      // Grids are matched by number, not label, to highlight the user's own. A phase without
      // tariffs still gets its group, with no rows, so gridGroups runs parallel to phases.
      for (const auto& tariff : itemsOf(phase.tariffs()))
        group.rows << QVariant::fromValue(ActSheetGridRow{
            tariff.grid().label(), tariff.grid().number(), formats.money(tariff.amount()),
            grid && tariff.grid().number() == grid->number()});
      sheet.gridGroups << QVariant::fromValue(group);
    }
    const auto& modifiers = itemsOf(activity.modifiers());
    if (!modifiers.empty()) {
      ActSheetModifierGroup group{withModifiers > 1 ? activityLabel(activity.number()) : QString(),
                                  {}};
      for (const auto& modifier : modifiers)
        group.rows << QVariant::fromValue(ActSheetModifier{
            modifier.code(), modifier.label(),
            grid ? modifierEffect(modifier.rate(), modifier.amount()) : QString()});
      sheet.modifierGroups << QVariant::fromValue(group);
    }
    const auto& complementary = itemsOf(activity.complementaryActs());
    if (!complementary.empty()) {
      QString title = QStringLiteral("Gestes complémentaires autorisés");
      // The activity is named only when several have such acts, to tell their cards apart.
      if (withComplementary > 1) title += kJoin + activityLabel(activity.number());
      sheet.related << QVariant::fromValue(RelatedActsCard{title, summaries(complementary)});
    }
  }
  // Incompatible acts belong to the act as a whole, not to an activity, so their card is added
  // once, after the loop, and comes last.
  if (!itemsOf(d.incompatibleActs()).empty())
    sheet.related << QVariant::fromValue(RelatedActsCard{QStringLiteral("Actes incompatibles"),
                                                         summaries(itemsOf(d.incompatibleActs()))});
  return sheet;
}

// Keeps the matching values unchanged and in their original order, so the result can be shown in
// place of the full list.
QVariantList filteredRelatedActs(const QVariantList& acts, const QString& filter) {
  const formatting::SearchQuery query(filter);
  QVariantList out;
  for (const auto& value : acts) {
    const auto act = value.value<RelatedAct>();
    if (query.matches(act.code + u' ' + act.label)) out << value;
  }
  return out;
}

}  // namespace tavrel::client::procedure_log::ccam
