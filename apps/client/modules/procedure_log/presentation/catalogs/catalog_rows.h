#pragma once

#include <QtQml/qqmlregistration.h>

#include <QString>

// What the catalogs page shows of each kind and each value, as the
// controller builds them from the shared store: a kind's chip, and a
// value's row with what its menu offers.
//
// Thread rules: plain values; any thread.
namespace tavrel::client::catalogs {

// A kind's chip above the values: its name, the active values' count and
// whether it is the kind shown.
struct CatalogKindChip {
  Q_GADGET
  QML_VALUE_TYPE(catalogKindChip)
  // The kind's wire index.
  Q_PROPERTY(int kind MEMBER kind FINAL)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(int count MEMBER count FINAL)
  Q_PROPERTY(bool selected MEMBER selected FINAL)

 public:
  int kind = 0;
  QString label;
  int count = 0;
  bool selected = false;

  // Equal rows keep their delegates when the list is read again.
  friend bool operator==(const CatalogKindChip&, const CatalogKindChip&) = default;
};

// A value's row: "—" as title without a label, the tag's colour (a wire
// index), the official label or the linked acts as subtitle, its usage,
// and which of the menu's actions apply.
struct CatalogValueRow {
  Q_GADGET
  QML_VALUE_TYPE(catalogValueRow)
  Q_PROPERTY(QString id MEMBER id FINAL)
  Q_PROPERTY(QString title MEMBER title FINAL)
  Q_PROPERTY(QString code MEMBER code FINAL)
  Q_PROPERTY(bool isTag MEMBER isTag FINAL)
  Q_PROPERTY(int color MEMBER color FINAL)
  Q_PROPERTY(QString subtitle MEMBER subtitle FINAL)
  Q_PROPERTY(QString usage MEMBER usage FINAL)
  Q_PROPERTY(bool archived MEMBER archived FINAL)
  Q_PROPERTY(bool notInReference MEMBER notInReference FINAL)
  Q_PROPERTY(bool hasOfficialLabel MEMBER hasOfficialLabel FINAL)
  Q_PROPERTY(bool deletable MEMBER deletable FINAL)

 public:
  QString id;
  QString title;
  QString code;
  bool isTag = false;
  int color = 0;
  QString subtitle;
  QString usage;
  bool archived = false;
  bool notInReference = false;
  bool hasOfficialLabel = false;
  bool deletable = false;

  // Equal rows keep their delegates when the list is read again.
  friend bool operator==(const CatalogValueRow&, const CatalogValueRow&) = default;
};

}  // namespace tavrel::client::catalogs
