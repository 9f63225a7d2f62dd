// The compliance page offscreen over a controller on fake repositories:
// the engaged and observed states, a failed first load, and the two
// dialogs, as opened and with an error; frames are compared with
// tests/reference/.
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <QDate>
#include <QGuiApplication>
#include <QTest>

#include "client/modules/procedure_log/presentation/accounting/tests/held_calls.h"
#include "client/modules/procedure_log/presentation/accounting/tests/page_host.h"
#include "client/modules/procedure_log/presentation/compliance/compliance_controller.h"
#include "client/modules/procedure_log/presentation/compliance/engagement_editor.h"

// Static QML plugins have to be named in the executable, otherwise the linker may drop them and
// the page's imports fail at run time. The macro belongs outside the namespaces, as it declares
// symbols at global scope.
Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)
Q_IMPORT_QML_PLUGIN(OrvaneProcedureLogPlugin)

namespace tavrel::client::compliance {
namespace {

using namespace bridge;
using testing::T;

constexpr auto kPage = "presentation/compliance/CompliancePage.qml";

// Answers every call at once with what the test set.
class FixedCompliance : public repositories::ComplianceRepository {
 public:
  // While this is empty obligations() fails with locked, which is how a test gets a failed first
  // load. Set it before open(), since the controller starts loading in its constructor.
  std::optional<ObligationsState> obligationsState;
  // Read at each tracking() call, so a change shows only after the controller reloads.
  TrackingMode mode = TrackingMode::engaged;

  QFuture<Result<ObligationsState>> obligations() override {
    if (!obligationsState) {
      return QtFuture::makeReadyFuture(testing::failed<ObligationsState>(CoreErrorCode::locked));
    }
    return QtFuture::makeReadyFuture(Result<ObligationsState>(*obligationsState));
  }
  QFuture<Result<TrackingReport>> tracking() override {
    // The figures agree with each other: an over-fee rate of 5625, or 56,25 %, against a maximum
    // of 2500 gives the gap of 3125 in the position.
    const CalendarDate a(2024, 6, 16), b(2025, 6, 15);
    const TrackingPosition position(2500, 5000, 3125, -625, RespectLevel::termination, 0);
    // Only the engaged mode carries a position. In the observed mode the rates stay the same but
    // have no engagement to be measured against.
    return QtFuture::makeReadyFuture(Result<TrackingReport>(TrackingReport(
        15000, mode,
        makeList<TrackingWindow>({TrackingWindow(
            TrackingWindowKind::rolling12Months, a, b,
            TrackingIndicators(3, 2, 1, 1, 1, 0, 0, 0, 5625, 3125),
            mode == TrackingMode::engaged ? std::optional(position) : std::nullopt)}))));
  }
  QFuture<Result<EngagementState>> engagement() override {
    // One stored step, a maximum of 25 % and a minimum of 50 % from 01/01/2025, and room for 24
    // steps. The engagement dialog opens on this row.
    return QtFuture::makeReadyFuture(Result<EngagementState>(EngagementState(
        makeList<EngagementStep>({EngagementStep(CalendarDate(2025, 1, 1), 2500, 5000)}), 24)));
  }
  QFuture<Result<EngagementState>> updateEngagement(const List<EngagementStep>& steps) override {
    return QtFuture::makeReadyFuture(Result<EngagementState>(EngagementState(steps, 24)));
  }
};

// Only the payment delay gets a real answer, 30 days out of at most 365. The listing, the counts
// and the single row fail with invalidInput, as these tests do not set them up.
class FixedAttention : public repositories::AttentionRepository {
 public:
  QFuture<Result<AttentionListing>> list(AttentionFilter) override {
    return no<AttentionListing>();
  }
  QFuture<Result<AttentionCounts>> counts() override { return no<AttentionCounts>(); }
  QFuture<Result<std::optional<AttentionRow>>> forProcedure(const QString&) override {
    return no<std::optional<AttentionRow>>();
  }
  QFuture<Result<PaymentDelayState>> paymentDelay() override {
    return QtFuture::makeReadyFuture(Result<PaymentDelayState>(PaymentDelayState(30, 365)));
  }
  QFuture<Result<PaymentDelayState>> savePaymentDelay(quint16 days) override {
    return QtFuture::makeReadyFuture(Result<PaymentDelayState>(PaymentDelayState(days, 365)));
  }

