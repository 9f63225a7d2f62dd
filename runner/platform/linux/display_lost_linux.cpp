// Xlib's macros (Bool, Status) break Qt's headers included after it: only
// the logging header comes before it here.
#include <QtCore/qlogging.h>
#include <X11/Xlib.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "runner/platform/linux/display_lost.h"

namespace tavrel::runner::platform {
namespace {

// How long a render thread that lost the display waits for the main thread
// to end the process.
constexpr std::time_t kGraceSeconds = 2;

pthread_t main_thread;
XIOErrorHandler qt_handler = nullptr;

// Xlib ends the process with exit() once this returns.
extern "C" int on_display_lost(Display* display) {
  if (pthread_equal(pthread_self(), main_thread) != 0) {
    return qt_handler != nullptr ? qt_handler(display) : 0;
  }
  qWarning("orvane: the display's connection broke on a render thread; the main thread ends");
  timespec left{kGraceSeconds, 0};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
  _exit(1);
}

}  // namespace

void keep_display_loss_on_main_thread() {
  if (qt_handler != nullptr) return;
  main_thread = pthread_self();
  qt_handler = XSetIOErrorHandler(on_display_lost);
}

}  // namespace tavrel::runner::platform
