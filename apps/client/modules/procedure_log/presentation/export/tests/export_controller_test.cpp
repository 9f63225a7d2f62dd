// The export tab's controller on the fixture logbook: previews that match
// the core's counts, the files under their names through the save dialog
// (read back by openpyxl and Python's csv), the late and stale answers
// that must not land, and the cases that make no call at all.
#include "client/modules/procedure_log/presentation/export/export_controller.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QSignalSpy>

#include "client/l10n/report_texts.h"
#include "data_page_fixture.h"

namespace tavrel::client::data_page {
namespace {

using bridge::CalendarDate;
using bridge::DateRange;
using testing::CountingExports;
using testing::CountingProcedureLog;
using testing::wait;

QDateTime at(int year, int month, int day) { return QDate(year, month, day).startOfDay(); }

// The tests go through repositories that count calls and keep requests, so they can check that a
// call was not made as well as what came back. SetUp opens the filled logbook anew for each test,
// so the counters start afresh too.
class ExportControllerTest : public testing::DataPageTest {
 protected:
  void SetUp() override {
    open(true);
    procedureLog_ = std::make_shared<CountingProcedureLog>(monitor_, changes_);
  }
  // Hands the controller over before start(), so the test decides when the first preset is
  // resolved. Controllers made in one test share the same two repositories and so the same
  // counters.
  std::unique_ptr<ExportController> make() {
    return std::make_unique<ExportController>(exports_, procedureLog_, exporter_);
  }
  // Until the controller holds a preview or its error.
  static void waitForPreview(const ExportController& c) {
    (void)QTest::qWaitFor([&c] { return c.preview() || c.previewError(); }, 30000);
  }
  // The first quarter of 2025, typed by hand.
  void firstQuarter(ExportController& c) {
    // The start moves first so that the period between the two calls stays valid. Coming from
    // January 2030, it goes through 1 January 2025 to 31 January 2030 before it ends on 31 March
    // 2025; the end first would put it before the start.
    c.setStart(at(2025, 1, 1));
    c.setEnd(at(2025, 3, 31));
    waitForPreview(c);
  }

  std::shared_ptr<CountingExports> exports_ = std::make_shared<CountingExports>();
  std::shared_ptr<CountingProcedureLog> procedureLog_;
  tavrel::formatting::AppFormats formats_;
};

TEST_F(ExportControllerTest, TheFirstQuarterAsWorkbookThenAsCsvUnderTheirNames) {
  auto c = make();
  c->start();
  // Read before any wait: the preset is set by start() itself, while its dates are still to be
  // resolved.
  EXPECT_EQ(c->selection().preset(), bridge::TimeframePreset::yearToDate);
  waitForPreview(*c);
  ASSERT_TRUE(c->preview().has_value());

  firstQuarter(*c);
  ASSERT_TRUE(c->preview().has_value());
  EXPECT_EQ(c->selection().preset(), std::nullopt) << "a typed date clears the preset";
  // Asks the bridge directly for the same period, so the expected counts do not pass through the
  // controller under test.
  const auto counts =
      wait(bridge::exportPreview(DateRange(CalendarDate(2025, 1, 1), CalendarDate(2025, 3, 31))));
  ASSERT_TRUE(counts);
  EXPECT_EQ(*c->preview(), *counts);
  // The rows of both files are compared with this count further down; an empty period would make
  // those comparisons prove nothing.
  ASSERT_GT(counts->procedureCount(), 1u);
  EXPECT_EQ(c->summary(), l10n::exportPreviewProcedures(counts->procedureCount()) +
                              QStringLiteral(" · ") + l10n::exportPreviewActs(counts->actCount()));

  // One answer is spare: the check on the dialog's requests below expects a single dialog for one
  // export.
  answer({intoOutput(), intoOutput()});
  // The result has two levels: the outer one tells that no error came, the inner one whether a
  // file was written. Without a period, for instance, the outer one holds and the inner one is
  // false.
  const ExportResult workbook = wait(c->exportFile(formats_));
  ASSERT_TRUE(workbook);
  EXPECT_TRUE(*workbook);
  EXPECT_FALSE(c->exporting());
  const QString xlsx = output(QStringLiteral("interventions_2025-01-01_2025-03-31.xlsx"));
  ASSERT_TRUE(QFile::exists(xlsx));
  keepArtefact(xlsx);
  const QList<QJsonObject> requests = dialogRequests();
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0].value(QStringLiteral("proposedName")).toString(),
            QStringLiteral("interventions_2025-01-01_2025-03-31.xlsx"));
  const QJsonObject group = requests[0].value(QStringLiteral("groups")).toArray()[0].toObject();
  EXPECT_EQ(group.value(QStringLiteral("label")).toString(), QStringLiteral("XLSX"));
  EXPECT_EQ(group.value(QStringLiteral("extensions")).toArray(),
            QJsonArray{QStringLiteral("xlsx")});
  // The journal and the acts, then the statistics' sheets.
  EXPECT_EQ(python(QStringLiteral("import openpyxl,sys\n"
                                  "b=openpyxl.load_workbook(sys.argv[1],read_only=True)\n"
                                  "print(b.sheetnames[:2], len(b.sheetnames) > 2,"
                                  " b.worksheets[0].max_row - 1)"),
                   {xlsx}),
            QStringLiteral("['Interventions', 'Actes'] True %1").arg(counts->procedureCount()));
  // All three sections start ticked, so these two toggles leave the journal alone.
  c->toggleSection(ExportSection::statistics);
  c->toggleSection(ExportSection::acts);
  // The CSV export further down queues no answer of its own and takes one of these. This workbook
  // has the same period and kind as the first, hence the same name, and replaces it; the script
  // then reads the same path again.
  answer({intoOutput(), intoOutput(), intoOutput()});
  ASSERT_TRUE(*wait(c->exportFile(formats_)));
  EXPECT_EQ(python(QStringLiteral("import openpyxl,sys\n"
                                  "print(openpyxl.load_workbook(sys.argv[1]).sheetnames)"),
                   {xlsx}),
            QStringLiteral("['Interventions']"))
      << "the journal alone";
  c->toggleSection(ExportSection::statistics);

