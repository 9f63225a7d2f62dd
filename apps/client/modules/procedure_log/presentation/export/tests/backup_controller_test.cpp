// The backup tab's controller on the real core: backups written under
// their names (the encrypted one recognised by the core, the workbook read
// by openpyxl), and a fresh vault importing the fixture logbook's backup,
// made by another process, through the same flows as the tab: the wrong
// password, the report, a second import, and the files it must refuse,
// each leaving one log line with the kind of failure and not the file.
#include "client/modules/procedure_log/presentation/export/backup_controller.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QSet>
#include <QSignalSpy>
#include <utility>

#include "data_page_fixture.h"

namespace tavrel::client::data_page {
namespace {

using testing::CountingBackups;
using testing::wait;

// The probe locks the encrypted backup with this password and the tests open it with the same one,
// so both sides must keep using this constant.
const QString kPassword = QStringLiteral("cheval-agrafe");

// The local date in ISO form, as in 2025-04-02: the part of a backup's name that the tests rebuild
// to find the file written.
QString today() { return QDate::currentDate().toString(Qt::ISODate); }

// The data page's log lines while it lives.
class DataPageLines {
 public:
  // Installing returns the handler in place before, kept so that the destructor can put it back.
  // Until then messages go to keep() and are not passed on, so those of other categories are
  // dropped.
  DataPageLines() { previous_ = qInstallMessageHandler(keep); }
  ~DataPageLines() { qInstallMessageHandler(previous_); }
  // Hands over the lines kept so far and leaves the list empty, so a caller sees just what was
  // logged since its last call.
  QStringList take() { return std::exchange(lines(), {}); }

