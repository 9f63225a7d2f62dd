// The file dialogs on the offscreen platform: the dialog that a request
// opens (filter, mode, proposed name, modality) and the answer each way the
// user can close it; the refused type groups; the test mode's queue.
#include "services/file_dialog_service.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

namespace tavrel::runner::services {
namespace {

QVariantMap group(const QString& label, const QStringList& extensions) {
  return {{QStringLiteral("label"), label}, {QStringLiteral("extensions"), extensions}};
}

class FileDialogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "file_dialog_service_test";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
  }

  // The dialog the last request opened, once it is shown.
  QFileDialog* open_dialog() {
    for (int i = 0; i < 100; ++i) {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible()) return dialog;
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return nullptr;
  }

  QStringList answer_of(QSignalSpy& spy, int request) {
    if (spy.isEmpty() && !spy.wait(5000)) return {QStringLiteral("<no answer>")};
    EXPECT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.first().at(0).toInt(), request);
    return spy.first().at(1).toStringList();
  }

  FileDialogService service_{nullptr};
  QSignalSpy answers_{&service_, &FileDialogService::answered};
};

TEST_F(FileDialogs, SaveProposesTheNameUnderOneFilterAndAnswersTheChosenPath) {
  QTemporaryDir folder;
  ASSERT_EQ(service_.saveFile(7, {group(QStringLiteral("CSV"), {QStringLiteral(".csv")})},
                              QStringLiteral("interventions_2024-01-01_2024-12-31.csv")),
            QString());
  QFileDialog* dialog = open_dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("CSV (*.csv)")});
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
  ASSERT_EQ(dialog->selectedFiles().size(), 1);
  EXPECT_TRUE(dialog->selectedFiles().first().endsWith(
      QLatin1String("/interventions_2024-01-01_2024-12-31.csv")));
  dialog->setDirectory(folder.path());
  dialog->selectFile(QStringLiteral("interventions_2024-01-01_2024-12-31.csv"));
  QMetaObject::invokeMethod(dialog, "accept");
  EXPECT_EQ(
      answer_of(answers_, 7),
      QStringList{folder.filePath(QStringLiteral("interventions_2024-01-01_2024-12-31.csv"))});
}

TEST_F(FileDialogs, OpenAnswersTheChosenExistingFile) {
  QTemporaryDir folder;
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
  QCoreApplication::processEvents();
  EXPECT_TRUE(answers_.isEmpty());
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    EXPECT_EQ(qobject_cast<QFileDialog*>(widget), nullptr);
  }
}

TEST_F(FileDialogs, TestModeAnswersFromItsQueueInOrderWithoutADialog) {
  service_.setTestAnswers({QStringList{QStringLiteral("/tmp/a.tavrel")}, QStringList()});
  const QVariantList csv{group(QStringLiteral("CSV"), {QStringLiteral("csv")})};
  ASSERT_EQ(service_.openFile(1, csv), QString());
  ASSERT_EQ(service_.saveFile(2, csv, QStringLiteral("b.csv")), QString());
  ASSERT_TRUE(answers_.wait(5000));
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
  EXPECT_TRUE(third.value(QStringLiteral("proposedName")).isNull());
}

}  // namespace
}  // namespace tavrel::runner::services
