#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "crypto/uuid.h"
#include "expected/expected.h"
#include "foundation/errors/validation_error.h"
#include "foundation/time/utc_time.h"
#include "modules/procedure_log/application/backup/workbook_sheet_rows.h"
#include "modules/procedure_log/domain/catalog_entry.h"
#include "modules/procedure_log/domain/domain_enumerations.h"
#include "modules/procedure_log/domain/entry_surgery.h"
#include "modules/procedure_log/domain/id_hash.h"
#include "modules/procedure_log/errors/backup_error.h"

// The catalog items gathered while one backup workbook is read. The workbook
// names items by text (a label, or an act code), never by id: every such
// reference is resolved here, to an item of the "catalog" sheet when one has
// the same match key (kind, and code or folded label), else to an item made
// for it. One builder per reading; not shared between threads.
namespace tavrel::core::procedure_log {

// (kind, code or folded label): what makes two items of one kind the same.
struct CatalogMatchKey {
  CatalogKind kind = CatalogKind::pathology;
  std::string key;
  friend bool operator==(const CatalogMatchKey&, const CatalogMatchKey&) = default;
};

struct CatalogMatchKeyHash {
  std::size_t operator()(const CatalogMatchKey& key) const {
    return std::hash<std::string>()(key.key) * 31 + static_cast<std::size_t>(key.kind);
  }
};

// The match key of a stored or read item: its code when it has one, else its
// folded label (fold_search_text).
CatalogMatchKey catalog_match_key(const CatalogEntry& item);

class CatalogBuilder {
 public:
  // Items made for references are created at `default_time`.
  explicit CatalogBuilder(UtcTime default_time) : default_time_(default_time) {}

  // Adds a finished item; an item whose id is already held is dropped. The
  // first item of a match key keeps the key.
  void add_built_item(CatalogEntry item);

  // The id of the item `text` refers to, made when none matches: for kind
  // codification `text` is the act code and `label` the label a new item
  // gets (dropped when it does not validate); for the other kinds `text` is
  // the label. Errors: the validation failure of the reference.
  Expected<crypto::Uuid, ValidationError> find_or_add_catalog_item(CatalogKind kind,
                                                                   std::string_view text,
                                                                   std::string_view label);

  // The held item of `id`; null when none. Valid until the next addition.
  CatalogEntry* find(const crypto::Uuid& id);

  UtcTime default_time() const { return default_time_; }

  // The items in order of addition; the builder is left empty.
  std::vector<CatalogEntry> take_items();

 private:
  UtcTime default_time_;
  std::vector<CatalogEntry> items_;
  std::unordered_map<crypto::Uuid, std::size_t, IdHash> by_id_;
  std::unordered_map<CatalogMatchKey, crypto::Uuid, CatalogMatchKeyHash> by_key_;
};

// The ids of the items listed in the cell, one per line, in line order with
// repetitions. Errors: the row error naming `column` for an unreadable cell
// or the first line that is no valid reference.
Expected<std::vector<crypto::Uuid>, BackupError> item_list_cell(CatalogBuilder& builder,
                                                                const SheetRow& row,
                                                                std::string_view column,
                                                                CatalogKind kind);

// The row's surgery types ("surgery_types") with the sides of
// "surgery_sides" by line: "left", "right", or "-" / an empty line for none.
Expected<std::vector<EntrySurgery>, BackupError> surgery_cells(CatalogBuilder& builder,
                                                               const SheetRow& row);

// The "laterality" cell: "left", "right" or "bilateral", trimmed; none when
// empty.
Expected<std::optional<Laterality>, BackupError> parse_laterality_cell(const SheetRow& row);

}  // namespace tavrel::core::procedure_log
