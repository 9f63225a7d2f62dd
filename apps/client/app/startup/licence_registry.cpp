/*
 * Holds licence sources as callbacks in one process-wide registry. Nothing is cached: each call to
 * entries() runs the sources again, so a file that appears later is picked up.
 */
#include "client/app/startup/licence_registry.h"

#include <QDir>
#include <QFile>

namespace tavrel::client::startup {

LicenceRegistry& LicenceRegistry::instance() {
  static LicenceRegistry registry;
  return registry;
}

QList<LicenceEntry> LicenceRegistry::entries() const {
  QList<LicenceEntry> all;
  for (const Source& source : sources_) all.append(source());
  return all;
}

void registerBundledLicenses(const QString& dataFolder) {
  const QString path = QDir(dataFolder).filePath(QString::fromLatin1(kFontLicenceFile));
  // Captures the path by value, because the callback outlives this call.
  LicenceRegistry::instance().addSource([path]() -> QList<LicenceEntry> {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return {LicenceEntry{{QStringLiteral("Noto Sans"), QStringLiteral("Noto Serif"),
                          QStringLiteral("Noto Sans Mono")},
                         QString::fromUtf8(file.readAll())}};
  });
}

}  // namespace tavrel::client::startup
