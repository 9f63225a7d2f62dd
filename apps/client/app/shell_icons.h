#pragma once

#include <QString>

// The icon-font glyphs of the shell's destinations and actions, by name.
namespace tavrel::client::app {

QString shellIcon(const QString& name);

}  // namespace tavrel::client::app
