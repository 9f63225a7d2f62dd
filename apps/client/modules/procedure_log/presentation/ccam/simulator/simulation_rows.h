#pragma once

#include <QtQml/qqmlregistration.h>

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "client/modules/procedure_log/domain/billed_act_view.h"

// What the simulation panel shows of each act and of each act the field
// proposes: a line in billing order with its tile, and an option of the act
// field.
//
// Thread rules: plain values; any thread.
namespace tavrel::client::procedure_log::ccam {

// An act of the simulation: its index in the simulation (not in billing
// order), its code, its tile's view, the "Complément" badge or nothing,
// the price breakdown (empty when unpriced, see priceBreakdown) and the
// suggestions, of actSuggestionView.
struct SimulationLineRow {
  Q_GADGET
  QML_VALUE_TYPE(simulationLineRow)
  Q_PROPERTY(int index MEMBER index FINAL)
  Q_PROPERTY(QString code MEMBER code FINAL)
  Q_PROPERTY(tavrel::client::billing::BilledActView view MEMBER view FINAL)
  Q_PROPERTY(QString badge MEMBER badge FINAL)
  Q_PROPERTY(QVariantMap breakdown MEMBER breakdown FINAL)
  Q_PROPERTY(QVariantList suggestions MEMBER suggestions FINAL)

 public:
  int index = 0;
  QString code;
  billing::BilledActView view;
  QString badge;
  QVariantMap breakdown;
  QVariantList suggestions;

  friend bool operator==(const SimulationLineRow&, const SimulationLineRow&) = default;
};

// An act the field proposes: its code and label, "Déjà ajouté" once in
// the simulation, and its price in the user's grid (empty when unknown).
struct SimulationActOption {
  Q_GADGET
  QML_VALUE_TYPE(simulationActOption)
  Q_PROPERTY(QString code MEMBER code FINAL)
  Q_PROPERTY(QString label MEMBER label FINAL)
  Q_PROPERTY(QString note MEMBER note FINAL)
  Q_PROPERTY(QString price MEMBER price FINAL)

 public:
  QString code;
  QString label;
  QString note;
  QString price;

  friend bool operator==(const SimulationActOption&, const SimulationActOption&) = default;
};

}  // namespace tavrel::client::procedure_log::ccam
