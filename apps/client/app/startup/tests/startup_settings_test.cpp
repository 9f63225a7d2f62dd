// What start-up reads before it calls the core: the settings from the
// environment, the platform's names, the licences (read only when asked)
// and the failure line.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "client/app/startup/bootstrap_config.h"
#include "client/app/startup/licence_registry.h"
#include "client/app/startup/startup_log.h"
#include "client/foundation/platform/platform_info.h"

namespace tavrel::client::startup {
namespace {

// One row of the environment table: a null input unsets the variable, while "" sets it to an empty
// value, two cases that have to give the same result.
struct Environment {
  const char* dataDir;  // null: unset
  const char* profile;
  const char* wantDataDir;  // null: the application data folder
  const char* wantProfile;
};

TEST(BootstrapConfigTest, ReadsTheEnvironmentWithEmptyValuesAsUnset) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  // Moves the per-user data folder into the temporary directory, so the fallback cases neither
  // depend on nor touch the real one.
  qputenv("XDG_DATA_HOME", home.path().toUtf8());
  int argc = 1;
  // QCoreApplication keeps references to `argc` and `argv`, so both have to outlive it.
  static char name[] = "client_startup_test";
  static char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  // The application name becomes the last part of the data folder, hence `appData` below.
  QCoreApplication::setApplicationName(QStringLiteral("Tavrel"));
  const QString appData = home.path() + QStringLiteral("/Tavrel");

  const Environment cases[] = {
      {nullptr, nullptr, nullptr, "default"},
      {"", "", nullptr, "default"},
      {"/srv/tavrel", "cabinet", "/srv/tavrel", "cabinet"},
      {" ", " ", " ", " "},  // not trimmed
  };
  // Each round sets or unsets both variables, so no value is left over from the round before.
  for (const Environment& c : cases) {
    if (c.dataDir)
      qputenv("OV_DATA_DIR", c.dataDir);
    else
      qunsetenv("OV_DATA_DIR");
    if (c.profile)
      qputenv("OV_PROFILE", c.profile);
    else
      qunsetenv("OV_PROFILE");
    const auto config = BootstrapConfig::load();
    ASSERT_TRUE(config) << config.error().toStdString();
    EXPECT_EQ(config->dataDirectory, c.wantDataDir ? QString::fromUtf8(c.wantDataDir) : appData)
        << (c.dataDir ? c.dataDir : "(unset)");
    EXPECT_EQ(config->profile, QString::fromUtf8(c.wantProfile));
  }
  qputenv("OV_DATA_DIR", "");
  EXPECT_FALSE(BootstrapConfig::setting("OV_DATA_DIR").has_value());
}

// Ids match by exact case: "windows" has a label, "Windows" falls back to "Autre". So does
// "linux", although platformName() returns it here.
TEST(PlatformInfoTest, NamesThePlatformsExactly) {
  const struct {
    const char* id;
    const char* label;
  } cases[] = {{"windows", "Windows"}, {"macos", "macOS"}, {"ios", "iOS"}, {"android", "Android"},
               {"Windows", "Autre"},   {"linux", "Autre"}, {"", "Autre"}};
  for (const auto& c : cases) {
    EXPECT_EQ(platformLabel(QString::fromUtf8(c.id)), QString::fromUtf8(c.label)) << c.id;
  }
  EXPECT_EQ(platformName(), QStringLiteral("linux"));
  EXPECT_FALSE(defaultDeviceName().isEmpty());
}

TEST(LicenceRegistryTest, ReadsTheFontLicenceOnlyWhenAsked) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  LicenceRegistry& registry = LicenceRegistry::instance();
  // The registry is shared by the whole process, so the count is compared with its earlier value
  // instead of zero.
  const int before = registry.sourceCount();
  registerBundledLicenses(data.path());
  EXPECT_EQ(registry.sourceCount(), before + 1);
  // Nothing was read at registration: the file appears only now.
  EXPECT_TRUE(registry.entries().isEmpty());
  // The licence's relative path has a subfolder, which opening a file for writing does not create.
  ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("fonts")));
  QFile licence(QDir(data.path()).filePath(QString::fromLatin1(kFontLicenceFile)));
  ASSERT_TRUE(licence.open(QIODevice::WriteOnly));
  licence.write("SIL OPEN FONT LICENSE Version 1.1");
  // Closing flushes the text, so the source's own QFile can read it.
  licence.close();
  // The source that gave nothing above now gives its entry, without being registered again.
  const QList<LicenceEntry> entries = registry.entries();
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0].text, QStringLiteral("SIL OPEN FONT LICENSE Version 1.1"));
  EXPECT_TRUE(entries[0].packages.contains(QStringLiteral("Noto Sans")));
}

TEST(StartupLogTest, WritesTheErrorThenALineFeedThenTheTrace) {
  const QString text = startupFailureText(QStringLiteral("CoreError(CoreErrorCode.storage)"));
  EXPECT_TRUE(text.startsWith(QStringLiteral("Startup failed: CoreError(CoreErrorCode.storage)\n")))
      << text.toStdString();
  // More than two lines means the failure line and at least two stack frames; the final line feed
  // adds no part, as empty ones are skipped.
  const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  EXPECT_GT(lines.size(), 2) << "no stack trace";
}

}  // namespace
}  // namespace tavrel::client::startup
