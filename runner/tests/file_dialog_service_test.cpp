// The file dialogs on the offscreen platform: the dialog that a request
// opens (filter, mode, proposed name, modality, the folder it opens in, its
// French texts) and the answer each way the user can close it; the refused
// type groups; the test mode's queue.
#include "runner/services/file_dialog_service.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "runner/services/qt_translations.h"

namespace tavrel::runner::services {
namespace {

// Builds one type group in the shape the service's requests take: a map holding "label" and
// "extensions".
QVariantMap group(const QString& label, const QStringList& extensions) {
  return {{QStringLiteral("label"), label}, {QStringLiteral("extensions"), extensions}};
}

// GoogleTest builds a new fixture for each test, so every test has its own home, service and spy.
// The spy is declared after the service because it connects to it on construction, before any
// request can be answered.
class FileDialogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // QApplication keeps a reference to argc and uses argv for its whole life, so these are static
    // like the application itself. One application serves the suite, since Qt allows a single
    // instance per process.
    static int argc = 1;
    static char name[] = "file_dialog_service_test";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    ASSERT_TRUE(installQtFrenchTranslations(application));
  }

  // A home folder of the test's own, without the machine's user folders
  // settings, so that the documents folder is $HOME/Documents; the working
  // directory elsewhere.
  void SetUp() override {
    ASSERT_TRUE(home_.isValid() && workingDirectory_.isValid());
    // The old values are kept before they are overwritten, because the environment and the working
    // directory belong to the whole process and TearDown puts them back for the next test.
    savedHome_ = qgetenv("HOME");
    savedConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home_.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home_.filePath(QStringLiteral(".config")).toLocal8Bit());
    savedWorkingDirectory_ = QDir::currentPath();
    // A folder different from the home, so that a dialog falling back to the working directory can
    // be told from one that opened in the home folder.
    QDir::setCurrent(workingDirectory_.path());
  }
  void TearDown() override {
    // Leaves the temporary directory before the fixture's members are destroyed, as their
    // destructors delete the folders.
    QDir::setCurrent(savedWorkingDirectory_);
    qputenv("HOME", savedHome_);
    qputenv("XDG_CONFIG_HOME", savedConfig_);
    // A test that stops at a failed assertion can leave its dialog open, and open_dialog() in the
    // next test would then find that one.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<QFileDialog*>(widget)) dialog->reject();
    }
    QCoreApplication::processEvents();
  }
  QString documents() const { return home_.filePath(QStringLiteral("Documents")); }

  // The dialog the last request opened, once it is shown (the service opens
  // it from the event loop; waited for up to 10 s).
  QFileDialog* open_dialog() {
    QFileDialog* shown = nullptr;
    // qWaitFor runs the event loop between two calls of the predicate, which is what lets the
    // service open its dialog. The first visible file dialog is taken, so a test should have a
    // single one open at a time. On a timeout the result is null, which callers assert against.
    const bool found = QTest::qWaitFor(
        [&] {
          for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            // A closed dialog can still be listed among the top-level widgets until it is deleted,
            // so visibility is checked too.
            if (dialog != nullptr && dialog->isVisible()) {
              shown = dialog;
              return true;
            }
          }
          return false;
        },
        10000);
    return found ? shown : nullptr;
  }

  QStringList answer_of(QSignalSpy& spy, int request) {
    // The answer may have arrived while the dialog was closing, and wait() notices only new
    // signals, so the spy is looked at first. The marker text keeps a missing answer distinct from
    // a cancelled dialog, whose answer is an empty list.
    if (spy.isEmpty() && !spy.wait(5000)) return {QStringLiteral("<no answer>")};
    // Exactly one answer is expected, so a spy used for a second request must be cleared in
    // between. EXPECT is used because ASSERT cannot return from a function that gives a value.
    EXPECT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.first().at(0).toInt(), request);
    return spy.first().at(1).toStringList();
  }

  QTemporaryDir home_;
  QTemporaryDir workingDirectory_;
  QByteArray savedHome_;
  QByteArray savedConfig_;
  QString savedWorkingDirectory_;
  FileDialogService service_{nullptr};
  QSignalSpy answers_{&service_, &FileDialogService::answered};
};

