#pragma once

#include <QString>

// The name a patient is shown by in the journal, the editor, the to-do and
// the collection desk: the last name in capitals, then the first name as
// given; a part that is empty or only white space is left out, and a
// patient with neither reads "Patient sans nom".
//
// Thread rules: a pure function; any thread.
namespace tavrel::client::procedure_log {

QString patientName(const QString& lastName, const QString& firstName);

}  // namespace tavrel::client::procedure_log
