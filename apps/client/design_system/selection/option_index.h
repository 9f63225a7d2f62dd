#pragma once

// The searchable form of a select's options: each option's search text
// ("code label", or the label alone) and its label, folded once, so that a
// keystroke only compares folded texts.
//
// Plain value; any thread, one at a time.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavrel::design_system {

struct SelectEntry {
  QString id;
  QString label;
  QString code;
};

class OptionIndex {
 public:
  void setOptions(const QList<SelectEntry>& options);
  qsizetype size() const { return entries_.size(); }

  // Positions of the options offered for `query`, in order, at most `limit`:
  // with `multiple`, options already selected `maxPerId` times are left out.
  QList<int> match(const QString& query, const QStringList& selected, bool multiple, int maxPerId,
                   int limit) const;
  // The first option whose folded label equals the folded trimmed `query`
  // (left-out options included), or -1.
  int exactLabel(const QString& query) const;

 private:
  QList<SelectEntry> entries_;
  QStringList foldedSearch_;
  QStringList foldedLabels_;
};

// How many times `id` occurs in `selected`.
int selectedCount(const QStringList& selected, const QString& id);

}  // namespace tavrel::design_system
