// Random runs of two engines linked by several connections at once, each
// side's events arriving in a random order: both sides end up running their
// session on the same connection (the one the lower id dialled, when it
// lives), and every push wait is answered exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "sync_engine_host_fixture.h"

namespace tavrel::core::testing {
namespace {

// One connection between the two sides, as each side knows it.
struct Connection {
  bool a_dialled = false;
  std::uint64_t id[2] = {0, 0};
  std::optional<std::uint8_t> verdict[2];
  std::optional<SessionProbe> session[2];
  bool opened[2] = {false, false};
  bool ended[2] = {false, false};
};

struct Side {
  explicit Side(ids::DeviceId own) : host(own), drive(host, state) {}
  FakeEngineHost host;
  EngineState state;
  EngineDriver drive;
};

TEST(EnginePairFuzz, OneSessionPerDeviceOnTheSameConnectionAndEveryWaitAnsweredOnce) {
  std::mt19937 random(20261215);
  for (int run = 0; run < 400; ++run) {
    SCOPED_TRACE(::testing::Message() << "run " << run);
    const bool a_lower = random() % 2 == 0;
    const ids::DeviceId ids[2] = {device(a_lower ? 0x10 : 0x90), device(a_lower ? 0x90 : 0x10)};
    Side sides[2] = {Side(ids[0]), Side(ids[1])};
    std::vector<Connection> connections(1 + random() % 4);
    for (Connection& c : connections) {
      c.a_dialled = random() % 2 == 0;
      for (int s = 0; s < 2; ++s) {
        const bool inbound = (s == 0) != c.a_dialled;
        c.id[s] = sides[s].drive.connect(
            inbound, inbound ? std::nullopt : std::optional(lan(s == 0 ? 3 : 2)));
      }
    }
    std::vector<OneShotReceiver<bool>> waits;
    auto inbound_on = [](const Connection& c, int s) { return (s == 0) != c.a_dialled; };
    auto end_both = [&](Connection& c, std::uint8_t code_for[2]) {
      for (int s = 0; s < 2; ++s) {
        if (c.ended[s]) continue;
        c.ended[s] = true;
        c.session[s].reset();
        sides[s].drive.end(c.id[s], code_for[s]);
      }
    };

    for (int step = 0; step < 60; ++step) {
      Connection& c = connections[random() % connections.size()];
      const int s = static_cast<int>(random() % 2);
      Side& side = sides[s];
      switch (random() % 6) {
        case 0:  // this side's link asks for admission
          if (!c.verdict[s] && !c.ended[s]) {
            c.verdict[s] = side.drive.authenticate(c.id[s], inbound_on(c, s), ids[1 - s]);
          }
          break;
        case 1:  // both verdicts known: the link opens or ends on this side
          if (c.verdict[0] && c.verdict[1] && !c.opened[s] && !c.ended[s]) {
            if (*c.verdict[0] == kAdmitted && *c.verdict[1] == kAdmitted) {
              c.session[s] = side.drive.open(c.id[s], ids[1 - s], inbound_on(c, s));
              c.opened[s] = true;
            } else {
              std::uint8_t codes[2] = {*c.verdict[1], *c.verdict[0]};
              for (int k = 0; k < 2; ++k) {
                if (codes[k] == kAdmitted) codes[k] = kNoCode;
              }
              end_both(c, codes);
            }
          }
          break;
        case 2:  // a link whose channel the engine dropped ends on both sides
          for (Connection& other : connections) {
            for (int k = 0; k < 2; ++k) {
              if (other.session[k] && other.session[k]->ended()) {
                std::uint8_t codes[2] = {kNoCode, kNoCode};
                end_both(other, codes);
              }
            }
          }
          break;
        case 3: {  // a push wait
          auto slot = make_one_shot<bool>();
          handle_engine_command(side.host, side.state,
                                PushWaitCommand{std::move(slot.first), std::chrono::seconds(1)});
          waits.push_back(std::move(slot.second));
          break;
        }
        case 4:
          side.host.peers_in_sync[ids[1 - s]] = random() % 2 == 0;
          side.host.advance(std::chrono::milliseconds(random() % 700));
          on_timer(side.host, side.state);
          break;
        default:
          break;
      }
      resolve_waits(side.host, side.state);
    }
    // Let every pending step finish: admissions, openings and the ends of
    // dropped links, until nothing changes.
    for (int settle = 0; settle < 8; ++settle) {
      for (Connection& c : connections) {
        for (int s = 0; s < 2; ++s) {
          if (!c.verdict[s] && !c.ended[s]) {
            c.verdict[s] = sides[s].drive.authenticate(c.id[s], inbound_on(c, s), ids[1 - s]);
          }
        }
        for (int s = 0; s < 2; ++s) {
          if (!(c.verdict[0] && c.verdict[1]) || c.opened[s] || c.ended[s]) continue;
          if (*c.verdict[0] == kAdmitted && *c.verdict[1] == kAdmitted) {
            c.session[s] = sides[s].drive.open(c.id[s], ids[1 - s], inbound_on(c, s));
            c.opened[s] = true;
          } else {
            std::uint8_t codes[2] = {kNoCode, kNoCode};
            end_both(c, codes);
          }
        }
        for (int s = 0; s < 2; ++s) {
          if (c.session[s] && c.session[s]->ended()) {
            std::uint8_t codes[2] = {kNoCode, kNoCode};
            end_both(c, codes);
          }
        }
      }
    }

    // The running sessions sit on one connection, the same on both sides.
    const SessionEntry* entries[2] = {nullptr, nullptr};
    for (int s = 0; s < 2; ++s) {
      auto found = sides[s].state.sessions.find(ids[1 - s]);
      if (found != sides[s].state.sessions.end() && found->second.running()) {
        entries[s] = &found->second;
      }
    }
    ASSERT_EQ(entries[0] == nullptr, entries[1] == nullptr);
    if (entries[0]) {
      const Connection* on[2] = {nullptr, nullptr};
      for (const Connection& c : connections) {
        for (int s = 0; s < 2; ++s) {
          if (c.id[s] == entries[s]->link_id) on[s] = &c;
        }
      }
      ASSERT_TRUE(on[0] && on[0] == on[1]);
      EXPECT_FALSE(on[0]->ended[0] || on[0]->ended[1]);
      // With one connection dialled by the lower id, that one. (Two dialled
      // by it at once may each be refused by one side; the devices then
      // agree on another connection or redial.)
      const auto lower_dialled =
          std::count_if(connections.begin(), connections.end(),
                        [&](const Connection& c) { return c.a_dialled == a_lower; });
      if (lower_dialled == 1) {
        EXPECT_EQ(on[0]->a_dialled, a_lower);
      }
    }

    for (Side& side : sides) leave_running(side.state);
    for (auto& wait : waits) {
      EXPECT_TRUE(wait.ready());
      EXPECT_TRUE(wait.take().has_value());
    }
  }
}

}  // namespace
}  // namespace tavrel::core::testing
