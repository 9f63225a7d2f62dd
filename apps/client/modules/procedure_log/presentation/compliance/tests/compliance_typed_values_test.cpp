// The compliance page's numeric fields typed key by key, as a surgeon
// types them, on the real core over the tracking log on 2025-06-15: "35"
// in each rate of "Taux d’engagement" (a stored row and a new one), in the
// delay of "Délai d’encaissement", and in the base rate and a dated
// change's rate of the redevance stays "35" in its field, with the focus,
// and what is saved reaches the core as 35 % or 35 days. Each dialog's
// frame after typing is kept in test-artifacts/compliance_screens_seeded_page_test/.

#include <QDir>
#include <QPointer>

#include "client/foundation/formatting/app_formats.h"
#include "compliance_seeded_page_fixture.h"

namespace tavrel::client::compliance {
namespace {

// The first visible text field under `root` whose accessible name is
// `name` (a row's field comes before the next row's).
QQuickItem* fieldNamed(QQuickItem* root, const QString& name, int nth = 0) {
  QList<QQuickItem*> found;
  const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
    if (!item || !item->isVisible()) return;
    if (item->property("accessibleName").toString() == name && item->property("input").isValid())
      found << item;
    for (QQuickItem* child : item->childItems()) walk(child);
  };
  walk(root);
  return nth < found.size() ? found[nth] : nullptr;
}

QQuickItem* inputOf(QQuickItem* field) {
  return field ? field->property("input").value<QQuickItem*>() : nullptr;
}

QString textOf(QQuickItem* field) {
  QQuickItem* input = inputOf(field);
  return input ? input->property("text").toString() : QString();
}

// A click into the field, everything in it selected, then one key event
// per character. Fails when the field itself goes meanwhile (a view that
// makes its rows again on an edit): the keys after it reach no field.
void typeInto(QQuickWindow& window, QQuickItem* target, const char* keys) {
  ASSERT_NE(target, nullptr);
  const QPointer<QQuickItem> field(target);
  clickCentre(window, inputOf(field));
  ASSERT_TRUE(QTest::qWaitFor([&] { return inputOf(field)->hasActiveFocus(); }, 5000));
  QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
  for (const char* c = keys; *c; ++c) {
    ASSERT_FALSE(field.isNull()) << "the field was made again after a keystroke; '" << c
                                 << "' reached no field";
    QTest::keyClick(&window, *c);
    QCoreApplication::processEvents();
  }
  ASSERT_FALSE(field.isNull()) << "the field was made again after the last keystroke";
}

void keepFrame(QQuickWindow& window, const char* name) {
  const QString folder = qEnvironmentVariable("TAVREL_SCREENSHOT_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  window.grabWindow().save(QDir(folder).filePath(QString::fromLatin1(name)));
}

QQuickItem* waitForField(client::testing::PageHost& host, const QString& name, int nth = 0) {
  QQuickItem* field = nullptr;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return (field = fieldNamed(host.window().contentItem(), name, nth)) != nullptr; },
      5000))
      << name.toStdString();
  return field;
}

void clickEnabled(client::testing::PageHost& host, const QString& label) {
  QQuickItem* button = findItem(host.window().contentItem(), {}, label);
  ASSERT_NE(button, nullptr) << label.toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return button->property("interactive").toBool(); }, 5000))
      << label.toStdString() << " stays disabled";
  clickCentre(host.window(), button);
}

std::optional<EngagementState> storedEngagement(SeededCompliance& world) {
  const auto stored = world.compliance->engagement();
  EXPECT_TRUE(QTest::qWaitFor([&] { return stored.isFinished(); }, 30000));
  if (!stored.result()) return std::nullopt;
  return *stored.result();
}

// Both rates of the first stored row, then both rates of a new row dated
// 01/07/2025: each "35" stays whole, and the core keeps 3500 basis points
// (35 %) for all four, which the page's card then shows.
TEST_F(ComplianceSeededPageTest, TheEngagementRatesKeepEveryKeystroke) {
  SeededCompliance world;
  client::testing::PageHost host(kPage, world.controller.get(), {1300, 1600});
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window()));
  const auto before = storedEngagement(world);
  ASSERT_TRUE(before);
  ASSERT_EQ(before->steps()->size(), 2u);

  QQuickItem* edit = findItem(host.page(), {}, T(u"Modifier les taux"));
  ASSERT_NE(edit, nullptr);
  clickCentre(host.window(), edit);
  for (const char16_t* name : {u"Dépassement maximal", u"Tarif opposable minimal"}) {
    SCOPED_TRACE(QString::fromUtf16(name).toStdString());
    QQuickItem* field = waitForField(host, T(name));
    ASSERT_NO_FATAL_FAILURE(typeInto(host.window(), field, "35"));
    EXPECT_EQ(textOf(field), QStringLiteral("35")) << "a keystroke was lost";
    EXPECT_TRUE(inputOf(field)->hasActiveFocus()) << "the field lost the focus";
  }
  clickEnabled(host, T(u"Ajouter un avenant"));
  QQuickItem* date = waitForField(host, T(u"À partir du"), 2);
  ASSERT_NO_FATAL_FAILURE(typeInto(host.window(), date, "01/07/2025"));
  EXPECT_EQ(textOf(date), QStringLiteral("01/07/2025"));
  for (const char16_t* name : {u"Dépassement maximal", u"Tarif opposable minimal"}) {
    SCOPED_TRACE(QString::fromUtf16(name).toStdString());
    QQuickItem* field = waitForField(host, T(name), 2);
    ASSERT_NO_FATAL_FAILURE(typeInto(host.window(), field, "35"));
    EXPECT_EQ(textOf(field), QStringLiteral("35")) << "a keystroke was lost";
    EXPECT_TRUE(inputOf(field)->hasActiveFocus()) << "the field lost the focus";
  }
  // Left for the next field, each keeps the value it reported.
  for (int row : {0, 2}) {
    for (const char16_t* name : {u"Dépassement maximal", u"Tarif opposable minimal"}) {
      EXPECT_EQ(textOf(fieldNamed(host.window().contentItem(), T(name), row)), QStringLiteral("35"))
          << QString::fromUtf16(name).toStdString() << " of row " << row;
    }
  }
  keepFrame(host.window(), "engagement-typed-35.png");

  clickEnabled(host, T(u"Enregistrer"));
  std::optional<EngagementState> after;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        after = storedEngagement(world);
        return after && after->steps()->size() == 3u;
      },
      30000));
  const EngagementStep& first = (*after->steps())[0];
  const EngagementStep& added = (*after->steps())[2];
  EXPECT_EQ(first.from(), (*before->steps())[0].from());
  EXPECT_EQ(added.from(), CalendarDate(2025, 7, 1));
  for (const EngagementStep* step : {&first, &added}) {
    EXPECT_EQ(step->maxOverFeeRate(), 3500);
    EXPECT_EQ(step->minOpposableRate(), 3500);
  }
  const QString rate = formatting::AppFormats().basisPoints(3500);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return host.shows(T(u"Taux de dépassement\u202F: ") + rate + T(u" au plus")) &&
               host.shows(T(u"Activité à tarif opposable\u202F: ") + rate + T(u" au moins"));
      },
      30000))
      << host.texts().join(" | ").toStdString();
  keepFrame(host.window(), "engagement-saved-35.png");
  EXPECT_TRUE(host.warnings().isEmpty()) << host.warnings().join("\n").toStdString();
}

