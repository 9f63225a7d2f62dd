#pragma once

#include <QColor>
#include <QString>

namespace tavrel::design_system {
class AppPalette;
}

// The colour of a role the dashboard's content names: a palette field
// ("primary", "borderStrong"), a chart-series colour by position modulo
// their number ("series:2"), or a satisfaction colour ("satisfaction:3").
//
// Thread rules: the application's thread (it reads the palette).
namespace tavrel::client::procedure_log::analytics {

// Transparent without a palette or for an unknown role.
QColor roleColor(const design_system::AppPalette* palette, const QString& role);
// The chart-series colour number `index` modulo their number.
QColor seriesColor(const design_system::AppPalette* palette, int index);

}  // namespace tavrel::client::procedure_log::analytics
