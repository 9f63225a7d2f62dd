// The URL opener on the offscreen platform, which has no desktop to hand an
// address to: every address is refused, and the desktop's opener (a
// recording stub first on PATH) is never started.
#include "runner/services/url_opener_service.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

namespace tavrel::runner::services {
namespace {

TEST(UrlOpenerOffscreen, RefusesEveryAddressAndStartsNoOpener) {
  QTemporaryDir stub;
  ASSERT_TRUE(stub.isValid());
  const QString record = stub.filePath(QStringLiteral("opened"));
  QFile opener(stub.filePath(QStringLiteral("xdg-open")));
  ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
  opener.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" >> '%1'\n").arg(record).toUtf8());
  opener.close();
  opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("PATH", stub.path().toUtf8() + ':' + qgetenv("PATH"));
  ASSERT_EQ(qgetenv("QT_QPA_PLATFORM"), "offscreen");

  int argc = 1;
  static char name[] = "url_opener_service_test";
  static char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);
  UrlOpenerService service(nullptr);
  const struct {
    const char* address;
  } cases[] = {
      {"https://tavrel.fr/cgu/"},                        // a well-formed address
      {"mailto:contact@tavrel.fr"}, {"tavrel.fr/cgu/"},  // no scheme
      {"https://exa mple.fr/"},     {""},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(service.openUrl(QString::fromUtf8(c.address))) << c.address;
  }
  // A started opener would have written its record by now.
  QTest::qWait(300);
  EXPECT_FALSE(QFile::exists(record));
}

}  // namespace
}  // namespace tavrel::runner::services
