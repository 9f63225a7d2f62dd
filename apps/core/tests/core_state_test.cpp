// The global state can be filled only once per process, so the whole life of
// the core is one scenario in one test; open_core_state is tested on its own.
#include "interop/core_state.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "api/app.h"
#include "api/preferences.h"
#include "foundation/storage/database.h"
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

  // A symbolic link in the database file's place is refused, and the file it
  // points to is neither written nor replaced.
  const auto planted_dir = root.path() / "planted";
  std::filesystem::create_directories(planted_dir);
  const auto elsewhere = root.path() / "elsewhere.txt";
  {
    std::ofstream target(elsewhere);
    target << "not a store";
  }
  std::filesystem::create_symlink(elsewhere, planted_dir / "orvane.sqlite3");
  auto planted = app::init_core({planted_dir.string(), "linux", "desk"});
  ASSERT_FALSE(planted);
  EXPECT_EQ(planted.error(),
            core_error(CoreErrorCode::storage,
                       "database error: cannot open the file: Too many levels of symbolic links"));
  EXPECT_EQ(core_state(), nullptr);
  {
    std::ifstream target(elsewhere);
    std::string content((std::istreambuf_iterator<char>(target)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "not a store");
  }
  EXPECT_FALSE(std::filesystem::exists(root.path() / "elsewhere.txt-wal"));

  // The same for a link planted where SQLite keeps its log or the log's
  // index, beside a new store and beside one that exists already: refused
  // with the same text, the link and its target left as they were.
  for (const char* suffix : {"-wal", "-shm"}) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(std::string(suffix) + (existing ? " beside an existing store" : ""));
      const auto dir = root.path() / (std::string("beside") + suffix + (existing ? "-old" : ""));
      std::filesystem::create_directories(dir);
      if (existing) {
        ASSERT_TRUE(Database::open(dir / "orvane.sqlite3"));
      }
      const auto target = dir.parent_path() / (dir.filename().string() + ".target");
      {
        std::ofstream file(target);
        file << "not a log";
      }
      const auto link = dir / (std::string("orvane.sqlite3") + suffix);
      std::filesystem::create_symlink(target, link);
      auto beside = app::init_core({dir.string(), "linux", "desk"});
      ASSERT_FALSE(beside);
      EXPECT_EQ(
          beside.error(),
          core_error(CoreErrorCode::storage,
                     "database error: cannot open the file: Too many levels of symbolic links"));
      EXPECT_EQ(core_state(), nullptr);
      EXPECT_TRUE(std::filesystem::is_symlink(link));
      std::ifstream file(target);
      std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      EXPECT_EQ(content, "not a log");
    }
  }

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

mode_t mode_of(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

// Sets the process's umask for one scope.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;
  ~ScopedUmask() { ::umask(previous_); }

 private:
  const mode_t previous_;
};

TEST(OpenCoreStateTest, TheDataDirectoryIsPrivateToItsOwner) {
  testing::TempDir root;
  ::chmod(root.path().c_str(), 0755);
  const ScopedUmask open_umask(0);
  const auto clock = std::make_shared<const SystemClock>();

  // A new folder and the parent made for it: 0700, even under umask 000;
  // the existing folder above them keeps its mode.
  const auto fresh = root.path() / "parent" / "data";
  ASSERT_TRUE(open_core_state({fresh.string(), "linux", "desk"}, clock, nullptr));
  EXPECT_EQ(mode_of(fresh), 0700u);
  EXPECT_EQ(mode_of(root.path() / "parent"), 0700u);
  EXPECT_EQ(mode_of(root.path()), 0755u);
  EXPECT_EQ(mode_of(fresh / "orvane.sqlite3"), 0600u);

  // An existing data folder of this user loses group and other access; its
  // parent, which the core did not create, keeps its mode.
  const auto existing = root.path() / "shared" / "data";
  std::filesystem::create_directories(existing);
  ::chmod(existing.parent_path().c_str(), 0755);
  ::chmod(existing.c_str(), 0755);
  ASSERT_TRUE(open_core_state({existing.string() + "/", "linux", "desk"}, clock, nullptr));
  EXPECT_EQ(mode_of(existing), 0700u);
  EXPECT_EQ(mode_of(existing.parent_path()), 0755u);
}

TEST(OpenCoreStateTest, EmptyDataDirectoryUsesTheCurrentDirectory) {
  testing::TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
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
  EXPECT_EQ(mode_of(dir.path()), 0755u) << "the current directory is not the core's";
  EXPECT_FALSE((*state)->session.current());
}

}  // namespace
}  // namespace tavrel::core
