#pragma once

#include <QString>
#include <optional>

#include "client/foundation/bridge/client_records.h"
#include "client/foundation/formatting/app_formats.h"

// The to-do list's words for its points: the short text of a badge
// (`todoItem`) and the sentence of the panel's notice (`todoMessage`), and
// the panel section each kind of point belongs to.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::todo {

// The panel's sections, in display order.
enum class TodoSection { billing, payment, followUp };
inline constexpr int kTodoSectionCount = 3;

// actsMissing, overFeeMissing, coding and rule are billing; payment and
// followUp their own.
TodoSection sectionOf(bridge::AttentionKind kind);

struct TodoLabels {
  static QString todoItem(const bridge::AttentionItem& item);
  // `payment`: the procedure's payment summary, for the amount left to
  // collect; without it a payment point reads as not settled.
  static QString todoMessage(const bridge::AttentionItem& item,
                             const std::optional<bridge::PaymentSummary>& payment,
                             const formatting::AppFormats& formats);
};

}  // namespace tavrel::client::todo
