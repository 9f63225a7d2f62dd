/*
 * Turns the kind of an attention point into the panel section it belongs to, the short text of its
 * badge and the sentence of its notice. The three functions keep no state: each switches on the
 * kind, takes fixed wording from `texts`, and hands a rule or a finding to the label helpers. None
 * of the switches has a default label, so the return after each one answers for a kind that no
 * case returned for.
 */
#include "client/modules/procedure_log/presentation/todo/todo_labels.h"

#include "client/modules/procedure_log/presentation/labels/compliance_labels.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"
#include "client/modules/procedure_log/presentation/todo/todo_texts.h"

namespace tavrel::client::todo {

using bridge::AttentionKind;

TodoSection sectionOf(AttentionKind kind) {
  switch (kind) {
    case AttentionKind::payment:
      return TodoSection::payment;
    case AttentionKind::followUp:
      return TodoSection::followUp;
    case AttentionKind::actsMissing:
    case AttentionKind::overFeeMissing:
    case AttentionKind::coding:
    case AttentionKind::rule:
      break;
  }
  return TodoSection::billing;
}

QString TodoLabels::todoItem(const bridge::AttentionItem& item) {
  switch (item.kind()) {
    case AttentionKind::actsMissing:
      return texts::actsMissing();
    case AttentionKind::overFeeMissing:
      return texts::overFeeMissing();
    case AttentionKind::rule:
      // A rule point may come without a finding; the badge then reads like a coding point instead
      // of naming the rule.
      if (item.finding()) return l10n::alertRule(item.finding()->rule());
      return texts::coding();
    case AttentionKind::coding:
      return texts::coding();
    case AttentionKind::payment:
      return texts::payment();
    case AttentionKind::followUp:
      return texts::followUp();
  }
  return texts::coding();
}

QString TodoLabels::todoMessage(const bridge::AttentionItem& item,
                                const std::optional<bridge::PaymentSummary>& payment,
                                const formatting::AppFormats& formats) {
  switch (item.kind()) {
    case AttentionKind::actsMissing:
      return texts::actsMissingMessage();
    case AttentionKind::overFeeMissing:
      return texts::overFeeMissingMessage();
    case AttentionKind::rule:
      if (item.finding())
        return compliance::ComplianceLabels::complianceFinding(*item.finding(), formats);
      return texts::codingMessage();
    case AttentionKind::coding:
      return texts::codingMessage();
    case AttentionKind::payment:
      // An amount is named from 1 upwards. With 0, a negative amount or no summary, the sentence
      // says that the payment is not settled, so the notice never reads "Il reste 0".
      if (payment && payment->outstanding() >= 1)
        return texts::paymentLeftBefore() + formats.money(payment->outstanding()) +
               texts::paymentLeftAfter();
      return texts::paymentOpen();
    case AttentionKind::followUp:
      return texts::followUpMessage();
  }
  return texts::codingMessage();
}

}  // namespace tavrel::client::todo