// "35" typed over the delay is 35 days, on the card and in the core.
TEST_F(ComplianceSeededPageTest, ThePaymentDelayKeepsEveryKeystroke) {
  SeededCompliance world;
  client::testing::PageHost host(kPage, world.controller.get(), {1300, 1600});
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window()));
  ASSERT_NE(world.controller->paymentDelayDays(), 35);

  QQuickItem* edit = findItem(host.page(), {}, T(u"Modifier le délai"));
  ASSERT_NE(edit, nullptr);
  clickCentre(host.window(), edit);
  QQuickItem* field = waitForField(host, T(u"Délai après l’intervention"));
  ASSERT_NO_FATAL_FAILURE(typeInto(host.window(), field, "35"));
  EXPECT_EQ(textOf(field), QStringLiteral("35"));
  keepFrame(host.window(), "payment-delay-typed-35.png");
  QTest::keyClick(&host.window(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.controller->paymentDelayDays() == 35; }, 30000));
  const auto stored = world.attention->paymentDelay();
  ASSERT_TRUE(QTest::qWaitFor([&] { return stored.isFinished(); }, 30000));
  ASSERT_TRUE(stored.result());
  EXPECT_EQ(stored.result()->days(), 35);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return host.shows(T(u"35 jours après l’intervention")); }, 5000));
  EXPECT_TRUE(host.warnings().isEmpty()) << host.warnings().join("\n").toStdString();
}

// The redevance's base rate and the rate of a dated change: "35" in each is
// 35 % in the schedule the core stores.
TEST_F(ComplianceSeededPageTest, TheRedevanceRatesKeepEveryKeystroke) {
  SeededCompliance world;
  client::testing::PageHost host(kPage, world.controller.get(), {1300, 1600});
  ASSERT_TRUE(host.page()) << host.errors().toStdString();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window()));
  ASSERT_TRUE(world.profiles->hasRedevance());

  QQuickItem* button = findItem(host.page(), QStringLiteral("redevanceButton"));
  ASSERT_NE(button, nullptr);
  clickCentre(host.window(), button);
  QQuickItem* base = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (base = findItem(host.window().contentItem(), QStringLiteral("baseRate"))); },
      5000));
  ASSERT_NO_FATAL_FAILURE(typeInto(host.window(), base, "35"));
  EXPECT_EQ(textOf(base), QStringLiteral("35"));
  clickEnabled(host, T(u"Ajouter un changement de taux"));
  QQuickItem* date = nullptr;
  QQuickItem* rate = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        date = findItem(host.window().contentItem(), QStringLiteral("changeDate"));
        rate = findItem(host.window().contentItem(), QStringLiteral("changeRate"));
        return date && rate;
      },
      5000));
  ASSERT_NO_FATAL_FAILURE(typeInto(host.window(), rate, "35"));
  EXPECT_EQ(textOf(rate), QStringLiteral("35")) << "a keystroke was lost";
  EXPECT_TRUE(inputOf(rate)->hasActiveFocus()) << "the field lost the focus";
  ASSERT_NO_FATAL_FAILURE(typeInto(host.window(), date, "01/07/2025"));
  EXPECT_EQ(textOf(date), QStringLiteral("01/07/2025"));
  EXPECT_EQ(textOf(rate), QStringLiteral("35")) << "left, the change's rate keeps its value";
  keepFrame(host.window(), "redevance-typed-35.png");

  clickEnabled(host, T(u"Enregistrer"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const auto& state = world.profiles->redevance();
        return state && state->schedule().baseRate() == 3500 &&
               state->schedule().changes()->size() == 1u;
      },
      30000))
      << world.profiles->redevanceLine().toStdString();
  const RedevanceChange& change = (*world.profiles->redevance()->schedule().changes())[0];
  EXPECT_EQ(change.date(), CalendarDate(2025, 7, 1));
  EXPECT_EQ(change.rate(), 3500);
  EXPECT_TRUE(host.warnings().isEmpty()) << host.warnings().join("\n").toStdString();
}

}  // namespace
}  // namespace tavrel::client::compliance

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
