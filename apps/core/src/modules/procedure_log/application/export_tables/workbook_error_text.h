#pragma once

#include <string>

#include "xlsx/writer_error.h"

namespace tavrel::core::procedure_log {

// The workbook writer's own message for `error`.
std::string workbook_error_text(xlsx::WriterError error);

}  // namespace tavrel::core::procedure_log
