// The main of a gathered test program: it finds the cases that
// --gtest_filter names and runs them through the start-up of the file that
// defines them (see test_main.h). CTest runs one case per process, so each
// case gets exactly the process its own file gave it before the files were
// gathered.

#include "client/testing/gathered/test_main.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::testing {
namespace {

std::map<std::string, FileMain>& fileMains() {
  static std::map<std::string, FileMain> mains;
  return mains;
}

FileMain& defaultMain() {
  static FileMain main = nullptr;
  return main;
}

// GoogleTest's wildcard match: '*' any run of characters, '?' one.
bool matchesPattern(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool matchesAny(std::string_view patterns, std::string_view name) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = patterns.find(':', start);
    const std::string_view one = patterns.substr(start, end - start);
    if (matchesPattern(one, name)) return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

// GoogleTest's filter: positive patterns, then optionally '-' and the
// negative ones, each list separated by ':'.
bool matchesFilter(std::string_view filter, std::string_view name) {
  const std::size_t dash = filter.find('-');
  std::string_view positive = filter.substr(0, dash);
  const std::string_view negative =
      dash == std::string_view::npos ? std::string_view() : filter.substr(dash + 1);
  if (positive.empty()) positive = "*";
  return matchesAny(positive, name) && (negative.empty() || !matchesAny(negative, name));
}

// The files of the cases that would run, with GoogleTest's flags already
// read from the command line.
std::set<std::string> filesToRun() {
  const std::string filter = GTEST_FLAG_GET(filter);
  const bool disabled = GTEST_FLAG_GET(also_run_disabled_tests);
  std::set<std::string> files;
  const auto& unit = *::testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const ::testing::TestInfo& info = *suite.GetTestInfo(t);
      const std::string name = std::string(info.test_suite_name()) + "." + info.name();
      const bool isDisabled =
          name.rfind("DISABLED_", 0) == 0 || name.find(".DISABLED_") != std::string::npos;
      if (isDisabled && !disabled) continue;
      if (matchesFilter(filter, name)) files.insert(info.file());
    }
  }
  return files;
}

}  // namespace

bool registerFileMain(const char* file, FileMain main) {
  fileMains()[file] = main;
  return true;
}

bool registerDefaultMain(FileMain main) {
  defaultMain() = main;
  return true;
}

}  // namespace tavrel::testing

int main(int argc, char** argv) {
  using namespace tavrel::testing;
  // The flags are read here, and taken off the command line, before any
  // file's start-up: a second InitGoogleTest does nothing.
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  std::set<FileMain> mains;
  std::vector<std::string> files;
  for (const std::string& file : filesToRun()) {
    const auto found = fileMains().find(file);
    mains.insert(found == fileMains().end() ? defaultMain() : found->second);
    files.push_back(file);
  }
  if (mains.size() > 1) {
    std::fprintf(stderr, "The cases asked for come from test files that start differently:\n");
    for (const std::string& file : files) std::fprintf(stderr, "  %s\n", file.c_str());
    std::fprintf(stderr, "Run the cases of one file at a time (--gtest_filter), or run ctest.\n");
    return 2;
  }
  const FileMain own = mains.empty() ? defaultMain() : *mains.begin();
  return own ? own(argc, argv) : RUN_ALL_TESTS();
}
