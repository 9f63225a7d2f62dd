#pragma once

#include <QString>

// The interface's French texts: one function per fixed text and one per
// text that takes values. Every text a screen shows comes from here, exact
// to the character (U+00A0 and U+202F where French typography puts them,
// U+2019 as apostrophe).
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::l10n {

// The start-up error screen.
QString startupErrorTitle();
QString startupErrorNote();

// The shell.
QString navLock();
QString brandWordmarkLead();
QString brandWordmarkEmphasis();
QString navMore();      // "Plus"
QString navSettings();  // "Réglages"

// The navigation sections and their destinations.
QString sectionProcedureLog();
QString sectionAccounting();
QString sectionReference();
QString navJournal();
QString navTodo();
QString navAnalytics();
QString navAccounting();
QString navCollection();
QString navCompliance();
QString navCcam();
QString navCatalogs();
QString navExport();
QString navComputer();

// The sync status label.
QString syncConnectedSyncing();
QString syncConnected();
QString syncSearchingSyncing();
QString syncSearching();
QString syncIncompatible();
QString syncRemoved();
QString syncKeyRenewed();
QString syncDisabled();
QString syncPeers(qint64 count);
QString syncLastSynced(const QString& time);

// The vault and the files.
QString vaultWrongPin(qint64 attemptsLeft);
QString vaultLockedOut(qint64 seconds);
QString errorFileTooLarge(qint64 maxMegabytes);

}  // namespace tavrel::client::l10n
