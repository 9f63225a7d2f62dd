// Text update by grapheme difference: the splices that turn one text into
// another, computed over extended grapheme clusters (a Myers diff between
// the two cluster sequences after their common prefix and suffix), so that
// one changed cluster in a long text costs one splice and the unchanged
// stretches keep their identity for concurrent edits.
//
// Thread rules: free functions; any thread. update_text() follows the
// Document's own rule (the caller serialises calls on one document).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "crdt/crdt_error.h"
#include "crdt/document.h"
#include "crdt/ids.h"
#include "expected/expected.h"

namespace crdt {

// Replace `del` code points at code point `pos` by `insert` (UTF-8).
struct TextSplice {
  std::size_t pos = 0;
  std::size_t del = 0;
  std::string insert;
  friend bool operator==(const TextSplice&, const TextSplice&) = default;
};

// The splices, in order, that turn `before` into `after`; each position
// counts code points of the text as the earlier splices left it. The number
// of deleted plus inserted clusters is minimal, except that texts differing
// in more than kMaxGraphemeEdits clusters get one splice over their
// differing middle. Equal texts give no splice.
// Errors: kBadUtf8 (either text is not valid UTF-8), kTooLarge (the
// segmentation library refuses the text).
tavrel::Expected<std::vector<TextSplice>, CrdtError> grapheme_diff(std::string_view before,
                                                                   std::string_view after);

inline constexpr std::size_t kMaxGraphemeEdits = 1024;

// Updates the text object `text` of `doc` to `target` through `tx` (the
// open transaction of `doc`) with the splices of grapheme_diff(). Nothing
// is changed when the text already equals `target`.
// Errors: those of Document::text(), grapheme_diff() and
// Transaction::splice_text(); on error the splices made so far stay in the
// open transaction (the caller rolls it back).
tavrel::Expected<void, CrdtError> update_text(const Document& doc, Transaction& tx,
                                              const ObjId& text, std::string_view target);

}  // namespace crdt
