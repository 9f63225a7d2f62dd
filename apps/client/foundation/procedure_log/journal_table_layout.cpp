/*
 * Builds table layouts and turns them into stored text and back. The public constructor drops
 * repeats and repairs widths, and decode relies on it. The operations copy one member, change it
 * and go through the Valid constructor, which checks nothing, so each has to keep the layout's
 * rules itself. encode leaves out standard columns and unset widths and decode restores both, so
 * written text reads back as an equal layout.
 */
#include "client/foundation/procedure_log/journal_table_layout.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace tavrel::client::procedure_log {
namespace {

// Callers rule out NaN first, because clamp would let it through. Both limits are whole, so
// rounding last cannot leave the range: 59.6 becomes 60 and 123.5 becomes 124.
double clampedWidth(double width) {
  return std::round(std::clamp(width, kMinColumnWidth, kMaxColumnWidth));
}

int indexOf(JournalTableColumn column) { return static_cast<int>(column); }

}  // namespace

JournalTableLayout::JournalTableLayout() : columns_(standardColumns()) {}

JournalTableLayout::JournalTableLayout(const std::optional<Columns>& columns,
                                       const Widths& widths) {
  if (columns) {
    for (const JournalTableColumn c : *columns) {
      // Keeps the first place of a repeated column: age, age, date becomes age, date.
      if (std::find(columns_.begin(), columns_.end(), c) == columns_.end()) columns_.push_back(c);
    }
  }
  // Also reached when a stored list held no known column, so the table still has something to
  // show.
  if (columns_.empty()) columns_ = standardColumns();
  for (const auto& [column, width] : widths) {
    if (std::isfinite(width)) widths_[column] = clampedWidth(width);
  }
}

const JournalTableLayout& JournalTableLayout::standard() {
  static const JournalTableLayout kStandard;
  return kStandard;
}

const JournalTableLayout::Columns& JournalTableLayout::standardColumns() {
  static const Columns kColumns = [] {
    Columns columns;
    for (const JournalTableColumn c : allJournalColumns()) {
      if (shownByDefault(c)) columns.push_back(c);
    }
    return columns;
  }();
  return kColumns;
}

JournalTableLayout::Columns JournalTableLayout::hidden() const {
  Columns out;
  for (const JournalTableColumn c : allJournalColumns()) {
    if (!isShown(c)) out.push_back(c);
  }
  return out;
}

bool JournalTableLayout::isShown(JournalTableColumn column) const {
  return std::find(columns_.begin(), columns_.end(), column) != columns_.end();
}

std::optional<double> JournalTableLayout::widthOf(JournalTableColumn column) const {
  const auto found = widths_.find(column);
  if (found == widths_.end()) return std::nullopt;
  return found->second;
}

JournalTableLayout JournalTableLayout::withWidth(JournalTableColumn column, double width) const {
  // Infinity would otherwise clamp to 600, and a stored NaN would make the layout unequal to
  // itself.
  if (!std::isfinite(width)) return *this;
  Widths widths = widths_;
  widths[column] = clampedWidth(width);
  return JournalTableLayout(Valid{}, columns_, std::move(widths));
}

JournalTableLayout JournalTableLayout::withAutoWidth(JournalTableColumn column) const {
  if (widths_.count(column) == 0) return *this;
  Widths widths = widths_;
  widths.erase(column);
  return JournalTableLayout(Valid{}, columns_, std::move(widths));
}

JournalTableLayout JournalTableLayout::showing(JournalTableColumn column) const {
  if (isShown(column)) return *this;
  // The shown column with the smallest enum index above the new one.
  auto successor = columns_.end();
  for (auto it = columns_.begin(); it != columns_.end(); ++it) {
    // The shown order may differ from enum order, so the whole list is scanned. With date,
    // patient, tags shown, age (3) finds tags (5) at place 2 and goes in there.
    if (indexOf(*it) > indexOf(column) &&
        (successor == columns_.end() || indexOf(*it) < indexOf(*successor))) {
      successor = it;
    }
  }
  Columns columns = columns_;
  // The iterator belongs to columns_, so only its distance carries over to the copy. With no
  // successor that distance is the size, and the column is appended.
  columns.insert(columns.begin() + (successor - columns_.begin()), column);
  return JournalTableLayout(Valid{}, std::move(columns), widths_);
}

