#pragma once

#include <QString>

#include "client/foundation/bridge/client_records.h"

// The French titles and texts of the regulatory obligations the core lists
// for a billing profile, and the words of a tracking position: how far an
// engagement is missed ("1,5 point") and what that costs, by respect level
// and practice option. Values come from the core, in the unit of each
// obligation; a missing value reads as 0.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::compliance {

using bridge::ComplianceObligation;
using bridge::ComplianceObligationId;
using bridge::PracticeOption;
using bridge::TrackingPosition;

QString obligationTitle(ComplianceObligationId id);
QString obligationBody(const ComplianceObligation& obligation);

// A gap in basis points: "1 point", "1,5 point", "2,5 points".
QString complianceGap(qint64 basisPoints);
// The notice of a position: the larger gap, then what it means.
QString trackingRespect(const TrackingPosition& position, PracticeOption option);

}  // namespace tavrel::client::compliance
