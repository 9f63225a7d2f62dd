#include "modules/procedure_log/application/coded_acts.h"

namespace tavrel::core::procedure_log {

std::optional<CodedActLine> next_coded_act(CodedActCursor& cursor) {
  while (cursor.position < cursor.acts.size()) {
    const std::size_t line = cursor.position++;
    if (line >= cursor.codes.size() || !cursor.codes[line]) continue;
    const EntryAct& act = cursor.acts[line];
    PricingAct coded;
    coded.code = *cursor.codes[line];
    coded.modifiers = act.modifiers;
    coded.activity = act.activity;
    coded.phase = act.phase;
    if (act.association) coded.association = static_cast<std::uint8_t>(*act.association);
    if (line < cursor.sides.size()) coded.side = cursor.sides[line];
    return CodedActLine{std::move(coded), line};
  }
  return std::nullopt;
}

}  // namespace tavrel::core::procedure_log
