#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <optional>

// The journal's selected row: chosen by a click, moved by the keys within
// the listed rows, and set to the procedure an editor opens or saves. It
// may name a procedure the listing does not hold (yet).
//
// Thread rules: the application's thread only.
namespace tavrel::client::journal {

class JournalListing;

class JournalSelection : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the journal")

  Q_PROPERTY(QString selectedId READ selectedIdText NOTIFY selectedIdChanged FINAL)

 public:
  // `listing` outlives the selection.
  explicit JournalSelection(const JournalListing& listing, QObject* parent = nullptr);

  const std::optional<QString>& selectedId() const { return selectedId_; }
  QString selectedIdText() const { return selectedId_.value_or(QString()); }

  void select(const QString& id);
  // The new row index, or none without rows; from no selection (or one
  // not listed) it starts at the first row.
  std::optional<int> moveSelection(int delta);
  void dispose() { disposed_ = true; }

  Q_INVOKABLE void selectRow(const QString& id) { select(id); }
  // -1 without rows.
  Q_INVOKABLE int moveSelectionBy(int delta);

 signals:
  void selectedIdChanged();

 private:
  void set(const QString& id);

  const JournalListing& listing_;
  std::optional<QString> selectedId_;
  bool disposed_ = false;
};

}  // namespace tavrel::client::journal
