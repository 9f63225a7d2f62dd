// A stand-in for the desktop portal's settings interface, for the runner's
// tests: it owns org.freedesktop.portal.Desktop on the session bus, answers
// Read("org.freedesktop.appearance", "color-scheme") with the value given
// on its command line (wrapped twice, as older portals answer), and for each
// number read from a line of its standard input stores it and emits
// SettingChanged. It prints "ready" once it owns the name.
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSocketNotifier>
#include <cstdio>

namespace {

constexpr auto kService = "org.freedesktop.portal.Desktop";
constexpr auto kPath = "/org/freedesktop/portal/desktop";
constexpr auto kInterface = "org.freedesktop.portal.Settings";
constexpr auto kGroup = "org.freedesktop.appearance";
constexpr auto kKey = "color-scheme";

class Settings : public QDBusVirtualObject {
 public:
  explicit Settings(uint value) : value_(value) {}

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != QLatin1String(kInterface) ||
        message.member() != QLatin1String("Read")) {
      return false;
    }
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 2 || arguments[0].toString() != QLatin1String(kGroup) ||
        arguments[1].toString() != QLatin1String(kKey)) {
      connection.send(message.createErrorReply(
          QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such key")));
      return true;
    }
    const QDBusVariant inner(QVariant::fromValue(value_));
    connection.send(
        message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(inner)))));
    return true;
  }

  void change(uint value) {
    value_ = value;
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, "SettingChanged");
    signal << QString::fromLatin1(kGroup) << QString::fromLatin1(kKey)
           << QVariant::fromValue(QDBusVariant(QVariant::fromValue(value_)));
    QDBusConnection::sessionBus().send(signal);
  }

 private:
  uint value_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const uint initial = argc > 1 ? QString::fromLatin1(argv[1]).toUInt() : 0;
  Settings settings(initial);
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerVirtualObject(QString::fromLatin1(kPath), &settings) ||
      !bus.registerService(QString::fromLatin1(kService))) {
    std::fprintf(stderr, "fake_portal: cannot own %s\n", kService);
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
    char line[64] = {};
    const ssize_t size = ::read(STDIN_FILENO, line, sizeof line - 1);
    if (size <= 0) {
      QCoreApplication::quit();
      return;
    }
    settings.change(QString::fromLatin1(line).trimmed().toUInt());
  });
  return application.exec();
}
