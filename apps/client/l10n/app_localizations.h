#pragma once

#include <QString>

#include "client/foundation/formatting/format_pieces.h"
#include "client/foundation/formatting/french_plural.h"

// The interface's French texts: one function per fixed text and one per
// text that takes values. Every text a screen shows comes from here, exact
// to the character (U+00A0 and U+202F where French typography puts them,
// U+2019 as apostrophe). Text arguments arrive already formatted (amounts,
// dates and rates through AppFormats); integer arguments are written in
// plain digits unless the declaration says grouped. This file holds the
// shell, vault, settings and format texts; procedure_texts.h and
// report_texts.h hold the screens'.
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
// Shown in place of the phase while the device holds synced changes it
// could not save, with the hint as the second detail line.
QString syncUnsavedChanges();
QString syncUnsavedChangesHint();
QString syncPeers(qint64 count);
QString syncLastSynced(const QString& time);

// The vault and the files.
QString vaultWrongPin(qint64 attemptsLeft);
QString vaultLockedOut(qint64 seconds);
QString errorFileTooLarge(qint64 maxMegabytes);

// The biometric texts; `kind` is a biometric kind's name ("faceId",
// "touchId", "fingerprint"; any other name is the generic kind).
QString vaultBiometricUnlock(const QString& kind);
QString vaultBiometricUnavailable(const QString& kind);
QString vaultBiometricInvalidated(const QString& kind);
QString vaultBiometricLockedOut(const QString& kind);

// Settings.
QString settingsRemoveDeviceBody(const QString& device);
QString settingsBiometricReason(const QString& kind);
QString settingsBiometricEnableFailed(const QString& kind);
QString settingsBiometricNotEnrolled(const QString& kind);
QString settingsAutoLockMinutes(qint64 minutes);
QString settingsAutoLockSeconds(qint64 seconds);
QString onComputerPairStepNumber(qint64 step);

}  // namespace tavrel::client::l10n
