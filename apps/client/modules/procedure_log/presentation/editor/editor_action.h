#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>

// The actions the editor's header menu offers its host.
//
// Thread rules: constants; any thread.
namespace tavrel::client::procedure_editor {

namespace editor_action {
Q_NAMESPACE
QML_NAMED_ELEMENT(EditorAction)

enum class Value : int { duplicate, saveAsTemplate, remove };
Q_ENUM_NS(Value)
}  // namespace editor_action

using EditorAction = editor_action::Value;

}  // namespace tavrel::client::procedure_editor
