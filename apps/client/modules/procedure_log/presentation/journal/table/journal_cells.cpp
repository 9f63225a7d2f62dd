/*
 * Turns a procedure record into what the journal draws for it, one cell per column. `journalCell`
 * picks the value and passes it to a small builder; these all rest on `textCell`, which settles
 * the dash and the muting, and then add their kind, markers or tooltip. The badges and the
 * compliance flag are built apart from the cells, so they can be used outside the table. Nothing
 * is kept between calls.
 */
#include "client/modules/procedure_log/presentation/journal/table/journal_cells.h"

#include <QStringList>
#include <QVariantList>
#include <utility>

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
JournalCellView textCell(const QString& value, bool numeric = false, bool muted = false,
                         bool alignEnd = false) {
  // Builders pass an empty string for a missing value, so this one test gives every column the
  // same dash.
  const bool empty = value.isEmpty();
  JournalCellView cell;
  cell.text = empty ? text(cell_texts::kNoValue) : value;
  cell.muted = muted || empty;
  cell.numeric = numeric;
  cell.alignEnd = alignEnd;
  return cell;
}

JournalCellView numberCell(const QString& value, bool muted = false) {
  return textCell(value, true, muted, true);
}

// None and zero read differently: no amount gives the dash with the tooltip about the profile,
// while 0 cents is a real amount, formatted but muted.
JournalCellView amountCell(const std::optional<qint64>& cents) {
  if (!cents) {
    auto cell = numberCell(QString());
    cell.tooltip = text(cell_texts::kNoProfileTooltip);
    return cell;
  }
  return numberCell(kFormats.exactMoney(*cents), *cents == 0);
}

// A null list and an empty one both give an empty string, which `textCell` then shows as the dash.
template <class T, class F>
QString joined(const bridge::List<T>& list, F&& label) {
  QStringList parts;
  if (list) {
    for (const T& item : *list) parts << label(item);
  }
  return parts.join(QStringLiteral(", "));
}

// Any severity other than minor and moderate, critical included, takes the strongest tone.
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

// Indexed by the enum's value, so the names must stay in the order of `TagColor`, and a new colour
// needs its name here.
QString tagColorName(const std::optional<bridge::TagColor>& color) {
  static const char* const names[] = {"blue", "teal", "green",  "amber", "orange",
                                      "red",  "pink", "purple", "gray"};
  // A tag without colour takes the grey hue.
  return QString::fromLatin1(names[static_cast<int>(color.value_or(bridge::TagColor::gray))]);
}

JournalCellView tagsCell(const ProcedureRecord& record) {
  const auto& tags = record.labels().tags();
  if (!tags || tags->empty()) return textCell(QString());
  QVariantList chips;
  chips.reserve(static_cast<qsizetype>(tags->size()));
  QStringList labels;
  for (const auto& tag : *tags) {
    // Resolved once, so that the chip's name and hue come from the same colour.
    const auto color = tag.color().value_or(bridge::TagColor::gray);
    chips << QVariant::fromValue(
        JournalTagChip{tag.label(), tagColorName(color), static_cast<int>(color)});
    labels << tag.label();
  }
  // The joined labels are also the cell's text, for a cell read without its chips.
  auto cell = textCell(labels.join(QStringLiteral(", ")));
  cell.kind = JournalCellView::Tags;
  cell.tags = std::move(chips);
  cell.tooltip = labels.join(QStringLiteral(", "));
  return cell;
}

JournalCellView overFeeCell(const ProcedureRecord& record) {
  const auto& overFee = record.input().overFee();
  // Without an over-fee the cell shows the dash, yet the billing marker and compliance flag below
  // are still filled in.
  auto cell = numberCell(overFee ? kFormats.money(*overFee) : QString());
  cell.kind = JournalCellView::OverFee;
  cell.billingIncomplete = record.billingDue();
  // Set even when the marker is off; `billingIncomplete` alone tells whether it applies.
  cell.billingIncompleteTooltip = text(cell_texts::kBillingIncomplete);
  cell.complianceFlag = complianceFlag(record);
  return cell;
}

