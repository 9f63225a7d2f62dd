#pragma once

// The matching of a search select for QML: bind `options` (objects with
// `id`, `label` and optionally `code`), `selected`, `query` and the rules;
// read `matches` (positions in `options`) and `offerCreate`.
//
// GUI thread only.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QStringList>
#include <QVariantList>

#include "client/design_system/selection/option_index.h"

namespace tavrel::design_system {

class SearchMatcher : public QObject {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(QVariantList options READ options WRITE setOptions NOTIFY optionsChanged FINAL)
  Q_PROPERTY(QStringList selected MEMBER selected_ NOTIFY inputsChanged FINAL)
  Q_PROPERTY(QString query MEMBER query_ NOTIFY inputsChanged FINAL)
  Q_PROPERTY(bool multiple MEMBER multiple_ NOTIFY inputsChanged FINAL)
  Q_PROPERTY(int maxPerId MEMBER maxPerId_ NOTIFY inputsChanged FINAL)
  Q_PROPERTY(int limit MEMBER limit_ NOTIFY inputsChanged FINAL)
  Q_PROPERTY(bool canCreate MEMBER canCreate_ NOTIFY inputsChanged FINAL)
  Q_PROPERTY(QVariantList matches READ matches NOTIFY resultsChanged FINAL)
  Q_PROPERTY(bool offerCreate READ offerCreate NOTIFY resultsChanged FINAL)

 public:
  explicit SearchMatcher(QObject* parent = nullptr);

  QVariantList options() const { return options_; }
  void setOptions(const QVariantList& options);
  QVariantList matches() const { return matches_; }
  bool offerCreate() const { return offerCreate_; }

  // The option whose folded label equals the folded trimmed text, or -1.
  Q_INVOKABLE int exactLabel(const QString& text) const { return index_.exactLabel(text); }
  // Whether `id` may still be added under the rules.
  Q_INVOKABLE bool canAdd(const QString& id) const;

 signals:
  void optionsChanged();
  void inputsChanged();
  void resultsChanged();

 private:
  void recompute();

  QVariantList options_;
  OptionIndex index_;
  QStringList selected_;
  QString query_;
  bool multiple_ = false;
  int maxPerId_ = 1;
  int limit_ = 8;
  bool canCreate_ = false;
  QVariantList matches_;
  bool offerCreate_ = false;
};

}  // namespace tavrel::design_system
