// The fixed synonym table of the act search: anatomical synonyms and
// surgical abbreviations, already folded. Each key has a list of
// alternatives; each alternative is a list of words, several of them stems
// that reach the full words through prefix matching.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace ccam {

using SynonymAlternative = std::vector<std::string_view>;

// The alternatives of `token`, or an empty span when it is no key.
std::span<const SynonymAlternative> synonyms_of(std::string_view token);

}  // namespace ccam
