#pragma once

// On X11, keeps a lost display's end on the main thread (see
// session_end.h). Apart from the session's end because Xlib's header
// cannot share a file with Qt's.
//
// Thread rules: call from the main thread, once the Qt application has its
// display; later calls do nothing.
namespace tavrel::runner::platform {

void keep_display_loss_on_main_thread();

}  // namespace tavrel::runner::platform
