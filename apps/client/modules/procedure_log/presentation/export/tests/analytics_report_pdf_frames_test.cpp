// The printed report's first page as poppler draws it, compared with its
// reference. Only the optimised build compares frames.

#include "analytics_report_pdf_fixture.h"

namespace tavrel::client::data_page {
namespace {

// Page 1 of the fixed report as poppler draws it at 72 dpi, one pixel a
// point, against its reference.
TEST_F(ReportPdf, TheFirstPageAsPopplerDrawsItMatchesItsReferenceFrames) {
  const QByteArray bytes = pdf({});
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("report.pdf")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
  file.close();
  QProcess run;
  run.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), file.fileName(), dir.filePath(QStringLiteral("page"))});
  ASSERT_TRUE(run.waitForFinished(60000));
  ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  const QImage page(dir.filePath(QStringLiteral("page.png")));
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(page.size(), QSize(kReportPageWidth, kReportPageHeight));
  EXPECT_TRUE(screen_check::matchesReference(page, QStringLiteral("report-page1")));
}

}  // namespace
}  // namespace tavrel::client::data_page
