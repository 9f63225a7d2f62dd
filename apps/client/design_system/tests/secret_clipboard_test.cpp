/*
 * Exercises the copying of a secret to the real application clipboard and its timed removal. The
 * clipboard is shared by the whole process, so the tests empty it when they finish and must not
 * run side by side in one process. The removal runs from the event loop, which the helper has to
 * keep turning.
 */
#include "client/design_system/data/secret_clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <functional>

namespace tavrel::design_system {
namespace {

// Runs the event loop until `done` or `ms` have passed; says which.
bool runUntil(const std::function<bool()>& done, int ms) {
  // processEvents() does not wait for new events, so this polls. The condition is checked before
  // the clock, and once more at the end, so a result that arrives in the last round still counts.
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

QString clipboardText() { return QGuiApplication::clipboard()->text(); }

TEST(SecretClipboard, MarksTheCodeSecretAndKeepsItOutOfHistory) {
  SecretClipboard clipboard;
  clipboard.copy(QStringLiteral("ABCD-EFGH"));
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text(), QStringLiteral("ABCD-EFGH"));
  // This MIME type is the KDE convention by which clipboard managers recognise content to leave
  // out of their history.
  EXPECT_EQ(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArrayLiteral("secret"));
  QGuiApplication::clipboard()->clear();
}

TEST(SecretClipboard, ClearsTheCodeLaterOnlyWhenTheClipboardStillHoldsIt) {
  const struct {
    const char* name;
    const char* copiedMeanwhile;  // null: nothing else copied
    const char* left;
  } cases[] = {
      {"still held: cleared", nullptr, ""},
      {"something else copied: kept", "autre chose", "autre chose"},
  };
  for (const auto& c : cases) {
    SecretClipboard clipboard;
    clipboard.setClearAfterMs(60);
    bool cleared = false;
    // Connected before the copy that starts the delay, so the signal cannot be missed.
    QObject::connect(&clipboard, &SecretClipboard::cleared, &clipboard, [&] { cleared = true; });
    clipboard.copy(QStringLiteral("ABCD-EFGH"));
    EXPECT_EQ(clipboardText(), QStringLiteral("ABCD-EFGH")) << c.name;
    if (c.copiedMeanwhile != nullptr) {
      QGuiApplication::clipboard()->setText(QString::fromUtf8(c.copiedMeanwhile));
    }
    // 400 ms leaves ample margin over the 60 ms delay. When other text was copied, the full time
    // passes, which shows that no clearing took place.
    runUntil([&] { return cleared; }, 400);
    EXPECT_EQ(cleared, c.copiedMeanwhile == nullptr) << c.name;
    EXPECT_EQ(clipboardText(), QString::fromUtf8(c.left)) << c.name;
    QGuiApplication::clipboard()->clear();
  }
}

}  // namespace
}  // namespace tavrel::design_system
