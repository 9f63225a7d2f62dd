// The runner's log as a whole: a Qt message reaches standard error and the
// log file, and a process that dies of a fatal signal leaves, in both, a last
// line naming the signal followed by its backtrace, and still ends by that
// signal.
#include "runner/log/message_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <csignal>

#include "runner/platform/crash_report.h"
#include "runner/platform/log_file.h"

// POSIX leaves this declaration to the program. It stands outside the namespaces so that it names
// the C library's variable.
extern char** environ;

namespace tavrel::runner::log {
namespace {

// The category's name comes before its messages as "tavrel.test: "; messages of the default
// category get no such prefix.
Q_LOGGING_CATEGORY(testLog, "tavrel.test")

QString read(const QString& path) {
  // A file that cannot be opened reads as empty text, so a missing log fails the comparisons and
  // needs no check of its own.
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(MessageLogTest, AWarningReachesStandardErrorAndTheLogFileWithItsTimeAndSeverity) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString standardError = folder.filePath(QStringLiteral("stderr"));
  {
    const MessageLog log(folder.path().toStdString());
    ASSERT_EQ(log.filePath(), folder.filePath(QString::fromLatin1(platform::kLogFileName)));
    std::fflush(stderr);
    // Keeps the real standard error so that it can be put back; until then a failure's output
    // would go into the file as well.
    const int saved = ::dup(2);
    ASSERT_TRUE(std::freopen(standardError.toLocal8Bit().constData(), "w", stderr) != nullptr);
    qWarning("a warning on purpose");
    qCCritical(testLog, "a failure of kind %s", "storage");
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
  }
  // Standard error gets the bare messages; the time and the severity appear only in the log file.
  EXPECT_EQ(read(standardError),
            QStringLiteral("a warning on purpose\ntavrel.test: a failure of kind storage\n"));
  const QStringList lines = read(folder.filePath(QString::fromLatin1(platform::kLogFileName)))
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  // 2026-03-02T09:15:04.120Z
  const QRegularExpression time(
      QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z "));
  EXPECT_TRUE(time.match(lines[0]).hasMatch()) << lines[0].toStdString();
  // The leading space makes the severity a word of its own after the time.
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" warning a warning on purpose")));
  EXPECT_TRUE(
      lines[1].endsWith(QStringLiteral(" critical tavrel.test: a failure of kind storage")));
}

TEST(MessageLogTest, NoFileBehindALinkAndOneLineSaysSo) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString target = folder.filePath(QStringLiteral("elsewhere"));
  // The target is never created, so the link dangles and following it would make a new file.
  ASSERT_TRUE(QFile::link(target, folder.filePath(QString::fromLatin1(platform::kLogFileName))));
  const QString standardError = folder.filePath(QStringLiteral("stderr"));
  std::fflush(stderr);
  const int saved = ::dup(2);
  // Redirected before the log is made, because the line about the missing log file is written
  // while it is being constructed.
  ASSERT_TRUE(std::freopen(standardError.toLocal8Bit().constData(), "w", stderr) != nullptr);
  {
    const MessageLog log(folder.path().toStdString());
    EXPECT_TRUE(log.filePath().isEmpty());
    qWarning("still logged");
  }
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  const QStringList lines = read(standardError).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2) << read(standardError).toStdString();
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("orvane: no log file is kept: ")));
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral("tavrel.log is a symbolic link")));
  EXPECT_EQ(lines[1], QStringLiteral("still logged"));
  EXPECT_FALSE(QFile::exists(target));
}

// How the helper ended, and what it wrote to standard error.
struct Death {
  // Stays 0 when the helper could not be spawned or exited normally, and 0 equals none of the
  // signals tested.
  int signal = 0;
  QString standardError;
};

