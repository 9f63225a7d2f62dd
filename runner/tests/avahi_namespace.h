#pragma once

// A real avahi-daemon for tests, in a network namespace holding nothing but
// loopback and with a system bus of its own, so that nothing is announced
// beyond this machine. avahi-client in the test process reaches it through
// DBUS_SYSTEM_BUS_ADDRESS, which start() sets.

#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace tavrel::runner::testing {

// The namespace's set-up; %1 is the scratch folder.
constexpr auto kNamespaceScript = R"(set -e
ip link set lo up
ip link set lo multicast on
ip route add 224.0.0.0/4 dev lo
mount --make-rprivate /
mount -t tmpfs tmpfs /run
mkdir -p /run/avahi-daemon
dbus-daemon --config-file=%1/bus.conf --nofork &
for i in $(seq 100); do [ -S %1/bus ] && break; sleep 0.05; done
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=%1/bus
exec avahi-daemon -f %1/avahi.conf --no-drop-root --no-chroot --no-rlimits --no-proc-title
)";

constexpr auto kBusConfig =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <listen>unix:path=%1/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)";

constexpr auto kAvahiConfig = R"([server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=lo
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
[reflector]
enable-reflector=no
)";

inline bool write_file(const QString& path, const QString& text) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

class AvahiNamespace {
 public:
  AvahiNamespace() = default;
  AvahiNamespace(const AvahiNamespace&) = delete;
  AvahiNamespace& operator=(const AvahiNamespace&) = delete;
  ~AvahiNamespace() { stop(); }

  // Starts the loopback-only daemon and points avahi-client at its bus.
  // False when this machine cannot run it (not root, no namespaces, a tool
  // missing).
  bool start() {
    if (geteuid() != 0) return false;
    for (const char* tool : {"unshare", "ip", "dbus-daemon", "avahi-daemon", "avahi-browse"}) {
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
    }
    if (!scratch_.isValid() ||
        !write_file(scratch_.filePath(QStringLiteral("bus.conf")),
                    QString::fromLatin1(kBusConfig).arg(scratch_.path())) ||
        !write_file(scratch_.filePath(QStringLiteral("avahi.conf")),
                    QString::fromLatin1(kAvahiConfig))) {
      return false;
    }
    network_.setProcessChannelMode(QProcess::MergedChannels);
    network_.start(
        QStringLiteral("unshare"),
        {QStringLiteral("--net"), QStringLiteral("--mount"), QStringLiteral("--pid"),
         QStringLiteral("--fork"), QStringLiteral("--kill-child"), QStringLiteral("sh"),
         QStringLiteral("-c"), QString::fromLatin1(kNamespaceScript).arg(scratch_.path())});
    if (!network_.waitForStarted(5000)) return false;
    qputenv("DBUS_SYSTEM_BUS_ADDRESS",
            "unix:path=" + scratch_.filePath(QStringLiteral("bus")).toUtf8());
    // Ready once the daemon answers its own tools.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000 && network_.state() == QProcess::Running) {
      QProcess probe;
      probe.start(QStringLiteral("avahi-browse"),
                  {QStringLiteral("-tp"), QStringLiteral("_probe._tcp")});
      if (probe.waitForFinished(5000) && probe.exitCode() == 0) return true;
      QThread::msleep(50);
    }
    std::fprintf(stderr, "%s\n", network_.readAll().constData());
    return false;
  }

  // SIGKILL: unshare then kills the namespace's first process, and with it
  // every process of the namespace.
  void stop() { stopProcess(network_); }

  static void stopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.kill();
    process.waitForFinished(5000);
  }

 private:
  QTemporaryDir scratch_;
  QProcess network_;
};

}  // namespace tavrel::runner::testing
