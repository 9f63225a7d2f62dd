#pragma once

#include <QtQml/qqml.h>

#include <QObject>

#include "client/modules/vault/vault_flow_controller.h"

// The gate's controller as a type of the interface's QML module, which
// holds the gate's QML: the pages declare it by its type and compare its
// steps (`VaultFlowController.Unlock`). The controller's own library has
// no QML module.
//
// Thread rules: declarations only.
namespace tavrel::client::vault {

struct VaultFlowControllerForeign {
  Q_GADGET
  QML_FOREIGN(tavrel::client::vault::VaultFlowController)
  QML_NAMED_ELEMENT(VaultFlowController)
  QML_UNCREATABLE("One per visit of the vault gate")
};

}  // namespace tavrel::client::vault
