#pragma once

#include <QString>

// Facts about the platform the interface runs on: the name the core is
// given, this device's default name, and the display name of a platform id
// (as linked devices report theirs).
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::startup {

// The platform this build runs on, as the core receives it.
QString platformName();

// The host name as the system reports it; the platform name when it cannot
// be read.
QString defaultDeviceName();

// "windows" → "Windows", "macos" → "macOS", "ios" → "iOS", "android" →
// "Android"; anything else (compared exactly) → "Autre".
QString platformLabel(const QString& platformId);

}  // namespace tavrel::client::startup
