#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "crypto/uuid.h"
#include "foundation/time/utc_time.h"
#include "modules/procedure_log/domain/calendar_date.h"
#include "modules/procedure_log/domain/catalog_index.h"
#include "modules/procedure_log/domain/entry_content.h"
#include "modules/procedure_log/domain/journal_row.h"
#include "modules/procedure_log/domain/procedure_input.h"
#include "modules/procedure_log/domain/procedure_record.h"

// From a stored procedure back to what the user interface receives: the
// editable form of its content and the record that the journal, the editor
// and the to-do list show. Nothing here fails or needs the nomenclature (the
// row already carries its pricing). Pure functions; any thread.
namespace tavrel::core::procedure_log {

// Each id in lower-case hyphenated form, order kept.
std::vector<std::string> ids_to_texts(std::span<const crypto::Uuid> ids);

// The editable form of `content`: ids as lower-case UUID texts, dates as
// year, month and day, modifiers joined into one text, attention keys as
// their stored texts; every list in stored order. Texts and lists are moved
// out of `content`.
ProcedureInput entry_to_input(EntryContent content);

// Whole years from `birth_date` to `surgery_date`: the difference of the
// years, less one when the surgery's month and day come before the birth's;
// none without a birth date or when that is negative.
std::optional<std::uint32_t> patient_age(const std::optional<CalendarDate>& birth_date,
                                         const CalendarDate& surgery_date);

// Milliseconds since 1970-01-01T00:00:00 UTC: ((days × 86,400 + seconds of
// the day) × 1,000 + nanoseconds ÷ 1,000,000), the last division truncated,
// so a time before 1970 rounds towards the past.
std::int64_t unix_millis(const UtcTime& time);

// The record of `row`, whose labels are read from `catalogs`; billing_due
// compares the surgery date with `today`. The row is consumed.
ProcedureRecord assemble_procedure_record(JournalRow row, const CatalogIndex& catalogs,
                                          const CalendarDate& today);

}  // namespace tavrel::core::procedure_log
