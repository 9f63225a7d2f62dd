/*
 * Answers chapter queries over the nomenclature's id-keyed chapter map. Lookups go by id, display
 * order by code: lists are gathered in id order, then sorted stably with compare_chapter_codes.
 * chapter_path does the climbing to the root, and act_counts_by_chapter relies on it to credit
 * each act to the ancestors of its chapter.
 */
#include "ccam/queries/chapters.h"

#include <algorithm>

namespace ccam {
namespace {

// A segment's value when it is an optional '+' then digits fitting 32 bits.
std::optional<std::uint32_t> segment_number(std::string_view segment) {
  if (!segment.empty() && segment.front() == '+') segment.remove_prefix(1);
  if (segment.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : segment) {
    // Any other character makes the whole segment a non-number, so "2a" does not count as 2.
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit, so the 64-bit value cannot wrap however long the segment is.
    // 4294967295 is still a number; 4294967296 is not, and ranks with the non-numbers.
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// The pieces are views into `text` and must not outlive it. Empty pieces are kept: "" gives one
// empty segment and "19." gives "19" and an empty one.
std::vector<std::string_view> split_segments(std::string_view text) {
  std::vector<std::string_view> segments;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = text.find('.', start);
    if (dot == std::string_view::npos) {
      segments.push_back(text.substr(start));
      return segments;
    }
    segments.push_back(text.substr(start, dot - start));
    start = dot + 1;
  }
}

void sort_by_code(std::vector<const Chapter*>& list) {
  std::stable_sort(list.begin(), list.end(), [](const Chapter* a, const Chapter* b) {
    return compare_chapter_codes(a->code, b->code) < 0;
  });
}

}  // namespace

const Chapter* find_chapter(const Nomenclature& nomenclature, std::uint32_t id) {
  const auto it = nomenclature.chapters().find(id);
  return it == nomenclature.chapters().end() ? nullptr : &it->second;
}

std::vector<const Chapter*> chapter_path(const ChapterMap& chapters, std::uint32_t id) {
  std::vector<const Chapter*> path;
  auto it = chapters.find(id);
  if (it == chapters.end()) return path;
  path.push_back(&it->second);
  // Climbs from the chapter towards the root, so the path is built leaf first and reversed at the
  // end.
  while (path.back()->parent) {
    const std::uint32_t parent = *path.back()->parent;
    it = chapters.find(parent);
    if (it == chapters.end()) break;
    // Without this test, a parent chain that loops back on itself would never end the walk.
    const bool seen =
        std::any_of(path.begin(), path.end(), [&](const Chapter* c) { return c->id == parent; });
    if (seen) break;
    path.push_back(&it->second);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

std::vector<const Chapter*> version_chapter_path(const Nomenclature& nomenclature,
                                                 const ActVersion& version) {
  if (!version.chapter) return {};
  return chapter_path(nomenclature.chapters(), *version.chapter);
}

std::vector<const Chapter*> child_chapters(const ChapterMap& chapters,
                                           std::optional<std::uint32_t> parent) {
  std::vector<const Chapter*> children;
  for (const auto& [id, chapter] : chapters) {
    // Compares two optionals: with no `parent` given, just the chapters that have no parent are
    // equal to it.
    if (chapter.parent == parent) children.push_back(&chapter);
  }
  sort_by_code(children);
  return children;
}

std::vector<const Chapter*> chapters_by_ids(const ChapterMap& chapters,
                                            const std::vector<std::uint32_t>& ids) {
  std::vector<std::uint32_t> wanted(ids);
  // Sorting lets unique drop the repeats, and it puts the chapters in id order before the stable
  // sort by code.
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  std::vector<const Chapter*> found;
  for (std::uint32_t id : wanted) {
    const auto it = chapters.find(id);
    if (it != chapters.end()) found.push_back(&it->second);
  }
  sort_by_code(found);
  return found;
}

int compare_chapter_codes(std::string_view a, std::string_view b) {
  const std::vector<std::string_view> left = split_segments(a);
  const std::vector<std::string_view> right = split_segments(b);
  const std::size_t common = std::min(left.size(), right.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = segment_number(left[i]);
    const auto y = segment_number(right[i]);
    // Numeric comparison puts "1.2" before "1.10", which a byte comparison would reverse.
    if (x && y) {
      if (*x != *y) return *x < *y ? -1 : 1;
    } else if (x || y) {
      return x ? 1 : -1;
    }
  }
  if (left.size() != right.size()) return left.size() < right.size() ? -1 : 1;
  // Reached when no segment decided, as with "01" and "1", both the number 1: the bytes then place
  // "01" first. Zero is thus returned for identical texts only.
  const int bytes = a.compare(b);
  return bytes < 0 ? -1 : (bytes > 0 ? 1 : 0);
}

std::map<std::uint32_t, std::uint64_t> act_counts_by_chapter(const Nomenclature& nomenclature,
                                                             const Date& date) {
  // Acts are first counted per chapter they are filed in, so each such chapter's path is walked
  // once, not once per act. With 3 acts filed in 19.02 and 2 in its parent 19, the totals are 3
  // and 5.
  std::map<std::uint32_t, std::uint64_t> direct;
  for (const Act& act : nomenclature.acts()) {
    const ActVersion* version = act.version_at(date);
    if (version != nullptr && version->chapter) ++direct[*version->chapter];
  }
  std::map<std::uint32_t, std::uint64_t> totals;
  for (const auto& [id, count] : direct) {
    // A path never repeats a chapter, so no act is counted twice in one total; an id missing from
    // the map has an empty path and adds nothing.
    for (const Chapter* chapter : chapter_path(nomenclature.chapters(), id)) {
      totals[chapter->id] += count;
    }
  }
  return totals;
}

}  // namespace ccam
