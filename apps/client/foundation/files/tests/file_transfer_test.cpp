// Choosing and saving files through the runner's dialog service in its test
// mode, on real files in a temporary folder: the size limit (also for a
// file that grows after its length was read), cancelling, and saving over
// an existing file.
#include "client/foundation/files/file_transfer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <stdexcept>
#include <thread>

#include "client/l10n/error_message.h"
#include "client/testing/gathered/test_main.h"
#include "runner/services/file_dialog_service.h"

namespace tavrel::client::files {
namespace {

// 67,108,864 bytes; the product still fits a 32-bit int before it is widened.
constexpr qint64 kBackupLimit = 64 * 1024 * 1024;

// Runs the event loop while it waits, because the results complete on this thread and a blocking
// wait would keep them from arriving. A cancelled future has no result to return, so it throws as
// well, and the test framework reports the exception as a failed case.
template <class T>
T await(QFuture<T> future) {
  // An answer that never comes fails the case instead of blocking it.
  if (!QTest::qWaitFor([&] { return future.isFinished(); }, 10000) || future.isCanceled())
    throw std::runtime_error("the transfer did not finish");
  return future.result();
}

class FileTransferTest : public ::testing::Test {
 protected:
  QString path(const char* name) const { return QDir(folder_.path()).filePath(name); }

  // Sets the length first, then writes one "z" as the last byte, so a test can tell that a read
  // reached the end. For size 11 the byte lands at offset 10 and the length stays 11; for size 0
  // nothing is written.
  QString fileOfSize(const char* name, qint64 size) const {
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(file.resize(size));
    file.seek(size > 0 ? size - 1 : 0);
    if (size > 0) file.write("z", 1);
    return file.fileName();
  }

  // Each inner list holds the paths chosen in one dialog, used in the order the dialogs open; an
  // empty list stands for a cancelled dialog.
  void answer(std::initializer_list<QStringList> answers) {
    QVariantList list;
    for (const QStringList& a : answers) list << a;
    service_.setTestAnswers(list);
  }