TEST_F(FileDialogs, SaveProposesTheNameUnderOneFilterAndAnswersTheChosenPath) {
  QTemporaryDir folder;
  // An empty return value means the request was accepted; the chosen path comes later through the
  // answered signal, under the same request number.
  ASSERT_EQ(service_.saveFile(7, {group(QStringLiteral("CSV"), {QStringLiteral(".csv")})},
                              QStringLiteral("interventions_2024-01-01_2024-12-31.csv")),
            QString());
  QFileDialog* dialog = open_dialog();
  ASSERT_NE(dialog, nullptr);
  // The extension was given as ".csv" with its dot, and the pattern still holds a single dot.
  EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("CSV (*.csv)")});
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
  ASSERT_EQ(dialog->selectedFiles().size(), 1);
  // Only the end is compared, because the folder part depends on where the dialog opened.
  EXPECT_TRUE(dialog->selectedFiles().first().endsWith(
      QLatin1String("/interventions_2024-01-01_2024-12-31.csv")));
  // The new folder is empty, so accepting the name raises no overwrite question that would hold up
  // the test.
  dialog->setDirectory(folder.path());
  dialog->selectFile(QStringLiteral("interventions_2024-01-01_2024-12-31.csv"));
  // QFileDialog declares accept() protected; as it is a slot, it can be called by name through the
  // meta-object system.
  QMetaObject::invokeMethod(dialog, "accept");
  EXPECT_EQ(
      answer_of(answers_, 7),
      QStringList{folder.filePath(QStringLiteral("interventions_2024-01-01_2024-12-31.csv"))});
}

TEST_F(FileDialogs, OpenAnswersTheChosenExistingFile) {
  QTemporaryDir folder;
  // The file must really exist, since a dialog in ExistingFile mode does not accept a missing one.
  QFile backup(folder.filePath(QStringLiteral("sauvegarde.tavrel")));
  ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
  backup.close();
  ASSERT_EQ(
      service_.openFile(
          3, {group(QStringLiteral("Tavrel"),
                    {QStringLiteral("tavrel"), QStringLiteral("orvane"), QStringLiteral("xlsx")})}),
      QString());
  QFileDialog* dialog = open_dialog();
  ASSERT_NE(dialog, nullptr);
  // Three extensions of one group make one filter with three patterns, not three filters.
  EXPECT_EQ(dialog->nameFilters(),
            QStringList{QStringLiteral("Tavrel (*.tavrel *.orvane *.xlsx)")});
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
  dialog->setDirectory(folder.path());
  dialog->selectFile(backup.fileName());
  QMetaObject::invokeMethod(dialog, "accept");
  EXPECT_EQ(answer_of(answers_, 3), QStringList{backup.fileName()});
}

TEST_F(FileDialogs, CancellingAnswersNoPath) {
  ASSERT_EQ(service_.openFile(4, {group(QStringLiteral("PDF"), {QStringLiteral("pdf")})}),
            QString());
  QFileDialog* dialog = open_dialog();
  ASSERT_NE(dialog, nullptr);
  dialog->reject();
  EXPECT_EQ(answer_of(answers_, 4), QStringList());
}

