/*
 * Turns the explorer's list from one set of rows into the next while telling the view only what
 * moved, appeared, vanished or changed. Rows are matched by a text key built from their kind and
 * their code or chapter id; `apply` works down the positions, keeping the keys parallel to
 * `rows_`, and hands each matched or overwritten row to `update`, which signals the roles that
 * differ. Each structural change to `rows_` stands between its begin and end call, as
 * QAbstractItemModel requires. The two shape properties are derived from the rows and signalled at
 * most once, after the last change.
 */
#include "client/modules/procedure_log/presentation/ccam/explorer/ccam_list_rows.h"

#include <QSet>
#include <algorithm>

namespace tavrel::client::procedure_log::ccam {

namespace {

QString kindName(CcamListRows::Kind kind) {
  switch (kind) {
    case CcamListRows::Kind::favorite:
      return QStringLiteral("favorite");
    case CcamListRows::Kind::chapter:
      return QStringLiteral("chapter");
    case CcamListRows::Kind::act:
      break;
  }
  return QStringLiteral("act");
}

// The rows' keys, a repeated key made unique by its occurrence.
std::vector<QString> keysOf(const std::vector<CcamListRows::Row>& rows) {
  std::vector<QString> keys;
  keys.reserve(rows.size());
  QHash<QString, int> seen;
  for (const auto& row : rows) {
    QString key = row.key();
    // A code X listed three times gives a:X, a:X#1 and a:X#2. The count is taken on the plain key,
    // before the suffix, so the nth copy in the old rows meets the nth copy in the new ones.
    const int times = seen[key]++;
    if (times > 0) key += QLatin1Char('#') + QString::number(times);
    keys.push_back(std::move(key));
  }
  return keys;
}

}  // namespace

// The prefix keeps apart a chapter listed both as a favourite and among the chapters: with id 7 it
// gives f:7 and c:7.
QString CcamListRows::Row::key() const {
  if (kind == Kind::act) return QStringLiteral("a:") + code;
  return (kind == Kind::favorite ? QStringLiteral("f:") : QStringLiteral("c:")) +
         QString::number(chapterId);
}

CcamListRows::CcamListRows(QObject* parent) : QAbstractListModel(parent) {}

int CcamListRows::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant CcamListRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case KindRole:
      return kindName(row.kind);
    case ChapterIdRole:
      return row.chapterId;
    case CodeRole:
      return row.code;
    case Qt::DisplayRole:
    case LabelRole:
      return row.label;
    case OverlineRole:
      return row.overline;
    case ComplementaryRole:
      return row.complementary;
    case AmountRole:
      return row.amount;
    case SelectedRole:
      return row.selected;
    case FavoriteRole:
      return row.favorite;
    case InSimulationRole:
      return row.inSimulation;
    case SectionStartRole:
      return row.sectionStart;
    default:
      return {};
  }
}

QHash<int, QByteArray> CcamListRows::roleNames() const {
  return {{KindRole, "kind"},
          {ChapterIdRole, "chapterId"},
          {CodeRole, "code"},
          {LabelRole, "label"},
          {OverlineRole, "overline"},
          {ComplementaryRole, "complementary"},
          {AmountRole, "amount"},
          {SelectedRole, "selected"},
          {FavoriteRole, "favorite"},
          {InSimulationRole, "inSimulation"},
          {SectionStartRole, "sectionStart"}};
}

bool CcamListRows::hasFavorites() const {
  return !rows_.empty() && rows_.front().kind == Kind::favorite;
}

// Without an act this is the number of rows, so it also changes when only chapters come or go.
int CcamListRows::firstAct() const {
  const auto found = std::find_if(rows_.begin(), rows_.end(),
                                  [](const Row& row) { return row.kind == Kind::act; });
  return static_cast<int>(found - rows_.begin());
}

