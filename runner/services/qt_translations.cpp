/*
 * Loads Qt's French base catalogue into a translator parented to the application and installs it
 * for the whole process.
 */
#include "runner/services/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tavrel::runner::services {

bool installQtFrenchTranslations(QCoreApplication& application) {
  auto* translator = new QTranslator(&application);
  // qtbase_fr.qm holds the widgets' and the platform theme's texts.
  if (!translator->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // The parent would otherwise keep the unused translator until the application ends.
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace tavrel::runner::services
