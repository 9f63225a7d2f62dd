#include "client/modules/procedure_log/presentation/ccam/act_sheet_model.h"

#include <cstdlib>

#include "client/foundation/formatting/app_formats.h"
#include "client/foundation/formatting/search_folding.h"
#include "client/l10n/procedure_texts.h"
#include "client/l10n/report_texts.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::procedure_log::ccam {

namespace {

using bridge::ReferenceActDetails;
using formatting::AppFormats;

constexpr quint32 kNeutralCoefficient = 1000;
constexpr int kAnesthesia = 4;
constexpr int kCirculation = 5;
constexpr int kPathIndentStart = 6;
constexpr int kPathIndentStep = 12;

const QString kJoin = QStringLiteral(" · ");
const QChar kMinus(0x2212);

template <class T>
const std::vector<T>& itemsOf(const bridge::List<T>& list) {
  static const std::vector<T> empty;
  return list ? *list : empty;
}

QVariantMap badge(const QString& label, const char* tone) {
  return {{QStringLiteral("label"), label}, {QStringLiteral("tone"), QString::fromLatin1(tone)}};
}

QString phaseLabel(const bridge::ReferenceActivity& activity, const bridge::ReferencePhase& phase) {
  QString label = activityLabel(activity.number());
  if (itemsOf(activity.phases()).size() >= 2)
    label += QStringLiteral(" · Phase ") + QString::number(phase.number());
  return label;
}

QVariantList summaries(const std::vector<bridge::ReferenceActSummary>& acts) {
  QVariantList out;
  for (const auto& act : acts)
    out << QVariantMap{{QStringLiteral("code"), act.code()},
                       {QStringLiteral("label"), act.label()}};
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
    const qint64 difference = static_cast<qint64>(coefficient) - kNeutralCoefficient;
    parts << (difference < 0 ? QString(kMinus) : QStringLiteral("+")) +
                 formats.rate(std::llabs(difference));
  }
  if (amount != 0) parts << QStringLiteral("+") + formats.money(amount);
  return parts.join(u' ');
}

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
  return parts.join(kJoin);
}

QString resultCaption(int count, bool awaiting, int limit) {
  if (awaiting && count == 0) return {};
  if (count >= limit) return l10n::ccamResultsLimited(count);
  return l10n::ccamResultCount(count);
}

