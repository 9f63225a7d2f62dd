// Accent-free, case-free folding and tokenizing of act labels and queries.
//
// `fold_text` decomposes canonically, drops combining marks, spells æ and œ
// as two letters, straightens curly single quotes and lower-cases with the
// full Unicode mapping; spaces, punctuation and digits stay in place. It is
// the act search's own key and differs from the journal's search key.
// `tokenize` splits a folded text into runs of alphabetic and numeric
// characters and removes French stop words unless only stop words remain.
//
// Thread rules: pure functions; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ccam {

// The folded form of a UTF-8 text. Ill-formed UTF-8 sequences are folded as
// U+FFFD.
std::string fold_text(std::string_view text);

// The tokens of a text in text order, repeats kept (see above).
std::vector<std::string> tokenize(std::string_view text);

// True when `token` is one of the 24 French stop words of the search.
bool is_stopword(std::string_view token);

}  // namespace ccam
