// The catalog step that finds or creates the item of a value: the step behind
// catalog::ensure_catalog_item, the nomenclature's act adoption and the
// default catalogs of a new vault.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "expected/expected.h"
#include "modules/procedure_log/domain/catalog_entry.h"
#include "modules/procedure_log/domain/domain_enumerations.h"
#include "modules/procedure_log/errors/procedure_log_error.h"

namespace tavrel::core::procedure_log {

struct ProcedureLogServices;

// The storage failure of a record store's error text.
ProcedureLogError catalog_storage_failure(std::string text);

// Validates (kind, label, code) and looks, among all stored items of `kind`
// (archived ones included), for the first whose matching key equals the
// value's. Found and active: returned as stored, nothing written. Found and
// archived: the flag cleared on the item as stored now (nothing else
// touched), returned. Not found: a new item with the derived id, the cleaned
// label, the normalised code (codification only), no acts, not archived,
// created now, coloured by pick_next_tag_color for a tag only; saved and
// returned. An item keeps its id when renamed, so the derived id may already
// belong to an item with another key: the new item then takes a fresh
// version-7 id instead, and the renamed item stays as it is.
// Errors: validation (the ValidationError), storage (the store's text).
// Thread rules: any worker thread.
Expected<CatalogEntry, ProcedureLogError> ensure_catalog_value(
    const ProcedureLogServices& services, CatalogKind kind, std::string_view label,
    const std::optional<std::string>& code);

}  // namespace tavrel::core::procedure_log
