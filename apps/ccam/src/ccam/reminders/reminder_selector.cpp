/*
 * Decides whether a selector covers an act, trying the listed codes first and walking the chapter
 * path only when none matches.
 */
#include <algorithm>

#include "ccam/domain/nomenclature.h"
#include "ccam/queries/chapters.h"
#include "ccam/reminders/reminder_rules.h"

namespace ccam {

bool ReminderSelector::matches(const Nomenclature& nomenclature, const ActCode& code,
                               const ActVersion& version) const {
  if (std::find(codes.begin(), codes.end(), code) != codes.end()) return true;
  if (!version.chapter || chapters.empty()) return false;
  // The path includes the ancestors, so "19" also covers an act filed in 19.02.03 below it.
  for (const Chapter* chapter : chapter_path(nomenclature.chapters(), *version.chapter)) {
    if (std::find(chapters.begin(), chapters.end(), chapter->code) != chapters.end()) return true;
  }
  return false;
}

}  // namespace ccam
