// The log file on a real folder: the modes it is made with, its cap and its
// one previous file, the descriptor that outlives a rotation, and what it
// refuses to open in its place.
#include "runner/platform/log_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace tavrel::runner::platform {
namespace {

namespace fs = std::filesystem;

// SetUp gives the case a fresh folder, open() starts a log in it and keeps the reason for a
// refusal in error_, and the static helpers look at the result from outside. They turn a missing
// file into mode 0, size 0 or empty text, so a case that must tell missing from empty has to ask
// fs::exists itself.
class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/log_file_test.XXXXXX";
    // mkdtemp writes the chosen name over the X's, so pattern has to be a writable array and root_
    // can copy it only afterwards.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  static unsigned mode_of(const fs::path& path) {
    // lstat describes a link itself and not its target. The mask drops the file type, so that a
    // plain file's 0100600 compares equal to 0600.
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return 0;
    return status.st_mode & 07777;
  }
  static std::string read(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  static std::uintmax_t size_of(const fs::path& path) {
    std::error_code error;
    // On an error file_size returns the largest value of its type, which would look like a huge
    // file; hence the 0.
    const std::uintmax_t size = fs::file_size(path, error);
    return error ? 0 : size;
  }
  std::unique_ptr<LogFile> open(const fs::path& folder, std::uint64_t cap = kLogFileCap) {
    error_.clear();
    return LogFile::open(folder, error_, cap);
  }

  fs::path root_;
  std::string error_;
};

TEST_F(LogFileTest, MakesAMissingFolderOwnerOnlyAndTheFileReadableByItsOwnerAlone) {
  const fs::path folder = root_ / "share" / "Tavrel";
  std::unique_ptr<LogFile> log = open(folder);
  ASSERT_NE(log, nullptr) << error_;
  log->append("one line\n");
  EXPECT_EQ(mode_of(root_ / "share"), 0700u);
  EXPECT_EQ(mode_of(folder), 0700u);
  EXPECT_EQ(mode_of(folder / kLogFileName), 0600u);
  EXPECT_EQ(read(folder / kLogFileName), "one line\n");
}

TEST_F(LogFileTest, TakesBackAFileThatOthersCouldReadAndAppendsToIt) {
  { std::ofstream(root_ / kLogFileName) << "from the last run\n"; }
  // Set explicitly, because a strict umask could have made the file 0600 already and the case
  // would prove nothing.
  fs::permissions(root_ / kLogFileName, fs::perms(0644));
  std::unique_ptr<LogFile> log = open(root_);
  ASSERT_NE(log, nullptr) << error_;
  log->append("from this run\n");
  EXPECT_EQ(mode_of(root_ / kLogFileName), 0600u);
  EXPECT_EQ(read(root_ / kLogFileName), "from the last run\nfrom this run\n");
}

TEST_F(LogFileTest, StaysUnderItsCapKeepingOnePreviousFileWhenFilled) {
  std::unique_ptr<LogFile> log = open(root_);
  ASSERT_NE(log, nullptr) << error_;
  // Three caps' worth of numbered lines.
  const std::string filler(200, 'x');
  int lines = 0;
  // Ends with lines one past the last number written, which the check on the final line relies on.
  for (std::uint64_t written = 0; written < 3 * kLogFileCap; ++lines) {
    const std::string line = std::to_string(lines) + " " + filler + "\n";
    log->append(line);
    written += line.size();
  }
  const fs::path current = root_ / kLogFileName;
  const fs::path previous = root_ / kPreviousLogFileName;
  EXPECT_LE(size_of(current), kLogFileCap);
  EXPECT_LE(size_of(previous), kLogFileCap);
  EXPECT_GT(size_of(previous), kLogFileCap - 300) << "rotated before the file was full";
  EXPECT_FALSE(fs::exists(root_ / "tavrel.log.2"));
  EXPECT_EQ(mode_of(current), 0600u);
  const std::string text = read(current);
  // The search starts before the closing newline and so finds the one that ends the line before.
  // With a single line rfind gives npos, and npos + 1 is 0: the whole text.
  EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1),
            std::to_string(lines - 1) + " " + filler + "\n");
  // The previous file ends where the current one starts.
  const std::string first_current = text.substr(0, text.find(' '));
  const std::string before = read(previous);
  const std::string last_previous =
      before.substr(before.rfind('\n', before.size() - 2) + 1, std::string::npos);
  // stoi stops at the space after the number. Consecutive numbers show that the rotation neither
  // lost nor repeated a line.
  EXPECT_EQ(std::stoi(last_previous) + 1, std::stoi(first_current));
}

