#pragma once

class QCoreApplication;

// Qt's own texts in French: the buttons and labels of Qt's file dialog and
// of the standard buttons ("Annuler", "Enregistrer"), from the translations
// that Qt installs beside itself (qtbase_fr.qm).
//
// Thread rules: main thread, after the application object exists.
namespace tavrel::runner::services {

// Installs the translator on `application`, which owns it from then on.
// Returns false, changing nothing, when Qt's French translations are not
// installed (the dialogs then speak English).
bool installQtFrenchTranslations(QCoreApplication& application);

}  // namespace tavrel::runner::services
