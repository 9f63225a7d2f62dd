// mDNS advertisement and browsing against a real avahi-daemon that runs in
// a network namespace holding nothing but loopback, with a bus of its own:
// nothing is announced beyond this machine. The daemon's command-line tools
// are the other side: avahi-browse sees what we advertise, avahi-publish
// advertises what we browse. Without root or namespaces the cases that need
// the daemon skip.
#include "runner/services/mdns_service.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/error.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "avahi_namespace.h"
#include "runner/services/avahi/avahi_poll.h"

namespace tavrel::runner::services {
namespace {

constexpr auto kType = "_tavrel._tcp";

// Cases that need the daemon call start_daemon(), which also makes service_; until then service_
// is null. They then drive the service through invoke(), where an empty string means success, and
// follow its signals with a QSignalSpy read by event(), which also runs the Qt event loop.
class Mdns : public ::testing::Test {
 protected:
  // QCoreApplication keeps referring to argc and argv for as long as it lives, so they are static
  // and not locals of this method.
  void SetUp() override {
    static int argc = 1;
    static char name[] = "mdns_service_test";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QCoreApplication>(argc, argv);
  }

  // Also runs after a skip or a failed assertion, when service_ may be null and the list empty.
  // Publishers and the service go before the daemon they talk to. A publisher that a case stopped
  // itself is still listed and is passed to stop_process a second time.
  void TearDown() override {
    for (QProcess* process : publishers_) stop_process(*process);
    qDeleteAll(publishers_);
    service_.reset();
    daemon_.stop();
  }

  static void stop_process(QProcess& process) { testing::AvahiNamespace::stopProcess(process); }

  // Starts the daemon; false when this machine cannot run it.
  bool start_daemon() {
    // The service is made only once the daemon runs, so a false return leaves service_ null and
    // the case must skip before using it.
    if (!daemon_.start()) return false;
    service_ = std::make_unique<MdnsService>(nullptr);
    return true;
  }

  // Returns without waiting for the process to start or for the name to be announced; the caller
  // has to wait for a sign of it. The fixture keeps the pointer and deletes it in TearDown. The
  // arguments are the name, the type, the port and then the TXT entries.
  QProcess* publish(const QStringList& arguments) {
    auto* process = new QProcess();
    publishers_.push_back(process);
    process->start(QStringLiteral("avahi-publish"), QStringList{QStringLiteral("-s")} + arguments);
    return process;
  }

  // Gives the prefix, the kind and the id joined by dots, so kind "broadcast" and id 17 end in
  // ".broadcast.17".
  QString channel(const char* kind, int id) const {
    return service_->channelPrefix() + QLatin1Char('.') + QLatin1String(kind) + QLatin1Char('.') +
           QString::number(id);
  }

  // The first event named `name` on `channel` from `spy`'s position `from`
  // on, waiting up to 10 seconds; an empty map when none came.
  static QVariantMap event(QSignalSpy& spy, const QString& channel, const QString& name,
                           qsizetype* from = nullptr) {
    // Without `from` the search begins at the first recorded signal, so an event that came before
    // the call is found too. For the same reason a second event of the same name would be hidden
    // by the first.
    qsizetype index = from != nullptr ? *from : 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
      // The index survives the waits, so a signal already passed over is not looked at again.
      // Argument 0 is the channel and argument 1 the event's map, whose "id" holds the event's
      // name and not the action's number.
      for (; index < spy.size(); ++index) {
        const QVariantMap value = spy.at(index).at(1).toMap();
        if (spy.at(index).at(0).toString() == channel &&
            value.value(QStringLiteral("id")).toString() == name) {
          // One past the match, so that a following call with the same position finds the next
          // event.
          if (from != nullptr) *from = index + 1;
          return value;
        }
      }
      // Runs the event loop until the next signal or for 100 ms, which lets the service make
      // progress; the clock outside bounds the whole wait.
      spy.wait(100);
    }
    return {};
  }

  // An event that never came gives an empty map here too, so the caller's comparison fails on an
  // empty value.
  static QVariantMap service_of(const QVariantMap& event) {
    return event.value(QStringLiteral("service")).toMap();
  }

