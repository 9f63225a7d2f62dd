/*
 * Lists the colour names by counting up from 0 until isTagColorIndex refuses, so a name's position
 * is its colour's index.
 */
#include "client/modules/procedure_log/presentation/catalogs/catalog_texts.h"

#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::catalogs {

QStringList CatalogTexts::tagColorNames() {
  QStringList names;
  for (qint32 i = 0; bridge::isTagColorIndex(i); ++i) {
    names.append(l10n::tagColor(static_cast<bridge::TagColor>(i)));
  }
  return names;
}

}  // namespace tavrel::client::catalogs
