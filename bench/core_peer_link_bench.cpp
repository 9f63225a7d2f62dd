// The peer link between two processes over loopback TCP. The benchmark
// forks a second process holding another device of the same vault, which
// listens with the LAN transport, admits every peer and reports its link
// events on a pipe; this process dials it.
//   Link/send_64MiB        a Send whose encoded Document is 67,108,864
//                          bytes, from the command to its delivery in the
//                          other process
//   Baseline/tcp_64MiB     the same number of bytes over a plain loopback
//                          TCP connection to the other process, acknowledged
//                          by one byte
//   Link/connect_to_opened from the dial to `opened` on both sides; the
//                          median of the iterations is `p50_ms`
// Goals: send within 3x the plain copy; connect to opened p50 under 5 ms.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/documents/document_generation.h"
#include "foundation/sync/link/link_event.h"
#include "foundation/sync/link/link_keys.h"
#include "foundation/sync/link/link_verdict.h"
#include "foundation/sync/link/peer_link.h"
#include "foundation/sync/link/session_message.h"
#include "foundation/sync/sync_keys.h"
#include "foundation/sync/transport/lan_transport.h"
#include "sync_link_keys.h"

namespace {

using namespace tavrel::core;
using namespace std::chrono_literals;

constexpr std::size_t kMessageSize = std::size_t{64} << 20;
constexpr std::uint8_t kVault = 0x31;
constexpr char kOpened = 'o', kDelivered = 'd', kEnded = 'e';

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "core_peer_link_bench: %s\n", what);
  std::abort();
}

std::shared_ptr<const LinkKeys> keys_of(std::uint8_t device) {
  return testing::link_keys(kVault, device);
}

