// The printed report's PDF: A4 sheets of whole points, the content inside
// the margins, only the bundled fonts, all embedded, and the texts of the
// model in the file, read back by poppler's tools (pdfinfo, pdffonts,
// pdftotext). The report's texts are checked cell by cell on its model;
// here the document and the file.
//
// Its frame comparisons are in analytics_report_pdf_frames_test.cpp.

#include "analytics_report_pdf_fixture.h"

namespace tavrel::client::data_page {
namespace {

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

// A 60-day series: A4 sheets, its detail flowing over page breaks (its
// rows are read in layout order, one row a line); the fonts are the bundled ones only, all
// embedded.
TEST_F(ReportPdf, PopplerReadsA4SheetsAndOnlyTheBundledFontsEmbedded) {
  ReportShape shape;
  shape.seriesPoints = 60;
  shape.granularity = bridge::Granularity::day;
  const QByteArray bytes = pdf(shape);
  const QString info = poppler("pdfinfo", {}, bytes);
  EXPECT_TRUE(
      info.contains(QRegularExpression(QStringLiteral(R"(Page size:\s+595 x 842 pts \(A4\))"))))
      << info.toStdString();
  const auto counted = QRegularExpression(QStringLiteral(R"(\nPages:\s+(\d+)\n)")).match(info);
  ASSERT_TRUE(counted.hasMatch()) << info.toStdString();
  const int pages = counted.captured(1).toInt();
  const ReportModel model = analyticsReportModel(formats_, kGeneratedAt, makeReport(shape));
  const ReportTable& detail = model.sections.back().table;
  ASSERT_EQ(detail.rows.size(), 60);
  auto pageOf = [&](const QStringList& row) {
    for (int page = 1; page <= pages; ++page) {
      const QString text = poppler("pdftotext",
                                   {QStringLiteral("-f"), QString::number(page),
                                    QStringLiteral("-l"), QString::number(page)},
                                   bytes);
      if (flat(text).contains(flat(row.join(QString())))) return page;
    }
    return 0;
  };
  const int first = pageOf(detail.rows.first());
  const int last = pageOf(detail.rows.last());
  EXPECT_GT(first, 0);
  EXPECT_GT(last, first) << "the series goes on over a page break";

  // name  type  encoding  emb sub uni  object ID, after two header lines.
  const QString fonts = poppler("pdffonts", {}, bytes);
  QStringList lines = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_GT(lines.size(), 2) << fonts.toStdString();
  lines = lines.mid(2);
  QStringList names;
  for (const QString& line : lines) {
    const QStringList columns = line.simplified().split(QLatin1Char(' '));
    ASSERT_GE(columns.size(), 7) << line.toStdString();
    names << columns[0].section(QLatin1Char('+'), -1);
    // The columns from the end: object id (two), uni, sub, emb.
    EXPECT_EQ(columns[columns.size() - 5], QStringLiteral("yes"))
        << "embedded: " << line.toStdString();
  }
  names.removeDuplicates();
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("NotoSans-Bold"), QStringLiteral("NotoSans-Regular"),
                                QStringLiteral("NotoSansMath-Regular")}));
}

// For each combination of a comparison and known fees: the title lines,
// the sections in the model's order, each table's header and every row as
// the model has them, and the minus sign of a negative change.
TEST_F(ReportPdf, PdftotextFindsTheModelsSectionsRowsAndColumnsInOrder) {
  for (const bool comparison : {true, false}) {
    for (const bool feesKnown : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "comparison " << comparison << ", fees " << feesKnown);
      ReportShape shape;
      shape.comparison = comparison;
      shape.feesKnown = feesKnown;
      const ReportModel model = analyticsReportModel(formats_, kGeneratedAt, makeReport(shape));
      const QString text = flat(poppler("pdftotext", {QStringLiteral("-layout")}, pdf(shape)));
      qsizetype at = 0;
      auto next = [&](const QString& wanted) {
        const qsizetype found = text.indexOf(flat(wanted), at);
        EXPECT_GE(found, 0) << "after " << at << ": " << flat(wanted).toStdString();
        if (found >= 0) at = found + flat(wanted).size();
      };
      next(model.title);
      next(model.period);
      if (comparison) next(model.comparedWith);
      for (const ReportSection& section : model.sections) {
        next(section.title);
        // A header cell may wrap inside its column, its lines then mixed
        // with its neighbours': each of its words follows the title.
        for (const QString& cell : section.table.header) {
          for (const QString& part : cell.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_GE(text.indexOf(flat(part), at), 0) << flat(part).toStdString();
        }
        for (const QStringList& row : section.table.rows)
          for (const QString& cell : row) next(cell);
      }
      EXPECT_EQ(text.contains(QChar(0x2212)), comparison) << "a negative change";
      EXPECT_EQ(text.contains(flat(report_texts::comparisonPeriod())), comparison);
      EXPECT_EQ(text.contains(flat(report_texts::ccamTariff())), feesKnown);
    }
  }
}

