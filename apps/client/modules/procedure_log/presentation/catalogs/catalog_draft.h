#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "client/foundation/bridge/client_records.h"

// What the catalog value dialog hands back: the trimmed label, the trimmed
// code only when the dialog showed a code field and the code is not blank,
// and the colour only when the dialog showed the colour picker. Nothing is
// checked here; the core refuses an empty label or a bad code when the
// caller saves.
//
// Thread rules: pure values; the QML singleton on the application's thread.
namespace tavrel::client::catalogs {

struct CatalogDraft {
  QString label;
  std::optional<QString> code;
  std::optional<bridge::TagColor> color;
  bool operator==(const CatalogDraft&) const = default;
};

CatalogDraft makeCatalogDraft(const QString& label, const QString& code, bool showedCode,
                              std::optional<bridge::TagColor> color);

// makeCatalogDraft for the dialog's QML: `color` is a colour's wire index,
// or -1 when no picker showed; the map has `label` and, when present,
// `code` and `color`.
class CatalogDrafts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE QVariantMap draft(const QString& label, const QString& code, bool showedCode,
                                int color) const;
};

}  // namespace tavrel::client::catalogs
