#pragma once

#include <QtQml/qqmlregistration.h>

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tavrel::client::catalogs {
class CatalogStore;
}

// What a catalog-bound select shows, from the shared catalog store: the
// selected ids as options (labelled from the cache, empty when the store
// lacks an id), the kind's active values as options, the first five of
// them already in use as suggestions, and the creation of a typed value
// (`ensure`, through the store and the core). The selected ids are
// `catalogSelectOption` values; the options and suggestions, which the
// kit's search select matches, are maps of the same fields.
//
// Thread rules: the application's thread only; the store is borrowed and
// must outlive the model.
namespace tavrel::client::procedure_editor {

// The catalog kinds by their wire index, for the editor's QML.
// A gadget for the names of its values (QMetaEnum). QML reads the values
// from a singleton of the same name, since QML takes a lowercase name after
// a type for a property.
struct EditorCatalogKindValues {
  Q_GADGET

 public:
  enum Value : int { pathology, surgeryType, laboratory, codification, tag, adverseEventType };
  Q_ENUM(Value)
};

// One value as the select shows it: its id, its label (empty when the
// store lacks the id) and its tag colour's wire index, -1 for none or for
// other kinds.
struct CatalogSelectOption {
  Q_GADGET
  QML_VALUE_TYPE(catalogSelectOption)
  Q_PROPERTY(QString id MEMBER id FINAL)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(int colorIndex MEMBER colorIndex FINAL)

 public:
  QString id;
  QString label;
  int colorIndex = -1;

  friend bool operator==(const CatalogSelectOption&, const CatalogSelectOption&) = default;
};

class CatalogSelectModel : public QObject {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(QObject* store READ store WRITE setStore NOTIFY storeChanged FINAL)
  Q_PROPERTY(int kind READ kind WRITE setKind NOTIFY kindChanged FINAL)
  Q_PROPERTY(
      QStringList selectedIds READ selectedIds WRITE setSelectedIds NOTIFY selectedIdsChanged FINAL)
  // Of catalogSelectOption; the options and suggestions as maps
  // { id, label, colorIndex }.
  Q_PROPERTY(QVariantList selected READ selected NOTIFY selectedChanged FINAL)
  Q_PROPERTY(QVariantList options READ options NOTIFY optionsChanged FINAL)
  Q_PROPERTY(QVariantList suggestions READ suggestions NOTIFY optionsChanged FINAL)

 public:
  static constexpr int kSuggestions = 5;

  using QObject::QObject;

  QObject* store() const;
  void setStore(QObject* store);
  int kind() const { return kind_; }
  void setKind(int kind);
  const QStringList& selectedIds() const { return selectedIds_; }
  void setSelectedIds(const QStringList& ids);

  QVariantList selected() const;
  QVariantList options() const;
  QVariantList suggestions() const;

  // Finds or creates the value labelled `typed` (trimmed) of this kind,
  // then calls `resolve` with its id; on failure calls `reject` with the
  // French message and emits `failed` with it. `typed` empty rejects.
  Q_INVOKABLE void ensure(const QString& typed, const QJSValue& resolve, const QJSValue& reject);

 signals:
  void storeChanged();
  void kindChanged();
  void selectedIdsChanged();
  // The selected ids' options: with the ids, the store or its values.
  void selectedChanged();
  // The kind's options and suggestions, one list: with the kind, the
  // store or its values.
  void optionsChanged();
  void failed(const QString& message);

 private:
  QPointer<catalogs::CatalogStore> store_;
  QMetaObject::Connection storeConnection_;
  int kind_ = 0;
  QStringList selectedIds_;
};

}  // namespace tavrel::client::procedure_editor
