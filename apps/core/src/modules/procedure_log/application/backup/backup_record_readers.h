#pragma once

#include <unordered_map>
#include <vector>

#include "crypto/uuid.h"
#include "expected/expected.h"
#include "modules/procedure_log/application/backup/backup_catalog_builder.h"
#include "modules/procedure_log/application/backup/backup_contents.h"
#include "modules/procedure_log/application/backup/workbook_cell_readers.h"
#include "modules/procedure_log/application/backup/workbook_sheet_rows.h"
#include "modules/procedure_log/domain/entry_act.h"
#include "modules/procedure_log/domain/entry_payment.h"
#include "modules/procedure_log/domain/id_hash.h"
#include "modules/procedure_log/errors/backup_error.h"

// The readers of the record sheets of a backup workbook: catalog items, act
// rows, payments, procedures and templates, each row read cell by cell and
// each record normalised and validated as the procedure log stores it. They
// run in this order over one CatalogBuilder: catalog, procedure acts,
// template acts, payments, procedures, templates. The first refusal ends the
// reading: the row error naming the column, or the row's validation message.
// Pure functions; one thread per builder.
namespace tavrel::core::procedure_log {

using ActsByOwner = std::unordered_map<crypto::Uuid, std::vector<EntryAct>, IdHash>;
using PaymentsByProcedure = std::unordered_map<crypto::Uuid, std::vector<EntryPayment>, IdHash>;

// The "catalog" rows into `builder`; the surgery types' act lists are
// resolved after the last row.
Expected<void, BackupError> read_catalog_sheet(const std::vector<SheetRow>& rows,
                                               CatalogBuilder& builder);

// The acts of "procedure_acts" or "template_acts" (`owner_column` names the
// owner's id column) by owner, each list sorted by position then row.
Expected<ActsByOwner, BackupError> read_act_lines(const std::vector<SheetRow>& rows,
                                                  std::string_view owner_column,
                                                  CatalogBuilder& builder);

// The payments of "procedure_payments" by procedure, in row order.
Expected<PaymentsByProcedure, BackupError> read_payment_rows(const std::vector<SheetRow>& rows);

// The procedures of "procedures"; each takes its acts and payments out of
// the maps. A row repeating an earlier row's id is skipped.
Expected<std::vector<BackupProcedure>, BackupError> read_procedure_rows(
    const std::vector<SheetRow>& rows, ActsByOwner& acts, PaymentsByProcedure& payments,
    const TextParts& parts, UtcTime default_time, CatalogBuilder& builder);

// The templates of "templates", with their acts taken out of `acts`.
Expected<std::vector<TemplateEntry>, BackupError> read_template_rows(
    const std::vector<SheetRow>& rows, ActsByOwner& acts, const TextParts& parts,
    UtcTime default_time, CatalogBuilder& builder);

}  // namespace tavrel::core::procedure_log
