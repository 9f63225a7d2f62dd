#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "modules/procedure_log/domain/domain_enumerations.h"
#include "modules/procedure_log/domain/entry_act.h"
#include "modules/procedure_log/domain/pricing_records.h"

namespace tavrel::core::procedure_log {

// A walk over a procedure's act lines together with what pricing resolved
// for each: its act code (none when the catalog gives none) and the side it
// is priced with. The three spans have one element per act line and are
// borrowed: they must outlive the cursor. Not shared between threads.
struct CodedActCursor {
  std::span<const EntryAct> acts;
  std::span<const std::optional<std::string>> codes;
  std::span<const std::optional<LimbSide>> sides;
  // The next line to look at.
  std::size_t position = 0;
};

// One coded act, owning its texts, and the act line it comes from.
struct CodedActLine {
  PricingAct act;
  std::size_t line = 0;
};

// From the cursor's position, skips the lines without a resolved code and
// answers the first one with a code: its code, a copy of its modifiers, its
// activity, phase and association, and the side resolved for it; the
// position moves past it. None past the last line.
std::optional<CodedActLine> next_coded_act(CodedActCursor& cursor);

}  // namespace tavrel::core::procedure_log
