// The helpers that collection_page_test.cpp and
// collection_page_frames_test.cpp share: the page over a controller on fake
// repositories.

#pragma once

#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <functional>

#include "client/modules/procedure_log/presentation/accounting/tests/fake_procedure_log.h"
#include "client/modules/procedure_log/presentation/accounting/tests/held_calls.h"
#include "client/modules/procedure_log/presentation/accounting/tests/page_host.h"
#include "client/modules/procedure_log/presentation/collection/collection_controller.h"
#include "client/testing/screen_check/screen_check.h"

// A QML plugin linked statically must be referenced from the binary, or its types may not be
// registered when the page imports them.
Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneProcedureLogPlugin)

namespace tavrel::client::collection {
namespace {

using namespace bridge;
using testing::T;

constexpr auto kPage = "presentation/collection/CollectionPage.qml";

// Every row shares one partly paid summary: 50 € received of 120 €, so 70 € remain. The match and
// near arguments alone decide how the list groups and badges the row; the suggestion inside the
// summary plays no part in that.
inline CollectionRow row(const char* id, const char* last, std::optional<PaymentSuggestion> match,
                         std::optional<PaymentSuggestion> near = std::nullopt,
                         quint32 payments = 1) {
  const PaymentSummary summary(
      7000, 5000, 12000, 5000, 7000, 7000, false, PaymentStatus::partial,
      makeList<PaymentSuggestion>({PaymentSuggestion(PaymentKind::ccam, 7000)}));
  // The empty surgeries list makes the tile's subtitle end after "Ménisque".
  return CollectionRow(id, CalendarDate(2025, 3, 10), last, "Jean", makeList<QString>({"Ménisque"}),
                       makeList<SurgeryLabel>({}), payments, summary, match, near);
}

// Each answer is a future already finished when the call returns, so a test needs no core and no
// wait for one. The search text alone selects the listing: recording a payment does not change
// what list returns next.
class FixedCollection : public repositories::CollectionRepository {
 public:
  // "75": a near match; "999": nothing near; else an exact match of 70 €.
  QFuture<Result<CollectionListing>> list(const QString& search) override {
    // The items become a "close to" heading, Dupont with an "info" badge, the heading of the
    // others, then Martin.
    if (search == u"75")
      return QtFuture::makeReadyFuture(Result<CollectionListing>(CollectionListing(
          makeList<CollectionRow>(
              {row("a", "Dupont", std::nullopt, PaymentSuggestion(PaymentKind::ccam, 7000)),
               row("b", "Martin", std::nullopt)}),
          7500, 2, 14000, CalendarDate(2025, 4, 30))));
    // With an amount but no match, the items are the notice and three rows, without a second
    // heading. Bernard's 50 payments equal kMaxPayments.
    if (search == u"999")
      return QtFuture::makeReadyFuture(Result<CollectionListing>(CollectionListing(
          makeList<CollectionRow>({row("a", "Dupont", std::nullopt),
                                   row("b", "Martin", std::nullopt),
                                   row("c", "Bernard", std::nullopt, std::nullopt, 50)}),
          99900, 3, 21000, CalendarDate(2025, 4, 30))));
    // A name search carries no amount, so the row stands alone without a heading. The awaiting
    // count stays at 3 although one row is listed.
    if (search == u"Bernard")
      return QtFuture::makeReadyFuture(Result<CollectionListing>(CollectionListing(
          makeList<CollectionRow>({row("c", "Bernard", std::nullopt, std::nullopt, 50)}),
          std::nullopt, 3, 21000, CalendarDate(2025, 4, 30))));
    // Any other text lands here, the empty search included, so even the first load carries an
    // amount of 70 € and shows both headings.
    return QtFuture::makeReadyFuture(Result<CollectionListing>(CollectionListing(
        makeList<CollectionRow>({row("a", "Dupont", PaymentSuggestion(PaymentKind::ccam, 7000)),
                                 row("b", "Martin", std::nullopt)}),
        7000, 2, 14000, CalendarDate(2025, 4, 30))));
  }
  // Served for whichever procedure is opened; a test can replace the list before opening one.
  List<PricedAct> acts = makeList<PricedAct>({PricedAct(
      QString("NFFC004"), "Méniscectomie", LimbSide::left, makeList<AppliedModifier>({}), 7000)});
  QFuture<Result<List<PricedAct>>> pricedActs(const QString&) override {
    return QtFuture::makeReadyFuture(Result<List<PricedAct>>(acts));
  }
  // Off by default, so submitting meets a notFound failure until a test turns it on.
  bool recordable = false;
  QFuture<Result<PaymentSummary>> record(const QString&, const PaymentInput&) override {
    // The payment passed in is ignored: success always reports 120 € received of 120 €, whatever
    // amount was composed.
    if (recordable)
      return QtFuture::makeReadyFuture(Result<PaymentSummary>(
          PaymentSummary(0, 12000, 12000, 5000, 0, 0, true, PaymentStatus::paid,
                         makeList<PaymentSuggestion>({}))));
    return QtFuture::makeReadyFuture(testing::failed<PaymentSummary>(CoreErrorCode::notFound));
  }
  // Removal fails even after a successful record, so an undo on this fake always takes its failure
  // path.
  QFuture<Result<PaymentSummary>> remove(const QString&, const QString&) override {
    return QtFuture::makeReadyFuture(testing::failed<PaymentSummary>(CoreErrorCode::notFound));
  }
};

}  // namespace
}  // namespace tavrel::client::collection