  // Statistics stays ticked and a comparison chosen: the CSV ignores both.
  c->setComparison(bridge::Comparison::previousYear);
  c->setKind(ExportKind::csv);
  EXPECT_FALSE(c->includesActs());
  EXPECT_FALSE(c->includesStatistics());
  EXPECT_EQ(c->summary(), l10n::exportPreviewProcedures(counts->procedureCount()));
  const ExportResult csv = wait(c->exportFile(formats_));
  ASSERT_TRUE(csv && *csv);
  // Checks the request as the controller sent it, since a file that looks right would not show
  // that the comparison and the sections were dropped on the way.
  const bridge::ExportRequest& sent = exports_->requests.back();
  EXPECT_EQ(sent.format(), bridge::ExportFormat::csv);
  EXPECT_EQ(sent.comparison(), bridge::Comparison::none);
  EXPECT_EQ(sent.contents(), bridge::ExportContents(true, false, false));
  const QString csvPath = output(QStringLiteral("interventions_2025-01-01_2025-03-31.csv"));
  keepArtefact(csvPath);
  // The set of row lengths prints as {32} only if the header and all the rows have 32 fields. The
  // header is taken off the row count, utf-8-sig drops a byte order mark, and newline='' leaves
  // line breaks inside quoted fields to the csv module.
  EXPECT_EQ(python(QStringLiteral("import csv,sys\n"
                                  "rows=list(csv.reader(open(sys.argv[1],encoding='utf-8-sig',"
                                  "newline=''),delimiter=';'))\n"
                                  "print(set(len(r) for r in rows), len(rows) - 1)"),
                   {csvPath}),
            QStringLiteral("{32} %1").arg(counts->procedureCount()));
}

