// The fixture and helpers that settings_page_test.cpp and
// settings_page_frames_test.cpp share: the settings page in the real
// interface on the real core and a real Secret Service.

#pragma once

#include <QClipboard>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <qrcodegen.hpp>

#include "bed_device.h"
#include "client/foundation/security/tests/vault_fixture.h"
#include "client/foundation/sync/sync_repository.h"
#include "client/l10n/app_localizations.h"
#include "client/modules/settings/settings_controller.h"
#include "client/modules/settings/settings_module.h"
#include "client/modules/settings/settings_page_state.h"
#include "client/modules/settings/settings_texts.h"
#include "client/testing/screen_check/screen_check.h"
#include "client/testing/shell/gate_fixture.h"

void qml_register_types_OrvaneApp();
Q_IMPORT_QML_PLUGIN(DesignSystemPlugin)

namespace tavrel::client::settings {
namespace {

using vault::testing::GateTest;

const QString kPin = QStringLiteral("123456");
const QString kWrongPin = QStringLiteral("000000");

inline bool secretServiceRunning() { return qEnvironmentVariable("TAVREL_SECRET_SERVICE") == "1"; }

// What a reader sees of a QR symbol in a frame: its side in modules and the
// two level bits of its format (1 L, 0 M, 3 Q, 2 H; -1 when unreadable).
struct SampledSymbol {
  int modules = 0;
  int level = -1;
};

// Samples the symbol inside `frame` (the QR item's rectangle with a little
// white around it): its dark bounds, its module size from the top-left
// finder pattern's seven modules, then the first copy of the fifteen format
// bits around that finder, unmasked and checked against their BCH code.
inline SampledSymbol sampleSymbol(const QImage& frame) {
  const QImage grey = frame.convertToFormat(QImage::Format_Grayscale8);
  auto dark = [&](int x, int y) { return qGray(grey.pixel(x, y)) < 128; };
  int left = grey.width(), top = grey.height(), right = -1, bottom = -1;
  for (int y = 0; y < grey.height(); ++y) {
    for (int x = 0; x < grey.width(); ++x) {
      if (!dark(x, y)) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  SampledSymbol out;
  if (right < 0) return out;
  int run = 0;
  const int row = top + 1;
  while (left + run <= right && dark(left + run, row)) ++run;
  const double side = right - left + 1;
  out.modules = static_cast<int>(std::lround(side / (run / 7.0)));
  const double module = side / out.modules;
  auto at = [&](int x, int y) {
    return dark(left + static_cast<int>((x + 0.5) * module),
                top + static_cast<int>((y + 0.5) * module));
  };
  int bits = 0;
  auto put = [&](int i, bool on) { bits |= (on ? 1 : 0) << i; };
  for (int i = 0; i <= 5; ++i) put(i, at(8, i));
  put(6, at(8, 7));
  put(7, at(8, 8));
  put(8, at(7, 8));
  for (int i = 9; i < 15; ++i) put(i, at(14 - i, 8));
  bits ^= 0x5412;
  const int data = bits >> 10;
  int rem = data;
  for (int i = 0; i < 10; ++i) rem = (rem << 1) ^ ((rem >> 9) * 0x537);
  if ((data << 10 | (rem & 0x3ff)) != bits) return out;
  out.level = data >> 3;
  return out;
}

// The text zbarimg reads in `image`, or the tool's complaint.
inline QString zbarRead(const QImage& image) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("code.png"));
  if (!image.save(path)) return QStringLiteral("<not saved>");
  QProcess tool;
  tool.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
  if (!tool.waitForFinished(30000)) return QStringLiteral("<zbarimg hung>");
  QString read = QString::fromUtf8(tool.readAllStandardOutput());
  if (read.endsWith(QLatin1Char('\n'))) read.chop(1);
  return read;
}

// Whether `text` fits a smaller version than `version` at level L.
inline bool fitsBelow(const QString& text, int version) {
  if (version <= 1) return false;
  try {
    const QByteArray bytes = text.toUtf8();
    (void)qrcodegen::QrCode::encodeSegments(qrcodegen::QrSegment::makeSegments(bytes.constData()),
                                            qrcodegen::QrCode::Ecc::LOW, 1, version - 1, -1, false);
    return true;
  } catch (const qrcodegen::data_too_long&) {
    return false;
  }
}

inline void keepArtefact(const QString& name, const QImage& image) {
  const QString folder = qEnvironmentVariable("TAVREL_TEST_ARTIFACTS");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  image.save(QDir(folder).filePath(name));
}

class SettingsPage : public GateTest {
 protected:
  // A vault made through the service, the settings shown.
  void openSettings() {
    start();
    auto created = security::testing::wait(vault()->create(kPin));
    ASSERT_TRUE(created && created->secretStored);
    ASSERT_TRUE(session()->refresh());
    // A fixed name instead of the host's, so that frames match anywhere.
    ASSERT_TRUE(security::testing::wait(
        navigator().container().get<sync::SyncRepository>()->renameCurrentDevice(
            QStringLiteral("Poste du bloc"))));
    ASSERT_TRUE(navigator().go(QStringLiteral("/settings")));
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return controller() && !controller()->loading(); }, 60000));
    settle(500);
  }
  SettingsController* controller() {
    return qobject_cast<SettingsController*>(
        navigator().outletObject(QString::fromLatin1(kSettingsController)));
  }
  // Scrolls the page so that `target` is in view.
  void reveal(QQuickItem* target) {
    QQuickItem* scroller = item("settingsScroller");
    ASSERT_NE(scroller, nullptr);
    ASSERT_NE(target, nullptr);
    const QPointF at =
        target->mapToItem(scroller->property("contentItem").value<QQuickItem*>(), QPointF(0, 0));
    const double most =
        std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height());
    scroller->setProperty("contentY", std::clamp(at.y() - 80, 0.0, most));
    settle();
  }
  // The frame's pixels under `target`, grown by `margin` on each side.
  QImage grabOf(QQuickItem* target, int margin = 0) {
    const QImage frame = view_.grabWindow();
    const QRect area = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()))
                           .toAlignedRect()
                           .adjusted(-margin, -margin, margin, margin);
    return frame.copy(area);
  }
  // The window against its reference, with the day's dates (device rows'
  // subtitles), the recovery codes and the QR code left out; transitions
  // (the theme's blend, a segment's highlight) end before it is grabbed.
  void check(const char* name) {
    EXPECT_TRUE(screen_check::windowMatchesReference(
        &view_, QString::fromLatin1(name),
        {QStringLiteral("rowSubtitle"), QStringLiteral("pairingCode"),
         QStringLiteral("renewedCode"), QStringLiteral("pairingQr")}));
  }
  void press(const char* name) {
    QQuickItem* target = item(name);
    ASSERT_NE(target, nullptr) << name;
    reveal(target);
    click(target);
  }
};

}  // namespace
}  // namespace tavrel::client::settings