// A refusal is the non-empty text returned by the call itself. Each bad list is tried on both
// openFile and saveFile, and none may lead to a dialog or an answer.
TEST_F(FileDialogs, RefusesATypeGroupWithoutExtensionBeforeOpeningAnything) {
  const struct {
    const char* name;
    QVariantList groups;
  } cases[] = {
      {"no extensions", {group(QStringLiteral("Vide"), {})}},
      {"only empty extensions", {group(QStringLiteral("Vide"), {QStringLiteral("."), QString()})}},
      {"second group empty",
       {group(QStringLiteral("CSV"), {QStringLiteral("csv")}), group(QStringLiteral("Vide"), {})}},
      {"not a map", {QVariant(QStringLiteral("csv"))}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(service_.openFile(1, c.groups).isEmpty());
    EXPECT_FALSE(service_.saveFile(2, c.groups, QStringLiteral("x.csv")).isEmpty());
  }
  // Dialogs and answers come from the event loop, so pending events are run first; without this
  // the checks below could pass merely because nothing had had time to happen.
  QCoreApplication::processEvents();
  EXPECT_TRUE(answers_.isEmpty());
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    EXPECT_EQ(qobject_cast<QFileDialog*>(widget), nullptr);
  }
}

TEST_F(FileDialogs, TestModeAnswersFromItsQueueInOrderWithoutADialog) {
  // One queue entry is used per request: the first gives a path, and the empty list stands for a
  // cancelled dialog.
  service_.setTestAnswers({QStringList{QStringLiteral("/tmp/a.tavrel")}, QStringList()});
  const QVariantList csv{group(QStringLiteral("CSV"), {QStringLiteral("csv")})};
  ASSERT_EQ(service_.openFile(1, csv), QString());
  ASSERT_EQ(service_.saveFile(2, csv, QStringLiteral("b.csv")), QString());
  ASSERT_TRUE(answers_.wait(5000));
  // The two answers may come in one turn of the event loop or in two. The loop ends at the second
  // answer, or when 5 s pass without one, and the size check then reports the shortfall.
  while (answers_.size() < 2 && answers_.wait(5000)) {
  }
  ASSERT_EQ(answers_.size(), 2);
  EXPECT_EQ(answers_.at(0).at(0).toInt(), 1);
  EXPECT_EQ(answers_.at(0).at(1).toStringList(), QStringList{QStringLiteral("/tmp/a.tavrel")});
  EXPECT_EQ(answers_.at(1).at(0).toInt(), 2);
  EXPECT_EQ(answers_.at(1).at(1).toStringList(), QStringList());
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    EXPECT_EQ(qobject_cast<QFileDialog*>(widget), nullptr);
  }
}

TEST_F(FileDialogs, TestModeCancelsOrSavesUnderTheProposedNameAndLogsEachRequest) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString log = folder.filePath(QStringLiteral("dialogs.jsonl"));
  service_.setTestLog(log);
  const QVariantMap inFolder{{QStringLiteral("folder"), folder.path()}};
  // Entries can also be the word "cancel" or a map naming a folder. For a save, the folder is
  // joined with the proposed name, so request 2 answers "b.csv" inside it. Request 3 is an open,
  // which has no proposed name, so the same kind of entry answers an empty list.
  service_.setTestAnswers({QStringLiteral("cancel"), inFolder, inFolder});
  const QVariantList csv{group(QStringLiteral("CSV"), {QStringLiteral("csv")})};
  ASSERT_EQ(service_.saveFile(1, csv, QStringLiteral("a.csv")), QString());
  ASSERT_EQ(service_.saveFile(2, csv, QStringLiteral("b.csv")), QString());
  ASSERT_EQ(service_.openFile(3, csv), QString()) << "no name to answer with: cancelled";
  while (answers_.size() < 3 && answers_.wait(5000)) {
  }
  ASSERT_EQ(answers_.size(), 3);
  EXPECT_EQ(answers_.at(0).at(1).toStringList(), QStringList());
  EXPECT_EQ(answers_.at(1).at(1).toStringList(),
            QStringList{QDir(folder.path()).filePath(QStringLiteral("b.csv"))});
  EXPECT_EQ(answers_.at(2).at(1).toStringList(), QStringList());

  QFile file(log);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The log holds one JSON object per line. Trimming drops the final line break, which would
  // otherwise give an empty fourth element.
  const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
  ASSERT_EQ(lines.size(), 3);
  const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
  EXPECT_EQ(first.value(QStringLiteral("request")).toString(), QStringLiteral("save"));
  EXPECT_EQ(first.value(QStringLiteral("proposedName")).toString(), QStringLiteral("a.csv"));
  const QJsonArray groups = first.value(QStringLiteral("groups")).toArray();
  ASSERT_EQ(groups.size(), 1);
  EXPECT_EQ(groups[0].toObject().value(QStringLiteral("label")).toString(), QStringLiteral("CSV"));
  const QJsonObject third = QJsonDocument::fromJson(lines[2]).object();
  EXPECT_EQ(third.value(QStringLiteral("request")).toString(), QStringLiteral("open"));
  // isNull() is true for a JSON null but not for an absent key, so the log line of an open request
  // must carry the key with a null value.
  EXPECT_TRUE(third.value(QStringLiteral("proposedName")).isNull());
}