Death run_helper(const QString& folder, const char* signal) {
  // Named locals, because argv and the file actions take plain pointers into these bytes, which
  // must last until the spawn.
  const QByteArray errorPath = QDir(folder).filePath(QStringLiteral("stderr")).toLocal8Bit();
  const QByteArray folderPath = folder.toLocal8Bit();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Applies to the child alone; this process keeps its own standard error.
  posix_spawn_file_actions_addopen(&actions, 2, errorPath.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  char* argv[] = {const_cast<char*>(TAVREL_CRASH_HELPER), const_cast<char*>(folderPath.constData()),
                  const_cast<char*>(signal), nullptr};
  pid_t child = 0;
  Death death;
  // No core file: the helper dies on purpose.
  const rlimit noCore{0, 0};
  // The child inherits the limit. It is set on this process too and lasts beyond the call.
  setrlimit(RLIMIT_CORE, &noCore);
  const int spawned = posix_spawn(&child, TAVREL_CRASH_HELPER, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return death;
  int status = 0;
  // Waiting for the end comes before reading, so the file holds all that the helper wrote.
  if (waitpid(child, &status, 0) == child && WIFSIGNALED(status)) death.signal = WTERMSIG(status);
  death.standardError = read(QString::fromLocal8Bit(errorPath));
  return death;
}

// The lines from the one naming the signal to the end.
QStringList last_words(const QString& text) {
  // Starts at the prefix itself, so whatever stands before it on the same line is cut off and the
  // log file and standard error can be checked alike.
  const qsizetype start = text.lastIndexOf(QString::fromLatin1(platform::kCrashLinePrefix));
  if (start < 0) return {};
  return text.mid(start).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(MessageLogTest, AFatalSignalLeavesALineNamingItThenTheBacktraceAndStillKills) {
  const struct {
    const char* name;
    int number;
  } cases[] = {{"SIGSEGV", SIGSEGV},
               {"SIGABRT", SIGABRT},
               {"SIGBUS", SIGBUS},
               {"SIGFPE", SIGFPE},
               {"SIGILL", SIGILL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each signal, so that the last words found cannot be those of an earlier
    // case.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Death death = run_helper(folder.path(), c.name);
    EXPECT_EQ(death.signal, c.number) << "the default action was not taken again";
    const QString file = read(folder.filePath(QString::fromLatin1(platform::kLogFileName)));
    for (const QString& text : {file, death.standardError}) {
      EXPECT_TRUE(text.contains(QStringLiteral("about to die of ") + QLatin1String(c.name)));
      const QStringList words = last_words(text);
      // The crash line and at least two frames.
      ASSERT_GE(words.size(), 3) << text.toStdString();
      // The space after the name makes sure that the name ends there.
      EXPECT_TRUE(words[0].startsWith(QString::fromLatin1(platform::kCrashLinePrefix) +
                                      QLatin1String(c.name) + QLatin1Char(' ')))
          << words[0].toStdString();
      // backtrace_symbols_fd's frames: "program(function+0x1f)[0x55…]".
      const QRegularExpression frame(QStringLiteral("^(.+\\(.*\\))?\\[0x[0-9a-f]+\\]$"));
      // The part before the brackets is optional, so both "helper(main+0x1f)[0x55d0]" and a bare
      // "[0x7f12]" count as frames.
      int frames = 0;
      bool helperFrame = false;
      // Starts at 1 to leave out the crash line. With five lines in all, four have to be frames.
      for (qsizetype i = 1; i < words.size(); ++i) {
        if (frame.match(words[i]).hasMatch()) ++frames;
        // A backtrace of library frames alone would match the pattern as well, so the helper's own
        // program has to appear in one of them.
        if (words[i].contains(QStringLiteral("log_crash_helper"))) helperFrame = true;
      }
      EXPECT_EQ(frames, words.size() - 1) << "something but frames after the line";
      EXPECT_TRUE(helperFrame) << "no frame of the crashing program";
    }
  }
}

}  // namespace
}  // namespace tavrel::runner::log
