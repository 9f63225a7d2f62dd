#pragma once

#include <string>
#include <string_view>

namespace tavrel::text {

// The search and comparison key of a text, compared byte for byte:
//   1. canonical decomposition (Unicode NFD);
//   2. every combining mark (general category Mark) dropped;
//   3. each remaining character replaced by its full lower-case mapping,
//      without context rules (one character may become several; capital
//      sigma always becomes U+03C3);
//   4. the words (runs of characters without the White_Space property)
//      joined by one space (U+0020).
// Marks go before lower-casing, so a mark that a lower-case mapping made
// would stay; the one character whose mapping makes one, U+0130, decomposes
// into I and a combining dot first, so it folds to "i". The result may be
// empty. Bytes that
// are not valid UTF-8 fold as U+FFFD. Cannot fail; any thread.
std::string fold_search_text(std::string_view text);

}  // namespace tavrel::text
