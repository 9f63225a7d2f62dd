#pragma once

#include <QVariantMap>
#include <optional>

#include "client/foundation/bridge/client_records.h"

// What the tracking card shows of one window: its period, the two rate
// gauges (rate text, bar fraction clamped to 0–1, engagement caption and
// tone), the frequency of over-fees, the position notice and the counts
// left out. Empty when there is nothing to show.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::compliance {

struct RateGauge {
  QString rateText;     // "—" without a rate
  double fraction = 0;  // the rate / 10000, within 0 and 1
  QString caption;      // the engagement, empty without a position
  QString tone;         // "primary", "warning" (exceeded) or "success"
};

RateGauge rateGauge(const std::optional<qint64>& rate, const QString& caption, bool hasPosition,
                    qint64 gap);

// {range, counted, overFee, opposable (gauges as maps), frequency,
// positionText, positionTone ("success", "warning", "danger"),
// aboveReference, excluded}; texts empty when absent.
QVariantMap trackingCardOf(const bridge::TrackingReport& report,
                           const bridge::TrackingWindow& window, bridge::PracticeOption option);

}  // namespace tavrel::client::compliance
