#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>

// Where the editor's automatic save stands. It starts idle and, once a
// save has started, never returns there.
//
// Thread rules: constants; any thread.
namespace tavrel::client::procedure_editor {

namespace save_state {
Q_NAMESPACE
QML_NAMED_ELEMENT(SaveState)

enum class Value : int { idle, saving, saved, failed };
Q_ENUM_NS(Value)
}  // namespace save_state

using SaveState = save_state::Value;

}  // namespace tavrel::client::procedure_editor
