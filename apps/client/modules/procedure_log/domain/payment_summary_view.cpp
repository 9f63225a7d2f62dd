/*
 * Formats a PaymentSummary into the texts, tone and progress that the payments card displays. The
 * raw balance is also kept as positiveBalance_, in cents, for callers that need a number and not a
 * text.
 */
#include "client/modules/procedure_log/domain/payment_summary_view.h"

#include "client/foundation/formatting/app_formats.h"
#include "client/modules/procedure_log/presentation/labels/payment_texts.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::payments {

PaymentSummaryView PaymentSummaryView::of(const bridge::PaymentSummary& summary) {
  const formatting::AppFormats formats;
  PaymentSummaryView view;
  view.valid_ = true;
  view.due_ = summary.total().has_value() ? formats.money(*summary.total()) : QString();
  view.received_ = formats.money(summary.received());
  const std::optional<qint64> balance = summary.balance();
  // A negative balance is shown as a positive excess: -500 cents is formatted as 500 under the
  // other label. The balance is then never marked strong.
  if (balance.has_value() && *balance < 0) {
    view.balanceLabel_ = PaymentTexts::excess();
    view.balance_ = formats.money(-*balance);
  } else {
    view.balanceLabel_ = PaymentTexts::toCollect();
    view.balance_ = balance.has_value() ? formats.money(*balance) : QString();
    view.balanceStrong_ = summary.outstanding() > 0;
  }
  view.positiveBalance_ = balance.value_or(0) > 0 ? *balance : 0;
  const std::optional<qint64> due = summary.total();
  // Requiring at least one cent avoids dividing by zero. The ratio is not capped: 2500 received of
  // 10000 gives 0.25, and 12000 gives 1.2.
  if (due.has_value() && *due >= 1) {
    view.progress_ = static_cast<double>(summary.received()) / static_cast<double>(*due);
  } else {
    view.progress_ = summary.received() > 0 ? 1.0 : 0.0;
  }
  view.status_ = static_cast<int>(summary.status());
  view.statusLabel_ = l10n::paymentStatus(summary.status());
  // There is no default branch, so a status outside these three would leave the tone empty.
  switch (summary.status()) {
    case bridge::PaymentStatus::unpaid:
      view.tone_ = QStringLiteral("primary");
      break;
    case bridge::PaymentStatus::partial:
      view.tone_ = QStringLiteral("warning");
      break;
    case bridge::PaymentStatus::paid:
      view.tone_ = QStringLiteral("success");
      break;
  }
  if (summary.suggestions()) {
    for (const auto& s : *summary.suggestions()) {
      view.suggestions_.append(QVariant::fromValue(
          PaymentSuggestionView{s.kind() ? static_cast<int>(*s.kind()) : -1, s.amount(),
                                l10n::paymentSuggestion(s, formats)}));
    }
  }
  return view;
}

}  // namespace tavrel::client::payments
