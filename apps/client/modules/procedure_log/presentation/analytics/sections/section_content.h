#pragma once

#include <QVariantMap>

#include "client/foundation/bridge/client_records.h"

// The selected tab of the dashboard as ready-made cards for the view: an
// ordered list of blocks (a notice, a row of KPI cards, a chart card, a
// grid of chart cards), each with its texts, tones, colour roles, columns
// and chart data. The view lays the blocks out and draws the charts; every
// text and every decision (what is empty, what a click filters, which
// share is selected) is made here.
//
// Block maps: {type: "notice", text, action} · {type: "kpis", columns,
// cards: [{label, value, icon, trend, trendTone, detail, detailTone, link,
// actionLabel}]} · {type: "chart", card} · {type: "grid", columns, cards}.
// Chart cards: {title, subtitle, height, empty, emptyLabel, legend:
// [{color, label, line}], kind, …} with, by kind, the series ("volume",
// "overFee", "revenue": points, comparison, bottomLabels, bucketLabels) or
// the shares ("doughnut", "columns", "stacked", "bars": items of {label,
// count, selectable, selected, muted, description, filter, color}).
//
// Thread rules: the application's thread (it reads the controller).
namespace tavrel::client::procedure_log::analytics {

class AnalyticsController;

QVariantMap sectionContent(const AnalyticsController& controller,
                           const bridge::AnalyticsReport& report, double width);

}  // namespace tavrel::client::procedure_log::analytics
