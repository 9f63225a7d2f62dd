/*
 * Builds the texts and choice lists that depend on an argument or a domain value. Lists labelled
 * by l10n go through optionsOf, which pairs each enumerator's integer with its label, while the
 * yes/no and outcome lists reuse captions of the class itself. Nothing here keeps state between
 * calls.
 */
#include "client/modules/procedure_log/presentation/editor/procedure_editor_texts.h"

#include <QDate>

#include "client/l10n/procedure_texts.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::procedure_editor {
namespace {

using namespace bridge;

QVariantMap option(int value, const QString& label) {
  return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

// The braced list at each call can deduce E because the parameter is spelled
// std::initializer_list. Entries keep the order written at the call.
template <class E, class Label>
QVariantList optionsOf(std::initializer_list<E> values, Label label) {
  QVariantList list;
  for (E v : values) list.append(option(static_cast<int>(v), label(v)));
  return list;
}

}  // namespace

QString ProcedureEditorTexts::title(const QVariant& date) {
  return l10n::editorTitle(date.toDate().toString(QStringLiteral("dd/MM/yyyy")));
}

// Needs the l10n qualifier: a bare pickerAdd would find this member and call itself without end.
QString ProcedureEditorTexts::pickerAdd(const QString& typed) { return l10n::pickerAdd(typed); }

// Trims both names and joins just the non-empty ones, so " durand " alone gives "DURAND" with no
// stray space.
QString ProcedureEditorTexts::headerName(const QString& lastName, const QString& firstName) {
  QStringList parts;
  if (!lastName.trimmed().isEmpty()) parts.append(lastName.trimmed().toUpper());
  if (!firstName.trimmed().isEmpty()) parts.append(firstName.trimmed());
  return parts.join(u' ');
}

QVariantList ProcedureEditorTexts::sexOptions() {
  return optionsOf({Sex::male, Sex::female}, [](Sex s) { return l10n::sex(s); });
}

QVariantList ProcedureEditorTexts::lateralityOptions() {
  return optionsOf({Laterality::left, Laterality::right, Laterality::bilateral},
                   [](Laterality l) { return l10n::laterality(l); });
}

QVariantList ProcedureEditorTexts::limbSideOptions() {
  return optionsOf({LimbSide::left, LimbSide::right}, [](LimbSide s) { return l10n::limbSide(s); });
}

// The values are ints, and convert<bool> accepts a bool alone, so a chosen 0 or 1 must become a
// bool before withValue can store it.
QVariantList ProcedureEditorTexts::yesNoOptions() { return {option(0, no()), option(1, yes())}; }

QVariantList ProcedureEditorTexts::severityOptions() {
  return optionsOf({AdverseEventSeverity::minor, AdverseEventSeverity::moderate,
                    AdverseEventSeverity::major, AdverseEventSeverity::critical},
                   [](AdverseEventSeverity s) { return l10n::adverseEventSeverity(s); });
}

QVariantList ProcedureEditorTexts::outcomeOptions() {
  return {option(static_cast<int>(PostOpOutcome::uneventful), outcomeUneventful()),
          option(static_cast<int>(PostOpOutcome::complications), outcomeComplications())};
}

QVariantList ProcedureEditorTexts::satisfactionOptions() {
  return optionsOf({Satisfaction::veryDissatisfied, Satisfaction::dissatisfied,
                    Satisfaction::neutral, Satisfaction::satisfied, Satisfaction::verySatisfied},
                   [](Satisfaction s) { return l10n::satisfaction(s); });
}

// The index is checked before the cast; -1, for instance, gives an empty text.
QString ProcedureEditorTexts::severityDescription(int severity) {
  if (!isAdverseEventSeverityIndex(severity)) return {};
  return l10n::adverseEventSeverityDescription(static_cast<AdverseEventSeverity>(severity));
}

}  // namespace tavrel::client::procedure_editor
