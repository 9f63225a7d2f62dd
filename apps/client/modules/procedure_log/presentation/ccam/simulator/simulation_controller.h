#pragma once

#include <QtQml/qqmlregistration.h>

#include <QDate>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "client/foundation/bridge/call_error.h"
#include "client/foundation/bridge/client_records.h"
#include "client/foundation/controllers/controller_base.h"
#include "client/foundation/controllers/generation.h"

namespace tavrel::client::repositories {
class BillingRepository;
class ProcedureLogRepository;
}  // namespace tavrel::client::repositories

namespace tavrel::client::catalogs {
class CatalogStore;
}
namespace tavrel::client::billing {
class BillingProfileStore;
}
namespace tavrel::client::journal {
class ProcedureDraftInbox;
}

// The coding and pricing simulation of the procedures module: a list of at
// most 30 CCAM acts (a code twice at most) with their coding, the patient
// context and an optional billing profile for this simulation only. Every
// change sends the whole simulation to the core's billing simulation; only
// the answer to the latest request is kept, and a failure keeps the last
// quote beside its error. From a simulation a procedure draft is handed to
// the journal, or the acts are linked to a surgery type.
//
// One for the module, so the simulation outlives the CCAM page; `dispose`
// is final (later answers change nothing).
//
// Thread rules: the application's thread only.
namespace tavrel::client::procedure_log::ccam {

using billing::BillingProfileStore;
using catalogs::CatalogStore;
using journal::ProcedureDraftInbox;

class SimulationController : public controllers::ControllerBase {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("One for the procedures module")

  // The simulated codes and what follows from their number change as one;
  // `changed` tells every change of the state, the quote's included.
  Q_PROPERTY(int count READ count NOTIFY codesChanged FINAL)
  Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY codesChanged FINAL)
  Q_PROPERTY(bool isFull READ isFull NOTIFY codesChanged FINAL)
  Q_PROPERTY(QStringList codes READ codes NOTIFY codesChanged FINAL)
  Q_PROPERTY(QDate date READ qdate NOTIFY dateChanged FINAL)

 public:
  SimulationController(std::shared_ptr<repositories::BillingRepository> billing,
                       std::shared_ptr<CatalogStore> catalogs,
                       std::shared_ptr<BillingProfileStore> profiles,
                       std::shared_ptr<repositories::ProcedureLogRepository> procedures,
                       std::shared_ptr<ProcedureDraftInbox> inbox, bridge::CalendarDate today,
                       QObject* parent = nullptr);
  ~SimulationController() override;

  // The simulation that calls are numbered by: the latest request's answer
  // is the only one kept.

  // The acts, in the order they were added.
  const std::vector<bridge::SimulatedActInput>& acts() const { return acts_; }
  const bridge::CalendarDate& date() const { return date_; }
  QDate qdate() const;
  const std::optional<bridge::CalendarDate>& birthDate() const { return birthDate_; }
  const std::optional<bridge::Sex>& sex() const { return sex_; }
  const std::optional<bridge::Laterality>& laterality() const { return laterality_; }
  const std::optional<bridge::BillingProfile>& profileOverride() const { return override_; }
  const std::optional<bridge::SimulationQuote>& quote() const { return quote_; }
  const std::optional<bridge::CallError>& error() const { return error_; }
  std::vector<QString> dismissed() const;

  int count() const { return static_cast<int>(acts_.size()); }
  bool isEmpty() const { return acts_.empty(); }
  bool isFull() const;
  QStringList codes() const;
  // The override, else the stored profile.
  std::optional<bridge::BillingProfile> profile() const;
  Q_INVOKABLE int countOf(const QString& code) const;
  Q_INVOKABLE bool contains(const QString& code) const { return countOf(code) > 0; }
  std::optional<bridge::SimulationLine> lineAt(int index) const;
  std::vector<std::pair<int, bridge::SimulatedActInput>> actsInBillingOrder() const;
  std::vector<bridge::BillingIssue> allIssues() const;
  std::vector<bridge::BillingIssue> generalIssues() const;
  std::vector<bridge::BillingIssue> issuesInvolving(const QString& code) const;
  std::optional<QString> labelOf(const QString& code) const;
  std::vector<bridge::ActSuggestion> suggestionsAt(int index) const;

  // False, changing nothing, for an empty code, a third copy or a 31st act.
  Q_INVOKABLE bool add(const QString& code, const QString& label = {});
  bool add(const QString& code, const std::optional<QString>& label);
  Q_INVOKABLE void remove(const QString& code);
  Q_INVOKABLE void removeAt(int index);
  // Empties the acts and the dismissed suggestions; returns the acts.
  std::vector<bridge::SimulatedActInput> clear();
  // The first 30 of `acts`.
  void restore(const std::vector<bridge::SimulatedActInput>& acts);
  void setActivity(int index, std::optional<quint8> activity);
  void setPhase(int index, std::optional<quint8> phase);
  void setAssociation(int index, std::optional<bridge::AssociationCode> association);
  void setSide(int index, std::optional<bridge::LimbSide> side);
  void toggleModifier(int index, const QString& letter);

  void setDate(const bridge::CalendarDate& date);
  Q_INVOKABLE void setQDate(const QDate& date);
  void setBirthDate(const std::optional<bridge::CalendarDate>& date);
  void setSex(const std::optional<bridge::Sex>& sex);
  void setLaterality(const std::optional<bridge::Laterality>& laterality);
  // A profile equal to the stored one is no override.
  void overrideProfile(const std::optional<bridge::BillingProfile>& profile);
  QFuture<bridge::Result<void>> saveProfileOverride();

  void dismissSuggestion(const QString& code);
  void restoreSuggestion(const QString& code);

  // Leaves a procedure draft of the simulation in the journal's inbox.
  QFuture<bridge::Result<void>> prepareProcedure();
  // The surgery type of that name, its linked acts completed with the
  // simulated ones.
  QFuture<bridge::Result<bridge::CatalogItem>> createSurgeryType(const QString& name);

 signals:
  void codesChanged();
  void dateChanged();

 protected:
  void onDispose() override;

 private:
  void setActs(std::vector<bridge::SimulatedActInput> acts);
  void replaceAt(int index, bridge::SimulatedActInput act);
  void changeStep();
  void onProfileChanged();
  std::optional<bridge::BillingProfile> storedProfile() const;

  std::shared_ptr<repositories::BillingRepository> billing_;
  std::shared_ptr<CatalogStore> catalogs_;
  std::shared_ptr<BillingProfileStore> profiles_;
  std::shared_ptr<repositories::ProcedureLogRepository> procedures_;
  std::shared_ptr<ProcedureDraftInbox> inbox_;

  std::vector<bridge::SimulatedActInput> acts_;
  bridge::CalendarDate date_;
  std::optional<bridge::CalendarDate> birthDate_;
  std::optional<bridge::Sex> sex_;
  std::optional<bridge::Laterality> laterality_;
  std::optional<bridge::BillingProfile> override_;
  QSet<QString> dismissed_;
  QHash<QString, QString> labels_;
  std::optional<bridge::SimulationQuote> quote_;
  std::optional<bridge::CallError> error_;
  controllers::Generation generation_;
  QMetaObject::Connection profileConnection_;
};

}  // namespace tavrel::client::procedure_log::ccam
