#pragma once

#include <QColor>
#include <optional>

#include "client/design_system/app_palette.h"
#include "client/foundation/bridge/client_records.h"

// The colour a tag is drawn in: the palette's nine tag hues, taken in the
// order of the tag colours; a tag without a colour is drawn gray. Views
// use the TagColorPalette QML singleton, which reads the same hues.
//
// Thread rules: the palette's thread (the application's).
namespace tavrel::client::catalogs {

struct TagColorPalette {
  static QColor tagColor(const design_system::AppPalette& palette,
                         std::optional<bridge::TagColor> color);
};

}  // namespace tavrel::client::catalogs
