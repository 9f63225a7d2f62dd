#include "client/modules/procedure_log/presentation/export/analytics_report_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <optional>
#include <vector>

// Qt's own: the dots per inch that text formats' lengths are given in.
Q_GUI_EXPORT int qt_defaultDpiY();

namespace tavrel::client::data_page {
namespace {

// The text layout reads the lengths of frames, tables and blocks (margins,
// borders, padding) as pixels of the screen's resolution and scales them
// to the device; a length of `points` on the 72-dpi writer is therefore
// given as this many layout pixels. Font sizes are in points already.
qreal layoutLength(qreal points) { return points * qt_defaultDpiY() / kReportDotsPerInch; }

// The writer's resolution: one device pixel is one point, so every length
// of the layout is written in points.

constexpr qreal kTitleSize = 20;
constexpr qreal kPeriodSize = 10;
constexpr qreal kGeneratedSize = 9;
constexpr qreal kSectionTitleSize = 12;
constexpr qreal kTableSize = 9;
constexpr qreal kTitleGap = 6;
constexpr qreal kSectionGap = 14;
constexpr qreal kSectionTitleGap = 6;
constexpr qreal kCellPadding = 5;
constexpr qreal kBorder = 0.5;
// A table's width leaves out its outer border and padding, which the
// layout then adds on the right: this much keeps it inside the margin.
constexpr qreal kTableOverhang = 8;
const QColor kGrey(97, 97, 97);
const QColor kHeaderShade(238, 238, 238);

// The report's families, as fontconfig lists them from the interface's
// data folder since the process started.
struct Families {
  QString text;
  QString fallback;
};

// None when the font database lacks one of the faces.
std::optional<Families> reportFamilies() {
  const Families families{QString::fromLatin1(kReportFamily),
                          QString::fromLatin1(kReportFallbackFamily)};
  const QStringList known = QFontDatabase::families();
  if (!known.contains(families.text) || !known.contains(families.fallback)) return std::nullopt;
  if (!QFontDatabase::styles(families.text).contains(QStringLiteral("Bold"))) return std::nullopt;
  return families;
}

class Painter {
 public:
  // Edits are grouped, so the document is laid out once at the end
  // instead of after each cell (tables are laid out whole).
  Painter(QTextDocument& document, const Families& families)
      : cursor_(&document), families_(families) {
    cursor_.beginEditBlock();
  }
  ~Painter() { cursor_.endEditBlock(); }

  // The line's block.
  QTextBlock line(const QString& text, qreal size, bool bold, qreal topGap,
                  const QColor& colour = Qt::black) {
    QTextBlockFormat block;
    block.setTopMargin(layoutLength(topGap));
    // The document's first block, and the empty block a table leaves after
    // itself, take the line instead of a new block.
    if (reuseBlock_) {
      cursor_.setBlockFormat(block);
      reuseBlock_ = false;
    } else {
      cursor_.insertBlock(block);
    }
    cursor_.insertText(text, charFormat(size, bold, colour));
    return cursor_.block();
  }

  // The table's frame, owned by the document.
  QTextTable* table(const ReportTable& table) {
    const int columns = int(table.header.size());
    QTextTableFormat format;
    format.setBorder(layoutLength(kBorder));
    format.setBorderBrush(Qt::black);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setCellSpacing(0);
    format.setCellPadding(layoutLength(kCellPadding));
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setRightMargin(layoutLength(kTableOverhang));
    format.setTopMargin(layoutLength(kSectionTitleGap));
    // The next section's gap: a block right after a table keeps no top
    // margin of its own.
    format.setBottomMargin(layoutLength(kSectionGap));
    // The header row again at the top of each sheet the table goes on to.
    format.setHeaderRowCount(1);
    QTextTable* grid = cursor_.insertTable(int(table.rows.size()) + 1, columns, format);
    for (int column = 0; column < columns; ++column) {
      QTextTableCell cell = grid->cellAt(0, column);
      QTextCharFormat shade = cell.format();
      shade.setBackground(kHeaderShade);
      cell.setFormat(shade);
      fill(cell, table.header.value(column), column == 0 ? Qt::AlignHCenter : Qt::AlignRight, true);
    }
    for (int row = 0; row < table.rows.size(); ++row) {
      for (int column = 0; column < columns; ++column)
        fill(grid->cellAt(row + 1, column), table.rows[row].value(column),
             column == 0 ? Qt::AlignLeft : Qt::AlignRight, false);
    }
    cursor_.movePosition(QTextCursor::End);
    reuseBlock_ = true;
    return grid;
  }

 private:
  QTextCharFormat charFormat(qreal size, bool bold, const QColor& colour) const {
    QTextCharFormat format;
    format.setFontFamilies({families_.text, families_.fallback});
    format.setFontPointSize(size);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontHintingPreference(QFont::PreferNoHinting);
    format.setForeground(colour);
    return format;
  }

