#pragma once

#include <QtQml/qqmlregistration.h>

#include <QDate>
#include <QFuture>
#include <QObject>
#include <QVariantList>
#include <memory>
#include <optional>
#include <set>
#include <variant>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"
#include "client/foundation/controllers/controller_base.h"
#include "client/foundation/controllers/generation.h"
#include "client/foundation/files/file_transfer.h"
#include "client/foundation/formatting/app_formats.h"
#include "client/foundation/procedure_log/export_kind.h"
#include "client/foundation/procedure_log/period_selection.h"
#include "client/foundation/repositories/export_repository.h"
#include "client/foundation/repositories/procedure_log_repository.h"

// The export tab's state: a period (a preset or two days), a format, the
// workbook's sections and a comparison, the preview counts of the period,
// and the export itself, which builds the file (through the core, or the
// printed report from the core's analytics) and hands it to the save
// dialog.
//
// The preview is reloaded after each change of the period and each remote
// change of the procedure log; only the latest request may land, whatever
// the order the core answers in, and a preset's dates apply only while
// that preset is still the chosen one. After `dispose` no answer changes
// anything and nothing is notified.
//
// Thread rules: the application's thread only.
namespace tavrel::client::data_page {

using procedure_log::ExportKind;

enum class ExportSection : int { journal, acts, statistics };

// The names the data page's view finds its controllers under.
inline constexpr auto kExportControllerName = "exportController";
inline constexpr auto kBackupControllerName = "backupController";
inline constexpr auto kEraseControllerName = "eraseController";

// Why an export failed: the core, the file (writing it), or the printed
// report (its fonts or its drawing, with a detail for logs).
struct ReportFailure {
  QString detail;
};
using ExportFailure = std::variant<bridge::CallError, files::FileError, ReportFailure>;
using ExportResult = tavrel::Expected<bool, ExportFailure>;

// The snack bar's text after an export: empty when cancelled.
QString exportOutcomeMessage(const ExportResult& result);

// The file name of an export of `range` in `kind`:
// interventions_2025-01-01_2025-03-31.xlsx.
QString exportFileName(const bridge::DateRange& range, ExportKind kind);
QString extensionOf(ExportKind kind);
QString mimeTypeOf(ExportKind kind);

class ExportController : public controllers::ControllerBase {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The data page's route makes its controller.")
  // The file's kind, and its description, which follows it.
  Q_PROPERTY(int kind READ kindIndex NOTIFY kindChanged FINAL)
  Q_PROPERTY(QString kindDescription READ kindDescription NOTIFY kindChanged FINAL)
  Q_PROPERTY(int comparison READ comparisonIndex NOTIFY comparisonChanged FINAL)
  // The period: a preset, or the two days typed (no preset then).
  Q_PROPERTY(int preset READ presetIndex NOTIFY periodChanged FINAL)
  Q_PROPERTY(QDate startDate READ startDate NOTIFY periodChanged FINAL)
  Q_PROPERTY(QDate endDate READ endDate NOTIFY periodChanged FINAL)
  Q_PROPERTY(bool journalSelected READ journalSelected NOTIFY journalSelectedChanged FINAL)
  Q_PROPERTY(bool actsSelected READ actsSelected NOTIFY actsSelectedChanged FINAL)
  Q_PROPERTY(bool statisticsSelected READ statisticsSelected NOTIFY statisticsSelectedChanged FINAL)
  // What the file would hold, from the kind and the sections together.
  Q_PROPERTY(bool includesStatistics READ includesStatistics NOTIFY contentsChanged FINAL)
  Q_PROPERTY(bool includesActs READ includesActs NOTIFY contentsChanged FINAL)
  Q_PROPERTY(bool containsPatientData READ containsPatientData NOTIFY contentsChanged FINAL)
  Q_PROPERTY(bool sectionsMissing READ sectionsMissing NOTIFY contentsChanged FINAL)
  Q_PROPERTY(bool canExport READ canExport NOTIFY canExportChanged FINAL)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged FINAL)
  Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged FINAL)
  // The presets the period card offers, a design_system::ChoiceOption each.
  Q_PROPERTY(QVariantList presets READ presets CONSTANT FINAL)
  // The desktop edition has the export tab; the mobile one points to the
  // on-computer page instead.
  Q_PROPERTY(bool desktop READ desktop CONSTANT FINAL)

 public:
  // The collaborators are shared with the route's container; none is null.
  ExportController(std::shared_ptr<repositories::ExportRepository> exports,
                   std::shared_ptr<repositories::ProcedureLogRepository> procedureLog,
                   std::shared_ptr<files::FileExporter> exporter, bool desktop = true,
                   QObject* parent = nullptr);
  ~ExportController() override;

  // Listens to remote changes and selects the year to date; called once,
  // by whoever made the controller.
  void start();

  // The state.
  const procedure_log::PeriodSelection& selection() const { return selection_; }
  std::optional<bridge::DateRange> period() const { return selection_.range(); }
  ExportKind kind() const { return kind_; }
  bridge::Comparison comparison() const { return comparison_; }
  bool hasSection(ExportSection section) const { return sections_.count(section) != 0; }
  const std::optional<bridge::ExportPreview>& preview() const { return preview_; }
  const std::optional<bridge::CallError>& previewError() const { return previewError_; }
  bool exporting() const { return exporting_; }
  bool desktop() const { return desktop_; }
  static QVariantList presets();

  // Derived, on every read.
  bool includesStatistics() const;
  bool includesActs() const;
  bool containsPatientData() const;
  bool sectionsMissing() const;
  bool canExport() const;
  QString summary() const;
  QString kindDescription() const;

  // Operations; each future completes once the state it changes is final.
  QFuture<void> refreshPreview();
  QFuture<void> selectPreset(bridge::TimeframePreset preset);
  void setStart(const std::optional<QDateTime>& local);
  void setEnd(const std::optional<QDateTime>& local);
  void setKind(ExportKind kind);
  void setComparison(bridge::Comparison comparison);
  void toggleSection(ExportSection section);
  // False at once without a period or while `canExport` is false; then
  // whether the save dialog wrote the file.
  QFuture<ExportResult> exportFile(const tavrel::formatting::AppFormats& formats);

  // For the view: the same operations by index, an invalid date for none.
  Q_INVOKABLE void choosePreset(int preset);
  Q_INVOKABLE void chooseStart(const QDate& day);
  Q_INVOKABLE void chooseEnd(const QDate& day);
  Q_INVOKABLE void chooseKind(int kind);
  Q_INVOKABLE void chooseComparison(int comparison);
  Q_INVOKABLE void toggle(int section);
  // Runs the export; `exportFinished` carries the snack bar's text.
  Q_INVOKABLE void runExport();
  Q_INVOKABLE void reload() { refreshPreview(); }

 signals:
  // Each after `changed`, when the values it notifies changed.
  void kindChanged();
  void comparisonChanged();
  void periodChanged();
  void journalSelectedChanged();
  void actsSelectedChanged();
  void statisticsSelectedChanged();
  void contentsChanged();
  void canExportChanged();
  void exportingChanged();
  void summaryChanged();
  void exportFinished(const QString& message);

 private:
  void onDispose() override;
  int kindIndex() const { return int(kind_); }
  int comparisonIndex() const { return int(comparison_); }
  int presetIndex() const;
  QDate startDate() const;
  QDate endDate() const;
  bool journalSelected() const { return hasSection(ExportSection::journal); }
  bool actsSelected() const { return hasSection(ExportSection::acts); }
  bool statisticsSelected() const { return hasSection(ExportSection::statistics); }
  // What the page was last told.
  struct Shown {
    ExportKind kind;
    QString kindDescription;
    bridge::Comparison comparison;
    int preset;
    QDate startDate;
    QDate endDate;
    bool journalSelected;
    bool actsSelected;
    bool statisticsSelected;
    QList<bool> contents;
    bool canExport;
    bool exporting;
    QString summary;
  };
  Shown current() const;
  // On `changed`: notifies each property whose value changed.
  void announce();
  QFuture<tavrel::Expected<QByteArray, ExportFailure>> fileBytes(
      const bridge::DateRange& range, const tavrel::formatting::AppFormats& formats);

  const std::shared_ptr<repositories::ExportRepository> exports_;
  const std::shared_ptr<repositories::ProcedureLogRepository> procedureLog_;
  const std::shared_ptr<files::FileExporter> exporter_;
  procedure_log::PeriodSelection selection_;
  ExportKind kind_ = ExportKind::excel;
  bridge::Comparison comparison_ = bridge::Comparison::none;
  std::set<ExportSection> sections_{ExportSection::journal, ExportSection::acts,
                                    ExportSection::statistics};
  std::optional<bridge::ExportPreview> preview_;
  std::optional<bridge::CallError> previewError_;
  bool exporting_ = false;
  const bool desktop_;
  controllers::Generation previewGeneration_;
  QMetaObject::Connection remoteChanges_;
  Shown shown_;
};

}  // namespace tavrel::client::data_page
