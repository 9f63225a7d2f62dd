// Where the journal's searches take each procedure's folded text from: the
// services' kept texts when the procedure and the catalogs are those a text
// was made with, else a text made now and kept (search_text_memo.h).
#pragma once

#include "modules/procedure_log/application/procedure_pricing.h"
#include "modules/procedure_log/domain/journal_query.h"

namespace tavrel::core::procedure_log {

struct ProcedureLogServices;

// The source over `inputs` (its catalog index and list); borrows `services`
// and `inputs`. Without a memo in the services every text is made anew.
// Thread rules: any thread.
SearchTextSource search_text_source(const ProcedureLogServices& services,
                                    const PricingInputs& inputs);

}  // namespace tavrel::core::procedure_log
