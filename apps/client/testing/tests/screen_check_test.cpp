// The reference check of grabbed frames: the tolerance, masks, a missing
// reference, and refreshing.
#include "client/testing/screen_check/screen_check.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "client/testing/screen_check/frame_compare.h"

namespace tavrel::screen_check {
namespace {

QImage flat(QColor colour) {
  QImage image(100, 100, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

// The environment variables are process-wide and no TearDown restores them, so SetUp sets all
// three again for each case, over fresh folders holding one white reference, page.png.
class FrameCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frames_.isValid() && references_.isValid());
    qputenv("TAVREL_SCREENSHOT_DIR", frames_.path().toUtf8());
    qputenv("TAVREL_REFERENCE_DIR", references_.path().toUtf8());
    // A refresh flag inherited from the shell would let the missing-reference case write its file
    // and pass.
    qunsetenv("TAVREL_REFRESH_REFERENCES");
    flat(Qt::white).save(references_.filePath("page.png"));
  }
  QTemporaryDir frames_;
  QTemporaryDir references_;
};

TEST_F(FrameCheckTest, ToleranceAndMasks) {
  // Each channel is 5 below the white reference's 255, on every pixel.
  QImage nearly = flat(QColor(250, 250, 250));  // within the channel tolerance
  EXPECT_TRUE(matchesReference(nearly, "page"));

  QImage changed = flat(Qt::white);
  // Twenty black pixels, x 10 to 29 on row 10, are only 0.2% of the frame, yet must fail it.
  for (int x = 10; x < 30; ++x) changed.setPixelColor(x, 10, Qt::black);
  EXPECT_FALSE(matchesReference(changed, "page"));
  EXPECT_TRUE(QFileInfo::exists(frames_.filePath("page-diff.png")));
  EXPECT_TRUE(QFileInfo::exists(frames_.filePath("page.png")));
  // The mask spans x 5 to 34 and y 5 to 14, so it covers the whole black line.
  EXPECT_TRUE(matchesReference(changed, "page", {QRect(5, 5, 30, 10)}));
  // A mask elsewhere hides nothing.
  EXPECT_FALSE(matchesReference(changed, "page", {QRect(50, 50, 30, 10)}));

  EXPECT_FALSE(matchesReference(QImage(100, 90, QImage::Format_ARGB32), "page"));
}

TEST_F(FrameCheckTest, AMissingReferenceFailsAndRefreshingWritesIt) {
  EXPECT_FALSE(matchesReference(flat(Qt::red), "new-page"));
  // Order matters: the red frame stored under this flag is what the last two checks compare
  // against.
  qputenv("TAVREL_REFRESH_REFERENCES", "1");
  EXPECT_TRUE(matchesReference(flat(Qt::red), "new-page"));
  qunsetenv("TAVREL_REFRESH_REFERENCES");
  EXPECT_TRUE(matchesReference(flat(Qt::red), "new-page"));
  EXPECT_FALSE(matchesReference(flat(Qt::blue), "new-page"));
}

TEST_F(FrameCheckTest, WithoutAReferenceFolderTheCheckFails) {
  // page.png is still on disk; only the variable naming its folder is gone.
  qunsetenv("TAVREL_REFERENCE_DIR");
  EXPECT_FALSE(matchesReference(flat(Qt::white), "page"));
}

}  // namespace
}  // namespace tavrel::screen_check
