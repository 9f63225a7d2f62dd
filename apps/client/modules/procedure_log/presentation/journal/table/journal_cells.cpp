#include "client/modules/procedure_log/presentation/journal/table/journal_cells.h"

#include <QStringList>
#include <QVariantList>

#include "client/foundation/formatting/app_formats.h"
#include "client/foundation/procedure_log/patient_name.h"
#include "client/l10n/procedure_texts.h"
#include "client/modules/procedure_log/domain/compliance_flag_state.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::journal {
namespace {

using bridge::ProcedureRecord;
using procedure_log::JournalTableColumn;
using C = JournalTableColumn;

const formatting::AppFormats kFormats;

QString text(const char16_t* value) { return QString::fromUtf16(value); }

// An absent or empty value reads "—", always muted.
QVariantMap textCell(const QString& value, bool numeric = false, bool muted = false,
                     bool alignEnd = false) {
  const bool empty = value.isEmpty();
  return {{QStringLiteral("kind"), QStringLiteral("text")},
          {QStringLiteral("text"), empty ? text(cell_texts::kNoValue) : value},
          {QStringLiteral("muted"), muted || empty},
          {QStringLiteral("numeric"), numeric},
          {QStringLiteral("alignEnd"), alignEnd},
          {QStringLiteral("tooltip"), QString()}};
}

QVariantMap numberCell(const QString& value, bool muted = false) {
  return textCell(value, true, muted, true);
}

QVariantMap amountCell(const std::optional<qint64>& cents) {
  if (!cents) {
    auto cell = numberCell(QString());
    cell[QStringLiteral("tooltip")] = text(cell_texts::kNoProfileTooltip);
    return cell;
  }
  return numberCell(kFormats.exactMoney(*cents), *cents == 0);
}

template <class T, class F>
QString joined(const bridge::List<T>& list, F&& label) {
  QStringList parts;
  if (list) {
    for (const T& item : *list) parts << label(item);
  }
  return parts.join(QStringLiteral(", "));
}

QString tone(bridge::AdverseEventSeverity severity) {
  switch (severity) {
    case bridge::AdverseEventSeverity::minor:
      return QStringLiteral("neutral");
    case bridge::AdverseEventSeverity::moderate:
      return QStringLiteral("warning");
    default:
      return QStringLiteral("danger");
  }
}

QString tagColorName(const std::optional<bridge::TagColor>& color) {
  static const char* const names[] = {"blue", "teal", "green",  "amber", "orange",
                                      "red",  "pink", "purple", "gray"};
  // A tag without colour takes the grey hue.
  return QString::fromLatin1(names[static_cast<int>(color.value_or(bridge::TagColor::gray))]);
}

QVariantMap tagsCell(const ProcedureRecord& record) {
  const auto& tags = record.labels().tags();
  if (!tags || tags->empty()) return textCell(QString());
  QVariantList chips;
  QStringList labels;
  for (const auto& tag : *tags) {
    chips << QVariantMap{
        {QStringLiteral("label"), tag.label()},
        {QStringLiteral("color"), tagColorName(tag.color())},
        {QStringLiteral("hue"), static_cast<int>(tag.color().value_or(bridge::TagColor::gray))}};
    labels << tag.label();
  }
  auto cell = textCell(labels.join(QStringLiteral(", ")));
  cell[QStringLiteral("kind")] = QStringLiteral("tags");
  cell[QStringLiteral("tags")] = chips;
  cell[QStringLiteral("tooltip")] = labels.join(QStringLiteral(", "));
  return cell;
}

QVariantMap overFeeCell(const ProcedureRecord& record) {
  const auto& overFee = record.input().overFee();
  auto cell = numberCell(overFee ? kFormats.money(*overFee) : QString());
  cell[QStringLiteral("kind")] = QStringLiteral("overFee");
  cell[QStringLiteral("billingIncomplete")] = record.billingDue();
  cell[QStringLiteral("billingIncompleteTooltip")] = text(cell_texts::kBillingIncomplete);
  cell[QStringLiteral("complianceFlag")] = complianceFlag(record);
  return cell;
}

QVariantMap paymentCell(const ProcedureRecord& record) {
  const auto& payment = record.payment();
  auto cell = textCell(l10n::paymentStatus(payment.status()));
  cell[QStringLiteral("kind")] = QStringLiteral("payment");
  cell[QStringLiteral("status")] = static_cast<int>(payment.status());
  if (payment.outstanding() >= 1) {
    cell[QStringLiteral("tooltip")] =
        l10n::paymentOutstandingTooltip(kFormats.money(payment.outstanding()));
  }
  return cell;
}

QVariantMap badgeCell(const QString& kind, const QVariantMap& badge) {
  auto cell = textCell(badge.value(QStringLiteral("text")).toString());
  cell.insert(badge);
  cell[QStringLiteral("kind")] = kind;
  return cell;
}

}  // namespace

