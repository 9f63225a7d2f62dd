#pragma once

// The export formats the export screen offers, in the order it lists them.
//
// Thread rules: a plain enumeration; any thread.
namespace tavrel::client::procedure_log {

enum class ExportKind : int { excel, csv, pdf };

}  // namespace tavrel::client::procedure_log
