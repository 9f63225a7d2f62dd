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

// Writes startupFailureText(error) to standard error.
void logStartupFailure(const QString& error);

}  // namespace tavrel::client::startup
