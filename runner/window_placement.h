#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the main window opens: its own place and size where the screen's
// available area holds them, otherwise the largest part of them that the
// area holds, moved as little as needed to lie inside it. Logical pixels
// throughout; shared by every system the runner builds on.
//
// Thread rules: a pure function, callable from any thread.
namespace tavrel::runner {

// `origin` and `size` placed inside `available`; an empty `available` (no
// screen known) leaves them as they are.
QRect fit_window(QPoint origin, QSize size, const QRect& available);

}  // namespace tavrel::runner