JournalTableLayout JournalTableLayout::hiding(JournalTableColumn column) const {
  if (!isShown(column) || columns_.size() == 1) return *this;
  Columns columns = columns_;
  columns.erase(std::find(columns.begin(), columns.end(), column));
  return JournalTableLayout(Valid{}, std::move(columns), widths_);
}

JournalTableLayout JournalTableLayout::reordered(qsizetype from, qsizetype to) const {
  const auto size = static_cast<qsizetype>(columns_.size());
  if (from < 0 || to < 0 || from >= size || to >= size || from == to) return *this;
  Columns columns = columns_;
  const JournalTableColumn moved = columns[from];
  columns.erase(columns.begin() + from);
  // `to` counts places after the removal: moving 0 to 2 in a, b, c gives b, c, a. For the last
  // index this is the end of the shortened list, still a valid insertion point.
  columns.insert(columns.begin() + to, moved);
  return JournalTableLayout(Valid{}, std::move(columns), widths_);
}

std::size_t qHash(const JournalTableLayout& layout, std::size_t seed) {
  std::size_t sequence = 0;
  // The added 1 makes date, index 0, count. date, patient gives 33 and patient, date gives 63, so
  // order matters here as it does for equality.
  for (const JournalTableColumn c : layout.columns()) sequence = sequence * 31 + indexOf(c) + 1;
  std::size_t pairs = 0;  // order-independent
  for (const auto& [column, width] : layout.widths()) {
    pairs ^= ::qHash(indexOf(column)) * 0x9E3779B97F4A7C15ull + ::qHash(width);
  }
  return ::qHash(sequence, seed) ^ pairs;
}

namespace journal_layout_codec {
namespace {

// Frozen member names of the stored text.
const QLatin1StringView kVersionKey("v");
const QLatin1StringView kColumnsKey("columns");
const QLatin1StringView kWidthsKey("widths");

// Needs no escaping, because the column keys hold only lower-case letters and underscores.
QString quoted(const QString& key) { return u'"' + key + u'"'; }

}  // namespace

QString encode(const JournalTableLayout& layout) {
  // Written by hand: QJsonObject sorts its members, and the stored text
  // keeps v, columns, widths and the widths in enum order.
  QString text = QStringLiteral("{\"v\":1");
  if (layout.columns() != JournalTableLayout::standardColumns()) {
    QStringList keys;
    for (const JournalTableColumn c : layout.columns()) keys << quoted(storageKey(c));
    text += QStringLiteral(",\"columns\":[") + keys.join(u',') + u']';
  }
  if (!layout.widths().empty()) {
    QStringList members;
    for (const auto& [column, width] : layout.widths()) {  // a map: enum order
      members << quoted(storageKey(column)) + u':' +
                     QString::number(static_cast<qint64>(std::round(width)));
    }
    text += QStringLiteral(",\"widths\":{") + members.join(u',') + u'}';
  }
  return text + u'}';
}

JournalTableLayout decode(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return JournalTableLayout::standard();
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    return JournalTableLayout::standard();
  }
  const QJsonObject object = document.object();
  const QJsonValue version = object.value(kVersionKey);
  // The version has to be a JSON number, so "1" as text is refused while 1.0 passes.
  if (!version.isDouble() || version.toDouble() != 1) return JournalTableLayout::standard();

  // Stays unset when the member is missing or is no list; the constructor treats that like an
  // empty list.
  std::optional<JournalTableLayout::Columns> columns;
  if (const QJsonValue list = object.value(kColumnsKey); list.isArray()) {
    columns.emplace();
    for (const QJsonValue item : list.toArray()) {
      if (!item.isString()) continue;
      if (const auto column = columnForStorageKey(item.toString())) columns->push_back(*column);
    }
  }
  JournalTableLayout::Widths widths;
  if (const QJsonValue map = object.value(kWidthsKey); map.isObject()) {
    const QJsonObject members = map.toObject();
    for (auto it = members.begin(); it != members.end(); ++it) {
      const auto column = columnForStorageKey(it.key());
      // Widths go in as read; the constructor clamps and rounds them, so 30 comes out as 60.
      if (column && it.value().isDouble()) widths[*column] = it.value().toDouble();
    }
  }
  return JournalTableLayout(columns, widths);
}

}  // namespace journal_layout_codec

}  // namespace tavrel::client::procedure_log
