#pragma once

#include <QtQml/qqmlregistration.h>

#include <QFuture>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"
#include "client/foundation/controllers/controller_base.h"

namespace tavrel::client::repositories {
class CatalogRepository;
}
namespace tavrel::client::billing {
class BillingProfileStore;
}

// The catalogs page, one per visit: the values of the chosen kind from the
// shared catalog store (filtered, archived ones on demand), the reference
// nomenclature in use, and every change the page makes through the core.
// Each change ends with a refresh of the store, also when one of its
// calls failed (the core may have changed already), and only then fails
// with the core's error; the page shows it as a message.
//
// Thread rules: the application's thread only.
namespace tavrel::client::catalogs {

// The name the page finds its controller under.
inline constexpr auto kCatalogsObject = "catalogs";

class CatalogStore;
using bridge::CatalogItem;
using bridge::CatalogKind;
using bridge::Result;
using bridge::TagColor;

// What an edit changes: the label, and each field that is given (the code
// when `setsCode`, none meaning no code).
struct CatalogEdit {
  QString label;
  std::optional<std::vector<QString>> actIds = std::nullopt;
  bool setsCode = false;
  std::optional<QString> code = std::nullopt;
  std::optional<TagColor> color = std::nullopt;
};

class CatalogsController : public controllers::ControllerBase {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("One per visit of the catalogs page")

  Q_PROPERTY(int kind READ kindIndex NOTIFY kindChanged FINAL)
  Q_PROPERTY(QString kindLabel READ kindLabel NOTIFY kindChanged FINAL)
  Q_PROPERTY(QString filter READ filter NOTIFY filterChanged FINAL)
  Q_PROPERTY(bool showArchived READ showArchived NOTIFY showArchivedChanged FINAL)
  Q_PROPERTY(bool hasArchived READ hasArchived NOTIFY valuesChanged FINAL)
  // Of catalogKindChip and of catalogValueRow (catalog_rows.h).
  Q_PROPERTY(QVariantList chips READ chips NOTIFY valuesChanged FINAL)
  Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged FINAL)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY filterChanged FINAL)
  Q_PROPERTY(bool referenceLoaded READ referenceLoaded NOTIFY referenceChanged FINAL)
  Q_PROPERTY(QString referenceHeading READ referenceHeading NOTIFY referenceChanged FINAL)
  Q_PROPERTY(QString referenceCaption READ referenceCaption NOTIFY referenceChanged FINAL)
  Q_PROPERTY(bool referenceImported READ referenceImported NOTIFY referenceChanged FINAL)
  Q_PROPERTY(QObject* store READ storeObject CONSTANT FINAL)
  Q_PROPERTY(QObject* profiles READ profilesObject CONSTANT FINAL)

 public:
  CatalogsController(std::shared_ptr<repositories::CatalogRepository> repository,
                     std::shared_ptr<CatalogStore> store,
                     std::shared_ptr<billing::BillingProfileStore> profiles,
                     timing::Clock& clock = timing::systemClock(), QObject* parent = nullptr);
  ~CatalogsController() override;

  CatalogKind kind() const { return kind_; }
  const QString& filter() const { return filter_; }
  bool showArchived() const { return showArchived_; }
  const std::optional<bridge::ReferenceInfo>& reference() const { return reference_; }

  // The store's values of the kind, archived ones only with the switch,
  // those whose display text holds every term of the filter.
  std::vector<CatalogItem> items() const;
  bool hasArchived() const;
  // The codes of the item's linked acts that the store knows.
  QStringList linkedCodes(const CatalogItem& item) const;
  // The other values of the item's kind, archived ones included.
  std::vector<CatalogItem> mergeTargets(const CatalogItem& item) const;

  void selectKind(CatalogKind kind);
  Q_INVOKABLE void selectKindAt(int kind);
  Q_INVOKABLE void setFilter(const QString& text);
  Q_INVOKABLE void setShowArchived(bool show);

  QFuture<Result<CatalogItem>> add(const QString& label, const std::vector<QString>& actIds = {},
                                   const std::optional<QString>& code = std::nullopt,
                                   const std::optional<TagColor>& color = std::nullopt);
  QFuture<Result<void>> edit(const CatalogItem& item, const CatalogEdit& edit);
  QFuture<Result<void>> setArchived(const CatalogItem& item, bool archived);
  QFuture<Result<void>> remove(const CatalogItem& item);
  QFuture<Result<quint32>> merge(const CatalogItem& item, const CatalogItem& target);
  QFuture<Result<void>> resetReference();
  QFuture<Result<TagColor>> nextTagColor();

  // For the page: each runs the action and reports a failure through
  // `message`. Colours are wire indexes, -1 for none; ids name items.
  Q_INVOKABLE void addValue(const QString& label, const QStringList& actIds, const QString& code,
                            int color);
  Q_INVOKABLE void editValue(const QString& id, const QString& label, const QVariant& actIds,
                             const QString& code, int color);
  // "useOfficialLabel", "archive", "restore" or "delete".
  Q_INVOKABLE void runAction(const QString& id, const QString& action);
  Q_INVOKABLE void mergeInto(const QString& id, const QString& targetId);
  Q_INVOKABLE void reset();
  // Asks for what the new-value dialog starts from; answers through
  // `newValueRequested`.
  Q_INVOKABLE void requestNewValue();
  Q_INVOKABLE QVariantMap itemMap(const QString& id) const;
  // Of choiceOption: the targets' ids and display texts.
  Q_INVOKABLE QVariantList mergeOptions(const QString& id) const;

  int kindIndex() const { return static_cast<int>(kind_); }
  QString kindLabel() const;
  QVariantList chips() const;
  QVariantList rows() const;
  QString emptyText() const;
  bool referenceLoaded() const { return reference_.has_value(); }
  QString referenceHeading() const;
  QString referenceCaption() const;
  bool referenceImported() const { return reference_ && !reference_->builtIn(); }
  QObject* storeObject() const;
  QObject* profilesObject() const;

 signals:
  // Each with `changed`, for the properties it notifies. Shared: the kind
  // and its label (one kind); the filter and the empty list's text, which
  // follows it; the chips and whether the kind has archived values (the
  // store's values of the kinds, and the kind); the four texts of the
  // reference (one reference).
  void kindChanged();
  void filterChanged();
  void showArchivedChanged();
  void valuesChanged();
  void rowsChanged();
  void referenceChanged();
  // A transient message for the page.
  void message(const QString& text);
  // The new-value dialog: for surgery types (`surgeryType`), else the value
  // dialog with its title, the proposed label, the code field and colour.
  void newValueRequested(bool surgeryType, const QString& title, const QString& label,
                         bool showCode, int color);

 protected:
  void onDispose() override;

 private:
  std::optional<CatalogItem> cached(const QString& id) const;
  // The store's values changed: every kind's chips and rows.
  void onStoreChanged();
  void setReference(bridge::ReferenceInfo info);
  template <class T>
  QFuture<Result<T>> refreshed(Result<T> outcome);
  // Shows the failure of `outcome`, if any, as a message.
  template <class T>
  void report(QFuture<Result<T>> outcome);

  std::shared_ptr<repositories::CatalogRepository> repository_;
  std::shared_ptr<CatalogStore> store_;
  std::shared_ptr<billing::BillingProfileStore> profiles_;
  CatalogKind kind_ = CatalogKind::pathology;
  bool showArchived_ = false;
  QString filter_;
  std::optional<bridge::ReferenceInfo> reference_;
  QMetaObject::Connection storeConnection_;
};

}  // namespace tavrel::client::catalogs
