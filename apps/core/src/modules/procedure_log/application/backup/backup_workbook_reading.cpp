/*
 * Reads the bytes of a backup workbook into plain contents and stops at the first error. The
 * settings sheet comes first: it proves that the file is a backup of a known version and supplies
 * the creation time that later readers fall back on. Text pieces, catalog, acts and payments
 * follow, because the procedures and templates read last are put together from them. One catalog
 * builder passes through these steps and gives up its items at the end.
 */
#include "modules/procedure_log/application/backup/backup_workbook_reading.h"

#include <utility>

#include "foundation/text/white_space.h"
#include "modules/procedure_log/application/backup/backup_catalog_builder.h"
#include "modules/procedure_log/application/backup/backup_record_readers.h"
#include "modules/procedure_log/application/backup/backup_records.h"
#include "modules/procedure_log/application/backup/backup_try.h"
#include "modules/procedure_log/application/backup/backup_workbook_format.h"
#include "modules/procedure_log/application/backup/workbook_cell_readers.h"
#include "modules/procedure_log/domain/profile_setting_readers.h"
#include "modules/procedure_log/infrastructure/records/profile_records.h"
#include "xlsx/workbook_limits.h"
#include "xlsx/workbook_reader.h"

namespace tavrel::core::procedure_log {
namespace {

namespace format = backup_format;

constexpr std::string_view kNotABackupText = "not a backup";
constexpr std::string_view kUnknownVersionText = "unknown version";
constexpr std::string_view kPaymentDelayText = "payment delay";
constexpr std::string_view kValueColumn = "value";

// The "value" text of the setting `name`; none when the row is absent or the
// value empty.
Expected<std::optional<std::string>, BackupError> setting_text(const std::vector<SheetRow>& rows,
                                                               std::string_view name) {
  // The row is looked up by its trimmed key, so its place in the sheet does not matter.
  const SheetRow* row = find_settings_row(rows, name);
  if (row == nullptr) return std::optional<std::string>();
  return optional_text_cell(*row, kValueColumn);
}

// Holds the settings between the two halves of the reading. Only the creation time has a fallback;
// the optional members stay empty when the file says nothing, so that "not given" differs from a
// given value.
struct Settings {
  UtcTime created_at;
  std::optional<BillingProfile> billing_profile;
  std::optional<RedevanceSchedule> redevance;
  std::optional<EngagementSchedule> engagement;
  std::optional<std::uint16_t> payment_delay_days;
  std::set<std::uint32_t> favorite_chapters;
};

// Checks marker and version before the other settings, so that a foreign or newer file gets its
// own error and not a complaint about some value in it.
Expected<Settings, BackupError> read_settings(const std::vector<SheetRow>& rows,
                                              UtcTime default_time) {
  BACKUP_TRY_ASSIGN(const auto marker, setting_text(rows, format::kFormatKey));
  if (!marker || trim_white_space(*marker) != format::kFormatName) {
    return make_unexpected(invalid_file_error(std::string(kNotABackupText)));
  }
  // A missing row and an empty value both leave this unset, which the next check treats like a
  // number below 1.
  std::optional<std::int64_t> version;
  if (const SheetRow* row = find_settings_row(rows, format::kVersionKey)) {
    BACKUP_TRY_ASSIGN(version, optional_integer_cell(*row, kValueColumn));
  }
  if (!version || *version < format::kFormatVersion) {
    return make_unexpected(invalid_file_error(std::string(kUnknownVersionText)));
  }
  // A newer version has an error kind of its own, apart from the invalid file: 2 ends here, 0
  // ended above.
  if (*version > format::kFormatVersion) {
    return make_unexpected(BackupError(BackupError::Kind::kUnsupportedVersion));
  }
  Settings settings;
  settings.created_at = default_time;
  if (const SheetRow* row = find_settings_row(rows, format::kCreatedAtKey)) {
    BACKUP_TRY_ASSIGN(const auto created, optional_timestamp_cell(*row, kValueColumn));
    if (created) settings.created_at = *created;
  }
  // The braces around the assignments below are needed: BACKUP_TRY_ASSIGN expands to several
  // statements, and an unbraced `if` would guard only the first.
  BACKUP_TRY_ASSIGN(auto profile, setting_text(rows, format::kBillingProfileKey));
  if (profile) {
    BACKUP_TRY_ASSIGN(settings.billing_profile, read_billing_profile_setting(*profile));
  }
  BACKUP_TRY_ASSIGN(auto redevance, setting_text(rows, format::kRedevanceKey));
  if (redevance) {
    BACKUP_TRY_ASSIGN(settings.redevance, read_redevance_setting(*redevance));
  }
  BACKUP_TRY_ASSIGN(auto engagement, setting_text(rows, format::kEngagementKey));
  if (engagement) {
    BACKUP_TRY_ASSIGN(settings.engagement, read_optam_engagement_setting(*engagement));
  }
  if (const SheetRow* row = find_settings_row(rows, format::kPaymentDelayKey)) {
    BACKUP_TRY_ASSIGN(const auto delay, optional_integer_cell(*row, kValueColumn));
    // The range is checked on the 64-bit value, before the cast to 16 bits could wrap it: 65,551
    // would become 15.
    if (delay && (*delay < 0 || *delay > kMaxPaymentDelayDays)) {
      return make_unexpected(invalid_file_error(std::string(kPaymentDelayText)));
    }
    if (delay) settings.payment_delay_days = static_cast<std::uint16_t>(*delay);
  }
  BACKUP_TRY_ASSIGN(auto chapters, setting_text(rows, format::kFavoriteChaptersKey));
  if (chapters) {
    BACKUP_TRY_ASSIGN(settings.favorite_chapters, read_favorite_chapters_setting(*chapters));
  }
  return settings;
}

}  // namespace

// Returns the first row whose trimmed key equals `name`, so later duplicates are ignored. The
// pointer leads into `rows` and is valid only while that vector lives unchanged.
const SheetRow* find_settings_row(const std::vector<SheetRow>& rows, std::string_view name) {
  for (const SheetRow& row : rows) {
    auto key = optional_text_cell(row, format::kBackupColumns[0]);
    // A key that is empty or cannot be read as text skips the row instead of failing the whole
    // file.
    if (key && *key && trim_white_space(**key) == name) return &row;
  }
  return nullptr;
}

Expected<BackupContents, BackupError> read_backup_workbook(ByteView bytes, UtcTime default_time) {
  // Runs on the raw bytes before the workbook is opened, so that a file past the limits is refused
  // without being parsed.
  if (auto checked = xlsx::check_workbook_limits(bytes); !checked) {
    return make_unexpected(
        invalid_file_error(std::string(xlsx::limits_failure_text(checked.error()))));
  }
  auto workbook = xlsx::WorkbookReader::open(bytes);
  if (!workbook) {
    return make_unexpected(
        invalid_file_error(std::string(xlsx::read_failure_message(workbook.error()))));
  }
  // One budget for every sheet of the workbook, the settings sheet included.
  BackupBudget budget;
  BACKUP_TRY_ASSIGN(
      const auto backup_rows,
      read_sheet_rows(*workbook, format::kBackupSheet, format::kBackupColumns, kNoRowCap, budget));
  // Here a missing sheet is an error; the sheets below are read as optional ones.
  if (!backup_rows) return make_unexpected(invalid_file_error(std::string(kNotABackupText)));
  BACKUP_TRY_ASSIGN(Settings settings, read_settings(*backup_rows, default_time));

  BACKUP_TRY_ASSIGN(
      const auto part_rows,
      read_optional_sheet(*workbook, format::kTextPartsSheet, format::kTextPartColumns,
                          max_sheet_rows(format::kTextPartsSheet), budget));
  // Collected before the procedures and templates, whose readers need the further pieces to
  // complete their long texts.
  BACKUP_TRY_ASSIGN(const TextParts parts, collect_text_parts(part_rows));

  // Shared by the catalog, act, procedure and template readers, so it has to outlive them all.
  CatalogBuilder builder(settings.created_at);
  {
    // Each sheet gets its own block: its rows are released before the next sheet is read, so what
    // a reader returns must not point into them.
    BACKUP_TRY_ASSIGN(const auto rows,
                      read_optional_sheet(*workbook, format::kCatalogSheet, format::kCatalogColumns,
                                          max_sheet_rows(format::kCatalogSheet), budget));
    TAVREL_TRY(read_catalog_sheet(rows, builder));
  }
  ActsByOwner procedure_acts;
  {
    BACKUP_TRY_ASSIGN(
        const auto rows,
        read_optional_sheet(*workbook, format::kProcedureActsSheet, format::kProcedureActColumns,
                            max_sheet_rows(format::kProcedureActsSheet), budget));
    // Groups the acts by the id in the owner column, for the procedure reader to pick up; the
    // catalog has been read by then, so the builder already knows its items.
    BACKUP_TRY_ASSIGN(procedure_acts,
                      read_act_lines(rows, format::kProcedureActColumns[0], builder));
  }
  ActsByOwner template_acts;
  {
    BACKUP_TRY_ASSIGN(
        const auto rows,
        read_optional_sheet(*workbook, format::kTemplateActsSheet, format::kTemplateActColumns,
                            max_sheet_rows(format::kTemplateActsSheet), budget));
    BACKUP_TRY_ASSIGN(template_acts, read_act_lines(rows, format::kTemplateActColumns[0], builder));
  }
  PaymentsByProcedure payments;
  {
    BACKUP_TRY_ASSIGN(
        const auto rows,
        read_optional_sheet(*workbook, format::kProcedurePaymentsSheet, format::kPaymentColumns,
                            max_sheet_rows(format::kProcedurePaymentsSheet), budget));
    BACKUP_TRY_ASSIGN(payments, read_payment_rows(rows));
  }
  BackupContents contents;
  {
    BACKUP_TRY_ASSIGN(
        const auto rows,
        read_optional_sheet(*workbook, format::kProceduresSheet, format::kProcedureColumns,
                            max_sheet_rows(format::kProceduresSheet), budget));
    // Needs the acts, payments and text pieces from the steps above. The creation time passed here
    // is the file's own, or `default_time` when the file has none.
    BACKUP_TRY_ASSIGN(
        contents.procedures,
        read_procedure_rows(rows, procedure_acts, payments, parts, settings.created_at, builder));
  }
  {
    BACKUP_TRY_ASSIGN(
        const auto rows,
        read_optional_sheet(*workbook, format::kTemplatesSheet, format::kTemplateColumns,
                            max_sheet_rows(format::kTemplatesSheet), budget));
    BACKUP_TRY_ASSIGN(contents.templates,
                      read_template_rows(rows, template_acts, parts, settings.created_at, builder));
  }
  contents.redevance = std::move(settings.redevance);
  contents.engagement = std::move(settings.engagement);
  // Taken only after the last reader that was given the builder, so that the items include
  // whatever those readers added.
  contents.catalog_items = builder.take_items();
  contents.favorite_chapters = std::move(settings.favorite_chapters);
  // Copied as an optional: a file without the row hands on no delay, not 15.
  contents.payment_delay_days = settings.payment_delay_days;
  contents.billing_profile = settings.billing_profile;
  contents.created_at = settings.created_at;
  return contents;
}

}  // namespace tavrel::core::procedure_log
