#pragma once

#include <QString>

// The one line start-up writes to the debug output when a step fails:
// "Startup failed: ", the error, a line feed, then the stack trace of the
// place that reports it.
//
// Thread rules: any thread.
namespace tavrel::client::startup {

inline constexpr auto kStartupFailedPrefix = "Startup failed: ";

QString startupFailureText(const QString& error);

// Writes startupFailureText(error) as a critical Qt message: to standard
// error, and to the log file where the runner keeps one.
void logStartupFailure(const QString& error);

}  // namespace tavrel::client::startup
