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

}  // namespace tavrel::client::l10n
