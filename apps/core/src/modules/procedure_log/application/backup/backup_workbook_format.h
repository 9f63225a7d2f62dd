/*
 * Fixes the names that the workbook's writer and reader share, so that both sides agree on sheets,
 * columns and setting keys without repeating literals. The writer places cells by their position
 * in the column arrays, while the reader receives the same arrays along with the sheet name. Some
 * code also picks single columns by index, so the order of an array matters as much as its
 * spelling.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The backup workbook's layout: sheet names, their column names in order, the
// keys of the settings sheet and the name of the text-continuation fields.
// Frozen: the import reads them back, and a backup may be years old.
namespace tavrel::core::procedure_log::backup_format {

// read_settings compares the trimmed marker with this text exactly; a changed name would make each
// existing backup read as not a backup.
inline constexpr std::string_view kFormatName = "orvane_backup";
// Both the number written and the only one read_settings accepts: with 1 here, a 0 or a missing
// version is an invalid file and a 2 an unsupported version. Raising it alone would turn files of
// version 1 into unknown ones, so the reader has to learn the older number in the same change.
inline constexpr std::int64_t kFormatVersion = 1;
// The longest piece of a long text; further pieces go to "text_parts".
inline constexpr std::size_t kTextPieceChars = 32'767;
// The date format handed to the renderer; the workbook has no date cells.
inline constexpr std::string_view kUnusedDateFormat = "yyyy-mm-dd";

// The one sheet a workbook must have to be read as a backup; the others go through the optional
// reading.
inline constexpr std::string_view kBackupSheet = "backup";
inline constexpr std::string_view kCatalogSheet = "catalog";
inline constexpr std::string_view kProceduresSheet = "procedures";
inline constexpr std::string_view kProcedureActsSheet = "procedure_acts";
inline constexpr std::string_view kProcedurePaymentsSheet = "procedure_payments";
inline constexpr std::string_view kTemplatesSheet = "templates";
inline constexpr std::string_view kTemplateActsSheet = "template_acts";
// Present only when a text was split, and then the last sheet.
inline constexpr std::string_view kTextPartsSheet = "text_parts";

// The reader finds a setting by the first column and takes its value from the second, so the order
// of the rows carries no meaning.
inline constexpr std::array<std::string_view, 2> kBackupColumns = {"key", "value"};
inline constexpr std::string_view kFormatKey = "format";
inline constexpr std::string_view kVersionKey = "version";
inline constexpr std::string_view kCreatedAtKey = "created_at";
// The settings from here on are optional: each has a row only when the snapshot holds a value
// worth writing, and a missing row leaves the setting unset on reading.
inline constexpr std::string_view kBillingProfileKey = "billing_profile";
inline constexpr std::string_view kEngagementKey = "optam_engagement";
inline constexpr std::string_view kRedevanceKey = "redevance";
inline constexpr std::string_view kPaymentDelayKey = "payment_delay_days";
inline constexpr std::string_view kFavoriteChaptersKey = "favorite_chapters";
// The payment delay that is not written.
inline constexpr std::uint16_t kDefaultPaymentDelayDays = 15;

// The "acts" cell holds references to other items of this same sheet, so a row may point at one
// that comes later.
inline constexpr std::array<std::string_view, 8> kCatalogColumns = {
    "id", "kind", "label", "code", "archived", "acts", "color", "created_at"};

// Must stay in step with procedure_row, which pushes one cell per name in this order and picks the
// splittable texts by index: 2, 3, 20, 24 and 26. A larger size without a new name would still
// compile and leave an empty name at the end; a name too many does not compile.
inline constexpr std::array<std::string_view, 31> kProcedureColumns = {"id",
                                                                       "surgery_date",
                                                                       "patient_last_name",
                                                                       "patient_first_name",
                                                                       "patient_birth_date",
                                                                       "patient_sex",
                                                                       "tags",
                                                                       "pathologies",
                                                                       "laterality",
                                                                       "surgery_types",
                                                                       "surgery_sides",
                                                                       "laboratory",
                                                                       "duration_minutes",
                                                                       "over_fee",
                                                                       "beneficiary",
                                                                       "emergency",
                                                                       "over_fee_reason",
                                                                       "estimate_given",
                                                                       "settled",
                                                                       "dismissed_suggestions",
                                                                       "notes",
                                                                       "adverse_event",
                                                                       "adverse_event_type",
                                                                       "adverse_event_severity",
                                                                       "adverse_event_description",
                                                                       "post_op_outcome",
                                                                       "follow_up_notes",
                                                                       "satisfaction",
                                                                       "dismissed_attention",
                                                                       "created_at",
                                                                       "updated_at"};

// Shares its layout with kTemplateActColumns except for the first name, the owner's id. One writer
// function and one reader function serve both sheets; the reader is told the owner column as
// element 0.
inline constexpr std::array<std::string_view, 9> kProcedureActColumns = {
    "procedure_id", "position",  "code",        "label", "activity",
    "phase",        "modifiers", "association", "side"};
inline constexpr std::array<std::string_view, 9> kTemplateActColumns = {
    "template_id", "position",  "code",        "label", "activity",
    "phase",       "modifiers", "association", "side"};

// "payment_id" is the payment's own id and "procedure_id" its owner's, which repeats for each
// payment of one procedure.
inline constexpr std::array<std::string_view, 6> kPaymentColumns = {
    "procedure_id", "payment_id", "date", "reference", "amount", "kind"};

// A shorter set than a procedure's, in the cell order of template_row; "name" is the one text here
// that can continue in "text_parts".
inline constexpr std::array<std::string_view, 10> kTemplateColumns = {
    "id",         "name",          "tags",          "pathologies",
    "laterality", "surgery_types", "surgery_sides", "laboratory",
    "over_fee",   "created_at"};

// "owner_id" is a procedure's or a template's id, and "field" tells which of the owner's texts the
// piece belongs to.
inline constexpr std::array<std::string_view, 4> kTextPartColumns = {"owner_id", "field", "part",
                                                                     "text"};
// The template text that continues in "text_parts"; the procedure ones are
// their column names.
inline constexpr std::string_view kTemplateNameField = "name";

// The line of "surgery_sides" for a surgery type without a side.
inline constexpr std::string_view kNoSideText = "-";

}  // namespace tavrel::core::procedure_log::backup_format