bool read_all(int fd, void* data, std::size_t size) {
  auto* at = static_cast<std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, at, size);
    if (n <= 0) return false;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool write_all(int fd, const void* data, std::size_t size) {
  const auto* at = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::send(fd, at, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A link runtime with the LAN transport on 127.0.0.1.
struct LinkSide {
  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> guard{io.get_executor()};
  std::array<std::thread, 2> threads;
  QueueReceiver<TransportEvent> transport_events;
  TransportEndpoint endpoint;
  QueueSender<LinkEvent> link_sender;
  QueueReceiver<LinkEvent> link_events;
  std::shared_ptr<const LinkKeys> keys;
  std::uint64_t links = 0;

  explicit LinkSide(std::shared_ptr<const LinkKeys> own) : keys(std::move(own)) {
    auto [events, receiver] = make_queue<TransportEvent>(kTransportQueueCapacity);
    transport_events = std::move(receiver);
    auto started = LanTransport({127, 0, 0, 1}).run(io, std::move(events));
    if (!started) fail("the transport did not start");
    endpoint = std::move(*started);
    auto [sender, link_receiver] = make_queue<LinkEvent>(kLinkEventQueueCapacity);
    link_sender = std::move(sender);
    link_events = std::move(link_receiver);
    for (auto& thread : threads) thread = std::thread([this] { io.run(); });
  }
  ~LinkSide() {
    io.stop();
    for (auto& thread : threads) thread.join();
  }

  bool start_next_link() {
    auto event = transport_events.receive_for(10s);
    auto* connection = event ? std::get_if<TransportConnected>(&*event) : nullptr;
    if (!connection) return false;
    PeerLinkInputs inputs;
    inputs.outgoing = std::move(connection->outgoing);
    inputs.incoming = std::move(connection->incoming);
    inputs.inbound = connection->inbound;
    inputs.link_number = ++links;
    inputs.keys = keys;
    inputs.events = link_sender;
    inputs.clock = steady_sync_clock(io);
    start_peer_link(io, std::move(inputs));
    return true;
  }
};

// The other process: serves links and a plain TCP sink, reporting on `report`.
[[noreturn]] void serve(int report) {
  LinkSide side(keys_of(0x0b));
  int sink = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(sink, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(sink, 4) != 0 ||
      ::getsockname(sink, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    fail("no TCP sink");
  }
  const std::array<std::uint16_t, 2> ports = {side.endpoint.port.value_or(0),
                                              ntohs(address.sin_port)};
  if (::write(report, ports.data(), sizeof ports) != sizeof ports) std::_Exit(1);

  std::thread([sink] {
    for (;;) {
      const int fd = ::accept(sink, nullptr, nullptr);
      if (fd < 0) continue;
      std::vector<std::uint8_t> buffer(1 << 20);
      std::uint64_t size = 0;
      while (read_all(fd, &size, sizeof size)) {
        for (std::uint64_t left = size; left > 0;) {
          const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
          if (!read_all(fd, buffer.data(), piece)) std::_Exit(0);
          left -= piece;
        }
        const std::uint8_t ack = 1;
        if (!write_all(fd, &ack, 1)) break;
      }
      ::close(fd);
    }
  }).detach();
  std::thread([&side] {
    for (;;) side.start_next_link();
  }).detach();

  std::map<std::uint64_t, LinkOpened> opened;
  for (;;) {
    auto event = side.link_events.receive_for(1h);
    if (!event) continue;
    char note = 0;
    if (auto* authenticated = std::get_if<LinkAuthenticated>(&*event)) {
      authenticated->reply.send(kAdmitted);
    } else if (auto* open = std::get_if<LinkOpened>(&*event)) {
      opened.emplace(open->link_number, std::move(*open));
      note = kOpened;
    } else if (std::holds_alternative<LinkDocumentMessage>(*event)) {
      note = kDelivered;
    } else if (const auto* ended = std::get_if<LinkEnded>(&*event)) {
      opened.erase(ended->link_number);
      note = kEnded;
    }
    if (note != 0 && ::write(report, &note, 1) != 1) std::_Exit(0);
  }
}

struct Partner {
  pid_t pid = -1;
  int report = -1;
  std::uint16_t link_port = 0;
  std::uint16_t tcp_port = 0;

  // Waits for `note` from the other process, skipping other notes.
  void wait_for(char note) const {
    char got = 0;
    do {
      if (!read_all(report, &got, 1)) fail("the other process is gone");
    } while (got != note);
  }
};

Partner& partner() {
  static Partner started;
  return started;
}

// The dialling side, started once the other process runs.
LinkSide& us() {
  static LinkSide side(keys_of(0x0a));
  return side;
}

// Dials the other process and waits until both sides opened.
LinkOpened open_link() {
  LinkSide& side = us();
  if (!side.endpoint.dial.push(SocketAddress{IpAddress::v4(127, 0, 0, 1), partner().link_port}) ||
      !side.start_next_link()) {
    fail("dial failed");
  }
  for (;;) {
    auto event = side.link_events.receive_for(10s);
    if (!event) fail("no link event");
    if (auto* authenticated = std::get_if<LinkAuthenticated>(&*event)) {
      authenticated->reply.send(kAdmitted);
    } else if (auto* opened = std::get_if<LinkOpened>(&*event)) {
      partner().wait_for(kOpened);
      return std::move(*opened);
    } else if (std::holds_alternative<LinkEnded>(*event)) {
      fail("the link ended before it opened");
    }
  }
}

// Drops an opened link and waits until both sides ended it.
void drop_link(LinkOpened opened) {
  { LinkOpened dropped = std::move(opened); }
  for (;;) {
    auto event = us().link_events.receive_for(10s);
    if (!event) fail("the link did not end");
    if (std::holds_alternative<LinkEnded>(*event)) break;
  }
  partner().wait_for(kEnded);
}

// CPU time used so far, in milliseconds: this process's, and the other
// process's as the system reports it.
double own_cpu_ms() {
  timespec used{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}
double partner_cpu_ms() {
  std::FILE* file = std::fopen(("/proc/" + std::to_string(partner().pid) + "/stat").c_str(), "r");
  if (file == nullptr) return 0;
  char text[1024] = {};
  const std::size_t read = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  // The fields after the command's closing parenthesis; utime and stime
  // are the 14th and 15th of the line.
  const char* at = std::strrchr(text, ')');
  if (read == 0 || at == nullptr) return 0;
  unsigned long long utime = 0, stime = 0;
  if (std::sscanf(at + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime,
                  &stime) != 2) {
    return 0;
  }
  return static_cast<double>(utime + stime) * 1e3 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

void BM_Send(benchmark::State& state) {
  const std::string name = "journal";
  SessionDocument document{name, first_generation(), {}};
  // The empty payload's length takes one byte; that of 64 MiB, four.
  const std::size_t fixed = encode_session_message(document).size() + 3;
  document.payload.assign(kMessageSize - fixed, 0x5a);
  if (encode_session_message(document).size() != kMessageSize) fail("wrong message size");
  LinkOpened opened = open_link();
  double send_cpu = 0;
  double receive_cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    LinkSend send{name, document.generation, document.payload};
    const double own_before = own_cpu_ms();
    const double partner_before = partner_cpu_ms();
    state.ResumeTiming();
    if (!opened.commands.push(LinkCommand(std::move(send)))) fail("the link is gone");
    partner().wait_for(kDelivered);
    state.PauseTiming();
    send_cpu += own_cpu_ms() - own_before;
    receive_cpu += partner_cpu_ms() - partner_before;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMessageSize));
  // CPU per message on each side (the receiving side's in clock ticks).
  const auto per_message =
      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["send_cpu_ms"] = send_cpu / per_message;
  state.counters["receive_cpu_ms"] = receive_cpu / per_message;
  drop_link(std::move(opened));
}
BENCHMARK(BM_Send)->Name("Link/send_64MiB")->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_TcpCopy(benchmark::State& state) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(partner().tcp_port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) fail("connect");
  const std::vector<std::uint8_t> bytes(kMessageSize, 0x5a);
  for (auto _ : state) {
    const std::uint64_t size = bytes.size();
    std::uint8_t ack = 0;
    if (!write_all(fd, &size, sizeof size) || !write_all(fd, bytes.data(), bytes.size()) ||
        !read_all(fd, &ack, 1)) {
      fail("plain copy failed");
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMessageSize));
  ::close(fd);
}
BENCHMARK(BM_TcpCopy)->Name("Baseline/tcp_64MiB")->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ConnectToOpened(benchmark::State& state) {
  std::vector<double> samples;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    LinkOpened opened = open_link();
    samples.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    state.PauseTiming();
    drop_link(std::move(opened));
    state.ResumeTiming();
  }
  std::sort(samples.begin(), samples.end());
  state.counters["p50_ms"] = samples.empty() ? 0 : samples[samples.size() / 2];
}
BENCHMARK(BM_ConnectToOpened)
    ->Name("Link/connect_to_opened")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  // The other process is forked before any thread starts.
  int fds[2];
  if (::pipe(fds) != 0) fail("pipe");
  const pid_t pid = ::fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the benchmark
    ::close(fds[0]);
    serve(fds[1]);
  }
  ::close(fds[1]);
  Partner& other = partner();
  other.pid = pid;
  other.report = fds[0];
  std::array<std::uint16_t, 2> ports{};
  if (!read_all(other.report, ports.data(), sizeof ports)) fail("the other process did not start");
  other.link_port = ports[0];
  other.tcp_port = ports[1];

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  std::printf("build flags: %s\n", TAVREL_BUILD_FLAGS);
  return 0;
}