  std::unique_ptr<QCoreApplication> application_;
  testing::AvahiNamespace daemon_;
  std::vector<QProcess*> publishers_;
  std::unique_ptr<MdnsService> service_;
};

// One map serves initialize, start and stop, which find their action by the same "id". The space
// in "Bloc A" shows that an attribute's value survives whole.
QVariantMap broadcast_arguments(int id, const QString& name) {
  return {{QStringLiteral("id"), id},
          {QStringLiteral("printLogs"), false},
          {QStringLiteral("service.name"), name},
          {QStringLiteral("service.type"), QString::fromLatin1(kType)},
          {QStringLiteral("service.port"), 7460},
          {QStringLiteral("service.attributes"),
           QVariantMap{{QStringLiteral("v"), QStringLiteral("1")},
                       {QStringLiteral("n"), QStringLiteral("Bloc A")},
                       {QStringLiteral("t"), QStringLiteral("3f2a")}}}};
}

QVariantMap discovery_arguments(int id) {
  return {{QStringLiteral("id"), id},
          {QStringLiteral("printLogs"), false},
          {QStringLiteral("type"), QString::fromLatin1(kType)}};
}

TEST_F(Mdns, AdvertisesTheServiceWithItsPortAndAttributes) {
  if (!start_daemon()) GTEST_SKIP() << "needs root and network namespaces";
  QSignalSpy events(service_.get(), &MdnsService::actionEvent);
  const QVariantMap arguments = broadcast_arguments(17, QStringLiteral("0123456789abcdef"));
  ASSERT_EQ(service_->invoke(QStringLiteral("broadcast.initialize"), arguments), QString());
  ASSERT_EQ(service_->invoke(QStringLiteral("broadcast.start"), arguments), QString());
  // Waits until the advertisement stands; the browser started next ends by itself and could
  // otherwise finish before there was anything to see.
  ASSERT_FALSE(
      event(events, channel("broadcast", 17), QStringLiteral("broadcastStarted")).isEmpty());

  QProcess browse;
  // -r resolves what is found, -t ends the program once the known services are listed, and -p
  // prints fields separated by semicolons.
  browse.start(QStringLiteral("avahi-browse"),
               {QStringLiteral("-rtp"), QString::fromLatin1(kType)});
  ASSERT_TRUE(browse.waitForFinished(15000));
  const QString seen = QString::fromUtf8(browse.readAllStandardOutput());
  bool resolved = false;
  for (const QString& line : seen.split(QLatin1Char('\n'))) {
    // A line starting with "=" is a resolved service. The same service can be listed once for each
    // interface and protocol, so the loop checks each line that matches and does not stop at the
    // first.
    if (!line.startsWith(QLatin1String("=;")) ||
        !line.contains(QLatin1String(";0123456789abcdef;"))) {
      continue;
    }
    resolved = true;
    EXPECT_TRUE(line.contains(QLatin1String(";7460;"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QLatin1String("\"v=1\""))) << line.toStdString();
    EXPECT_TRUE(line.contains(QLatin1String("\"n=Bloc A\""))) << line.toStdString();
    EXPECT_TRUE(line.contains(QLatin1String("\"t=3f2a\""))) << line.toStdString();
  }
  // Without this the case would pass when no line matched, since the checks above would not have
  // run.
  EXPECT_TRUE(resolved) << seen.toStdString();

  ASSERT_EQ(service_->invoke(QStringLiteral("broadcast.stop"), arguments), QString());
  EXPECT_FALSE(
      event(events, channel("broadcast", 17), QStringLiteral("broadcastStopped")).isEmpty());
}

TEST_F(Mdns, FindsResolvesAndLosesAPublishedService) {
  if (!start_daemon()) GTEST_SKIP() << "needs root and network namespaces";
  QSignalSpy events(service_.get(), &MdnsService::actionEvent);
  const QVariantMap arguments = discovery_arguments(5);
  const QString on = channel("discovery", 5);
  ASSERT_EQ(service_->invoke(QStringLiteral("discovery.initialize"), arguments), QString());
  ASSERT_EQ(service_->invoke(QStringLiteral("discovery.start"), arguments), QString());
  ASSERT_FALSE(event(events, on, QStringLiteral("discoveryStarted")).isEmpty());

  // Published after discovery has started, so the service has to be noticed as it appears.
  QProcess* peer =
      publish({QStringLiteral("Peer One"), QString::fromLatin1(kType), QStringLiteral("7461"),
               QStringLiteral("v=1"), QStringLiteral("n=peer")});
  const QVariantMap found = service_of(event(events, on, QStringLiteral("discoveryServiceFound")));
  ASSERT_EQ(found.value(QStringLiteral("service.name")).toString(), QStringLiteral("Peer One"));
  EXPECT_EQ(found.value(QStringLiteral("service.type")).toString(), QString::fromLatin1(kType));

  QVariantMap resolve = arguments;
  // The service to resolve is named by "name", unlike the "service.name" of the events; the id
  // still selects the running discovery.
  resolve.insert(QStringLiteral("name"), QStringLiteral("Peer One"));
  ASSERT_EQ(service_->invoke(QStringLiteral("discovery.resolveService"), resolve), QString());
  const QVariantMap resolved =
      service_of(event(events, on, QStringLiteral("discoveryServiceResolved")));
  EXPECT_EQ(resolved.value(QStringLiteral("service.port")).toInt(), 7461);
  EXPECT_EQ(resolved.value(QStringLiteral("service.attributes")).toMap(),
            (QVariantMap{{QStringLiteral("v"), QStringLiteral("1")},
                         {QStringLiteral("n"), QStringLiteral("peer")}}));
  // The namespace holds only loopback, so exactly one address is expected.
  EXPECT_EQ(resolved.value(QStringLiteral("service.hostAddresses")).toStringList(),
            QStringList{QStringLiteral("127.0.0.1")});
  // The host name depends on the machine, so only its presence is checked.
  EXPECT_FALSE(resolved.value(QStringLiteral("service.hostname")).toString().isEmpty());

  // The daemon withdraws a client's entries when that client goes away, so ending the process
  // makes the service disappear.
  stop_process(*peer);
  const QVariantMap lost = service_of(event(events, on, QStringLiteral("discoveryServiceLost")));
  EXPECT_EQ(lost.value(QStringLiteral("service.name")).toString(), QStringLiteral("Peer One"));

  // Found once and lost once, whatever the number of records behind it.
  int found_count = 0;
  // Counted after the loss was seen, so a duplicate reported at any time in the service's life is
  // included.
  for (const QList<QVariant>& emitted : events) {
    if (emitted.at(1).toMap().value(QStringLiteral("id")) ==
        QStringLiteral("discoveryServiceFound")) {
      ++found_count;
    }
  }
  EXPECT_EQ(found_count, 1);
  ASSERT_EQ(service_->invoke(QStringLiteral("discovery.stop"), arguments), QString());
  EXPECT_FALSE(event(events, on, QStringLiteral("discoveryStopped")).isEmpty());
}

// A peer publishing through avahi-client itself, so that it can change its
// TXT record in place as a running device does.
class Publisher {
 public:
  // The client keeps using the poll table, so poll must outlive this object. When no client can be
  // made, group_ stays null and publish() returns false.
  explicit Publisher(const AvahiPoll& poll) {
    int error = 0;
    client_ =
        avahi_client_new(poll.table(), static_cast<AvahiClientFlags>(0), nullptr, nullptr, &error);
    if (client_ != nullptr) group_ = avahi_entry_group_new(client_, nullptr, nullptr);
  }
  ~Publisher() {
    // Freed first because avahi_client_free also frees the groups still attached to the client;
    // the other order would free this one twice.
    if (group_ != nullptr) avahi_entry_group_free(group_);
    if (client_ != nullptr) avahi_client_free(client_);
  }
  // Nothing is announced until the commit, which is reached only when the service was added. The
  // null pointers leave domain and host at their defaults, and the last one ends the list of TXT
  // entries.
  bool publish(const char* name, const char* txt) {
    return group_ != nullptr &&
           avahi_entry_group_add_service(group_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                         static_cast<AvahiPublishFlags>(0), name, kType, nullptr,
                                         nullptr, 7462, txt, nullptr) == AVAHI_OK &&
           avahi_entry_group_commit(group_) == AVAHI_OK;
  }
  // Call it only after publish() has returned true, with the same name: it changes the TXT record
  // of an entry the group already holds, and needs no new commit.
  bool update(const char* name, const char* txt) {
    return avahi_entry_group_update_service_txt(group_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                static_cast<AvahiPublishFlags>(0), name, kType,
                                                nullptr, txt, nullptr) == AVAHI_OK;
  }

 private:
  AvahiClient* client_ = nullptr;
  AvahiEntryGroup* group_ = nullptr;
};

TEST_F(Mdns, ReportsAResolvedServiceWhoseRecordChanges) {
  if (!start_daemon()) GTEST_SKIP() << "needs root and network namespaces";
  // Declared before peer and so destroyed after it, as the client needs its poll table to the end.
  AvahiPoll poll;
  Publisher peer(poll);
  ASSERT_TRUE(peer.publish("Peer Two", "v=1"));
  QSignalSpy events(service_.get(), &MdnsService::actionEvent);
  QVariantMap arguments = discovery_arguments(6);
  const QString on = channel("discovery", 6);
  ASSERT_EQ(service_->invoke(QStringLiteral("discovery.initialize"), arguments), QString());
  ASSERT_EQ(service_->invoke(QStringLiteral("discovery.start"), arguments), QString());
  ASSERT_FALSE(event(events, on, QStringLiteral("discoveryServiceFound")).isEmpty());
  arguments.insert(QStringLiteral("name"), QStringLiteral("Peer Two"));
  ASSERT_EQ(service_->invoke(QStringLiteral("discovery.resolveService"), arguments), QString());
  ASSERT_FALSE(event(events, on, QStringLiteral("discoveryServiceResolved")).isEmpty());

  // Changed only after the first resolve was reported, so the new value cannot already be part of
  // that result.
  ASSERT_TRUE(peer.update("Peer Two", "v=2"));
  const QVariantMap updated =
      service_of(event(events, on, QStringLiteral("discoveryServiceUpdated")));
  // Comparing the whole map shows that the new record replaced "v=1" and was not merged with it.
  EXPECT_EQ(updated.value(QStringLiteral("service.attributes")).toMap(),
            (QVariantMap{{QStringLiteral("v"), QStringLiteral("2")}}));
  EXPECT_EQ(updated.value(QStringLiteral("service.port")).toInt(), 7462);
}

TEST_F(Mdns, ReportsANameThatIsAlreadyTaken) {
  if (!start_daemon()) GTEST_SKIP() << "needs root and network namespaces";
  QProcess* other = publish(
      {QStringLiteral("fedcba9876543210"), QString::fromLatin1(kType), QStringLiteral("7463")});
  // waitForReadyRead watches only the current read channel, which is standard output unless set.
  other->setReadChannel(QProcess::StandardError);
  // avahi-publish says so on its error output once the name is its own.
  QElapsedTimer clock;
  clock.start();
  QByteArray said;
  // The output is gathered across reads, so the word is found even when it arrives in two pieces.
  // Starting our broadcast before this point would leave open which side gets the name.
  while (!said.contains("Established") && clock.elapsed() < 10000) {
    other->waitForReadyRead(200);
    said += other->readAllStandardError() + other->readAllStandardOutput();
  }
  ASSERT_TRUE(said.contains("Established")) << said.constData();

  QSignalSpy events(service_.get(), &MdnsService::actionEvent);
  const QVariantMap arguments = broadcast_arguments(8, QStringLiteral("fedcba9876543210"));
  ASSERT_EQ(service_->invoke(QStringLiteral("broadcast.initialize"), arguments), QString());
  ASSERT_EQ(service_->invoke(QStringLiteral("broadcast.start"), arguments), QString());
  EXPECT_FALSE(event(events, channel("broadcast", 8), QStringLiteral("broadcastNameAlreadyExists"))
                   .isEmpty());
}

TEST_F(Mdns, StartFailsWithoutADaemon) {
  // No socket exists at this path, so a system bus and daemon that the machine itself runs cannot
  // answer.
  qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tavrel-no-bus");
  MdnsService service(nullptr);
  const QVariantMap discovery = discovery_arguments(1);
  // Initialize succeeds without a daemon; the failure appears at start, as a text that is not
  // empty.
  ASSERT_EQ(service.invoke(QStringLiteral("discovery.initialize"), discovery), QString());
  EXPECT_FALSE(service.invoke(QStringLiteral("discovery.start"), discovery).isEmpty());
  const QVariantMap broadcast = broadcast_arguments(2, QStringLiteral("0123456789abcdef"));
  ASSERT_EQ(service.invoke(QStringLiteral("broadcast.initialize"), broadcast), QString());
  EXPECT_FALSE(service.invoke(QStringLiteral("broadcast.start"), broadcast).isEmpty());
}

TEST_F(Mdns, RefusesMethodsOutsideAnActionsLife) {
  // The cases share one service, so the ids in the "before initialize" cases are ones that no
  // earlier case has initialised.
  const struct {
    const char* name;
    const char* method;
    QVariantMap arguments;
  } cases[] = {
      {"unknown kind", "advert.initialize", discovery_arguments(1)},
      {"no dot", "discovery", discovery_arguments(1)},
      {"start before initialize", "discovery.start", discovery_arguments(2)},
      {"resolve before initialize", "discovery.resolveService", discovery_arguments(3)},
      {"stop before initialize", "broadcast.stop", broadcast_arguments(4, QStringLiteral("x"))},
      {"no id", "discovery.initialize",
       QVariantMap{{QStringLiteral("type"), QString::fromLatin1(kType)}}},
  };
  MdnsService service(nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(service.invoke(QString::fromLatin1(c.method), c.arguments).isEmpty());
  }
  // Works on the same service after all the refusals, which shows that they left it usable. The
  // second call is identical, so the id being taken is the only reason to refuse it.
  ASSERT_EQ(service.invoke(QStringLiteral("discovery.initialize"), discovery_arguments(9)),
            QString());
  EXPECT_FALSE(
      service.invoke(QStringLiteral("discovery.initialize"), discovery_arguments(9)).isEmpty())
      << "an id is initialised once";
}

}  // namespace
}  // namespace tavrel::runner::services
