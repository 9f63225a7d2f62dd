// The printed report's PDF: A4 sheets of whole points, the content inside
// the margins, only the bundled fonts, all embedded. The report's texts are
// checked on its model; here the document and the file.
#include "presentation/export/analytics_report_pdf.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

#include "report_fixtures.h"

namespace tavrel::client::data_page {
namespace {

using testing::makeReport;
using testing::ReportShape;

const QDateTime kGeneratedAt(QDate(2025, 4, 2), QTime(9, 5));

class ReportPdf : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "data_page_report_pdf_test";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) app_ = new QGuiApplication(argc, argv);
  }

  void SetUp() override {
    auto loaded = ReportFonts::load(QStringLiteral(TAVREL_REPORT_FONTS));
    ASSERT_TRUE(loaded) << loaded.error().toStdString();
    fonts_ = *loaded;
  }

  QByteArray pdf(const ReportShape& shape) {
    auto bytes = buildAnalyticsReport(fonts_, formats_, kGeneratedAt, makeReport(shape));
    EXPECT_TRUE(bytes) << (bytes ? std::string() : bytes.error().toStdString());
    const QByteArray out = bytes ? *bytes : QByteArray();
    keep(out, shape);
    return out;
  }

  // The file, for a person to look at, when the run keeps artefacts.
  static void keep(const QByteArray& bytes, const ReportShape& shape) {
    const QString folder = qEnvironmentVariable("TAVREL_TEST_ARTIFACTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QStringLiteral("report_%1_%2_%3.pdf")
                                         .arg(shape.comparison)
                                         .arg(shape.feesKnown)
                                         .arg(shape.seriesPoints)));
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  }

  static QStringList all(const QByteArray& pdf, const char* pattern) {
    QStringList found;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QString::fromLatin1(pattern)).globalMatch(QString::fromLatin1(pdf));
    while (it.hasNext()) found << it.next().captured(1);
    return found;
  }

  static inline QGuiApplication* app_ = nullptr;
  ReportFonts fonts_;
  tavrel::formatting::AppFormats formats_;
};

TEST_F(ReportPdf, ALongSeriesFlowsOntoMoreA4SheetsOfWholePoints) {
  ReportShape shape;
  shape.seriesPoints = 60;
  shape.granularity = bridge::Granularity::day;
  const QByteArray bytes = pdf(shape);
  ASSERT_TRUE(bytes.startsWith("%PDF-"));
  const QStringList boxes = all(bytes, R"(/MediaBox\s*\[([^\]]*)\])");
  const int pages = int(all(bytes, R"(/Type\s*/(Page)\b(?!s))").size());
  EXPECT_EQ(boxes.size(), pages);
  for (const QString& box : boxes) {
    const QStringList numbers = box.simplified().split(QLatin1Char(' '));
    ASSERT_EQ(numbers.size(), 4);
    EXPECT_EQ(numbers[2].toDouble(), 595.0) << "A4 in whole points";
    EXPECT_EQ(numbers[3].toDouble(), 842.0);
  }
  // The same report with 3 points: the 57 more rows of 22 points take
  // at least one more sheet.
  const int shorter = int(all(pdf(ReportShape{}), R"(/Type\s*/(Page)\b(?!s))").size());
  EXPECT_GT(pages, shorter);
}

TEST_F(ReportPdf, EmbedsTheBundledFontsAndNoOther) {
  // A negative change prints U+2212, which only the fallback font has.
  const QByteArray bytes = pdf({});
  QStringList fonts;
  for (const QString& name : all(bytes, R"(/BaseFont\s*/([A-Za-z0-9+\-]+))")) {
    const QString bare = name.section(QLatin1Char('+'), -1);  // drops a subset tag
    if (!fonts.contains(bare)) fonts << bare;
  }
  fonts.sort();
  EXPECT_EQ(fonts, (QStringList{QStringLiteral("NotoSans-Bold"), QStringLiteral("NotoSans-Regular"),
                                QStringLiteral("NotoSansMath-Regular")}));
  // Each font program is in the file.
  EXPECT_EQ(all(bytes, R"(/(FontFile2)\b)").size(), 3);
}

// Each page as the printer draws it (the document's own drawing, clipped to
// the page), scaled 2x: every dark pixel lies inside the 36-point margins.
TEST_F(ReportPdf, EveryMarkOfEveryPageStaysInsideTheMargins) {
  ReportShape shape;
  shape.seriesPoints = 60;
  shape.granularity = bridge::Granularity::day;
  QByteArray sink;
  QBuffer out(&sink);
  out.open(QIODevice::WriteOnly);
  QPdfWriter writer(&out);
  writer.setResolution(kReportDotsPerInch);
  const auto document = layOutReport(
      fonts_, analyticsReportModel(formats_, kGeneratedAt, makeReport(shape)), &writer);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->pageSize(), QSizeF(kReportPageWidth, kReportPageHeight));
  const int pages = document->pageCount();
  EXPECT_GE(pages, 2);
  constexpr int kScale = 2;
  const QString folder = qEnvironmentVariable("TAVREL_TEST_ARTIFACTS");
  for (int index = 0; index < pages; ++index) {
    SCOPED_TRACE("page " + std::to_string(index + 1));
    QImage page(kReportPageWidth * kScale, kReportPageHeight * kScale, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.scale(kScale, kScale);
    painter.translate(0, -index * kReportPageHeight);
    document->drawContents(
        &painter, QRectF(0, index * kReportPageHeight, kReportPageWidth, kReportPageHeight));
    painter.end();
    if (!folder.isEmpty())
      page.save(QDir(folder).filePath(QStringLiteral("report_page%1.png").arg(index + 1)));
    int left = page.width(), right = -1, top = page.height(), bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
      const QRgb* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
      for (int x = 0; x < page.width(); ++x) {
        if (qGray(line[x]) > 160) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    ASSERT_GE(right, 0) << "an empty page";
    const int margin = kReportMargin * kScale;
    EXPECT_GE(left, margin);
    EXPECT_LT(right, page.width() - margin);
    EXPECT_GE(top, margin);
    EXPECT_LT(bottom, page.height() - margin);
  }
}

TEST(ReportFontsLoad, NamesTheMissingFile) {
  QTemporaryDir empty;
  const auto fonts = ReportFonts::load(empty.path());
  ASSERT_FALSE(fonts);
  EXPECT_TRUE(fonts.error().contains(QLatin1String(kReportRegularFont)));
}

}  // namespace
}  // namespace tavrel::client::data_page