// The visible texts of the dialog's buttons and labels.
QStringList textsOf(QWidget* dialog) {
  QStringList texts;
  // The search covers nested children as well. isVisible() also needs the ancestors to be shown,
  // so the dialog must be on screen before its texts are collected.
  for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
    // Without the mnemonics' ampersands.
    if (button->isVisible() && !button->text().isEmpty())
      texts << QString(button->text()).remove(QLatin1Char('&'));
  }
  for (QLabel* label : dialog->findChildren<QLabel*>()) {
    if (label->isVisible() && !label->text().isEmpty()) texts << label->text();
  }
  return texts;
}

// Each case prepares the folders, optionally makes a first save to give the service a last folder,
// then checks where a following open request starts. In the fifth case, for example, the save
// answers "exports/a.csv", "exports" is deleted, and the open dialog must start in Documents.
TEST_F(FileDialogs, OpensInTheLastFolderUsedElseTheDocumentsElseHomeNeverTheWorkingDirectory) {
  enum class Opens { chosen, documents, home };
  const struct {
    const char* name;
    bool documentsExist;
    bool chooseFirst;         // a file was chosen in a folder of its own earlier in the run
    bool removeChosenFolder;  // that folder has gone since
    Opens expected;
  } cases[] = {
      {"nothing chosen yet: the documents folder", true, false, false, Opens::documents},
      {"nothing chosen yet, no documents folder: home", false, false, false, Opens::home},
      {"a file chosen earlier: its folder", true, true, false, Opens::chosen},
      {"a file chosen earlier, no documents folder: its folder", false, true, false, Opens::chosen},
      {"the chosen folder has gone: the documents folder", true, true, true, Opens::documents},
      {"the chosen folder has gone, no documents folder: home", false, true, true, Opens::home},
  };
  // Incremented before each use, so the first request is 101 and no two requests of the run share
  // a number.
  int request = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one home folder, so Documents is removed and made again only where the case
    // wants it.
    QDir(documents()).removeRecursively();
    if (c.documentsExist) {
      ASSERT_TRUE(QDir().mkpath(documents()));
    }
    // A service of the case's own, used instead of the fixture's, so that each case begins with
    // one that has taken no request.
    FileDialogService service(nullptr);
    QSignalSpy answers(&service, &FileDialogService::answered);
    const QVariantList csv{group(QStringLiteral("CSV"), {QStringLiteral("csv")})};
    const QString chosen = home_.filePath(QStringLiteral("exports"));
    // Made in every case, even when nothing is chosen there, so its mere existence cannot be what
    // sends the dialog to it.
    ASSERT_TRUE(QDir().mkpath(chosen));
    if (c.chooseFirst) {
      ASSERT_EQ(service.saveFile(++request, csv, QStringLiteral("a.csv")), QString());
      QFileDialog* first = open_dialog();
      ASSERT_NE(first, nullptr);
      first->setDirectory(chosen);
      first->selectFile(QStringLiteral("a.csv"));
      QMetaObject::invokeMethod(first, "accept");
      ASSERT_EQ(answer_of(answers, request), QStringList{QDir(chosen).filePath("a.csv")});
      // answer_of() expects a single entry, and the second request below uses the same spy.
      answers.clear();
      if (c.removeChosenFolder) {
        // Deleted only after the save was answered, so the service has already been given this
        // folder when it disappears.
        ASSERT_TRUE(QDir(chosen).removeRecursively());
      }
    }
    ASSERT_EQ(service.openFile(++request, csv), QString());
    QFileDialog* dialog = open_dialog();
    ASSERT_NE(dialog, nullptr);
    const QString expected = c.expected == Opens::chosen      ? chosen
                             : c.expected == Opens::documents ? documents()
                                                              : home_.path();
    EXPECT_EQ(dialog->directory().absolutePath(), QDir(expected).absolutePath());
    // Stated apart from the expected folder, so that a failure shows plainly when the dialog fell
    // back to the working directory.
    EXPECT_NE(dialog->directory().absolutePath(), QDir(workingDirectory_.path()).absolutePath());
    dialog->reject();
    EXPECT_EQ(answer_of(answers, request), QStringList());
    QDir(chosen).removeRecursively();
  }
}

