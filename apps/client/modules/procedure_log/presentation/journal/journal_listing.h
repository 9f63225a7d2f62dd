#pragma once

#include <QtQml/qqmlregistration.h>

#include <QFuture>
#include <QObject>
#include <memory>
#include <optional>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/lifecycle/restored_vault.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/modules/procedure_log/presentation/journal/journal_query.h"

// The journal's last listing under its query, with its counters and the
// note under an empty journal.
//
// Reloads may overlap: they are numbered and only the latest one's answer
// is applied. The first load alone shows a busy state; a failed load keeps
// the previous rows and records the error. After `dispose` no answer
// changes anything and nothing is told.
//
// Thread rules: the application's thread only.
namespace tavrel::client::journal {

class JournalListing : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the journal")

  Q_PROPERTY(State state READ state NOTIFY stateChanged FINAL)
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged FINAL)
  // A new listing brings its rows, counters and serial at once.
  Q_PROPERTY(int rowCount READ rowCount NOTIFY listingChanged FINAL)
  // Grows by one with every listing applied.
  Q_PROPERTY(int listingSerial READ listingSerial NOTIFY listingChanged FINAL)
  // The note under an empty journal with no filter and no search: the
  // invitation to a first procedure, or, while a vault restored on this
  // device waits for its data, where that data comes from. Empty
  // otherwise.
  Q_PROPERTY(QString emptyNote READ emptyNote NOTIFY emptyNoteChanged FINAL)

 public:
  // Before the first answer; no listing but an error; a listing (maybe
  // with the error of a later reload).
  enum State { Loading, Failed, Listed };
  Q_ENUM(State)

  // `query` outlives the listing.
  JournalListing(std::shared_ptr<repositories::ProcedureLogRepository> procedures,
                 const JournalQuery& query, QObject* parent = nullptr);

  const std::optional<bridge::ProcedureListing>& listing() const { return listing_; }
  const std::optional<bridge::CallError>& error() const { return error_; }
  bool loading() const { return state() == Loading; }
  State state() const;
  QString errorText() const;
  int rowCount() const;
  int listingSerial() const { return listingSerial_; }
  QString emptyNote() const;

  // Read for the empty journal's note, and told once a listing holds a
  // procedure (none: the usual note).
  void setRestoredVault(std::shared_ptr<lifecycle::RestoredVault> restored) {
    restoredVault_ = std::move(restored);
  }

  QFuture<void> reload();
  void dispose() { disposed_ = true; }

 signals:
  void stateChanged();
  void errorChanged();
  void listingChanged();
  void emptyNoteChanged();

 private:
  std::shared_ptr<repositories::ProcedureLogRepository> procedures_;
  const JournalQuery& query_;
  std::optional<bridge::ProcedureListing> listing_;
  std::optional<bridge::CallError> error_;
  bool answered_ = false;
  std::shared_ptr<lifecycle::RestoredVault> restoredVault_;
  quint64 reloadSerial_ = 0;
  int listingSerial_ = 0;
  bool disposed_ = false;
};

}  // namespace tavrel::client::journal
