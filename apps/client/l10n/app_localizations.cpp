#include "app_localizations.h"

namespace tavrel::client::l10n {

QString startupErrorTitle() { return QStringLiteral("Impossible de démarrer Tavrel"); }

QString startupErrorNote() {
  return QStringLiteral(
      "Les données de l\u2019app sont inaccessibles. Vérifiez qu\u2019aucune autre fenêtre de "
      "Tavrel n\u2019est ouverte, puis relancez l\u2019app.");
}

QString navLock() { return QStringLiteral("Verrouiller"); }
QString brandWordmarkLead() { return QStringLiteral("Tav"); }
QString brandWordmarkEmphasis() { return QStringLiteral("rel"); }

}  // namespace tavrel::client::l10n
