#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "crypto/uuid.h"
#include "modules/procedure_log/domain/catalog_entry.h"
#include "modules/procedure_log/domain/domain_enumerations.h"
#include "modules/procedure_log/domain/procedure_entry.h"
#include "modules/procedure_log/domain/template_entry.h"

// What a selective erase removes and keeps, decided once for the preview and
// for the erase from one snapshot of the stores. Catalog values that a kept
// procedure (deleted ones included) or a kept template uses are never
// erased; erased act codes are taken out of the surgery types that link
// them. Pure functions; any thread.
namespace tavrel::core::procedure_log {

inline constexpr std::size_t kCatalogKindCount = 6;

// What to erase: every procedure, every template, the unused values of the
// listed catalogs (sorted by ordinal, each once), the billing profile.
struct EraseScope {
  bool procedures = false;
  bool templates = false;
  std::vector<CatalogKind> catalogs;
  bool billing_profile = false;
};

// The scope with its catalogs sorted by ordinal and repetitions dropped.
EraseScope converted_scope(EraseScope scope);

struct CatalogErasure {
  CatalogKind kind = CatalogKind::pathology;
  std::uint64_t erased = 0;
  std::uint64_t kept = 0;
  friend bool operator==(const CatalogErasure&, const CatalogErasure&) = default;
};

// The figures of a preview and of an erase; counted without a limit.
struct EraseReport {
  std::uint64_t procedures = 0;
  std::uint64_t deleted_procedures = 0;
  std::uint64_t templates = 0;
  // One per kind of the scope, in ordinal order.
  std::vector<CatalogErasure> catalogs;
  // Kept surgery types that lose at least one linked act.
  std::uint64_t unlinked = 0;
  bool billing_profile = false;
  friend bool operator==(const EraseReport&, const EraseReport&) = default;
};

// What is stored, counted for the data page.
struct DataInventory {
  std::uint64_t procedures = 0;
  std::uint64_t deleted_procedures = 0;
  std::uint64_t templates = 0;
  // Every item of each kind, archived ones included, in ordinal order.
  std::array<std::uint64_t, kCatalogKindCount> catalogs{};
  bool billing_profile = false;
  friend bool operator==(const DataInventory&, const DataInventory&) = default;
};

struct EraseSnapshot {
  std::vector<ProcedureEntry> procedures;
  std::vector<TemplateEntry> templates;
  std::vector<CatalogEntry> catalog;
  // A billing profile, a redevance, an engagement or a payment delay other
  // than 15 days is stored.
  bool profile_defined = false;
};

struct ErasePlan {
  std::vector<crypto::Uuid> procedures;
  std::vector<crypto::Uuid> templates;
  // Copies of kept items with fewer linked acts.
  std::vector<CatalogEntry> updated_items;
  std::vector<crypto::Uuid> removed_items;
  EraseReport report;
  bool clear_profile = false;
};

// The inventory of `snapshot`.
DataInventory take_inventory(const EraseSnapshot& snapshot);

// The plan of erasing `scope` (converted) from `snapshot`.
ErasePlan plan_erase(const EraseSnapshot& snapshot, const EraseScope& scope);

// Updated copies, in store order, of the items not removed whose linked acts
// hold a removed id: their acts without the removed ids, in their order.
std::vector<CatalogEntry> unlink_erased_acts(const std::vector<CatalogEntry>& items,
                                             const std::vector<crypto::Uuid>& removed);

}  // namespace tavrel::core::procedure_log
