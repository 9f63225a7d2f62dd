// The copy draft of a stored procedure: what a new procedure made from it
// keeps (over-fee, acts, pathologies, surgery types with their sides,
// laboratory, laterality), dated the given day, everything else at its
// default. Pure function; any thread.
#pragma once

#include "modules/procedure_log/domain/entry_content.h"

namespace tavrel::core::procedure_log {

EntryContent duplicate_entry_input(const EntryContent& source, const CalendarDate& day);

}  // namespace tavrel::core::procedure_log
