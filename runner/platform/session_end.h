#pragma once

#include <QObject>

// Turns SIGTERM and SIGINT (the end of the desktop session, Ctrl+C) into an
// orderly close on the event loop: the signal handler only writes a byte to
// a pipe, and the loop closes the window from there.
//
// Thread rules: create on the main thread, once; the handlers stay
// installed for the life of the process.
namespace tavrel::runner::platform {

class SessionEnd : public QObject {
  Q_OBJECT

 public:
  explicit SessionEnd(QObject* parent);

 Q_SIGNALS:
  void requested();
};

}  // namespace tavrel::runner::platform