TEST_F(ExportControllerTest, DerivedValuesFollowTheKindAndTheSections) {
  auto c = make();
  c->start();
  firstQuarter(*c);
  // Both canExport and the summary's separator depend on a period with procedures; without one,
  // the expected values in the table would not hold.
  ASSERT_TRUE(c->preview() && c->preview()->procedureCount() > 0);
  const int previews = exports_->previewCalls;
  using S = ExportSection;
  // The sections matter to the workbook alone: with none ticked, Excel reports them missing while
  // the CSV can still be exported. The CSV contains patient data whatever is ticked, and the PDF
  // has statistics but no patient data even with the journal ticked.
  const struct {
    const char* name;
    ExportKind kind;
    std::set<S> sections;
    bool statistics, acts, patientData, missing, canExport;
  } cases[] = {
      {"excel, everything",
       ExportKind::excel,
       {S::journal, S::acts, S::statistics},
       true,
       true,
       true,
       false,
       true},
      {"excel, statistics only",
       ExportKind::excel,
       {S::statistics},
       true,
       false,
       false,
       false,
       true},
      {"excel, acts only", ExportKind::excel, {S::acts}, false, true, true, false, true},
      {"excel, nothing", ExportKind::excel, {}, false, false, false, true, false},
      {"csv, whatever the sections",
       ExportKind::csv,
       {S::statistics},
       false,
       false,
       true,
       false,
       true},
      {"csv, nothing ticked", ExportKind::csv, {}, false, false, true, false, true},
      {"pdf", ExportKind::pdf, {S::journal}, true, false, false, false, true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    c->setKind(row.kind);
    // The controller is shared by all the rows, so a section is toggled only where it differs from
    // the row's set. From the first row to the second, that unticks the journal and the acts and
    // leaves the statistics.
    for (S s : {S::journal, S::acts, S::statistics})
      if (c->hasSection(s) != (row.sections.count(s) != 0)) c->toggleSection(s);
    EXPECT_EQ(c->includesStatistics(), row.statistics);
    EXPECT_EQ(c->includesActs(), row.acts);
    EXPECT_EQ(c->containsPatientData(), row.patientData);
    EXPECT_EQ(c->sectionsMissing(), row.missing);
    EXPECT_EQ(c->canExport(), row.canExport);
    // The dot separates the procedures from the acts, so it is there exactly when the file
    // includes acts.
    EXPECT_EQ(c->summary().contains(QStringLiteral(" · ")), row.acts);
  }
  EXPECT_EQ(exports_->previewCalls, previews) << "kind, sections and comparison never reload";
}

// A choice tells what it changed, and only that: the comparison alone, the
// kind with what the file holds and the summary, the same kind nothing.
TEST_F(ExportControllerTest, EachPropertyIsNotifiedOnlyWhenItChanged) {
  auto c = make();
  c->start();
  firstQuarter(*c);
  ASSERT_TRUE(c->preview() && c->preview()->procedureCount() > 0);
  // Attached once the preview has landed, so that the notifications of its loading do not mix with
  // those of the choices below.
  testing::Notified notified(*c);
  c->setComparison(bridge::Comparison::previousYear);
  EXPECT_EQ(notified.take(), "comparison");
  c->setKind(ExportKind::csv);
  EXPECT_EQ(notified.take(),
            "kind kindDescription includesStatistics includesActs containsPatientData "
            "sectionsMissing summary");
  c->setKind(ExportKind::csv);
  EXPECT_EQ(notified.take(), "");
  // The kind is still CSV here, which does not read the sections: the box itself changes, but
  // neither the contents nor the summary does.
  c->toggleSection(ExportSection::journal);
  EXPECT_EQ(notified.take(), "journalSelected");
}

TEST_F(ExportControllerTest, PeriodsThatCannotExportAndACancelledDialog) {
  auto c = make();
  c->start();
  waitForPreview(*c);
  const int previews = exports_->previewCalls;

  // End before start, then a missing date: no preview, no call.
  c->setEnd(at(2025, 1, 1));  // before the year to date's start
  c->setStart(at(2025, 3, 31));
  EXPECT_FALSE(c->period());
  EXPECT_EQ(c->summary(), QString());
  EXPECT_FALSE(c->canExport());
  c->setEnd(std::nullopt);
  EXPECT_FALSE(c->period());
  EXPECT_EQ(exports_->previewCalls, previews);
  // With no period the export ends as not written rather than as an error, and never reaches the
  // repository.
  EXPECT_FALSE(*wait(c->exportFile(formats_)));
  EXPECT_EQ(exports_->exportCalls, 0);

  // A period without procedures, for every kind.
  c->setStart(at(2030, 1, 1));
  c->setEnd(at(2030, 1, 31));
  waitForPreview(*c);
  EXPECT_EQ(c->summary(), QStringLiteral("Aucune intervention sur cette période"));
  for (ExportKind kind : {ExportKind::excel, ExportKind::csv, ExportKind::pdf}) {
    c->setKind(kind);
    EXPECT_FALSE(c->canExport());
  }

  // A cancelled save dialog writes nothing and leaves the button enabled.
  c->setKind(ExportKind::excel);
  firstQuarter(*c);
  answer({QStringLiteral("cancel")});
  // The spy is in place before runExport(), which reports its end through this signal instead of a
  // returned future. The signal's argument is the message to show, empty after a cancel.
  QSignalSpy finished(c.get(), &ExportController::exportFinished);
  c->runExport();
  ASSERT_TRUE(finished.wait(30000));
  EXPECT_EQ(finished.at(0).at(0).toString(), QString()) << "no snack bar";
  EXPECT_TRUE(c->canExport());
  EXPECT_EQ(QDir(out_.path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files).size(), 0);

  // No section: the notice, and ticking one enables without a reload.
  for (ExportSection s : {ExportSection::journal, ExportSection::acts, ExportSection::statistics})
    c->toggleSection(s);
  EXPECT_TRUE(c->sectionsMissing());
  EXPECT_FALSE(c->canExport());
  const int before = exports_->previewCalls;
  c->toggleSection(ExportSection::acts);
  EXPECT_TRUE(c->canExport());
  EXPECT_EQ(exports_->previewCalls, before);
}

TEST_F(ExportControllerTest, OnlyTheLastPresetAppliesWhicheverAnswerComesLast) {
  // Both orders are needed: when the first answer comes last, a controller that took whatever
  // arrived would end on the year to date; in the other order it would pass by luck.
  for (const bool firstAnswersLast : {false, true}) {
    SCOPED_TRACE(firstAnswersLast ? "first answer last" : "first answer first");
    procedureLog_->holdTimeframes = true;
    // The repository outlives the controller of the first round, so its list is emptied to make
    // the indexes start at 0 again.
    procedureLog_->held.clear();
    auto c = make();
    c->start();                                           // year to date, held (index 0)
    c->selectPreset(bridge::TimeframePreset::thisMonth);  // held (1)
    c->selectPreset(bridge::TimeframePreset::lastYear);   // held (2)
    ASSERT_EQ(procedureLog_->held.size(), 3u);
    EXPECT_EQ(c->selection().preset(), bridge::TimeframePreset::lastYear) << "shown at once";
    if (firstAnswersLast) {
      procedureLog_->release(2);
      procedureLog_->release(1);
      procedureLog_->release(0);
    } else {
      procedureLog_->release(0);
      procedureLog_->release(1);
      procedureLog_->release(2);
    }
    waitForPreview(*c);
    // Leaves time for the answers to the two dropped presets to do harm if they were still
    // applied; the preview alone may be there before they are handled.
    settle(200);
    // Resolved through the bridge at run time, because last year's dates depend on the day the
    // test runs. This call does not go through the repository that holds the answers back.
    const auto lastYear = wait(bridge::resolveTimeframe(bridge::TimeframePreset::lastYear));
    ASSERT_TRUE(lastYear);
    EXPECT_EQ(c->period(), *lastYear);
  }
}

TEST_F(ExportControllerTest, RemoteChangesReloadAndADisposedControllerStaysSilent) {
  auto c = make();
  c->start();
  waitForPreview(*c);
  const int previews = exports_->previewCalls;
  emit monitor_->remoteChange(QStringLiteral("procedure_log.entries"));
  // waitForPreview returns at once when a preview is held, so the signal first gets time to start
  // the reload.
  settle(100);
  waitForPreview(*c);
  EXPECT_EQ(exports_->previewCalls, previews + 1);
  emit monitor_->remoteChange(QStringLiteral("system"));
  settle(100);
  EXPECT_EQ(exports_->previewCalls, previews + 1) << "another family of documents";

  // A reload in flight when the page goes changes nothing and says nothing.
  QSignalSpy changes(c.get(), &ExportController::changed);
  QFuture<void> late = c->refreshPreview();
  // Drops what the start of the reload announced, so the count below covers what comes from
  // dispose() on.
  changes.clear();
  c->dispose();
  // The continuation gives the void future a value for wait to return. Once it is done, the late
  // answer has had its chance to land.
  wait(late.then([] { return 0; }));
  EXPECT_FALSE(c->preview().has_value());
  EXPECT_EQ(changes.size(), 0);
  emit monitor_->remoteChange(QStringLiteral("procedure_log.entries"));
  settle(100);
  // The two calls are the reload after the first remote change and the one in flight at dispose();
  // the last signal adds none.
  EXPECT_EQ(exports_->previewCalls, previews + 2) << "no listening after dispose";
}

TEST_F(ExportControllerTest, TheActivityReportOfTheFirstQuarterWithItsPreviousPeriod) {
  auto c = make();
  c->start();
  firstQuarter(*c);
  c->setKind(ExportKind::pdf);
  c->setComparison(bridge::Comparison::previousPeriod);
  answer({intoOutput()});
  const ExportResult written = wait(c->exportFile(formats_));
  ASSERT_TRUE(written) << exportOutcomeMessage(written).toStdString();
  EXPECT_TRUE(*written);
  // The PDF is made from one analytics call and does not go through the export call that serves
  // the workbook and the CSV.
  EXPECT_EQ(procedureLog_->analyticsCalls, 1);
  EXPECT_EQ(exports_->exportCalls, 0);
  const QString pdf = output(QStringLiteral("interventions_2025-01-01_2025-03-31.pdf"));
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5) == "%PDF-");
  keepArtefact(pdf);
  EXPECT_EQ(dialogRequests()
                .back()
                .value(QStringLiteral("groups"))
                .toArray()[0]
                .toObject()
                .value(QStringLiteral("label")),
            QStringLiteral("PDF"));
}

