#pragma once

// The interface benchmarks' window set-up: offscreen with the software
// renderer and the interface's own fonts, unless the caller chose otherwise
// in the environment. Call it before the application is made.
#include <QByteArray>
#include <QtGlobal>

inline void chooseOffscreen(const QByteArray& runtimeDir) {
  auto fallback = [](const char* name, const QByteArray& value) {
    if (qEnvironmentVariableIsEmpty(name)) qputenv(name, value);
  };
  fallback("QT_QPA_PLATFORM", "offscreen");
  fallback("QT_QUICK_BACKEND", "software");
  fallback("FONTCONFIG_FILE", QByteArray(TAVREL_FONTS_DIR) + "/fonts.conf");
  fallback("XDG_RUNTIME_DIR", runtimeDir);
}
