#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "client/foundation/procedure_log/journal_table_column.h"

// Which columns the journal's table shows, in which order, and the widths
// the user set. A layout is immutable: every operation returns a copy, or
// the layout itself when the request makes no sense (hiding the last
// column, a move outside the list, a width that is no number). Shown
// columns are never empty and never repeat; stored widths are whole
// numbers between 60 and 600.
//
// Thread rules: a plain value; any thread.
namespace tavrel::client::procedure_log {

inline constexpr double kMinColumnWidth = 60;
inline constexpr double kMaxColumnWidth = 600;

class JournalTableLayout {
 public:
  using Columns = std::vector<JournalTableColumn>;
  using Widths = std::map<JournalTableColumn, double>;

  // The standard layout.
  JournalTableLayout();
  // Duplicates dropped (first kept); none or an empty list gives the
  // standard columns; widths that are no finite number dropped, the others
  // clamped and rounded half away from zero.
  JournalTableLayout(const std::optional<Columns>& columns, const Widths& widths);

  static const JournalTableLayout& standard();
  // The columns a new table shows, in enum order.
  static const Columns& standardColumns();

  const Columns& columns() const { return columns_; }
  const Widths& widths() const { return widths_; }
  bool isStandard() const { return *this == standard(); }
  // The columns not shown, in enum order.
  Columns hidden() const;
  bool isShown(JournalTableColumn column) const;
  std::optional<double> widthOf(JournalTableColumn column) const;

  JournalTableLayout withWidth(JournalTableColumn column, double width) const;
  JournalTableLayout withAutoWidth(JournalTableColumn column) const;
  // Puts a hidden column back just before the shown column that follows
  // it most closely in enum order, or at the end.
  JournalTableLayout showing(JournalTableColumn column) const;
  // Its width stays stored.
  JournalTableLayout hiding(JournalTableColumn column) const;
  // The column at `from` moved so that it ends at `to`.
  JournalTableLayout reordered(qsizetype from, qsizetype to) const;

  friend bool operator==(const JournalTableLayout&, const JournalTableLayout&) = default;

 private:
  struct Valid {};
  JournalTableLayout(Valid, Columns columns, Widths widths)
      : columns_(std::move(columns)), widths_(std::move(widths)) {}

  Columns columns_;
  Widths widths_;
};

std::size_t qHash(const JournalTableLayout& layout, std::size_t seed = 0);

// The stored text of a layout, a compact JSON object with the members v,
// columns (only when they differ from the standard ones) and widths (only
// when some are set, in enum order): {"v":1,"widths":{"date":120}}. Frozen:
// it is kept on the device. Decoding never fails: anything it cannot read
// gives the standard layout, or is skipped.
namespace journal_layout_codec {
QString encode(const JournalTableLayout& layout);
JournalTableLayout decode(const std::optional<QString>& text);
}  // namespace journal_layout_codec

}  // namespace tavrel::client::procedure_log
