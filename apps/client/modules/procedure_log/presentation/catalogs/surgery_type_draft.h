#pragma once

#include <QtQml/qqmlregistration.h>

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

// The surgery-type dialog's content: the label and the linked act ids (an
// id twice at most), the acts the picker ranks first (the store's active
// acts, then those the core ranks for the type being edited), the rows of
// the linked acts as the store knows them, and the last error the picker
// reported. It saves nothing: the caller sends the result to the core.
//
// Thread rules: the application's thread only.
namespace tavrel::client::catalogs {

class CatalogStore;
class ActsPickerModel;

class SurgeryTypeDraft : public QObject {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(QStringList actIds READ actIds NOTIFY actsChanged FINAL)
  // Of linkedActRow (act_rows.h), one per linked id.
  Q_PROPERTY(QVariantList rows READ rows NOTIFY actsChanged FINAL)
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged FINAL)
  Q_PROPERTY(QDate openedOn READ openedOn CONSTANT FINAL)

 public:
  explicit SurgeryTypeDraft(QObject* parent = nullptr);

  const QStringList& actIds() const { return actIds_; }
  QVariantList rows() const;
  const QString& errorText() const { return error_; }
  QDate openedOn() const { return openedOn_; }

  // Starts from the act ids of the type being edited (none for a new
  // one), ranking the picker's acts for that type when there is one.
  Q_INVOKABLE void start(QObject* store, QObject* picker, const QString& itemId);
  // Appends `id` unless it is there twice already; clears the error.
  Q_INVOKABLE void addAct(const QString& id);
  Q_INVOKABLE void removeAt(int index);
  Q_INVOKABLE void removeLast();
  Q_INVOKABLE void setError(const QString& text);

 signals:
  // The ids and their rows, one list.
  void actsChanged();
  void errorTextChanged();

 private:
  QPointer<CatalogStore> store_;
  QStringList actIds_;
  QString error_;
  QDate openedOn_;
};

}  // namespace tavrel::client::catalogs
