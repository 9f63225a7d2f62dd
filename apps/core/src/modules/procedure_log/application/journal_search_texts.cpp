/*
 * Builds a function that looks in the memo for an entry's search text, and otherwise computes the
 * text and keeps it.
 */
#include "modules/procedure_log/application/journal_search_texts.h"

#include <optional>
#include <string>

#include "modules/procedure_log/application/procedure_log_services.h"

namespace tavrel::core::procedure_log {

SearchTextSource search_text_source(const ProcedureLogServices& services,
                                    const PricingInputs& inputs) {
  return [&services, &inputs](const ProcedureEntry& entry) {
    SearchTextMemo* memo = services.search_text_memo.get();
    // The basis holds the catalogs alone, so a new billing profile or nomenclature leaves the kept
    // texts usable.
    const SearchTextBasis basis{inputs.basis.catalogs};
    if (memo) {
      if (std::optional<std::string> kept = memo->find(basis, entry)) return std::move(*kept);
    }
    std::string text = searched_text(entry.content, inputs.catalogs);
    if (memo) memo->keep(basis, entry, text);
    return text;
  };
}

}  // namespace tavrel::core::procedure_log
