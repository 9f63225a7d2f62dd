// The editor's screens as the test host draws them on a real core, each
// in a fresh data folder, compared with the kept reference frames: the
// fixture procedure's whole panel (a window as tall as its cards) in both
// themes and at 110 %, the billing
// profile card without and with a profile, and the redevance dialog with
// two changes on the same date.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <ostream>

#include "client/testing/screen_check/screen_check.h"

namespace {

struct Screen {
  const char* name;
  QStringList arguments;
};

// Names the case in the test's listing.
void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

class EditorScreens : public ::testing::TestWithParam<Screen> {};

TEST_P(EditorScreens, MatchesItsReferenceFrames) {
  const Screen& screen = GetParam();
  QTemporaryDir data;
  QTemporaryDir frames;
  ASSERT_TRUE(data.isValid() && frames.isValid());
  const QString file = frames.filePath(QStringLiteral("frame.png"));

  QProcess host;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("OV_DATA_DIR"), data.path());
  host.setProcessEnvironment(env);
  host.setProcessChannelMode(QProcess::ForwardedChannels);
  host.start(QStringLiteral(TAVREL_EDITOR_HOST), screen.arguments + QStringList{"--grab", file});
  ASSERT_TRUE(host.waitForFinished(120'000));
  ASSERT_EQ(host.exitStatus(), QProcess::NormalExit);
  ASSERT_EQ(host.exitCode(), 0);

  const QImage frame(file);
  ASSERT_FALSE(frame.isNull());
  EXPECT_TRUE(tavrel::screen_check::matchesReference(frame, QString::fromLatin1(screen.name)));
}

const Screen kScreens[] = {
    {"editor-panel-light-100",
     {"--view", "panel", "--theme", "light", "--zoom", "100", "--size", "540x4200"}},
    {"editor-panel-dark-100",
     {"--view", "panel", "--theme", "dark", "--zoom", "100", "--size", "540x4200"}},
    {"editor-panel-light-110",
     {"--view", "panel", "--theme", "light", "--zoom", "110", "--size", "540x4600"}},
    {"editor-profile-card-none", {"--view", "profile-card", "--no-profile", "--size", "540x360"}},
    {"editor-profile-card", {"--view", "profile-card", "--size", "540x360"}},
    {"editor-redevance-duplicate-dates", {"--view", "redevance", "--size", "640x760"}},
};

std::string nameOf(const ::testing::TestParamInfo<Screen>& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Host, EditorScreens, ::testing::ValuesIn(kScreens), nameOf);

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