QVariantMap followUpBadge(bridge::FollowUpStatus status) {
  static const char* const tones[] = {"success", "neutral", "warning"};
  const bool overdue = status == bridge::FollowUpStatus::overdue;
  return {{QStringLiteral("text"), l10n::followUp(status)},
          {QStringLiteral("tone"), QString::fromLatin1(tones[static_cast<int>(status)])},
          {QStringLiteral("icon"), overdue},
          {QStringLiteral("tooltip"), overdue ? text(cell_texts::kOverdueTooltip) : QString()}};
}

QVariantMap adverseEventBadge(const ProcedureRecord& record, bool compact) {
  const auto& input = record.input();
  if (!input.adverseEvent()) return {{QStringLiteral("shown"), false}};
  const auto& severity = input.adverseEventSeverity();
  QString label;
  if (severity) {
    const QString name = l10n::adverseEventSeverity(*severity);
    label = compact ? l10n::adverseEventShortWithSeverity(name) : name;
  } else {
    label = text(compact ? cell_texts::kAdverseShort : cell_texts::kReported);
  }
  return {{QStringLiteral("shown"), true},
          {QStringLiteral("text"), label},
          {QStringLiteral("tone"), severity ? tone(*severity) : QStringLiteral("warning")},
          {QStringLiteral("icon"), severity == bridge::AdverseEventSeverity::critical},
          {QStringLiteral("tooltip"), record.labels().adverseEventType().value_or(QString())}};
}

QVariant complianceFlag(const ProcedureRecord& record) {
  return QVariant::fromValue(compliance::ComplianceFlagState::of(record.findings()));
}

QVariantMap journalCell(JournalTableColumn column, const ProcedureRecord& record) {
  const auto& input = record.input();
  const auto& labels = record.labels();
  const auto& payment = record.payment();
  switch (column) {
    case C::date:
      return textCell(kFormats.date(input.surgeryDate()), true);
    case C::patient: {
      const bool blank =
          input.lastName().trimmed().isEmpty() && input.firstName().trimmed().isEmpty();
      auto cell =
          textCell(procedure_log::patientName(input.lastName(), input.firstName()), false, blank);
      cell[QStringLiteral("strong")] = !blank;
      return cell;
    }
    case C::birthDate:
      return textCell(input.birthDate() ? kFormats.date(*input.birthDate()) : QString(), true);
    case C::age:
      return textCell(record.age() ? l10n::ageYears(*record.age()) : QString(), true);
    case C::sex:
      return textCell(input.sex() ? l10n::sex(*input.sex()) : QString());
    case C::tags:
      return tagsCell(record);
    case C::pathology:
      return textCell(joined(labels.pathologies(), [](const QString& s) { return s; }));
    case C::side:
      return textCell(input.laterality() ? l10n::laterality(*input.laterality()) : QString());
    case C::surgery:
      return textCell(joined(labels.surgeryTypes(), &l10n::surgeryLabel));
    case C::laboratory:
      return textCell(labels.laboratory().value_or(QString()));
    case C::duration:
      return textCell(input.duration() ? kFormats.duration(*input.duration()) : QString(), true);
    case C::codification:
      return textCell(joined(labels.codifications(), [](const QString& s) { return s; }));
    case C::ccamTotal:
      return amountCell(payment.ccamTotal());
    case C::overFee:
      return overFeeCell(record);
    case C::total:
      return amountCell(payment.total());
    case C::payment:
      return paymentCell(record);
    case C::received:
      return amountCell(payment.received());
    case C::outstanding:
      // Nothing is outstanding on an amount the core could not price.
      return payment.total() ? amountCell(payment.outstanding()) : numberCell(QString());
    case C::followUp:
      return badgeCell(QStringLiteral("followUp"), followUpBadge(record.followUp()));
    case C::adverseEvent: {
      const auto badge = adverseEventBadge(record, false);
      if (!badge.value(QStringLiteral("shown")).toBool()) return textCell(QString());
      return badgeCell(QStringLiteral("adverse"), badge);
    }
  }
  return textCell(QString());
}

}  // namespace tavrel::client::journal