  void fill(const QTextTableCell& cell, const QString& text, Qt::Alignment alignment, bool bold) {
    QTextCursor at = cell.firstCursorPosition();
    QTextBlockFormat block = at.blockFormat();
    block.setAlignment(alignment);
    at.setBlockFormat(block);
    at.insertText(text, charFormat(kTableSize, bold, Qt::black));
  }

  QTextCursor cursor_;
  const Families families_;
  bool reuseBlock_ = true;
};

// A section's title and its table, as laid out in the document.
struct LaidSection {
  QTextBlock title;
  QTextTable* table;
};

// The sheet that the document's vertical position `y` falls on.
int sheetAt(const QTextDocument& document, qreal y) {
  return int(y / document.pageSize().height());
}

// Where a section's title would stand on another sheet than its table's
// header row and first row (the title, or the title and the header, alone
// at the foot of a sheet), the title starts the next sheet. The layout
// breaks tables between rows and never inside one, so the first row's
// last line tells where the first row ended up. Sections are mended in
// order: a break moves only what follows it.
void keepTitlesWithTheirRows(QTextDocument& document, const std::vector<LaidSection>& sections) {
  QAbstractTextDocumentLayout* layout = document.documentLayout();
  for (const LaidSection& section : sections) {
    const int firstRow = section.table->rows() > 1 ? 1 : 0;
    const QTextBlock lastOfRow = section.table->cellAt(firstRow, 0).lastCursorPosition().block();
    const QRectF title = layout->blockBoundingRect(section.title);
    const QRectF row = layout->blockBoundingRect(lastOfRow);
    if (sheetAt(document, title.top()) == sheetAt(document, row.bottom())) continue;
    QTextCursor at(section.title);
    QTextBlockFormat format = at.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    at.setBlockFormat(format);
  }
}

}  // namespace

std::unique_ptr<QTextDocument> layOutReport(const ReportFonts& fonts, const ReportModel& model,
                                            QPaintDevice* device) {
  // The files must be there (and readable) for the report to be made,
  // although the font database draws from them by family.
  if (fonts.regular.isEmpty() || fonts.bold.isEmpty() || fonts.fallback.isEmpty()) return nullptr;
  auto families = reportFamilies();
  if (!families) return nullptr;
  auto document = std::make_unique<QTextDocument>();
  document->documentLayout()->setPaintDevice(device);
  QFont base(families->text);
  base.setFamilies({families->text, families->fallback});
  base.setPointSizeF(kTableSize);
  // Outlines at their design widths, whatever hinting the font
  // configuration asks for: the page is printed, not drawn on a pixel grid.
  base.setHintingPreference(QFont::PreferNoHinting);
  document->setDefaultFont(base);
  // A document with a page size of its own is printed as laid out, with
  // its margins on every sheet and no page numbers added.
  document->setPageSize(QSizeF(kReportPageWidth, kReportPageHeight));
  document->setDocumentMargin(layoutLength(kReportMargin));

  std::vector<LaidSection> laid;
  {
    Painter painter(*document, *families);
    painter.line(model.title, kTitleSize, true, 0);
    painter.line(model.period, kPeriodSize, false, kTitleGap);
    if (!model.comparedWith.isEmpty()) painter.line(model.comparedWith, kPeriodSize, false, 0);
    painter.line(model.generatedOn, kGeneratedSize, false, 0, kGrey);
    bool first = true;
    for (const ReportSection& section : model.sections) {
      const QTextBlock title =
          painter.line(section.title, kSectionTitleSize, true, first ? kSectionGap : 0);
      first = false;
      laid.push_back({title, painter.table(section.table)});
    }
  }
  keepTitlesWithTheirRows(*document, laid);
  return document;
}

tavrel::Expected<QByteArray, QString> paintReport(const ReportFonts& fonts,
                                                  const ReportModel& model) {
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&out);
    writer.setResolution(kReportDotsPerInch);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    const std::unique_ptr<QTextDocument> document = layOutReport(fonts, model, &writer);
    if (!document) return tavrel::make_unexpected(QStringLiteral("a report font is missing"));
    document->print(&writer);
  }
  out.close();
  if (bytes.isEmpty())
    return tavrel::make_unexpected(QStringLiteral("the PDF writer wrote nothing"));
  return bytes;
}

tavrel::Expected<QByteArray, QString> buildAnalyticsReport(
    const ReportFonts& fonts, const tavrel::formatting::AppFormats& formats,
    const QDateTime& generatedAt, const bridge::AnalyticsReport& report) {
  return paintReport(fonts, analyticsReportModel(formats, generatedAt, report));
}

}  // namespace tavrel::client::data_page