 private:
  template <class T>
  static QFuture<Result<T>> no() {
    return QtFuture::makeReadyFuture(testing::failed<T>(CoreErrorCode::invalidInput));
  }
};

// One obligation for each way the page can group them: a rule in force, a rule with a date, which
// gives the "À venir" heading, and an allowed option.
ObligationsState obligations() {
  return ObligationsState(
      true,
      makeList<ComplianceObligation>(
          {ComplianceObligation(ComplianceObligationId::feeDisplay, ComplianceObligationKind::rule,
                                std::nullopt, std::nullopt),
           ComplianceObligation(ComplianceObligationId::writtenEstimate,
                                ComplianceObligationKind::rule, CalendarDate(2027, 1, 1), 7000),
           ComplianceObligation(ComplianceObligationId::optamAccess,
                                ComplianceObligationKind::allowed, std::nullopt, std::nullopt)}));
}

class CompliancePageTest : public ::testing::Test {
 protected:
  // Builds the controller on the two fakes and lets its first load finish, so that the page is
  // created on settled data. What the fakes should answer must be set before this call.
  std::unique_ptr<ComplianceController> open() {
    auto controller = std::make_unique<ComplianceController>(compliance_, attention_, nullptr);
    testing::settle();
    return controller;
  }
  // Shared with the controller, so a test can change the answers after the controller is built.
  std::shared_ptr<FixedCompliance> compliance_ = std::make_shared<FixedCompliance>();
  std::shared_ptr<FixedAttention> attention_ = std::make_shared<FixedAttention>();
};

TEST_F(CompliancePageTest, TrackingObligationsAndDelayFrames) {
  compliance_->obligationsState = obligations();
  auto controller = open();
  // Declared after the controller and so destroyed before it: the page does not outlive the object
  // it reads from.
  testing::PageHost host(kPage, controller.get());
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  host.keepBoth("compliance-engaged");
  EXPECT_TRUE(host.shows(T(u"Taux estimés")));
  // The first two indicators, 3 procedures of which 2 had an over-fee.
  EXPECT_TRUE(host.shows(T(u"2 sur 3 interventions avec un dépassement.")));
  EXPECT_TRUE(host.shows(T(u"Non comptées\u202F: 1 à compléter, 1 sans tarif connu.")));
  EXPECT_TRUE(host.shows(T(u"À venir")));
  EXPECT_TRUE(host.shows(T(u"30 jours après l\u2019intervention")));
  EXPECT_TRUE(host.warnings().isEmpty()) << host.warnings().join("\n").toStdString();

  // The same page is kept and only the data changes, so this also checks that the bindings follow
  // a reload.
  compliance_->mode = TrackingMode::observedOnly;
  controller->reload();
  testing::settle();
  host.keepBoth("compliance-observed");
  // The line would come from the stored maximum of 2500. Without a position in the report it must
  // be gone.
  EXPECT_FALSE(host.shows(T(u"Engagement\u202F: 25\u00A0% au plus")));
  EXPECT_TRUE(host.warnings().isEmpty()) << host.warnings().join("\n").toStdString();
}

// No obligationsState is set, so the first load fails with locked and there is nothing to show but
// the error.
TEST_F(CompliancePageTest, AFailedFirstLoadShowsOnlyItsTextFrames) {
  auto controller = open();
  testing::PageHost host(kPage, controller.get());
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  host.keepBoth("compliance-error");
  EXPECT_TRUE(host.shows(controller->errorText()));
  EXPECT_FALSE(host.shows(T(u"Taux estimés")));
}

TEST_F(CompliancePageTest, TheDialogsOpenOnTheStoredValuesFrames) {
  compliance_->obligationsState = obligations();
  auto controller = open();
  // The window is given a size of its own here, and both dialogs are captured in it.
  testing::PageHost host(kPage, controller.get(), {900, 900});
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  QObject* engagement = host.page()->findChild<QObject*>("engagementDialog");
  QObject* delay = host.page()->findChild<QObject*>("delayDialog");
  // findChild gives null when no object has that name. Stopping here keeps a renamed dialog from
  // turning into a crash further down.
  ASSERT_TRUE(engagement && delay);
  // A function written in QML takes its arguments as QVariant, and the controller has to be
  // wrapped as a plain QObject pointer to match.
  QMetaObject::invokeMethod(engagement, "openOn",
                            Q_ARG(QVariant, QVariant::fromValue<QObject*>(controller.get())));
  host.keepBoth("compliance-engagement-dialog");
  // An amendment on the contract's own date: the duplicate dates' error.
  auto* editor = qobject_cast<EngagementEditor*>(engagement->property("editor").value<QObject*>());
  ASSERT_NE(editor, nullptr);
  QMetaObject::invokeMethod(editor, "addRow");
  // The stored row and the new one. The new row is the last, which the next call relies on.
  ASSERT_EQ(editor->rows().size(), 2u);
  // Rows are addressed by identity and not by position.
  QMetaObject::invokeMethod(editor, "setStart", Q_ARG(int, editor->rows().back().identity),
                            Q_ARG(QDate, QDate(2025, 1, 1)));
  EXPECT_TRUE(editor->property("duplicateDates").toBool());
  host.keepBoth("compliance-engagement-dialog-error");
  // Closed first, so that the next frame shows the delay dialog without this one.
  QMetaObject::invokeMethod(engagement, "close");
  QMetaObject::invokeMethod(delay, "openOn",
                            Q_ARG(QVariant, QVariant::fromValue<QObject*>(controller.get())));
  host.keepBoth("compliance-delay-dialog");
  // "30" typed over with "366": beyond a year, the field's error.
  QTest::keyClick(&host.window(), Qt::Key_Backspace);
  // One Backspace per digit of "30". The keys go to the window, so the field must have taken the
  // focus when the dialog opened.
  QTest::keyClick(&host.window(), Qt::Key_Backspace);
  for (const char c : {'3', '6', '6'}) QTest::keyClick(&host.window(), c);
  // The entry keeps what was typed even though it is refused: 366 is one over the maximum of 365,
  // so only valid turns false and the user can still correct the text.
  EXPECT_EQ(delay->property("entry").toString(), QStringLiteral("366"));
  EXPECT_FALSE(delay->property("valid").toBool());
  host.keepBoth("compliance-delay-dialog-error");
  EXPECT_TRUE(host.warnings().isEmpty()) << host.warnings().join("\n").toStdString();
}

}  // namespace
}  // namespace tavrel::client::compliance

// InitGoogleTest goes first to take its own flags out of argv before Qt reads the rest. The
// application object must exist before a test creates a window.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
