/*
 * Puts the lists of a backup snapshot into a fixed order, so that equal logbooks list their rows
 * alike. Each list is sorted by a tuple key that ends in the record's id, which settles ties
 * between records that otherwise compare equal.
 */
#include "modules/procedure_log/application/backup/backup_snapshot.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "modules/procedure_log/domain/catalog_index.h"
#include "tavrel_shared/text/fold_search_text.h"

namespace tavrel::core::procedure_log {
namespace {

// The workbook's kind order, which is also the enumeration's.
int kind_rank(CatalogKind kind) { return static_cast<int>(kind); }

// Handles the one-sided cases first, so that the separator appears only between a code and a label
// that both exist.
std::string catalog_sort_text(const CatalogEntry& item) {
  if (!item.code) return item.label;
  if (item.label.empty()) return *item.code;
  return *item.code + std::string(kCodeLabelSeparator) + item.label;
}

// Sorts `items` by the key `key_of` computes once per element.
template <typename T, typename KeyOf>
void sort_by_key(std::vector<T>& items, KeyOf key_of) {
  using Key = decltype(key_of(items.front()));
  // Pairs each key with its element's index, so that text folding runs once per element and not
  // once per comparison.
  std::vector<std::pair<Key, std::size_t>> keys;
  keys.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) keys.emplace_back(key_of(items[i]), i);
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Moves each element out once, in key order; `items` holds moved-from values until the
  // assignment below replaces them.
  std::vector<T> sorted;
  sorted.reserve(items.size());
  for (auto& [key, index] : keys) sorted.push_back(std::move(items[index]));
  items = std::move(sorted);
}

}  // namespace

void order_backup_snapshot(BackupSnapshot& snapshot) {
  if (snapshot.catalog.size() > 1) {
    sort_by_key(snapshot.catalog, [](const CatalogEntry& item) {
      return std::make_tuple(kind_rank(item.kind), text::fold_search_text(catalog_sort_text(item)),
                             item.id);
    });
  }
  if (snapshot.procedures.size() > 1) {
    // Undated procedures share the key start (false, kEpochDate), so creation time decides among
    // them.
    sort_by_key(snapshot.procedures, [](const SnapshotProcedure& procedure) {
      // An absent date compares below every date.
      return std::make_tuple(procedure.surgery_date.has_value(),
                             procedure.surgery_date.value_or(kEpochDate),
                             procedure.entry.created_at, procedure.entry.id);
    });
  }
  if (snapshot.templates.size() > 1) {
    sort_by_key(snapshot.templates, [](const TemplateEntry& entry) {
      return std::make_tuple(text::fold_search_text(entry.name), entry.id);
    });
  }
}

}  // namespace tavrel::core::procedure_log
