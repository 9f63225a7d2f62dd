#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The licences of what the application bundles, for the licence page: each
// source is asked for its entries only when the page reads them, so nothing
// is read at start.
//
// Thread rules: the application's thread only.
namespace tavrel::client::startup {

struct LicenceEntry {
  QStringList packages;  // the names the entry is listed under
  QString text;
};

class LicenceRegistry {
 public:
  using Source = std::function<QList<LicenceEntry>()>;

  static LicenceRegistry& instance();

  void addSource(Source source) { sources_.append(std::move(source)); }
  int sourceCount() const { return static_cast<int>(sources_.size()); }
  // Every source's entries, in the order the sources were added.
  QList<LicenceEntry> entries() const;

 private:
  QList<Source> sources_;
};

// Where the fonts' licence sits in the data folder beside the runner.
inline constexpr auto kFontLicenceFile = "fonts/OFL.txt";

// Adds the fonts' licence, read from `dataFolder` when asked; a licence
// that cannot be read gives no entry.
void registerBundledLicenses(const QString& dataFolder);

}  // namespace tavrel::client::startup