JournalCellView paymentCell(const ProcedureRecord& record) {
  const auto& payment = record.payment();
  auto cell = textCell(l10n::paymentStatus(payment.status()));
  cell.kind = JournalCellView::Payment;
  cell.status = static_cast<int>(payment.status());
  // Amounts are in cents, so a single cent left to pay brings the tooltip; zero or a negative
  // balance brings none.
  if (payment.outstanding() >= 1) {
    cell.tooltip = l10n::paymentOutstandingTooltip(kFormats.money(payment.outstanding()));
  }
  return cell;
}

// Does not look at `shown`, so a caller whose badge may be hidden must test it first.
JournalCellView badgeCell(JournalCellView::Kind kind, const JournalBadge& badge) {
  auto cell = textCell(badge.text);
  cell.kind = kind;
  cell.tone = badge.tone;
  cell.icon = badge.icon;
  cell.tooltip = badge.tooltip;
  return cell;
}

}  // namespace

JournalBadge followUpBadge(bridge::FollowUpStatus status) {
  // Indexed by the status's value: the order must follow `FollowUpStatus`.
  static const char* const tones[] = {"success", "neutral", "warning"};
  const bool overdue = status == bridge::FollowUpStatus::overdue;
  return {.shown = true,
          .text = l10n::followUp(status),
          .tone = QString::fromLatin1(tones[static_cast<int>(status)]),
          .icon = overdue,
          .tooltip = overdue ? text(cell_texts::kOverdueTooltip) : QString()};
}

JournalBadge adverseEventBadge(const ProcedureRecord& record, bool compact) {
  const auto& input = record.input();
  // The default badge has `shown` false, which is how callers learn that there is no event.
  if (!input.adverseEvent()) return {};
  const auto& severity = input.adverseEventSeverity();
  QString label;
  if (severity) {
    const QString name = l10n::adverseEventSeverity(*severity);
    label = compact ? l10n::adverseEventShortWithSeverity(name) : name;
  } else {
    label = text(compact ? cell_texts::kAdverseShort : cell_texts::kReported);
  }
  // An event without a severity takes the warning tone but no icon, since an empty optional never
  // equals `critical`.
  return {.shown = true,
          .text = label,
          .tone = severity ? tone(*severity) : QStringLiteral("warning"),
          .icon = severity == bridge::AdverseEventSeverity::critical,
          .tooltip = record.labels().adverseEventType().value_or(QString())};
}

compliance::ComplianceFlagState complianceFlag(const ProcedureRecord& record) {
  return compliance::ComplianceFlagState::of(record.findings());
}

JournalCellView journalCell(JournalTableColumn column, const ProcedureRecord& record) {
  const auto& input = record.input();
  const auto& labels = record.labels();
  const auto& payment = record.payment();
  switch (column) {
    case C::date:
      // Dates, ages and durations take tabular figures but keep the start alignment, unlike
      // amounts.
      return textCell(kFormats.date(input.surgeryDate()), true);
    case C::patient: {
      // Names made only of spaces count as blank. The text still comes from `patientName`, but it
      // is muted and not strong.
      const bool blank =
          input.lastName().trimmed().isEmpty() && input.firstName().trimmed().isEmpty();
      auto cell =
          textCell(procedure_log::patientName(input.lastName(), input.firstName()), false, blank);
      cell.strong = !blank;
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
    // The empty number cell gives a dash without a tooltip, where `amountCell` with no value would
    // add the one about the profile.
    case C::outstanding:
      // Nothing is outstanding on an amount the core could not price.
      return payment.total() ? amountCell(payment.outstanding()) : numberCell(QString());
    case C::followUp:
      return badgeCell(JournalCellView::FollowUp, followUpBadge(record.followUp()));
    case C::adverseEvent: {
      const auto badge = adverseEventBadge(record, false);
      // Without an event the cell stays a plain text cell with the dash, so no badge is drawn.
      if (!badge.shown) return textCell(QString());
      return badgeCell(JournalCellView::Adverse, badge);
    }
  }
  // Reached only by a column value that no case above names; it reads as an empty cell.
  return textCell(QString());
}

}  // namespace tavrel::client::journal
