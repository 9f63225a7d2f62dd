#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QString>
#include <vector>

// The rows of the explorer's list (favourite chapters, chapters, acts) as a
// list model that is updated in place: `apply` keeps every row whose key is
// still listed (moved where it now stands, its changed fields signalled by
// `dataChanged`), writes the new rows over those no longer listed, and
// inserts or removes only the difference in number, so the view keeps its
// delegates instead of making them all again on every answer.
//
// Thread rules: the application's thread only.
namespace tavrel::client::procedure_log::ccam {

class CcamListRows : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the CCAM page's model")

  Q_PROPERTY(bool hasFavorites READ hasFavorites NOTIFY shapeChanged FINAL)
  Q_PROPERTY(int firstAct READ firstAct NOTIFY shapeChanged FINAL)

 public:
  enum class Kind { favorite, chapter, act };

  struct Row {
    Kind kind = Kind::act;
    // The chapter's id; -1 for an act.
    int chapterId = -1;
    QString code;
    QString label;
    // "{code} · {n} actes" of a chapter.
    QString overline;
    bool complementary = false;
    // The act's formatted price, empty without one.
    QString amount;
    bool selected = false;
    bool favorite = false;
    bool inSimulation = false;
    // The first chapter under the favourites, which opens "Chapitres".
    bool sectionStart = false;

    // What identifies the row from one answer to the next.
    QString key() const;
    bool operator==(const Row&) const = default;
  };

  enum Role {
    KindRole = Qt::UserRole + 1,
    ChapterIdRole,
    CodeRole,
    LabelRole,
    OverlineRole,
    ComplementaryRole,
    AmountRole,
    SelectedRole,
    FavoriteRole,
    InSimulationRole,
    SectionStartRole,
  };

  explicit CcamListRows(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  const std::vector<Row>& rows() const { return rows_; }
  bool hasFavorites() const;
  // The position of the first act row (the number of chapter rows).
  int firstAct() const;

  // Makes the rows `next`, in place (see above).
  void apply(std::vector<Row> next);

 signals:
  void shapeChanged();

 private:
  void update(int at, Row next);

  std::vector<Row> rows_;
};

}  // namespace tavrel::client::procedure_log::ccam