 private:
  // A message handler is a plain function pointer with no object behind it, so the lines live in a
  // static that all instances share. Lines nobody took outlive the instance.
  static QStringList& lines() {
    static QStringList kept;
    return kept;
  }
  static void keep(QtMsgType, const QMessageLogContext& context, const QString& message) {
    // The category may be null, and it is compared as text through QByteArray, since comparing two
    // char pointers would compare addresses.
    if (context.category != nullptr && QByteArray(context.category) == "tavrel.data_page")
      lines() << message;
  }
  QtMessageHandler previous_;
};

// A probe dump without the creation times of the catalog values `ids`.
QJsonObject withoutTimesOf(const QString& dump, const QSet<QString>& ids) {
  // Values whose id is not in `ids` keep their creation time, so a comparison of two results still
  // checks the times of imported values.
  QJsonObject logbook = QJsonDocument::fromJson(dump.toUtf8()).object();
  QJsonArray catalog;
  // Iterating gives copies of the values, so each edited item goes into a new array, in the same
  // order, which then replaces the old one.
  for (const QJsonValue& value : logbook.value("catalog").toArray()) {
    QJsonObject item = value.toObject();
    if (ids.contains(item.value("id").toString())) item.remove("created_at");
    catalog.append(item);
  }
  logbook["catalog"] = catalog;
  return logbook;
}

// Adds to the data page's fixture a controller under test and backups made by the probe, a
// separate process with its own logbook folder. The controller shares backups_ with the test,
// which can therefore see whether an action reached the core.
class BackupControllerTest : public testing::DataPageTest {
 protected:
  std::unique_ptr<BackupController> make() {
    return std::make_unique<BackupController>(backups_, exporter_, importer_, StoreRefreshes{});
  }
  // A backup of the probe's fixture logbook, made in a folder of its own.
  QString probeBackup(const char* kind, const QString& name) {
    // sources_ owns the folder until the test ends: the import test dumps this source logbook
    // again after the import to compare it with its own.
    QTemporaryDir* source = new QTemporaryDir;
    sources_.emplace_back(source);
    QProcess probe;
    probe.start(QStringLiteral(TAVREL_DATA_PROBE), {QStringLiteral("fill"), source->path()});
    // One QProcess serves both runs, and it cannot start again while the first is still running.
    // The logbook must also be filled before a backup of it is made.
    EXPECT_TRUE(probe.waitForFinished(120000));
    const QString out = output(name);
    // The probe takes the kind, the source folder, the password for an encrypted backup alone, and
    // the output path last.
    QStringList arguments{QString::fromLatin1(kind), source->path()};
    if (QByteArray(kind) == "encrypted") arguments << kPassword;
    probe.start(QStringLiteral(TAVREL_DATA_PROBE), arguments << out);
    EXPECT_TRUE(probe.waitForFinished(120000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardOutput().toStdString();
    return out;
  }
  // Writes `bytes` under `name` in the output folder and returns the path. Opening for writing
  // truncates, so a name can be used again, and the file is flushed and closed as `f` goes out of
  // scope.
  QString file(const QString& name, const QByteArray& bytes) const {
    QFile f(output(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }

  std::shared_ptr<CountingBackups> backups_ = std::make_shared<CountingBackups>(changes_);
  std::vector<std::unique_ptr<QTemporaryDir>> sources_;
};

TEST_F(BackupControllerTest, BothFormatsAreTheOwnersAloneUnderTheUsualUmask) {
  // The umask belongs to the whole process, so the destructor restores it even when an ASSERT
  // leaves the test early. Under 022 a file created with the common mode 0666 ends as 0644,
  // readable by others; finding 0600 shows that the backup's mode does not just come from the
  // umask.
  struct Umask {
    mode_t previous = ::umask(022);
    ~Umask() { ::umask(previous); }
  } umask;
  open(true);
  auto c = make();
  for (const BackupFormat format : {BackupFormat::encrypted, BackupFormat::excel}) {
    const bool encrypted = format == BackupFormat::encrypted;
    SCOPED_TRACE(encrypted ? "encrypted" : "workbook");
    c->setFormat(format);
    answer({intoOutput()});
    const auto written = wait(c->create(QDateTime::currentDateTime(),
                                        encrypted ? std::optional(kPassword) : std::nullopt));
    // Two checks: the call gave a result and not an error, and that result is true, as a cancelled
    // dialog gives false.
    ASSERT_TRUE(written && *written);
    const QByteArray path = QFile::encodeName(
        output(QStringLiteral("sauvegarde_tavrel_%1.%2")
                   .arg(today(), encrypted ? QStringLiteral("tavrel") : QStringLiteral("xlsx"))));
    struct stat info {};
    ASSERT_EQ(::stat(path.constData(), &info), 0);
    // The mask removes the file type bits from st_mode and keeps the permissions with the setuid,
    // setgid and sticky bits, so an extra bit would fail too.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
  }
}

TEST_F(BackupControllerTest, WritesBothFormatsUnderTheirNamesAndACancelWritesNothing) {
  open(true);
  auto c = make();
  EXPECT_EQ(c->format(), BackupFormat::encrypted);
  EXPECT_EQ(c->minPasswordLength(), 8);

  answer({intoOutput()});
  // The spy is set before the call so that no message is missed. Successes and refusals both
  // arrive through this signal, and takeFirst() empties the spy between them.
  QSignalSpy messages(c.get(), &BackupController::message);
  c->createEncrypted(kPassword);
  ASSERT_TRUE(messages.wait(60000));
  EXPECT_EQ(messages.takeFirst().at(0).toString(), QStringLiteral("Sauvegarde enregistrée"));
  const QString encrypted = output(QStringLiteral("sauvegarde_tavrel_%1.tavrel").arg(today()));
  QFile bytes(encrypted);
  ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
  // The core judges the content here, so the check does not rest on the file's extension.
  const auto kind = wait(bridge::backupFileKind(bridge::makeBytes(bytes.readAll())));
  ASSERT_TRUE(kind);
  EXPECT_EQ(*kind, bridge::BackupFileKind::encrypted);

  // A password the core finds too short ends as its text, with no file.
  c->createEncrypted(QStringLiteral("court"));
  // The password has 5 characters against the minimum of 8 checked above.
  ASSERT_TRUE(messages.wait(60000));
  EXPECT_EQ(messages.takeFirst().at(0).toString(),
            QStringLiteral("Ce mot de passe est trop court."));

  c->setFormat(BackupFormat::excel);
  EXPECT_EQ(c->formatCaption(),
            QStringLiteral("Classeur lisible dans Excel, que l’app peut aussi importer."));
  // Two answers for the two create() calls below: the first is cancelled, the second saves. The
  // file's absence is checked between them, before the second call writes it.
  answer({QStringLiteral("cancel"), intoOutput()});
  EXPECT_FALSE(*wait(c->create(QDateTime::currentDateTime(), std::nullopt)));
  EXPECT_FALSE(c->creating());
  const QString workbook = output(QStringLiteral("sauvegarde_tavrel_%1.xlsx").arg(today()));
  EXPECT_FALSE(QFile::exists(workbook));
  EXPECT_TRUE(*wait(c->create(QDateTime::currentDateTime(), std::nullopt)));
  keepArtefact(workbook);
  // Python prints the sheet names as a list, so a start of [' means that openpyxl opened the file
  // and found at least one named sheet; an empty list would print [].
  EXPECT_TRUE(python(QStringLiteral("import openpyxl,sys\n"
                                    "print(openpyxl.load_workbook(sys.argv[1]).sheetnames)"),
                     {workbook})
                  .startsWith(QStringLiteral("['")));
  const QList<QJsonObject> requests = dialogRequests();
  ASSERT_GE(requests.size(), 3);
  // The first request comes from the encrypted backup, whose first file filter must offer the
  // tavrel extension alone.
  EXPECT_EQ(requests.front()
                .value(QStringLiteral("groups"))
                .toArray()[0]
                .toObject()
                .value(QStringLiteral("extensions")),
            QJsonArray{QStringLiteral("tavrel")});
}

TEST_F(BackupControllerTest, AFreshVaultImportsAnEncryptedBackupThroughThePasswordDialog) {
  const QString backup = probeBackup("encrypted", QStringLiteral("fixture.tavrel"));
  open(false);
  auto c = make();
  QSignalSpy asked(c.get(), &BackupController::passwordRequested);
  QSignalSpy rejected(c.get(), &BackupController::passwordRejected);
  QSignalSpy done(c.get(), &BackupController::passwordDialogDone);
  QSignalSpy imported(c.get(), &BackupController::imported);

  QSignalSpy messages(c.get(), &BackupController::message);
  QSet<QString> seeded;
  for (const QJsonValue& value :
       QJsonDocument::fromJson(ownDump().toUtf8()).object().value("catalog").toArray())
    seeded << value.toObject().value("id").toString();
  // One answer for each of the two startImport() calls in this test; the wrong password in between
  // does not open the file dialog again.
  answer({backup, backup});
  c->startImport();
  ASSERT_TRUE(asked.wait(60000)) << (messages.isEmpty()
                                         ? std::string("no message")
                                         : messages.at(0).at(0).toString().toStdString());
  EXPECT_FALSE(c->importing()) << "the password dialog waits for the user, not busy";
  c->submitPassword(QStringLiteral("pas-le-bon"));
  // Read right after the submit, before the event loop runs again: the busy state must be set at
  // once, not when the core answers.
  EXPECT_TRUE(c->property("unlockBusy").toBool());
  ASSERT_TRUE(rejected.wait(60000));
  EXPECT_EQ(c->property("unlockError").toString(), QStringLiteral("Mot de passe incorrect."));
  EXPECT_FALSE(c->property("unlockBusy").toBool());
  // Since the dialog is still open, the right password goes in below without a new startImport().
  EXPECT_EQ(done.size(), 0) << "the dialog stays open";

  c->submitPassword(kPassword);
  ASSERT_TRUE(imported.wait(120000));
  EXPECT_EQ(done.size(), 1);
  // The deleted procedure stays behind; a new vault has one of the values.
  const QStringList lines = imported.takeFirst().at(0).toStringList();
  // Joined into one std::string so that a failure prints the whole report, and a missing, extra or
  // reordered line shows.
  EXPECT_EQ(lines.join(u'|').toStdString(),
            "29 interventions ajoutées|3 modèles ajoutés|10 valeurs ajoutées aux "
            "référentiels|Profil de facturation importé");
  // Both logbooks now hold the same data, but for the creation times of
  // the values each new vault seeds itself (kept, not imported).
  const QJsonObject source = withoutTimesOf(probeDump(sources_.back()->path()), seeded);
  ASSERT_FALSE(source.isEmpty());
  // The ids in `seeded` were read before the import, so they name just the values this vault
  // already had.
  EXPECT_EQ(withoutTimesOf(ownDump(), seeded), source);

  // The same file again: nothing new.
  c->startImport();
  // The password is asked again, so the one accepted earlier is not reused for a second import.
  ASSERT_TRUE(asked.wait(60000));
  c->submitPassword(kPassword);
  ASSERT_TRUE(imported.wait(120000));
  EXPECT_EQ(imported.takeFirst().at(0).toStringList(),
            QStringList{QStringLiteral(
                "Toutes les données de cette sauvegarde sont déjà sur cet appareil.")});
}

TEST_F(BackupControllerTest, AWorkbookAsksNoPasswordAndBadFilesLeaveTheLogbookAlone) {
  const QString workbook = probeBackup("backup", QStringLiteral("fixture.xlsx"));
  open(false);
  auto c = make();
  QSignalSpy asked(c.get(), &BackupController::passwordRequested);
  QSignalSpy imported(c.get(), &BackupController::imported);
  QSignalSpy messages(c.get(), &BackupController::message);
  const QString before = ownDump();
  // If the dump failed, `before` could hold an error text, and comparing it with the same error
  // later would pass without proving anything.
  ASSERT_TRUE(before.startsWith(u'{')) << before.toStdString();

  // A file one byte over the limit is refused before it is read.
  const QString large = output(QStringLiteral("large.tavrel"));
  {
    QFile sparse(large);
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // Resizing sets the length without writing the content: 64 * 1024 * 1024 is 67108864, the
    // limit the log line names, and one more byte is just over it.
    ASSERT_TRUE(sparse.resize(qint64(64) * 1024 * 1024 + 1));
  }
  const QString fakeWorkbook =
      file(QStringLiteral("image.xlsx"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  // A workbook is a zip archive, whose directory stands at the end, so the first 400 bytes alone
  // still begin like a workbook but cannot be opened as one.
  QFile whole(workbook);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QString cut = file(QStringLiteral("cut.xlsx"), whole.readAll().left(400));

  const struct {
    const char* name;
    QString path;
    QString text;
    // Whether the attempt must reach the core: the size check comes before it, while the two
    // damaged files are refused by the core itself.
    bool coreCalled;
    QString logged;
  } cases[] = {
      {"over the size limit", large,
       QStringLiteral("Ce fichier est trop volumineux. Taille maximale\u202F: 64 Mo."), false,
       QStringLiteral("import failed: file: too large (67108864 bytes at most)")},
      {"a PNG named .xlsx", fakeWorkbook,
       QStringLiteral("Ce fichier n’est pas une sauvegarde valide, ou il est endommagé."), true,
       QStringLiteral("import failed: core: CoreErrorCode.invalidBackupFile")},
      {"a cut workbook", cut,
       QStringLiteral("Ce fichier n’est pas une sauvegarde valide, ou il est endommagé."), true,
       QStringLiteral("import failed: core: CoreErrorCode.invalidBackupFile")},
  };
  DataPageLines log;
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // The counter keeps growing over the cases, so each case compares it with its own starting
    // value.
    const int calls = backups_->coreCalls;
    answer({row.path});
    c->startImport();
    ASSERT_TRUE(messages.wait(60000));
    EXPECT_EQ(messages.takeFirst().at(0).toString(), row.text);
    // Comparing the whole list requires exactly one line, and its full text shows that the file's
    // name and path are not in it.
    EXPECT_EQ(log.take(), QStringList{row.logged});
    EXPECT_EQ(backups_->coreCalls > calls, row.coreCalled);
    EXPECT_FALSE(c->importing());
    EXPECT_FALSE(c->creating());
    EXPECT_EQ(ownDump(), before) << "the logbook is unchanged";
  }
  EXPECT_EQ(imported.size(), 0);
  const auto empty = wait(bridge::dataInventory());
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->procedures(), 0u);

  // Cancelling the open dialog shows nothing.
  answer({QStringLiteral("cancel")});
  c->startImport();
  // A cancel gives no signal to wait for, so the test lets some time pass for an unwanted message
  // to show up.
  settle(500);
  EXPECT_EQ(messages.size(), 0);
  EXPECT_FALSE(c->importing());

  answer({workbook});
  c->startImport();
  ASSERT_TRUE(imported.wait(120000));
  // This spy has run since the start, so it also covers the three refused files and the cancelled
  // dialog.
  EXPECT_EQ(asked.size(), 0);
  // value(0) gives an empty string for an empty list, so a missing report fails the comparison
  // instead of stopping the program.
  EXPECT_EQ(imported.takeFirst().at(0).toStringList().value(0).toStdString(),
            "29 interventions ajoutées");
}

// Encrypted files the core refuses, each after the password: a newer
// format version, a header cut short, and a payload cut short (which
// cannot be told from a wrong password). The logbook stays empty.
TEST_F(BackupControllerTest, AnEncryptedFileOfAnotherVersionOrCutShortIsRefusedByTheCore) {
  const QString backup = probeBackup("encrypted", QStringLiteral("fixture.tavrel"));
  QFile whole(backup);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  ASSERT_GT(bytes.size(), 100);
  // Guards the edit below: if the version were not at offset 8, changing that byte would test some
  // other kind of damage.
  ASSERT_EQ(bytes.at(8), 1) << "the format version";
  QByteArray newer = bytes;
  newer[8] = 2;
  open(false);
  auto c = make();
  QSignalSpy asked(c.get(), &BackupController::passwordRequested);
  QSignalSpy rejected(c.get(), &BackupController::passwordRejected);
  QSignalSpy done(c.get(), &BackupController::passwordDialogDone);
  QSignalSpy messages(c.get(), &BackupController::message);
  QSignalSpy imported(c.get(), &BackupController::imported);
  const QString before = ownDump();
  ASSERT_TRUE(before.startsWith(u'{')) << before.toStdString();

  const QString invalid =
      QStringLiteral("Ce fichier n’est pas une sauvegarde valide, ou il est endommagé.");
  const struct {
    const char* name;
    QByteArray bytes;
    QString text;
  } refused[] = {
      {"header version 2", newer,
       QStringLiteral("Cette sauvegarde provient d’une version plus récente de l’app. Mettez "
                      "l’app à jour, puis réessayez.")},
      {"cut inside the header", bytes.left(20), invalid},
  };
  // Unlike a wrong password, these refusals end the dialog and arrive as a message, so the loop
  // waits on `messages` and not on `rejected`.
  for (const auto& row : refused) {
    SCOPED_TRACE(row.name);
    answer({file(QStringLiteral("refused.tavrel"), row.bytes)});
    // `done` is not emptied between the cases, so the count before each import is what the later
    // check adds one to.
    const int dialogs = int(done.size());
    c->startImport();
    ASSERT_TRUE(asked.wait(60000)) << "an encrypted file is known by its first bytes";
    c->submitPassword(kPassword);
    ASSERT_TRUE(messages.wait(60000));
    EXPECT_EQ(messages.takeFirst().at(0).toString(), row.text);
    EXPECT_EQ(done.size(), dialogs + 1) << "the dialog closes";
    EXPECT_FALSE(c->importing());
    EXPECT_EQ(ownDump(), before) << "the logbook is unchanged";
  }

  // The size check above ensures that something is left after 100 bytes are dropped. The header
  // stays whole, so the file gets as far as the password check.
  answer({file(QStringLiteral("cut.tavrel"), bytes.left(bytes.size() - 100))});
  c->startImport();
  ASSERT_TRUE(asked.wait(60000));
  c->submitPassword(kPassword);
  ASSERT_TRUE(rejected.wait(60000));
  EXPECT_EQ(c->property("unlockError").toString(), QStringLiteral("Mot de passe incorrect."));
  // A rejected password leaves the dialog open, so the test closes it itself before looking at the
  // logbook.
  c->cancelPassword();

  EXPECT_EQ(imported.size(), 0);
  const auto inventory = wait(bridge::dataInventory());
  ASSERT_TRUE(inventory);
  EXPECT_EQ(inventory->procedures(), 0u);
}

}  // namespace
}  // namespace tavrel::client::data_page
