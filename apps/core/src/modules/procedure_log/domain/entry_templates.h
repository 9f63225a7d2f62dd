#pragma once

#include <vector>

#include "crypto/uuid.h"
#include "modules/procedure_log/domain/calendar_date.h"
#include "modules/procedure_log/domain/entry_content.h"
#include "modules/procedure_log/domain/template_entry.h"

// Between a procedure's content and a template: what a template keeps of a
// procedure (over-fee, tags, pathologies, surgeries with their sides, acts,
// laboratory, laterality) and the new procedure it fills. Pure functions;
// any thread.
namespace tavrel::core::procedure_log {

// A new content dated `surgery_date` carrying what `source` keeps; every
// other field has its default value (empty texts and lists, nothing
// optional, every flag off, beneficiary standard).
EntryContent entry_from_template(const TemplateEntry& source, const CalendarDate& surgery_date);

// A template carrying what a template keeps of `content`, nothing
// normalised; its id, name and creation time are left for the caller.
TemplateEntry template_from_entry(const EntryContent& content);

// The catalog ids `source` refers to: each surgery type once, the
// pathologies, the laboratory, the tags and the codification items of its
// acts. Callers only test membership.
std::vector<crypto::Uuid> template_item_ids(const TemplateEntry& source);

}  // namespace tavrel::core::procedure_log
