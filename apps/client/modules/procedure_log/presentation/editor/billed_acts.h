#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "client/foundation/bridge/client_records.h"

// The rules of a procedure's billed acts and payments that do not depend
// on the editor's state: an act at most twice, the acts a surgery type
// brings with it, the quote line of an act, the billing order, the
// suggestions still to offer, dismissed codes as a set, and payments by
// date.
//
// Thread rules: pure functions returning new lists; any thread.
namespace tavrel::client::procedure_editor {

// The cached catalog item of an id, or none.
using CatalogLookup = std::function<std::optional<bridge::CatalogItem>(const QString& id)>;

inline constexpr int kMaxActOccurrences = 2;
inline constexpr std::size_t kMaxPayments = 50;

// `acts` with a bare act of `actId` appended; none when that act is
// already present twice.
std::optional<std::vector<bridge::BilledActInput>> withActAdded(
    const std::vector<bridge::BilledActInput>& acts, const QString& actId);

// The act ids that surgery types added between `before` and `after` bring,
// in order: each added occurrence of a type brings each of its linked acts
// once more, skipping acts the catalog lacks or holds archived, never
// repeating an act already present that often and never above two.
QStringList linkedActAdditions(const std::vector<bridge::SurgeryInput>& before,
                               const std::vector<bridge::SurgeryInput>& after,
                               const std::vector<bridge::BilledActInput>& acts,
                               const CatalogLookup& lookup);

// The quote's line for the act at `position`: none without a quote, past
// the end of either list, or when the line prices another act.
std::optional<bridge::QuoteLine> lineAt(const std::optional<bridge::ProcedureQuote>& quote,
                                        const std::vector<bridge::BilledActInput>& acts,
                                        qsizetype position);

// The acts with their positions, by the association code of their line
// (principal first, acts without a code last), then by position.
std::vector<std::pair<qsizetype, bridge::BilledActInput>> actsInBillingOrder(
    const std::optional<bridge::ProcedureQuote>& quote,
    const std::vector<bridge::BilledActInput>& acts);

// The suggestions of `line` whose code is neither an act of the procedure
// (through the catalog) nor dismissed, in the line's order.
std::vector<bridge::ActSuggestion> suggestionsFor(const std::optional<bridge::QuoteLine>& line,
                                                  const std::vector<bridge::BilledActInput>& acts,
                                                  const QStringList& dismissed,
                                                  const CatalogLookup& lookup);

// `codes` as a set with `code` added (or removed), in ascending order.
QStringList toggledCode(const QStringList& codes, const QString& code, bool present);

// The payments by date, earliest first, then by id.
std::vector<bridge::PaymentInput> paymentsByDate(std::vector<bridge::PaymentInput> payments);

}  // namespace tavrel::client::procedure_editor
