#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>

// Where the editor's automatic save stands. It starts idle and, once a
// save has started, never returns there.
//
// Thread rules: constants; any thread.
namespace tavrel::client::procedure_editor {

// A gadget for the names of its values (QMetaEnum). QML reads the values
// from a singleton of the same name, since QML takes a lowercase name after
// a type for a property.
struct SaveStateValues {
  Q_GADGET

 public:
  enum Value : int { idle, saving, saved, failed };
  Q_ENUM(Value)
};

using SaveState = SaveStateValues::Value;

}  // namespace tavrel::client::procedure_editor
