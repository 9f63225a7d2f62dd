#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QFileDialog;

// The system's open and save dialogs. Each request opens an
// application-modal dialog, without a nested event loop, and is answered
// later through `answered`: the chosen paths, none when the user cancelled.
//
// A type group is a map {"label": text, "extensions": list of texts}; leading
// dots of the extensions are dropped, and a group without any extension is
// refused before a dialog opens.
//
// Every dialog opens in the folder of the last file chosen in this run,
// else in the user's documents folder, else in the home folder when there is
// no documents folder; never in the working directory. The desktop's own
// dialog is used where the platform theme offers one (the XDG portal, GTK),
// else Qt's, which speaks French once installQtFrenchTranslations ran.
//
// Test mode: `setTestAnswers` queues answers; while the queue holds one, a
// request opens no dialog and is answered with the next queued answer: a
// list of paths (empty: cancelled), one path as a text, the text "cancel",
// or a map
// {"folder": path}, which answers the proposed name inside that folder (a
// request without a proposed name is cancelled). With `setTestLog`, every
// request, answered from the queue or not, appends one JSON line to that
// file: {"request": "open" | "save", "groups": [...], "proposedName": text
// or null}.
//
// Thread rules: main thread only.
namespace tavrel::runner::services {

class FileDialogService : public QObject {
  Q_OBJECT

 public:
  explicit FileDialogService(QObject* parent) : QObject(parent) {}

  // Asks for one existing file. Returns "" when the dialog opened (the
  // answer comes with `request`), else why the request was refused.
  Q_INVOKABLE QString openFile(int request, const QVariantList& typeGroups);

  // Asks where to save, proposing `proposedName`. Same answer as openFile.
  Q_INVOKABLE QString saveFile(int request, const QVariantList& typeGroups,
                               const QString& proposedName);

  // Queues answers for test mode (see above).
  Q_INVOKABLE void setTestAnswers(const QVariantList& answers);
  // Logs each request to `path` (appended); empty stops the log.
  Q_INVOKABLE void setTestLog(const QString& path) { testLog_ = path; }

 Q_SIGNALS:
  void answered(int request, const QStringList& paths);

 private:
  QString ask(int request, const QVariantList& typeGroups, const QString* proposedName);

  void logRequest(const QVariantList& typeGroups, const QString* proposedName) const;

  // Where the next dialog opens.
  QString initialFolder() const;

  // The folder of the last file chosen; empty before the first.
  QString lastFolder_;
  QVariantList testAnswers_;
  QString testLog_;
};

}  // namespace tavrel::runner::services