// Every word poppler finds, page numbers included if there were any, lies
// inside the 36-point margins.
TEST_F(ReportPdf, EveryWordPopplerFindsIsInsideTheMargins) {
  ReportShape shape;
  shape.seriesPoints = 60;
  shape.granularity = bridge::Granularity::day;
  const QString boxes = poppler("pdftotext", {QStringLiteral("-bbox")}, pdf(shape));
  const QRegularExpression word(QStringLiteral(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
  int words = 0;
  for (auto it = word.globalMatch(boxes); it.hasNext();) {
    const auto m = it.next();
    ++words;
    const QRectF box(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                     QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    // pdftotext rounds to thousandths of a point.
    const QRectF inside = QRectF(kReportMargin, kReportMargin, kReportPageWidth - 2 * kReportMargin,
                                 kReportPageHeight - 2 * kReportMargin)
                              .adjusted(-0.01, -0.01, 0.01, 0.01);
    EXPECT_TRUE(inside.contains(box)) << m.captured(5).toStdString() << " at " << box.left() << ","
                                      << box.top() << " " << box.right() << "," << box.bottom();
  }
  EXPECT_GT(words, 500);
}

// Reports whose tables go on over several sheets, at list lengths that
// put the sheets' ends at different places, read back page by page by
// pdftotext -layout: a sheet that goes on with a table's rows starts with
// that table's header row, and no sheet ends with a section's title or a
// table's header row, which go to the next sheet with the first rows.
TEST_F(ReportPdf, ASheetGoesOnWithItsTablesHeaderAndNoTitleEndsASheet) {
  int continued = 0;
  for (const int rows : {14, 19, 23, 28, 33, 37, 42, 47}) {
    SCOPED_TRACE(::testing::Message() << rows << " rows a list");
    ReportShape shape;
    shape.comparison = false;
    shape.listRows = rows;
    shape.seriesPoints = rows;
    shape.granularity = bridge::Granularity::day;
    const ReportModel model = analyticsReportModel(formats_, kGeneratedAt, makeReport(shape));
    QStringList titles, headers;
    for (const ReportSection& section : model.sections) {
      titles << flat(section.title);
      headers << flat(section.table.header.join(QString()));
    }
    const QStringList sheets = poppler("pdftotext", {QStringLiteral("-layout")}, pdf(shape))
                                   .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GT(sheets.size(), 1);
    qsizetype section = -1;  // the section whose table the text is in
    for (qsizetype sheet = 0; sheet < sheets.size(); ++sheet) {
      QStringList lines;
      for (const QString& line : sheets[sheet].split(QLatin1Char('\n')))
        if (!flat(line).isEmpty()) lines << flat(line);
      if (lines.isEmpty()) continue;
      if (sheet > 0 && !titles.contains(lines.first())) {
        ASSERT_GE(section, 0);
        EXPECT_EQ(lines.first().toStdString(), headers[section].toStdString())
            << "sheet " << sheet + 1 << " goes on with \"" << titles[section].toStdString()
            << "\" without its header row";
        ++continued;
      }
      for (const QString& line : lines)
        if (const qsizetype at = titles.indexOf(line); at > section) section = at;
      EXPECT_FALSE(titles.contains(lines.last()))
          << "sheet " << sheet + 1 << " ends with the title " << lines.last().toStdString();
      EXPECT_FALSE(headers.contains(lines.last()))
          << "sheet " << sheet + 1 << " ends with the header row " << lines.last().toStdString();
    }
  }
  EXPECT_GT(continued, 4) << "tables go on over sheets";
}

TEST(ReportFontsLoad, NamesTheMissingFile) {
  QTemporaryDir empty;
  const auto fonts = ReportFonts::load(empty.path());
  ASSERT_FALSE(fonts);
  EXPECT_TRUE(fonts.error().contains(QLatin1String(kReportRegularFont)));
}

}  // namespace
}  // namespace tavrel::client::data_page
