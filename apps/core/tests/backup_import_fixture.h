// Test helpers for the backup import: a logbook filled through the real
// stores, the whole state of a session's stores for before/after
// comparisons, and workbooks written cell by cell from text tables.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "modules/procedure_log/application/backup/backup_service.h"
#include "modules/procedure_log/domain/entry_normalisation.h"
#include "session_fixture.h"
#include "xlsx/workbook_writer.h"

namespace tavrel::core::procedure_log::testing {

inline crypto::Uuid id(std::uint8_t n, std::uint8_t high = 0x01) {
  crypto::Uuid::Bytes bytes{};
  bytes[0] = high;
  bytes[6] = 0x70;
  bytes[8] = 0x80;
  bytes[15] = n;
  return crypto::Uuid(bytes);
}

inline UtcTime at(int y, unsigned m, unsigned d, int ms = 0) {
  return UtcTime(std::chrono::sys_days{std::chrono::year{y} / std::chrono::month{m} /
                                       std::chrono::day{d}}) +
         std::chrono::milliseconds{ms};
}

inline CatalogEntry item(crypto::Uuid item_id, CatalogKind kind, std::string label,
                         std::optional<std::string> code = std::nullopt) {
  CatalogEntry entry;
  entry.id = item_id;
  entry.kind = kind;
  entry.label = std::move(label);
  entry.code = std::move(code);
  entry.created_at = at(2024, 1, 1, 123);
  return entry;
}

// Everything the stores of a session hold that a backup carries (deleted
// procedures included), for equality before and after an import.
struct StoredState {
  std::vector<ProcedureEntry> procedures;
  std::vector<TemplateEntry> templates;
  std::vector<CatalogEntry> catalog;
  std::optional<BillingProfile> billing_profile;
  RedevanceSchedule redevance;
  EngagementSchedule engagement;
  std::uint16_t payment_delay = 0;
  std::set<std::uint32_t> favorites;
  friend bool operator==(const StoredState&, const StoredState&) = default;
};

inline StoredState stored_state(const BackupService& s) {
  StoredState state;
  state.procedures = **s.procedures->all();
  state.templates = *s.templates->all();
  state.catalog = **s.catalogs->all();
  state.billing_profile = *s.profile->billing_profile();
  state.redevance = *s.profile->redevance();
  state.engagement = *s.profile->optam_engagement();
  state.payment_delay = *s.profile->payment_delay_days();
  state.favorites = s.favorites->favorite_chapters();
  return state;
}

// The live procedures of a state.
inline std::vector<ProcedureEntry> live(const std::vector<ProcedureEntry>& all) {
  std::vector<ProcedureEntry> out;
  for (const ProcedureEntry& e : all) {
    if (!e.deleted_at) out.push_back(e);
  }
  return out;
}

// A backup service of a fresh session, with cheap Argon2id costs.
class ImportSession {
 public:
  explicit ImportSession(std::uint8_t fill = 0x11) {
    EXPECT_TRUE(core_.open(fill, static_cast<std::uint8_t>(fill + 1)));
    service_ = backup_service(*core_.current()->services);
    service_.costs = {8, 1, 1};
  }
  BackupService& service() { return service_; }

 private:
  core::testing::CoreFixture core_;
  BackupService service_;
};

// One sheet of texts, row by row from row 1; an empty text leaves no cell.
struct TextSheet {
  std::string name;
  std::vector<std::vector<std::string>> rows;
  // Rows left empty above the first.
  std::uint64_t first_row = 0;
};

inline Bytes text_workbook(const std::vector<TextSheet>& sheets) {
  xlsx::WorkbookWriter writer;
  for (const TextSheet& sheet : sheets) {
    EXPECT_TRUE(writer.add_sheet(sheet.name));
    for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
      for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
        if (sheet.rows[r][c].empty()) continue;
        EXPECT_TRUE(writer.write_text(sheet.first_row + r, c, sheet.rows[r][c]));
      }
    }
  }
  auto bytes = writer.save();
  EXPECT_TRUE(bytes);
  return bytes ? *bytes : Bytes{};
}

// The settings sheet of a version 1 backup, with `extra` rows.
inline TextSheet settings_sheet(std::vector<std::vector<std::string>> extra = {}) {
  TextSheet sheet{"backup", {{"key", "value"}, {"format", "orvane_backup"}, {"version", "1"}}};
  for (auto& row : extra) sheet.rows.push_back(std::move(row));
  return sheet;
}

}  // namespace tavrel::core::procedure_log::testing