void CcamListRows::update(int at, Row next) {
  Row& row = rows_[static_cast<std::size_t>(at)];
  if (row == next) return;
  QList<int> roles;
  if (row.kind != next.kind) roles << KindRole;
  if (row.chapterId != next.chapterId) roles << ChapterIdRole;
  if (row.code != next.code) roles << CodeRole;
  if (row.overline != next.overline) roles << OverlineRole;
  if (row.label != next.label) roles << LabelRole << Qt::DisplayRole;
  if (row.complementary != next.complementary) roles << ComplementaryRole;
  if (row.amount != next.amount) roles << AmountRole;
  if (row.selected != next.selected) roles << SelectedRole;
  if (row.favorite != next.favorite) roles << FavoriteRole;
  if (row.inSimulation != next.inSimulation) roles << InSimulationRole;
  if (row.sectionStart != next.sectionStart) roles << SectionStartRole;
  // Replaced before the signal, since views read `data` again while handling it.
  row = std::move(next);
  const QModelIndex changed = index(at);
  emit dataChanged(changed, changed, roles);
}

void CcamListRows::apply(std::vector<Row> next) {
  const bool hadFavorites = hasFavorites();
  const int hadFirstAct = firstAct();
  // Taken before the loop moves rows out of `next`, whose moved-from codes could no longer give a
  // key.
  const std::vector<QString> nextKeys = keysOf(next);
  const QSet<QString> wanted(nextKeys.begin(), nextKeys.end());
  std::vector<QString> keys = keysOf(rows_);

  // Each position takes its row: the one already there, one moved up from
  // further down, or a new one written over a row no longer listed (its
  // delegate then shows the new row) or else inserted. The rows no longer
  // listed sink to the end, where those left over are removed.
  const int count = static_cast<int>(next.size());
  // Before each step the first `at` keys equal those of `next`. From A B to C B, A is not wanted
  // and is overwritten by C; from A B to C A B, A is still wanted, so C is inserted before it.
  for (int at = 0; at < count; ++at) {
    const auto u = static_cast<std::size_t>(at);
    if (u < keys.size() && keys[u] != nextKeys[u]) {
      const auto found = std::find(keys.begin() + at + 1, keys.end(), nextKeys[u]);
      if (found != keys.end()) {
        const int from = static_cast<int>(found - keys.begin());
        // The row comes from further down, so `at` is right both as Qt's destination before the
        // move and as the row's final position.
        beginMoveRows({}, from, from, {}, at);
        std::rotate(rows_.begin() + at, rows_.begin() + from, rows_.begin() + from + 1);
        std::rotate(keys.begin() + at, keys.begin() + from, keys.begin() + from + 1);
        endMoveRows();
      } else if (wanted.contains(keys[u])) {
        // Overwriting here would lose a row that is needed further down.
        beginInsertRows({}, at, at);
        rows_.insert(rows_.begin() + at, std::move(next[u]));
        keys.insert(keys.begin() + at, nextKeys[u]);
        endInsertRows();
        continue;
      }
    } else if (u >= keys.size()) {
      // The new rows at the end, at once.
      beginInsertRows({}, at, count - 1);
      rows_.insert(rows_.end(), std::make_move_iterator(next.begin() + at),
                   std::make_move_iterator(next.end()));
      keys.insert(keys.end(), nextKeys.begin() + at, nextKeys.end());
      endInsertRows();
      break;
    }
    keys[u] = nextKeys[u];
    update(at, std::move(next[u]));
  }
  // An empty `next` skips the loop and has all its old rows removed here.
  if (static_cast<int>(rows_.size()) > count) {
    beginRemoveRows({}, count, static_cast<int>(rows_.size()) - 1);
    rows_.erase(rows_.begin() + count, rows_.end());
    endRemoveRows();
  }

  if (hadFavorites != hasFavorites() || hadFirstAct != firstAct()) emit shapeChanged();
}

}  // namespace tavrel::client::procedure_log::ccam