TEST_F(LogFileTest, ItsDescriptorWritesToTheCurrentFileAfterARotation) {
  std::unique_ptr<LogFile> log = open(root_, 64);
  ASSERT_NE(log, nullptr) << error_;
  const int descriptor = log->descriptor();
  // 61 bytes fit under the cap of 64; the next 12 would make 73, so that append has to rotate
  // first.
  log->append(std::string(60, 'a') + "\n");
  log->append("second file\n");
  EXPECT_EQ(log->descriptor(), descriptor);
  // Goes round append() with the number taken before the rotation, so it lands in the new file
  // only if that number was pointed at it.
  ASSERT_EQ(::write(descriptor, "crash\n", 6), 6);
  EXPECT_EQ(read(root_ / kLogFileName), "second file\ncrash\n");
  EXPECT_EQ(read(root_ / kPreviousLogFileName), std::string(60, 'a') + "\n");
}

TEST_F(LogFileTest, ARotationReplacesALinkInThePreviousFilesPlaceWithoutFollowingIt) {
  const fs::path target = root_ / "elsewhere";
  std::ofstream(target) << "keep me\n";
  // A rotation that opened this name for writing would go through the link and overwrite the
  // target.
  fs::create_symlink(target, root_ / kPreviousLogFileName);
  std::unique_ptr<LogFile> log = open(root_, 64);
  ASSERT_NE(log, nullptr) << error_;
  log->append(std::string(60, 'a') + "\n");
  log->append("second file\n");
  EXPECT_EQ(read(target), "keep me\n");
  EXPECT_EQ(read(root_ / kPreviousLogFileName), std::string(60, 'a') + "\n");
  EXPECT_FALSE(fs::is_symlink(root_ / kPreviousLogFileName));
}

TEST_F(LogFileTest, RefusesAnythingButAPlainFileInItsPlace) {
  const struct {
    const char* name;
    void (*make)(const fs::path& place, const fs::path& target);
    const char* says;
  } cases[] = {
      {"a link to a file",
       [](const fs::path& place, const fs::path& target) {
         std::ofstream(target) << "not the log\n";
         fs::create_symlink(target, place);
       },
       "is a symbolic link"},
      {"a link to nothing",
       [](const fs::path& place, const fs::path& target) { fs::create_symlink(target, place); },
       "is a symbolic link"},
      {"a folder", [](const fs::path& place, const fs::path&) { fs::create_directory(place); },
       "cannot open"},
      {"a named pipe",
       [](const fs::path& place, const fs::path&) { ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0); },
       "cannot open"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = root_ / c.name;
    fs::create_directory(folder);
    c.make(folder / kLogFileName, folder / "target");
    // For the named pipe the call must also return: a blocking open for writing would wait here
    // for a reader.
    EXPECT_EQ(open(folder), nullptr);
    EXPECT_NE(error_.find(c.says), std::string::npos) << error_;
    // A link's target is neither created nor written.
    if (fs::exists(folder / "target")) {
      EXPECT_EQ(read(folder / "target"), "not the log\n");
    }
  }
  // Opening a dangling link with O_CREAT would have created its target.
  EXPECT_FALSE(fs::exists(root_ / "a link to nothing" / "target"));
}

TEST_F(LogFileTest, SaysWhyWhenTheFolderCannotBeMade) {
  // A plain file where a parent folder is needed makes the creation fail for root as well, which
  // permission bits would not.
  std::ofstream(root_ / "a file") << "x";
  EXPECT_EQ(open(root_ / "a file" / "Tavrel"), nullptr);
  EXPECT_NE(error_.find("cannot create the folder"), std::string::npos) << error_;
}

}  // namespace
}  // namespace tavrel::runner::platform
