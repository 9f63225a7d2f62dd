#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QVector>

// One line of a report dialog: its text and, under it in a muted caption,
// an optional detail (empty when there is none).
//
// Thread rules: a plain value; any thread.
namespace tavrel::client::data_page {

struct SummaryLine {
  Q_GADGET
  QML_VALUE_TYPE(summaryLine)
  Q_PROPERTY(QString text MEMBER text FINAL)
  Q_PROPERTY(QString detail MEMBER detail FINAL)

 public:
  QString text;
  QString detail;

  friend bool operator==(const SummaryLine&, const SummaryLine&) = default;
};

using SummaryLines = QVector<SummaryLine>;

}  // namespace tavrel::client::data_page
