/*
 * Resolves the text references of workbook cells to catalog item ids, making an item when none
 * matches. The builder keeps the items in a vector with two maps beside it, from id to position
 * and from match key to id, and add_built_item updates all three together. The cell functions cut
 * a cell into lines and pass each name to find_or_add_catalog_item, so a repeated name gives the
 * same id. A finished item must be added before the references that should find it, because a
 * reference resolved earlier is not looked at again.
 */
#include "modules/procedure_log/application/backup/backup_catalog_builder.h"

#include <utility>

#include "foundation/text/white_space.h"
#include "modules/procedure_log/application/backup/backup_try.h"
#include "modules/procedure_log/application/backup/backup_workbook_format.h"
#include "modules/procedure_log/application/backup/workbook_cell_readers.h"
#include "modules/procedure_log/domain/catalog_value.h"
#include "modules/procedure_log/domain/stored_names.h"

namespace tavrel::core::procedure_log {
namespace {

constexpr std::string_view kSurgeryTypesColumn = "surgery_types";
constexpr std::string_view kSurgerySidesColumn = "surgery_sides";
constexpr std::string_view kLateralityColumn = "laterality";

}  // namespace

CatalogMatchKey catalog_match_key(const CatalogEntry& item) {
  return CatalogMatchKey{item.kind, catalog_matching_key(item)};
}

void CatalogBuilder::add_built_item(CatalogEntry item) {
  // Returning before by_key_ is touched keeps a dropped item from claiming a key.
  if (by_id_.contains(item.id)) return;
  by_key_.try_emplace(catalog_match_key(item), item.id);
  // The size before the push is the position the new item gets.
  by_id_.emplace(item.id, items_.size());
  items_.push_back(std::move(item));
}

Expected<crypto::Uuid, ValidationError> CatalogBuilder::find_or_add_catalog_item(
    CatalogKind kind, std::string_view text, std::string_view label) {
  // The starting error is a placeholder; both branches overwrite it.
  Expected<CatalogValue, ValidationError> value = make_unexpected(ValidationError::kLabelRequired);
  if (kind == CatalogKind::codification) {
    value = validate_catalog_entry(kind, label, std::string(text));
    // An over-long label of an act row is dropped, not refused.
    if (!value) value = validate_catalog_entry(kind, "", std::string(text));
  } else {
    value = validate_catalog_entry(kind, text, std::nullopt);
  }
  if (!value) return make_unexpected(value.error());
  // The key is built from the validated value, not from the cell's raw text.
  const CatalogMatchKey key{kind, catalog_matching_key(*value)};
  // The first item of a key wins: a later reference to the same act code with another label gets
  // this id, and its label goes unused.
  if (const auto found = by_key_.find(key); found != by_key_.end()) return found->second;
  crypto::Uuid id = derive_catalog_item_id(*value);
  // The key lookup has just missed, so an item that holds the derived id has a different match
  // key. The new item therefore needs another id.
  if (by_id_.contains(id)) {
    auto fresh = crypto::uuid_v7();
    // Without a random source no id can be made; the reference then joins
    // the item that holds the derived id.
    if (!fresh) return id;
    id = *fresh;
  }
  CatalogEntry item;
  item.id = id;
  item.kind = kind;
  item.label = std::move(value->label);
  item.code = std::move(value->code);
  item.created_at = default_time_;
  add_built_item(std::move(item));
  return id;
}

// The result allows edits in place, but changing the id, kind, code or label through it would
// leave both maps out of date.
CatalogEntry* CatalogBuilder::find(const crypto::Uuid& id) {
  const auto found = by_id_.find(id);
  return found == by_id_.end() ? nullptr : &items_[found->second];
}

std::vector<CatalogEntry> CatalogBuilder::take_items() {
  by_id_.clear();
  by_key_.clear();
  return std::exchange(items_, {});
}

Expected<std::vector<crypto::Uuid>, BackupError> item_list_cell(CatalogBuilder& builder,
                                                                const SheetRow& row,
                                                                std::string_view column,
                                                                CatalogKind kind) {
  BACKUP_TRY_ASSIGN(const auto lines, text_lines_cell(row, column));
  std::vector<crypto::Uuid> ids;
  ids.reserve(lines.size());
  for (const std::string& line : lines) {
    auto id = builder.find_or_add_catalog_item(kind, line, "");
    // One bad line fails the whole cell; items made for the lines before it stay in the builder.
    if (!id) return make_unexpected(sheet_row_error(row, column));
    ids.push_back(*id);
  }
  return ids;
}

Expected<std::vector<EntrySurgery>, BackupError> surgery_cells(CatalogBuilder& builder,
                                                               const SheetRow& row) {
  BACKUP_TRY_ASSIGN(const auto types,
                    item_list_cell(builder, row, kSurgeryTypesColumn, CatalogKind::surgeryType));
  BACKUP_TRY_ASSIGN(const auto sides_text, optional_text_cell(row, kSurgerySidesColumn));
  std::vector<std::optional<LimbSide>> sides;
  if (sides_text) {
    std::string_view rest = *sides_text;
    // Each line takes one place in `sides`, even an empty one, since skipping it would shift the
    // later sides to the wrong surgery: "left\n\nright" gives left, none, right. On the last line
    // `end` is npos, so substr takes the rest.
    for (;;) {
      const auto end = rest.find('\n');
      const std::string_view piece = trim_white_space(rest.substr(0, end));
      if (piece.empty() || piece == backup_format::kNoSideText) {
        sides.emplace_back();
      } else if (const auto side = parse_limb_side(piece)) {
        sides.emplace_back(*side);
      } else {
        return make_unexpected(sheet_row_error(row, kSurgerySidesColumn));
      }
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  std::vector<EntrySurgery> surgeries;
  surgeries.reserve(types.size());
  for (std::size_t i = 0; i < types.size(); ++i) {
    // Types and sides are paired by line number. Three types with the sides "left\n-" give left,
    // none, none; sides beyond the last type are ignored, though they must still parse.
    surgeries.push_back(EntrySurgery{types[i], i < sides.size() ? sides[i] : std::nullopt});
  }
  return surgeries;
}

Expected<std::optional<Laterality>, BackupError> parse_laterality_cell(const SheetRow& row) {
  BACKUP_TRY_ASSIGN(const auto text, optional_text_cell(row, kLateralityColumn));
  if (!text) return std::optional<Laterality>();
  const auto laterality = parse_laterality(trim_white_space(*text));
  if (!laterality) return make_unexpected(sheet_row_error(row, kLateralityColumn));
  return std::optional<Laterality>(*laterality);
}

}  // namespace tavrel::core::procedure_log
