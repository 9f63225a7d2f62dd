#pragma once

#include <QString>
#include <QVector>

// One line of a report dialog: its text and, under it in a muted caption,
// an optional detail (empty when there is none).
//
// Thread rules: a plain value; any thread.
namespace tavrel::client::data_page {

struct SummaryLine {
  QString text;
  QString detail;

  friend bool operator==(const SummaryLine&, const SummaryLine&) = default;
};

using SummaryLines = QVector<SummaryLine>;

}  // namespace tavrel::client::data_page
