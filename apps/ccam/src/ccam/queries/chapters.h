// Chapter queries: one chapter, its path to the root, its children, a chosen
// set in display order, and the number of acts in force under each chapter.
//
// Chapter codes sort by `compare_chapter_codes`: dotted segments compared as
// numbers where they are numbers (a number above any non-number, two
// non-numbers equal), fewer segments first, then the bytes.
//
// Thread rules: read-only over an immutable nomenclature; any thread.
// Returned pointers point into the chapter map and live as long as it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "ccam/domain/nomenclature.h"

namespace ccam {

using ChapterMap = std::map<std::uint32_t, Chapter>;

// The chapter `id`, or null.
const Chapter* find_chapter(const Nomenclature& nomenclature, std::uint32_t id);

// The chapters from the root down to `id` itself; empty when `id` is
// unknown. A parent missing from the map ends the walk; a parent already on
// the path (a cycle) ends it too.
std::vector<const Chapter*> chapter_path(const ChapterMap& chapters, std::uint32_t id);

// chapter_path of the version's chapter, or empty when it has none.
std::vector<const Chapter*> version_chapter_path(const Nomenclature& nomenclature,
                                                 const ActVersion& version);

// The chapters whose parent is `parent` (the roots when none), sorted by
// code with a stable sort (equal codes in id order).
std::vector<const Chapter*> child_chapters(const ChapterMap& chapters,
                                           std::optional<std::uint32_t> parent);

// The chapters whose id is in `ids` (repeats and unknown ids ignored),
// sorted as child_chapters sorts.
std::vector<const Chapter*> chapters_by_ids(const ChapterMap& chapters,
                                            const std::vector<std::uint32_t>& ids);

// The display order of two chapter codes: negative, zero or positive.
int compare_chapter_codes(std::string_view a, std::string_view b);

// For each chapter with at least one act in force on `date` filed in it or
// below it, that number of acts.
std::map<std::uint32_t, std::uint64_t> act_counts_by_chapter(const Nomenclature& nomenclature,
                                                             const Date& date);

}  // namespace ccam
