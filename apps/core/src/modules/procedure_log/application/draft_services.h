// The starting points of the editor (a blank procedure, a copy of a stored
// one or of the latest one, a template's procedure) and the templates
// themselves. Drafts are contents handed to the editor and stored nowhere.
// Thread rules: any worker thread; several at a time.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "crypto/uuid.h"
#include "expected/expected.h"
#include "modules/procedure_log/domain/entry_content.h"
#include "modules/procedure_log/domain/template_entry.h"
#include "modules/procedure_log/errors/procedure_log_error.h"

namespace tavrel::core::procedure_log {

struct ProcedureLogServices;

// A content dated today, every other field at its default.
EntryContent blank_entry(const ProcedureLogServices& services);

// The copy draft of procedure `id` (deleted ones included), dated today.
// Errors: not found, storage.
Expected<EntryContent, ProcedureLogError> copy_procedure(const ProcedureLogServices& services,
                                                         const crypto::Uuid& id);

// The copy draft of the live procedure created last (of equal creation
// times, the one listed later); none without a live procedure.
// Errors: storage.
Expected<std::optional<EntryContent>, ProcedureLogError> copy_last_procedure(
    const ProcedureLogServices& services);

// The draft of template `id`, dated today. Errors: template not found,
// storage.
Expected<EntryContent, ProcedureLogError> draft_from_template(const ProcedureLogServices& services,
                                                              const crypto::Uuid& id);

// A new template (version-7 id, created now) named by `name` cleaned and
// holding what a template keeps of `content`, normalised as a stored
// procedure is. Errors: validation (templateNameRequired for a blank name),
// storage.
Expected<TemplateEntry, ProcedureLogError> template_from_procedure(
    const ProcedureLogServices& services, std::string_view name, const EntryContent& content);

// Every stored template, by folded name. Errors: storage.
Expected<std::vector<TemplateEntry>, ProcedureLogError> list_template_entries(
    const ProcedureLogServices& services);

// Removes template `id`; an unknown id changes nothing. Errors: storage.
Expected<void, ProcedureLogError> remove_template(const ProcedureLogServices& services,
                                                  const crypto::Uuid& id);

}  // namespace tavrel::core::procedure_log
