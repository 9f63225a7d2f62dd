#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>

// The actions the editor's header menu offers its host.
//
// Thread rules: constants; any thread.
namespace tavrel::client::procedure_editor {

// A gadget for the names of its values (QMetaEnum). QML reads the values
// from a singleton of the same name, since QML takes a lowercase name after
// a type for a property.
struct EditorActionValues {
  Q_GADGET

 public:
  enum Value : int { duplicate, saveAsTemplate, remove };
  Q_ENUM(Value)
};

using EditorAction = EditorActionValues::Value;

}  // namespace tavrel::client::procedure_editor