QVariantMap actSheet(const ReferenceActDetails& d) {
  const AppFormats formats;
  QVariantMap sheet;
  sheet[QStringLiteral("code")] = d.code();
  sheet[QStringLiteral("label")] = d.label();
  sheet[QStringLiteral("shortLabel")] = d.shortLabel() != d.label() && !d.shortLabel().isEmpty()
                                            ? l10n::ccamShortLabel(d.shortLabel())
                                            : QString();

  QVariantList badges;
  badges << badge(l10n::actKind(d.kind()), "info");
  if (const auto reimbursement = l10n::reimbursement(d.reimbursement()))
    badges << badge(*reimbursement, "warning");
  if (d.priorApproval()) badges << badge(QStringLiteral("Entente préalable"), "warning");
  if (const auto sex = l10n::actSex(d.sex())) badges << badge(*sex, "neutral");
  sheet[QStringLiteral("badges")] = badges;

  QVariantList path;
  int indent = kPathIndentStart;
  for (const auto& chapter : itemsOf(d.chapterPath())) {
    path << QVariantMap{{QStringLiteral("id"), chapter.id()},
                        {QStringLiteral("code"), chapter.code()},
                        {QStringLiteral("label"), chapter.label()},
                        {QStringLiteral("indent"), indent}};
    indent += kPathIndentStep;
  }
  sheet[QStringLiteral("path")] = path;

  sheet[QStringLiteral("validity")] =
      d.validUntil()
          ? l10n::ccamValidBetween(formats.date(d.validFrom()), formats.date(*d.validUntil()))
          : l10n::ccamValidSince(formats.date(d.validFrom()));
  QVariantList versions;
  const auto& history = itemsOf(d.versions());
  if (history.size() >= 2) {
    for (auto v = history.rbegin(); v != history.rend(); ++v) {
      const QString start = formats.date(v->validFrom());
      versions << QVariantMap{
          {QStringLiteral("title"),
           v->validUntil() ? l10n::complianceTrackingRange(start, formats.date(*v->validUntil()))
                           : l10n::ccamVersionSince(start)},
          {QStringLiteral("label"), v->label() != d.label() ? v->label() : QString()},
          {QStringLiteral("amount"), v->price() ? formats.money(*v->price()) : QString()}};
    }
  }
  sheet[QStringLiteral("versions")] = versions;
  sheet[QStringLiteral("historyTitle")] =
      QStringLiteral("Historique (") + QString::number(history.size()) + u')';

  const auto& grid = d.grid();
  sheet[QStringLiteral("hasGrid")] = grid.has_value();
  sheet[QStringLiteral("grid")] = grid ? l10n::billingGrid(grid->label()) : QString();

  QVariantList phases;
  QVariantList gridGroups;
  QVariantList modifierGroups;
  QVariantList related;
  const auto& activities = itemsOf(d.activities());
  int withModifiers = 0;
  int withComplementary = 0;
  for (const auto& activity : activities) {
    if (!itemsOf(activity.modifiers()).empty()) ++withModifiers;
    if (!itemsOf(activity.complementaryActs()).empty()) ++withComplementary;
  }
  for (const auto& activity : activities) {
    for (const auto& phase : itemsOf(activity.phases())) {
      const auto ages =
          l10n::ageRange(phase.minAge() ? std::optional<qint64>(*phase.minAge()) : std::nullopt,
                         phase.maxAge() ? std::optional<qint64>(*phase.maxAge()) : std::nullopt);
      QString amount;
      if (grid)
        amount = phase.price() ? formats.money(*phase.price())
                               : QStringLiteral("Non tarifé dans votre grille");
      phases << QVariantMap{{QStringLiteral("label"), phaseLabel(activity, phase)},
                            {QStringLiteral("ages"), ages.value_or(QString())},
                            {QStringLiteral("amount"), amount},
                            {QStringLiteral("unpriced"), grid && !phase.price()}};
      QVariantList rows;
      for (const auto& tariff : itemsOf(phase.tariffs()))
        rows << QVariantMap{
            {QStringLiteral("label"), tariff.grid().label()},
            {QStringLiteral("grid"), tariff.grid().number()},
            {QStringLiteral("amount"), formats.money(tariff.amount())},
            {QStringLiteral("highlighted"), grid && tariff.grid().number() == grid->number()}};
      gridGroups << QVariantMap{{QStringLiteral("label"), phaseLabel(activity, phase)},
                                {QStringLiteral("rows"), rows}};
    }
    const auto& modifiers = itemsOf(activity.modifiers());
    if (!modifiers.empty()) {
      QVariantList rows;
      for (const auto& modifier : modifiers)
        rows << QVariantMap{
            {QStringLiteral("letter"), modifier.code()},
            {QStringLiteral("label"), modifier.label()},
            {QStringLiteral("effect"),
             grid ? modifierEffect(modifier.rate(), modifier.amount()) : QString()}};
      modifierGroups << QVariantMap{
          {QStringLiteral("heading"),
           withModifiers > 1 ? activityLabel(activity.number()) : QString()},
          {QStringLiteral("rows"), rows}};
    }
    const auto& complementary = itemsOf(activity.complementaryActs());
    if (!complementary.empty()) {
      QString title = QStringLiteral("Gestes complémentaires autorisés");
      if (withComplementary > 1) title += kJoin + activityLabel(activity.number());
      related << QVariantMap{{QStringLiteral("title"), title},
                             {QStringLiteral("acts"), summaries(complementary)}};
    }
  }
  if (!itemsOf(d.incompatibleActs()).empty())
    related << QVariantMap{{QStringLiteral("title"), QStringLiteral("Actes incompatibles")},
                           {QStringLiteral("acts"), summaries(itemsOf(d.incompatibleActs()))}};
  sheet[QStringLiteral("phases")] = phases;
  sheet[QStringLiteral("gridGroups")] = gridGroups;
  sheet[QStringLiteral("modifierGroups")] = modifierGroups;
  sheet[QStringLiteral("related")] = related;
  return sheet;
}

QVariantList filteredRelatedActs(const QVariantList& acts, const QString& filter) {
  const formatting::SearchQuery query(filter);
  QVariantList out;
  for (const auto& value : acts) {
    const auto act = value.toMap();
    if (query.matches(act.value(QStringLiteral("code")).toString() + u' ' +
                      act.value(QStringLiteral("label")).toString()))
      out << value;
  }
  return out;
}

}  // namespace tavrel::client::procedure_log::ccam
