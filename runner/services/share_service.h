#pragma once

#include <QObject>
#include <QString>

// Shares a text by putting it on the system clipboard. No screen calls it
// today; it is registered so the set of platform services stays complete.
//
// Thread rules: main thread only.
namespace tavrel::runner::services {

class ShareService : public QObject {
  Q_OBJECT

 public:
  explicit ShareService(QObject* parent) : QObject(parent) {}

  // Replaces the clipboard's text with `text`; true once it is there.
  Q_INVOKABLE bool shareText(const QString& text);
};

}  // namespace tavrel::runner::services
