/*
 * Builds the two texts that depend on a number out of line, which keeps the l10n headers out of
 * the class's header.
 */
#include "client/modules/procedure_log/presentation/export/data_page_texts_qml.h"

#include "client/l10n/app_localizations.h"
#include "client/l10n/report_texts.h"

namespace tavrel::client::data_page {

QString DataPageTexts::stepNumber(int step) { return l10n::onComputerPairStepNumber(step); }
QString DataPageTexts::passwordRule(int minimum) { return l10n::backupPasswordRule(minimum); }

}  // namespace tavrel::client::data_page
