#pragma once

#include <QString>

// Where the pages of the procedure log's QML module are found, for the
// routes that name them.
//
// Thread rules: pure function; any thread.
namespace tavrel::client::procedure_log {

// The QML file of a page of this module, by its path inside the module
// ("presentation/journal/JournalPage.qml").
QString viewOf(const char* file);

}  // namespace tavrel::client::procedure_log
