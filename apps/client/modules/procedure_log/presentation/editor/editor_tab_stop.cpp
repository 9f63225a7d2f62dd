/*
 * Holds a field's keyboard stop and signals real changes; the attached object is a child of its
 * item.
 */
#include "client/modules/procedure_log/presentation/editor/editor_tab_stop.h"

namespace tavrel::client::procedure_editor {

void EditorTabStop::setStop(int stop) {
  if (stop == stop_) return;
  stop_ = stop;
  emit stopChanged();
}

EditorTabStop* EditorTabStop::qmlAttachedProperties(QObject* object) {
  return new EditorTabStop(object);
}

}  // namespace tavrel::client::procedure_editor