  // Declaration order matters from here on: dialogs_ keeps the address of service_, and the
  // importer and exporter share dialogs_. Members are destroyed in reverse, so the service and the
  // folder outlive their users.
  QTemporaryDir folder_;
  runner::services::FileDialogService service_{nullptr};
  std::shared_ptr<PlatformFileDialogs> dialogs_ = std::make_shared<PlatformFileDialogs>(&service_);
  PlatformFileImporter importer_{dialogs_};
  PlatformFileExporter exporter_{dialogs_};
};

TEST_F(FileTransferTest, TheBackupLimitAcceptsSixtyFourMebibytesExactly) {
  answer(
      {{fileOfSize("exact.tavrel", kBackupLimit)}, {fileOfSize("over.tavrel", kBackupLimit + 1)}});
  const auto exact = await(importer_.pickOne(backupFileType(), kBackupLimit));
  ASSERT_TRUE(exact.has_value());
  ASSERT_TRUE(exact->has_value());
  EXPECT_EQ((*exact)->size(), kBackupLimit);
  // The length alone would not show that the content was read to its end; the marker byte does.
  EXPECT_EQ((*exact)->back(), 'z');

  const auto over = await(importer_.pickOne(backupFileType(), kBackupLimit));
  ASSERT_FALSE(over.has_value());
  ASSERT_TRUE(std::holds_alternative<errors::FileTooLarge>(over.error()));
  // The error carries the limit, not the file's size, and the message below shows that limit:
  // 67,108,864 / 1,048,576 = 64.
  EXPECT_EQ(std::get<errors::FileTooLarge>(over.error()).maxBytes, kBackupLimit);
  EXPECT_EQ(errorMessage(over.error()),
            QStringLiteral("Ce fichier est trop volumineux. Taille maximale\u202F: 64 Mo."));
}

TEST_F(FileTransferTest, AFileLargerThanItsLengthSaidStillStopsAtTheLimit) {
  // A named pipe reports a length of 0 and then delivers whatever its
  // writer sends: the read must stop one byte past the limit.
  const QString fifo = path("growing.tavrel");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  constexpr qint64 kLimit = 4096;
  // Opening a pipe blocks until its other end is opened too, so the writer needs a thread of its
  // own while readAll opens the reading end here.
  std::thread writer([&] {
    QFile out(fifo);
    if (!out.open(QIODevice::WriteOnly)) return;
    const QByteArray chunk(1024, 'x');
    // Offers up to 64 * 1024 = 65,536 bytes, sixteen times the limit, and gives up at the first
    // short write.
    for (int i = 0; i < 64 && out.write(chunk) == chunk.size(); ++i) {
    }
  });
  const auto read = PlatformFileImporter::readAll({fifo}, kLimit);
  // Joined before the first assertion: a failing ASSERT returns at once, and destroying a thread
  // that is still joinable ends the whole process.
  writer.join();
  ASSERT_FALSE(read.has_value());
  EXPECT_TRUE(std::holds_alternative<errors::FileTooLarge>(read.error()));
}

TEST_F(FileTransferTest, LengthsComeFirstAndAMissingFileFails) {
  const QString small = fileOfSize("small", 10);
  const QString gone = path("gone");
  const QString large = fileOfSize("large", 11);
  // One file over the limit fails the whole call, even though the 10-byte file before it is
  // exactly at the limit; no partial list comes back.
  const auto read = PlatformFileImporter::readAll({small, large}, 10);
  ASSERT_FALSE(read.has_value());
  EXPECT_TRUE(std::holds_alternative<errors::FileTooLarge>(read.error()));
  const auto missing = PlatformFileImporter::readAll({small, gone}, 10);
  ASSERT_FALSE(missing.has_value());
  EXPECT_TRUE(std::holds_alternative<FileFailure>(missing.error()));
  EXPECT_EQ(errorMessage(missing.error()),
            QStringLiteral("Une erreur s\u2019est produite. Réessayez."));
  // The same path given twice is read twice; entries match the argument one for one, without
  // removing duplicates.
  const auto both = PlatformFileImporter::readAll({small, small}, 10);
  ASSERT_TRUE(both.has_value());
  EXPECT_EQ(both->size(), 2u);
}

TEST_F(FileTransferTest, CancellingReadsAndWritesNothing) {
  // One empty answer for the open dialog and one for the save dialog.
  answer({{}, {}});
  const auto picked = await(importer_.pickOne(backupFileType(), kBackupLimit));
  ASSERT_TRUE(picked.has_value());
  // Two layers: the outer result succeeded, and the empty optional inside it means cancelled.
  EXPECT_FALSE(picked->has_value());
  const auto saved =
      await(exporter_.exportFile({QByteArray("a;b\n"), QStringLiteral("interventions.csv"),
                                  QStringLiteral("text/csv"), QStringLiteral("csv")}));
  ASSERT_TRUE(saved.has_value());
  EXPECT_FALSE(*saved);
  // Each case has a fresh folder and this one creates no file, so anything found here would have
  // come from the cancelled calls.
  EXPECT_TRUE(QDir(folder_.path()).isEmpty());
}

TEST_F(FileTransferTest, SavingReplacesTheWholeFile) {
  // The old file is much longer than the 4 new bytes, so a write that failed to shorten it would
  // leave a tail and break the comparison below.
  const QString target = fileOfSize("report.csv", 5000);
  answer({{target}});
  const ExportFile file{QByteArray("a;b\n"), QStringLiteral("report.csv"),
                        QStringLiteral("text/csv"), QStringLiteral("csv")};
  const auto saved = await(exporter_.exportFile(file));
  ASSERT_TRUE(saved.has_value());
  EXPECT_TRUE(*saved);
  QFile written(target);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), QByteArray("a;b\n"));
  // The save dialog offers one filter, named after the extension.
  const QVariantMap group = exportTypeGroup(file);
  EXPECT_EQ(group.value(QStringLiteral("label")).toString(), QStringLiteral("CSV"));
  EXPECT_EQ(group.value(QStringLiteral("extensions")).toStringList(),
            QStringList{QStringLiteral("csv")});
}

TEST_F(FileTransferTest, AnUnwritablePlaceOrNoServiceFails) {
  // On Linux no directory can be created under /proc, so this path cannot be written whatever the
  // user's rights.
  answer({{QStringLiteral("/proc/no/such/place.csv")}});
  const auto saved =
      await(exporter_.exportFile({QByteArray("x"), QStringLiteral("x.csv"),
                                  QStringLiteral("text/csv"), QStringLiteral("csv")}));
  ASSERT_FALSE(saved.has_value());
  EXPECT_TRUE(std::holds_alternative<FileFailure>(saved.error()));

  // With no service behind the dialogs the future must still finish, with an error, or await would
  // throw.
  PlatformFileImporter without(std::make_shared<PlatformFileDialogs>(nullptr));
  const auto picked = await(without.pickOne(backupFileType(), kBackupLimit));
  EXPECT_FALSE(picked.has_value());
  // A type group without an extension is refused by the service.
  const auto refused = await(dialogs_->openFile({QVariantMap{{QStringLiteral("label"), "x"}}}));
  EXPECT_FALSE(refused.has_value());
}

}  // namespace
}  // namespace tavrel::client::files

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The pipe's writer must not die when the reader stops at the limit.
  std::signal(SIGPIPE, SIG_IGN);
  // Must exist before the cases run, since await processes events through it.
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
