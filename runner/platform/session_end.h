#pragma once

#include <QObject>

// Turns SIGTERM, SIGINT and SIGHUP (the end of the desktop session, Ctrl+C,
// a closed terminal) into an orderly close on the event loop: the signal
// handler only writes a byte to a pipe, and the loop closes the window from
// there, as the user's close does.
//
// On X11 it also keeps a lost display's end on the main thread. Xlib ends
// the process with exit() on whichever thread first meets the broken
// connection; on Qt Quick's render thread that runs the static destructors
// there while the main thread goes on using what they destroy. The render
// thread instead leaves the end to the main thread, which meets the same
// broken connection, and ends the process at once only when that end does
// not come (the main thread may be waiting for it).
//
// Thread rules: create on the main thread, once, after the Qt application;
// the handlers stay installed for the life of the process.
namespace tavrel::runner::platform {

class SessionEnd : public QObject {
  Q_OBJECT

 public:
  explicit SessionEnd(QObject* parent);

 Q_SIGNALS:
  void requested();
};

}  // namespace tavrel::runner::platform
