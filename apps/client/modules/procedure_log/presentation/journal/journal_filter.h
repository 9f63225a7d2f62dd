#pragma once

#include <QString>
#include <array>
#include <optional>

#include "client/foundation/bridge/client_records.h"

// The filters the journal offers, in the order it shows them: the period
// (`date`) and one filter per filterable column of the core's journal.
//
// Thread rules: constants and pure functions; any thread.
namespace tavrel::client::journal {

enum class JournalFilter : int {
  date,
  tags,
  pathology,
  side,
  surgery,
  laboratory,
  codification,
  overFee,
  payment,
  followUp,
};

inline constexpr int kJournalFilterCount = 10;

const std::array<JournalFilter, kJournalFilterCount>& allJournalFilters();

// "Pathologie".
QString label(JournalFilter filter);
// The column it filters; none for `date`, which filters by the period.
std::optional<bridge::JournalColumn> columnOf(JournalFilter filter);
// The name the views use ("overFee"), and back.
QString nameOf(JournalFilter filter);
std::optional<JournalFilter> filterNamed(const QString& name);

}  // namespace tavrel::client::journal
