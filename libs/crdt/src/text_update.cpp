#include "crdt/text_update.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "leb128.h"

namespace crdt {
namespace {

struct Cluster {
  std::string_view bytes;
  std::size_t code_points = 0;
};

std::size_t count_code_points(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

struct BreakIteratorCloser {
  void operator()(UBreakIterator* bi) const { ubrk_close(bi); }
};
struct UTextCloser {
  void operator()(UText* ut) const { utext_close(ut); }
};

// Cuts `text` (valid UTF-8) into extended grapheme clusters.
tavrel::Expected<std::vector<Cluster>, CrdtError> segment(UBreakIterator* bi,
                                                          std::string_view text) {
  std::vector<Cluster> out;
  if (text.empty()) return out;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UText, UTextCloser> ut(
      utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
  if (U_FAILURE(status)) return tavrel::make_unexpected(CrdtError::kTooLarge);
  ubrk_setUText(bi, ut.get(), &status);
  if (U_FAILURE(status)) return tavrel::make_unexpected(CrdtError::kTooLarge);
  std::int32_t start = ubrk_first(bi);
  for (std::int32_t end = ubrk_next(bi); end != UBRK_DONE; end = ubrk_next(bi)) {
    const auto piece =
        text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    out.push_back({piece, count_code_points(piece)});
    start = end;
  }
  return out;
}

enum class Edit : std::uint8_t { kKeep, kDelete, kInsert };

// The shortest edit script between `a` and `b` (Myers), or none when it
// needs more than `max_edits` edits. Keeps, deletions (of a) and insertions
// (of b) in forward order.
std::optional<std::vector<Edit>> myers(const std::vector<std::uint32_t>& a,
                                       const std::vector<std::uint32_t>& b, std::size_t max_edits) {
  const auto n = static_cast<std::ptrdiff_t>(a.size());
  const auto m = static_cast<std::ptrdiff_t>(b.size());
  const std::ptrdiff_t limit =
      std::min<std::ptrdiff_t>(n + m, static_cast<std::ptrdiff_t>(max_edits));
  // v[k + off] is the furthest x on diagonal k; trace[d] keeps v over
  // k in [-d - 1, d + 1] as it was before round d.
  const std::ptrdiff_t off = limit + 1;
  std::vector<std::ptrdiff_t> v(static_cast<std::size_t>(2 * off + 1), 0);
  std::vector<std::vector<std::ptrdiff_t>> trace;
  std::ptrdiff_t found = -1;
  for (std::ptrdiff_t d = 0; d <= limit && found < 0; ++d) {
    trace.emplace_back(v.begin() + (off - d - 1), v.begin() + (off + d + 2));
    for (std::ptrdiff_t k = -d; k <= d; k += 2) {
      std::ptrdiff_t x = (k == -d || (k != d && v[off + k - 1] < v[off + k + 1]))
                             ? v[off + k + 1]
                             : v[off + k - 1] + 1;
      std::ptrdiff_t y = x - k;
      while (x < n && y < m && a[x] == b[y]) ++x, ++y;
      v[off + k] = x;
      if (x >= n && y >= m) {
        found = d;
        break;
      }
    }
  }
  if (found < 0) return std::nullopt;

  std::vector<Edit> edits;
  std::ptrdiff_t x = n, y = m;
  for (std::ptrdiff_t d = found; d > 0; --d) {
    const auto& t = trace[static_cast<std::size_t>(d)];
    auto at = [&](std::ptrdiff_t k) { return t[static_cast<std::size_t>(k + d + 1)]; };
    const std::ptrdiff_t k = x - y;
    const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
    const std::ptrdiff_t prev_k = down ? k + 1 : k - 1;
    const std::ptrdiff_t prev_x = at(prev_k);
    const std::ptrdiff_t prev_y = prev_x - prev_k;
    while (x > prev_x && y > prev_y) {
      edits.push_back(Edit::kKeep);
      --x, --y;
    }
    edits.push_back(down ? Edit::kInsert : Edit::kDelete);
    x = prev_x;
    y = prev_y;
  }
  while (x > 0 && y > 0) {
    edits.push_back(Edit::kKeep);
    --x, --y;
  }
  std::reverse(edits.begin(), edits.end());
  return edits;
}

}  // namespace

tavrel::Expected<std::vector<TextSplice>, CrdtError> grapheme_diff(std::string_view before,
                                                                   std::string_view after) {
  std::vector<TextSplice> splices;
  if (before == after) return splices;
  if (!valid_utf8(before) || !valid_utf8(after)) {
    return tavrel::make_unexpected(CrdtError::kBadUtf8);
  }
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UBreakIterator, BreakIteratorCloser> bi(
      ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
  if (U_FAILURE(status)) return tavrel::make_unexpected(CrdtError::kTooLarge);
  auto old_segments = segment(bi.get(), before);
  if (!old_segments) return tavrel::make_unexpected(old_segments.error());
  auto new_segments = segment(bi.get(), after);
  if (!new_segments) return tavrel::make_unexpected(new_segments.error());
  const std::vector<Cluster>& old_clusters = *old_segments;
  const std::vector<Cluster>& new_clusters = *new_segments;

  // Common prefix and suffix, by cluster.
  std::size_t prefix = 0;
  while (prefix < old_clusters.size() && prefix < new_clusters.size() &&
         old_clusters[prefix].bytes == new_clusters[prefix].bytes) {
    ++prefix;
  }
  std::size_t suffix = 0;
  while (suffix < old_clusters.size() - prefix && suffix < new_clusters.size() - prefix &&
         old_clusters[old_clusters.size() - 1 - suffix].bytes ==
             new_clusters[new_clusters.size() - 1 - suffix].bytes) {
    ++suffix;
  }
  std::size_t pos = 0;
  for (std::size_t i = 0; i < prefix; ++i) pos += old_clusters[i].code_points;

  // The middles as cluster numbers, equal numbers for equal clusters.
  std::unordered_map<std::string_view, std::uint32_t> numbers;
  auto number = [&](const Cluster& c) {
    return numbers.emplace(c.bytes, static_cast<std::uint32_t>(numbers.size())).first->second;
  };
  std::vector<std::uint32_t> a, b;
  for (std::size_t i = prefix; i < old_clusters.size() - suffix; ++i) {
    a.push_back(number(old_clusters[i]));
  }
  for (std::size_t i = prefix; i < new_clusters.size() - suffix; ++i) {
    b.push_back(number(new_clusters[i]));
  }

  auto edits = myers(a, b, kMaxGraphemeEdits);
  if (!edits) {
    // Too far apart: one splice over the whole middle.
    edits.emplace();
    edits->insert(edits->end(), a.size(), Edit::kDelete);
    edits->insert(edits->end(), b.size(), Edit::kInsert);
  }

  std::optional<TextSplice> pending;
  auto flush = [&] {
    if (!pending) return;
    pos += count_code_points(pending->insert);
    splices.push_back(std::move(*pending));
    pending.reset();
  };
  std::size_t i = prefix, j = prefix;
  for (Edit e : *edits) {
    switch (e) {
      case Edit::kKeep:
        flush();
        pos += old_clusters[i].code_points;
        ++i, ++j;
        break;
      case Edit::kDelete:
        if (!pending) pending = TextSplice{pos, 0, {}};
        pending->del += old_clusters[i].code_points;
        ++i;
        break;
      case Edit::kInsert:
        if (!pending) pending = TextSplice{pos, 0, {}};
        pending->insert.append(new_clusters[j].bytes);
        ++j;
        break;
    }
  }
  flush();
  return splices;
}

tavrel::Expected<void, CrdtError> update_text(const Document& doc, Transaction& tx,
                                              const ObjId& text, std::string_view target) {
  auto current = doc.text(text);
  if (!current) return tavrel::make_unexpected(current.error());
  if (*current == target) return {};
  auto splices = grapheme_diff(*current, target);
  if (!splices) return tavrel::make_unexpected(splices.error());
  for (const TextSplice& s : *splices) {
    TAVREL_TRY(tx.splice_text(text, s.pos, s.del, s.insert));
  }
  return {};
}

}  // namespace crdt
