// The explorer's rows updated in place: whatever the old and new lists, the
// rows end as asked, the model's signals stay consistent, a row still
// listed keeps its place in the model (it is moved, never removed and made
// again), and new rows take the places of rows no longer listed.
#include "client/modules/procedure_log/presentation/ccam/explorer/ccam_list_rows.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

namespace tavrel::client::procedure_log::ccam {
namespace {

using Row = CcamListRows::Row;
using Kind = CcamListRows::Kind;

// "A1" is the act A1; "c3" the chapter 3 and "f3" the favourite chapter 3;
// a label after "=" ("A1=other") changes the row's text but not its key.
std::vector<Row> rows(const std::vector<const char*>& names) {
  std::vector<Row> out;
  for (const char* name : names) {
    const QStringList parts = QString::fromLatin1(name).split(QLatin1Char('='));
    const QString key = parts[0];
    Row row;
    if (key[0] == QLatin1Char('c') || key[0] == QLatin1Char('f')) {
      row.kind = key[0] == QLatin1Char('c') ? Kind::chapter : Kind::favorite;
      row.chapterId = key.mid(1).toInt();
      row.code = key.mid(1);
    } else {
      row.code = key;
    }
    row.label = parts.size() > 1 ? parts[1] : QStringLiteral("label of ") + key;
    out.push_back(row);
  }
  return out;
}

QStringList keys(const CcamListRows& model) {
  QStringList out;
  for (int i = 0; i < model.rowCount(); ++i)
    out << model.data(model.index(i), CcamListRows::KindRole).toString() + QLatin1Char(':') +
               model.data(model.index(i), CcamListRows::CodeRole).toString() + QLatin1Char('=') +
               model.data(model.index(i), CcamListRows::LabelRole).toString();
  return out;
}

struct Change {
  std::vector<const char*> from;
  std::vector<const char*> to;
  // Rows made or removed at most (the rest are kept or written over).
  int insertedAtMost;
  int removedAtMost;
};

TEST(CcamListRowsTest, EveryChangeEndsAsAskedAndKeepsTheRowsStillListed) {
  const std::vector<Change> changes = {
      {{}, {"A1", "A2", "A3"}, 3, 0},
      {{"A1", "A2", "A3"}, {}, 0, 3},
      {{"A1", "A2", "A3"}, {"A1", "A2", "A3"}, 0, 0},
      {{"A1", "A2", "A3"}, {"A1=new text", "A2", "A3"}, 0, 0},
      // Another answer of the same length: every row written over.
      {{"A1", "A2", "A3"}, {"B1", "B2", "B3"}, 0, 0},
      {{"A1", "A2", "A3"}, {"A3", "A1", "A2"}, 0, 0},
      {{"A1", "A2", "A3"}, {"A3", "A2", "A1"}, 0, 0},
      {{"A1", "A2", "A3", "A4"}, {"A2", "A4"}, 0, 2},
      {{"A2", "A4"}, {"A1", "A2", "A3", "A4", "A5"}, 3, 0},
      {{"A1", "A2", "A3", "A4"}, {"B1", "A3", "B2", "A1", "B3", "B4"}, 2, 0},
      {{"A1", "A2", "A3", "A4", "A5"}, {"A5", "B1"}, 0, 3},
      // The root with favourites, then a search, then a chapter's acts.
      {{"f2", "f4", "c1", "c2", "c3", "c4"}, {"A1", "A2", "A3", "A4", "A5", "A6", "A7"}, 1, 0},
      {{"f2", "c1", "c2"}, {"f2", "f4", "c1", "c2"}, 1, 0},
      {{"f2", "f4", "c1", "c2"}, {"f4", "c1", "c2"}, 0, 1},
      {{"c1", "c2", "A1", "A2"}, {"c2", "A2", "A9"}, 0, 1},
  };
  for (const auto& change : changes) {
    CcamListRows model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.apply(rows(change.from));
    std::vector<std::pair<QString, QPersistentModelIndex>> kept;
    const auto next = rows(change.to);
    for (int i = 0; i < model.rowCount(); ++i) {
      const QString key = model.rows()[static_cast<std::size_t>(i)].key();
      for (const auto& row : next)
        if (row.key() == key) kept.emplace_back(key, QPersistentModelIndex(model.index(i)));
    }
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    int insertedRows = 0;
    int removedRows = 0;
    QObject::connect(
        &model, &QAbstractItemModel::rowsInserted,
        [&](const QModelIndex&, int first, int last) { insertedRows += last - first + 1; });
    QObject::connect(
        &model, &QAbstractItemModel::rowsRemoved,
        [&](const QModelIndex&, int first, int last) { removedRows += last - first + 1; });

    model.apply(next);

    CcamListRows expected;
    expected.apply(next);
    const std::string name = QStringList(keys(expected)).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(keys(model), keys(expected)) << name;
    EXPECT_EQ(reset.count(), 0) << name;
    EXPECT_LE(insertedRows, change.insertedAtMost) << name;
    EXPECT_LE(removedRows, change.removedAtMost) << name;
    for (const auto& [key, index] : kept) {
      ASSERT_TRUE(index.isValid()) << name << ": " << key.toStdString() << " was removed";
      EXPECT_EQ(model.rows()[static_cast<std::size_t>(index.row())].key(), key) << name;
    }
  }
}

TEST(CcamListRowsTest, OnlyTheFieldsThatDifferAreSignalledAndTheShapeFollows) {
  CcamListRows model;
  QSignalSpy shape(&model, &CcamListRows::shapeChanged);
  auto before = rows({"f2", "c1", "c2", "A1"});
  before[1].sectionStart = true;
  model.apply(before);
  EXPECT_TRUE(model.hasFavorites());
  EXPECT_EQ(model.firstAct(), 3);
  EXPECT_EQ(shape.count(), 1);

  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  auto after = before;
  after[3].inSimulation = true;
  after[3].selected = true;
  model.apply(after);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex().row(), 3);
  const auto roles = changed[0][2].value<QList<int>>();
  EXPECT_EQ(roles, (QList<int>{CcamListRows::SelectedRole, CcamListRows::InSimulationRole}));
  EXPECT_EQ(shape.count(), 1);
  EXPECT_TRUE(model.data(model.index(3), CcamListRows::InSimulationRole).toBool());

  model.apply(rows({"A1", "A2"}));
  EXPECT_FALSE(model.hasFavorites());
  EXPECT_EQ(model.firstAct(), 0);
  EXPECT_EQ(shape.count(), 2);
  EXPECT_EQ(model.data(model.index(0), CcamListRows::KindRole).toString(), QStringLiteral("act"));
}

}  // namespace
}  // namespace tavrel::client::procedure_log::ccam
