#pragma once

#include <QtQml/qqmlregistration.h>

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QStringList>
#include <memory>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/procedure_log/journal_table_layout.h"
#include "client/foundation/repositories/journal_layout_repository.h"
#include "client/foundation/routing/container.h"
#include "client/modules/procedure_log/presentation/journal/journal_column_view.h"

// The journal table's column layout for one visit of the journal: loaded
// once from the device's preference when the controller is made (a
// missing, damaged or unreadable preference gives the standard layout),
// changed at once on every request, and written back with at most one
// write in flight. Changes made while a write runs are carried by the
// next write of that same run, so a burst of changes costs two writes;
// when a write fails the layout returns to the last one stored, and every
// request that joined the run fails with that error.
//
// After `dispose` a running write still completes (and still updates the
// stored layout) but nobody is told of it.
//
// Thread rules: the application's thread only.
namespace tavrel::client::journal {

class JournalColumnsController : public QObject, public routing::Disposable {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the journal route")

  // Storage keys of the shown columns, in order, and of the hidden ones,
  // in their fixed order; a reorder changes the first alone.
  Q_PROPERTY(QStringList shownColumns READ shownColumns NOTIFY shownColumnsChanged FINAL)
  Q_PROPERTY(QStringList hiddenColumns READ hiddenColumns NOTIFY hiddenColumnsChanged FINAL)
  // The stored widths of the shown columns, in their order (-1 for an
  // automatic one): what a resize changes alone.
  Q_PROPERTY(QList<double> shownWidths READ shownWidths NOTIFY shownWidthsChanged FINAL)
  Q_PROPERTY(bool isStandard READ isStandard NOTIFY isStandardChanged FINAL)

 public:
  using Layout = procedure_log::JournalTableLayout;
  using Column = procedure_log::JournalTableColumn;
  using Completion = QFuture<bridge::Result<void>>;

  // `repository` is shared with the application.
  explicit JournalColumnsController(
      std::shared_ptr<repositories::JournalLayoutRepository> repository, QObject* parent = nullptr);
  ~JournalColumnsController() override;

  const Layout& layout() const { return current_; }

  // Each completes once the change is stored, or fails with the write's
  // error; a request that changes nothing completes at once.
  Completion toggle(Column column);
  Completion reorder(qsizetype from, qsizetype to);
  Completion resize(Column column, double width);
  Completion useAutoWidth(Column column);
  Completion reset();

  void dispose() override;

  QStringList shownColumns() const;
  QStringList hiddenColumns() const;
  QList<double> shownWidths() const;
  bool isStandard() const { return current_.isStandard(); }

  // For the views: the same requests by storage key (an unknown key does
  // nothing). A failure is reported by `changeFailed` with its French text.
  Q_INVOKABLE void toggleColumn(const QString& key);
  Q_INVOKABLE void reorderColumns(int from, int to);
  Q_INVOKABLE void resizeColumn(const QString& key, double width);
  Q_INVOKABLE void autoWidthColumn(const QString& key);
  Q_INVOKABLE void resetColumns();
  // The shown columns laid out in `available` pixels (infinite for an
  // unconstrained parent), with `previewKey`'s width previewed at
  // `previewWidth` (clamped and rounded as a stored one) when given.
  Q_INVOKABLE tavrel::client::journal::JournalColumnsLayout resolve(
      double available, const QString& previewKey = QString(), double previewWidth = -1) const;
  // The French title of a column ("Naissance"), or empty.
  Q_INVOKABLE QString titleOf(const QString& key) const;
  // The stored width of a column, or -1 when it has none.
  Q_INVOKABLE double storedWidth(const QString& key) const;

 signals:
  void shownColumnsChanged();
  void hiddenColumnsChanged();
  void shownWidthsChanged();
  void isStandardChanged();
  void changeFailed(const QString& message);

 private:
  Completion apply(const Layout& next);
  // Shows `next`, telling of each property it changes.
  void show(const Layout& next);
  void writeNext();
  void report(Completion completion);

  std::shared_ptr<repositories::JournalLayoutRepository> repository_;
  Layout current_;
  Layout persisted_;
  // The running write loop's completion, while one runs.
  std::shared_ptr<QPromise<bridge::Result<void>>> pending_;
  bool disposed_ = false;
};

}  // namespace tavrel::client::journal
