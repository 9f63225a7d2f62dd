/*
 * Copies the workbook writer's text for an error into a string the caller owns.
 */
#include "modules/procedure_log/application/export_tables/workbook_error_text.h"

namespace tavrel::core::procedure_log {

std::string workbook_error_text(xlsx::WriterError error) {
  return std::string(xlsx::writer_error_message(error));
}

}  // namespace tavrel::core::procedure_log
