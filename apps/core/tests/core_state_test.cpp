// The global state can be filled only once per process, so the whole life of
// the core is one scenario in one test; open_core_state is tested on its own.
#include "interop/core_state.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <vector>

#include "api/app.h"
#include "api/preferences.h"
#include "foundation/sync/transport/lan_transport.h"
#include "storage_fixture.h"

namespace tavrel::core {
namespace {

using testing::TempDir;

int threads_named(const std::string& name) {
  int count = 0;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return -1;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string thread_name;
    std::getline(comm, thread_name);
    if (thread_name == name) ++count;
  }
  closedir(tasks);
  return count;
}

TEST(CoreStateTest, LifeOfTheCore) {
  // Before init_core: every operation fails with notInitialized.
  ASSERT_EQ(core_state(), nullptr);
  auto early = current_session();
  ASSERT_FALSE(early);
  EXPECT_EQ(early.error(), core_error(CoreErrorCode::notInitialized));
  auto early_zoom = preferences::zoom_preference();
  ASSERT_FALSE(early_zoom);
  EXPECT_EQ(early_zoom.error(), core_error(CoreErrorCode::notInitialized));
  EXPECT_EQ(preferences::set_theme_preference(ThemePreference::dark).error(),
            core_error(CoreErrorCode::notInitialized));

  // A data directory under a file fails with the system's message, and the
  // core stays uninitialised.
  TempDir root;
  { std::ofstream blocker(root.path() / "file"); }
  auto failed = app::init_core({(root.path() / "file" / "data").string(), "linux", "desk"});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, CoreErrorCode::storage);
  EXPECT_EQ(failed.error().detail, std::optional<std::string>("Not a directory"));
  EXPECT_EQ(core_state(), nullptr);

  // A database file that cannot be opened: storage with the store's text.
  const auto garbage_dir = root.path() / "garbage";
  std::filesystem::create_directories(garbage_dir);
  {
    std::ofstream garbage(garbage_dir / "orvane.sqlite3");
    garbage << std::string(4096, 'x');
  }
  auto not_a_database = app::init_core({garbage_dir.string(), "linux", "desk"});
  ASSERT_FALSE(not_a_database);
  EXPECT_EQ(not_a_database.error(),
            core_error(CoreErrorCode::storage, "database error: file is not a database"));
  EXPECT_EQ(core_state(), nullptr);

  // Racing first calls leave exactly one state; all of them succeed.
  std::vector<std::thread> racers;
  std::vector<std::filesystem::path> dirs;
  for (int i = 0; i < 6; ++i) dirs.push_back(root.path() / ("race" + std::to_string(i)) / "deep");
  std::atomic<int> succeeded{0};
  for (const auto& dir : dirs) {
    racers.emplace_back([&succeeded, dir] {
      if (app::init_core({dir.string(), "linux", "desk-" + dir.parent_path().filename().string()}))
        ++succeeded;
    });
  }
  for (auto& racer : racers) racer.join();
  EXPECT_EQ(succeeded.load(), 6);
  CoreState* state = core_state();
  ASSERT_NE(state, nullptr);
  EXPECT_NE(std::find(dirs.begin(), dirs.end(), state->data_dir), dirs.end());
  EXPECT_TRUE(std::filesystem::exists(state->data_dir / "orvane.sqlite3"));
  EXPECT_EQ(state->device_name, "desk-" + state->data_dir.parent_path().filename().string());

  // The assembled state.
  EXPECT_EQ(state->platform, "linux");
  ASSERT_EQ(state->transports.size(), 1u);
  EXPECT_EQ(state->transports[0]->describe(), "LanTransport { interface: 0.0.0.0 }");
  EXPECT_EQ(state->slot_costs, (SlotCosts{65'536, 3, 1}));
  EXPECT_EQ(state->vault_store.slot_costs, state->slot_costs);
  EXPECT_EQ(state->vault_store.database, state->database);
  EXPECT_EQ(state->device_context.database, state->database);
  EXPECT_EQ(state->vault_store.clock, state->device_context.clock);
  EXPECT_EQ(state->runtime, shared_runtime());
  EXPECT_EQ(threads_named("orvane-sync"), 2);

  // A later call with another directory changes nothing.
  const auto other = root.path() / "other";
  EXPECT_TRUE(app::init_core({other.string(), "windows", "other"}));
  EXPECT_EQ(core_state(), state);
  EXPECT_EQ(state->platform, "linux");
  EXPECT_FALSE(std::filesystem::exists(other));
  start_shared_runtime();
  EXPECT_EQ(threads_named("orvane-sync"), 2);

  // Locked: operations on unlocked data fail, preferences work.
  auto locked = current_session();
  ASSERT_FALSE(locked);
  EXPECT_EQ(locked.error(), core_error(CoreErrorCode::locked));
  EXPECT_EQ(*preferences::zoom_preference(), ZoomPreference::percent100);
  ASSERT_TRUE(preferences::set_zoom_preference(ZoomPreference::percent110));
  EXPECT_EQ(*preferences::zoom_preference(), ZoomPreference::percent110);
  ASSERT_TRUE(preferences::set_journal_columns_preference(""));
  EXPECT_EQ(*preferences::journal_columns_preference(), std::optional<std::string>(""));
  EXPECT_EQ(preferences::set_journal_columns_preference(std::string(4097, 'x')).error(),
            core_error(CoreErrorCode::invalidInput));
  ASSERT_TRUE(preferences::set_auto_lock_preference(AutoLockPreference::never));
  EXPECT_EQ(*preferences::auto_lock_preference(), AutoLockPreference::never);
  ASSERT_TRUE(preferences::set_theme_preference(ThemePreference::light));
  EXPECT_EQ(*preferences::theme_preference(), ThemePreference::light);
}

}  // namespace
}  // namespace tavrel::core

namespace tavrel::core {
namespace {

TEST(OpenCoreStateTest, EmptyDataDirectoryUsesTheCurrentDirectory) {
  testing::TempDir dir;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  auto state =
      open_core_state({"", "linux", "desk"}, std::make_shared<const SystemClock>(), nullptr);
  std::filesystem::current_path(previous);
  ASSERT_TRUE(state);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "orvane.sqlite3"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            3)
      << "only the database file and its WAL companions";
  EXPECT_FALSE((*state)->session.current());
}

}  // namespace
}  // namespace tavrel::core
