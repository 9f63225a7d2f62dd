#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The texts of a procedures export: every title, header, row label and value
// name comes from the user interface with the request, as lists in a fixed
// order; once each list has its count, the texts form 157 numbered slots
// that the table builders address. The core holds no wording of its own.
namespace tavrel::core::procedure_log {

// The required length of each list, in wire order: the journal's title and
// 32 headers, the acts' title and 14, the summary's title, 4 headers and 15
// rows, the breakdowns' title, 4 headers and 14 dimensions, the durations'
// title and 3, the trend's title and 8, the value names (sex 2, laterality
// 3, limb side 2, outcome 2, satisfaction 5, the feminine not-recorded text,
// fee bracket 6, follow-up 3, billing status 2, payment status 3, age band
// 5, over-fee reason 3, beneficiary 3, compliance rule 8, severity 4, the
// masculine not-recorded text, yes, no), the decimal separator and the date
// format.
inline constexpr std::array<std::size_t, 34> kExportLabelCounts = {
    1, 32, 1, 14, 1, 4, 15, 1, 4, 14, 1, 3, 1, 8, 2, 3, 2,
    2, 5,  1, 6,  3, 2, 3,  5, 3, 3,  8, 4, 1, 1, 1, 1, 1};
inline constexpr std::size_t kExportLabelSlotCount = 157;

// First slots of the lists the builders read.
namespace label_slot {
inline constexpr std::size_t kJournalTitle = 0;
inline constexpr std::size_t kJournalColumns = 1;
inline constexpr std::size_t kActsTitle = 33;
inline constexpr std::size_t kActsColumns = 34;
inline constexpr std::size_t kSummaryTitle = 48;
inline constexpr std::size_t kSummaryColumns = 49;
inline constexpr std::size_t kSummaryRows = 53;
inline constexpr std::size_t kBreakdownTitle = 68;
inline constexpr std::size_t kBreakdownColumns = 69;
inline constexpr std::size_t kBreakdownRows = 73;
inline constexpr std::size_t kDurationsTitle = 87;
inline constexpr std::size_t kDurationsColumns = 88;
inline constexpr std::size_t kTrendTitle = 91;
inline constexpr std::size_t kTrendColumns = 92;
inline constexpr std::size_t kSex = 100;
inline constexpr std::size_t kLaterality = 102;
inline constexpr std::size_t kLimbSide = 105;
inline constexpr std::size_t kOutcome = 107;
inline constexpr std::size_t kSatisfaction = 109;
inline constexpr std::size_t kNotRecordedFeminine = 114;
inline constexpr std::size_t kFeeBracket = 115;
inline constexpr std::size_t kFollowUp = 121;
inline constexpr std::size_t kBillingStatus = 124;
inline constexpr std::size_t kPaymentStatus = 126;
inline constexpr std::size_t kAgeBand = 129;
inline constexpr std::size_t kOverFeeReason = 134;
inline constexpr std::size_t kBeneficiary = 137;
inline constexpr std::size_t kComplianceRule = 140;
inline constexpr std::size_t kSeverity = 148;
inline constexpr std::size_t kNotRecorded = 152;
inline constexpr std::size_t kYes = 153;
inline constexpr std::size_t kNo = 154;
inline constexpr std::size_t kDecimalSeparator = 155;
inline constexpr std::size_t kDateFormat = 156;
}  // namespace label_slot

// Exactly kExportLabelSlotCount texts.
using ExportLabelSlots = std::vector<std::string>;

// The slots of `lists` (a single text is a list of one), consumed; none when
// the number of lists or the length of one of them differs from
// kExportLabelCounts (the first such list decides). Pure; any thread.
std::optional<ExportLabelSlots> convert_export_labels(std::vector<std::vector<std::string>> lists);

}  // namespace tavrel::core::procedure_log
