#pragma once

#include <QVariant>
#include <optional>

#include "client/foundation/bridge/client_records.h"
#include "client/modules/procedure_log/presentation/editor/procedure_field.h"

// Field-by-field access to a procedure's editable content, its equality
// and its three-way merge, all over one table of the 29 fields.
//
// Values cross as QVariant so that the panel's QML and the controller
// share one `update`: a null QVariant is "no value" (required fields keep
// theirs, texts and lists become empty, optional fields are cleared).
// Accepted forms per field type: the record's own type; QString for texts
// and ids; bool; int for enumerations (their wire index); a number for
// minutes and cents; QDate, QDateTime or "yyyy-MM-dd" for dates;
// QStringList or a list of texts for id lists; List<T> for the record
// lists. `valueOf` gives the same forms back (QDate for dates, QStringList
// for id lists, int for enumerations).
//
// Lists compare by their elements, never by the identity of the shared
// list the generated records hold: a null list is an empty one.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::procedure_editor {

// The field's value; a null QVariant when an optional field is empty.
QVariant valueOf(const bridge::ProcedureInput& input, ProcedureField field);

// A copy with `field` replaced by `value` (see above for "no value");
// none when `value` is not a form that field accepts, or is out of range.
std::optional<bridge::ProcedureInput> withValue(const bridge::ProcedureInput& input,
                                                ProcedureField field, const QVariant& value);

// Whether the one field has the same value in both.
bool sameField(const bridge::ProcedureInput& a, const bridge::ProcedureInput& b,
               ProcedureField field);

// Whether all 29 fields have the same value.
bool sameAs(const bridge::ProcedureInput& a, const bridge::ProcedureInput& b);

// `local` with every field that is the same as in `base` taken from
// `remote`, and every field changed since `base` kept as it is. Lists are
// taken or kept whole.
bridge::ProcedureInput mergeRemote(const bridge::ProcedureInput& local,
                                   const bridge::ProcedureInput& base,
                                   const bridge::ProcedureInput& remote);

// Element-wise equality of two record lists (null = empty).
template <class T>
bool sameList(const bridge::List<T>& a, const bridge::List<T>& b) {
  const std::size_t na = a ? a->size() : 0;
  const std::size_t nb = b ? b->size() : 0;
  if (na != nb) return false;
  if (na == 0 || a == b) return true;
  return *a == *b;
}

}  // namespace tavrel::client::procedure_editor
