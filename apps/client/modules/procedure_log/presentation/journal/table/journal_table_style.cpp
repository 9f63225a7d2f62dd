/*
 * Derives the journal table's text styles once, when the style object is built, from a default
 * AppTypography. The muted and numeric variants are copies of the plain style with single fields
 * changed, so they keep its other settings.
 */
#include "client/modules/procedure_log/presentation/journal/table/journal_table_style.h"

namespace tavrel::client::journal {
namespace {

constexpr auto kMutedColor = "textMuted";

}  // namespace

JournalTableStyleValues JournalTableStyleValues::of(
    const design_system::AppTypography& typography) {
  JournalTableStyleValues values;
  values.text = typography.dense();
  values.muted = values.text;
  values.muted.colorField = QString::fromLatin1(kMutedColor);
  values.numeric = values.text;
  values.numeric.tabular = true;
  // Copied after tabular is set, so that muted figures line up like the others.
  values.numericMuted = values.numeric;
  values.numericMuted.colorField = QString::fromLatin1(kMutedColor);
  values.strong = typography.denseStrong();
  values.tag = typography.label();
  return values;
}

JournalTableStyle::JournalTableStyle(QObject* parent)
    : QObject(parent), values_(JournalTableStyleValues::of(design_system::AppTypography())) {}

}  // namespace tavrel::client::journal
