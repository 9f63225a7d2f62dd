// The fixture and helpers that analytics_report_pdf_test.cpp and
// analytics_report_pdf_frames_test.cpp share: the printed report's PDF and
// poppler's tools.

#pragma once

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

#include "client/modules/procedure_log/presentation/export/analytics_report_pdf.h"
#include "client/modules/procedure_log/presentation/export/report_texts_fr.h"
#include "client/modules/procedure_log/presentation/export/tests/report_fixtures.h"
#include "client/testing/screen_check/screen_check.h"

namespace tavrel::client::data_page {
namespace {

using testing::makeReport;
using testing::ReportShape;

const QDateTime kGeneratedAt(QDate(2025, 4, 2), QTime(9, 5));

// The standard output of one of poppler's tools run on `pdf`, or the
// reason it gave none.
inline QString poppler(const char* tool, QStringList arguments, const QByteArray& pdf) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("report.pdf"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
    return QStringLiteral("<not written>");
  file.close();
  arguments << path;
  if (QString::fromLatin1(tool) == QLatin1String("pdftotext")) arguments << QStringLiteral("-");
  QProcess run;
  run.start(QString::fromLatin1(tool), arguments);
  if (!run.waitForFinished(60000)) return QStringLiteral("<%1 hung>").arg(QLatin1String(tool));
  if (run.exitCode() != 0)
    return QStringLiteral("<%1 failed: %2>")
        .arg(QLatin1String(tool), QString::fromUtf8(run.readAllStandardError()));
  return QString::fromUtf8(run.readAllStandardOutput());
}

// pdftotext writes no-break and narrow no-break spaces as plain ones, or
// none where the gap is narrow, breaks lines where the layout did and gives
// the font's ligatures as their own characters (U+FB01 for "fi"): texts
// are compared in compatibility form, without their white space.
inline QString flat(const QString& text) {
  QString out = text.normalized(QString::NormalizationForm_KC);
  out.remove(QRegularExpression(QStringLiteral("\\s")));
  return out;
}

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

}  // namespace
}  // namespace tavrel::client::data_page
