#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

// A catalog kind the erase tab offers: its wire index, its name, how many
// values it holds, whether it is chosen and whether it can be (values to
// erase, nothing running).
//
// Thread rules: a plain value; any thread.
namespace tavrel::client::data_page {

struct EraseCatalogChoice {
  Q_GADGET
  QML_VALUE_TYPE(eraseCatalogChoice)
  Q_PROPERTY(int kind MEMBER kind FINAL)
  Q_PROPERTY(QString title MEMBER title FINAL)
  Q_PROPERTY(QString hint MEMBER hint FINAL)
  Q_PROPERTY(bool chosen MEMBER chosen FINAL)
  Q_PROPERTY(bool enabled MEMBER enabled FINAL)

 public:
  int kind = 0;
  QString title;
  QString hint;
  bool chosen = false;
  bool enabled = false;

  friend bool operator==(const EraseCatalogChoice&, const EraseCatalogChoice&) = default;
};

}  // namespace tavrel::client::data_page
