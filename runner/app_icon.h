#pragma once

#include <QIcon>

// The application's icon, drawn at each of the sizes the desktop asks for
// (16 to 256 pixels). REQUIRES: a QGuiApplication exists.
namespace tavrel::runner {

inline constexpr int kIconSizes[] = {16, 20, 24, 32, 40, 48, 64, 96, 128, 256};

QIcon app_icon();

}  // namespace tavrel::runner
