#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

#include "runner/platform/linux/display_lost.h"
#include "runner/platform/session_end.h"

namespace tavrel::runner::platform {
namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
int signal_pipe[2] = {-1, -1};

extern "C" void on_signal(int) {
  const int saved_errno = errno;
  const char byte = 1;
  // Nothing else is safe in a signal handler; a full pipe already holds a
  // pending request.
  [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
  errno = saved_errno;
}

}  // namespace

SessionEnd::SessionEnd(QObject* parent) : QObject(parent) {
  // Qt's own handler is in place once the application has its display.
  if (QGuiApplication::platformName() == QLatin1String("xcb")) keep_display_loss_on_main_thread();
  if (signal_pipe[0] < 0 && ::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, [this] {
    char buffer[16];
    while (::read(signal_pipe[0], buffer, sizeof buffer) > 0) {
    }
    Q_EMIT requested();
  });
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int number : kEndingSignals) sigaction(number, &action, nullptr);
}

}  // namespace tavrel::runner::platform
