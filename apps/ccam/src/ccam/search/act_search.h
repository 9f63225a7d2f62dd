// The act search: acts found for a typed text (label words in any case,
// with or without accents; the beginning of a code; a whole code; a few
// anatomical synonyms and surgical abbreviations), best first.
//
// Ranking: an exact whole-code match first, then acts found through the
// index before acts found by the substring pass, then by score (the sum
// over the query's tokens), shorter folded label, lower code.
//
// Thread rules: any number of searches may run at once on one
// nomenclature; the first search builds the nomenclature's index while any
// other first search waits for it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "ccam/domain/nomenclature.h"

namespace ccam {

struct SearchResult {
  const Act* act = nullptr;
  // The version in force at the date, or the latest one without a date.
  const ActVersion* version = nullptr;
};

// At most `limit` acts for `text`, each once, best first, each in force at
// `date` when one is given. Never fails; nothing found gives an empty list.
// The pointers point into the nomenclature and live as long as it.
// REQUIRES: the nomenclature has not been moved from.
std::vector<SearchResult> search(const Nomenclature& nomenclature, std::string_view text,
                                 std::size_t limit, std::optional<Date> date);

// The nomenclature's index, built on first use.
const SearchIndex& search_index_of(const Nomenclature& nomenclature);

}  // namespace ccam
