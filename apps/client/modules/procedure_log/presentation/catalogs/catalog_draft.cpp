/*
 * Turns the raw fields of the value dialog into a CatalogDraft, and for QML into a map. draft()
 * only converts types and leaves the trimming and the code rule to makeCatalogDraft, so C++ and
 * QML callers get the same result.
 */
#include "client/modules/procedure_log/presentation/catalogs/catalog_draft.h"

namespace tavrel::client::catalogs {

CatalogDraft makeCatalogDraft(const QString& label, const QString& code, bool showedCode,
                              std::optional<bridge::TagColor> color) {
  CatalogDraft draft;
  draft.label = label.trimmed();
  const QString trimmedCode = code.trimmed();
  if (showedCode && !trimmedCode.isEmpty()) draft.code = trimmedCode;
  draft.color = color;
  return draft;
}

QVariantMap CatalogDrafts::draft(const QString& label, const QString& code, bool showedCode,
                                 int color) const {
  // An index that isTagColorIndex refuses becomes no colour, so the cast never sees it.
  const std::optional<bridge::TagColor> tag =
      bridge::isTagColorIndex(color) ? std::optional(static_cast<bridge::TagColor>(color))
                                     : std::nullopt;
  const CatalogDraft made = makeCatalogDraft(label, code, showedCode, tag);
  QVariantMap out{{QStringLiteral("label"), made.label}};
  // A missing value leaves its key out of the map.
  if (made.code.has_value()) out.insert(QStringLiteral("code"), *made.code);
  if (made.color.has_value()) out.insert(QStringLiteral("color"), static_cast<int>(*made.color));
  return out;
}

}  // namespace tavrel::client::catalogs