TEST_F(ExportControllerTest, EveryKindIsTheOwnersAloneUnderTheUsualUmask) {
  // The files name patients: under the common umask 022, whether new or
  // replacing a file that others could read, each is left 0600.
  struct Umask {
    // umask returns the mask it replaces, so one call both sets and saves it. The mask belongs to
    // the whole process, and the destructor puts it back even when an ASSERT leaves the test
    // early. Under 022 a file created with 0666 becomes 0644, so 0600 has to be asked for.
    mode_t previous = ::umask(022);
    ~Umask() { ::umask(previous); }
  } umask;
  auto c = make();
  c->start();
  firstQuarter(*c);
  struct Case {
    ExportKind kind;
    const char* name;
  };
  for (const Case& kind : {Case{ExportKind::excel, "interventions_2025-01-01_2025-03-31.xlsx"},
                           Case{ExportKind::csv, "interventions_2025-01-01_2025-03-31.csv"},
                           Case{ExportKind::pdf, "interventions_2025-01-01_2025-03-31.pdf"}}) {
    SCOPED_TRACE(kind.name);
    c->setKind(kind.kind);
    const QByteArray path = QFile::encodeName(output(QString::fromLatin1(kind.name)));
    // The order matters: the first round creates the file that the second opens up to 0644 and
    // then replaces.
    for (const bool replacing : {false, true}) {
      SCOPED_TRACE(replacing ? "replacing a 0644 file" : "a new file");
      if (replacing) {
        ASSERT_EQ(::chmod(path.constData(), 0644), 0);
      }
      answer({intoOutput()});
      const ExportResult written = wait(c->exportFile(formats_));
      ASSERT_TRUE(written && *written) << exportOutcomeMessage(written).toStdString();
      struct stat info {};
      ASSERT_EQ(::stat(path.constData(), &info), 0);
      // The mask drops the file type from st_mode but keeps the setuid, setgid and sticky bits, so
      // those must be clear as well.
      EXPECT_EQ(info.st_mode & 07777, 0600u);
    }
  }
  // Nothing but the files themselves is left beside them.
  EXPECT_EQ(QDir(out_.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

}  // namespace
}  // namespace tavrel::client::data_page