TEST_F(FileDialogs, QtsOwnSaveDialogSpeaksFrenchInTheDocumentsFolder) {
  ASSERT_TRUE(QDir().mkpath(documents()));
  // This folder and the two files below are the three entries the listing must show; both files
  // match the request's filter.
  ASSERT_TRUE(QDir().mkpath(QDir(documents()).filePath(QStringLiteral("Comptabilité"))));
  for (const char* name :
       {"sauvegarde_tavrel_2026-11-30.tavrel", "sauvegarde_tavrel_2026-12-14.xlsx"}) {
    QFile file(QDir(documents()).filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  ASSERT_EQ(
      service_.saveFile(
          9,
          {group(QStringLiteral("Tavrel"),
                 {QStringLiteral("tavrel"), QStringLiteral("orvane"), QStringLiteral("xlsx")})},
          QStringLiteral("sauvegarde_tavrel_2026-12-18.tavrel")),
      QString());
  QFileDialog* dialog = open_dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->directory().absolutePath(), documents());
  // A fixed size keeps the saved picture's dimensions independent of the dialog's default.
  dialog->resize(900, 520);
  // The folder is listed in the background: wait until its three entries are.
  auto* listing = dialog->findChild<QFileSystemModel*>();
  // The model belongs to the dialog Qt draws itself, so finding it also shows that no native
  // dialog took its place.
  ASSERT_NE(listing, nullptr);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return listing->rowCount(listing->index(documents())) >= 3; }, 10000));
  // The wait accepts three or more rows; this check then rules out any extra entry.
  EXPECT_EQ(listing->rowCount(listing->index(documents())), 3);
  QCoreApplication::processEvents();
  const QStringList texts = textsOf(dialog);
  EXPECT_TRUE(texts.contains(QStringLiteral("Annuler"))) << texts.join(u'|').toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("Enregistrer"))) << texts.join(u'|').toStdString();
  // The English words must be absent too, which catches a dialog translated in part. On failure,
  // all the texts collected are printed, separated by bars.
  EXPECT_FALSE(texts.contains(QStringLiteral("Cancel"))) << texts.join(u'|').toStdString();
  EXPECT_FALSE(texts.contains(QStringLiteral("Save"))) << texts.join(u'|').toStdString();
  // Draws the dialog into an image, which is kept for a person to look at; the test compares it
  // with nothing.
  const QPixmap frame = dialog->grab();
  ASSERT_FALSE(frame.isNull());
  const QString folder = QString::fromUtf8(TAVREL_ARTIFACTS_DIR);
  // Saving a pixmap does not create missing folders, so the artifacts folder is made first.
  QDir().mkpath(folder);
  EXPECT_TRUE(frame.save(QDir(folder).filePath(QStringLiteral("save-dialog-fr.png"))));
  dialog->reject();
  EXPECT_EQ(answer_of(answers_, 9), QStringList());
}

}  // namespace
}  // namespace tavrel::runner::services
