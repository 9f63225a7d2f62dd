#pragma once

#include <QtQml/qqmlregistration.h>

#include <QQuickPaintedItem>
#include <QRectF>
#include <QStringList>
#include <QVariantList>

#include "client/design_system/app_palette.h"

// The dashboard's share charts, painted: "doughnut" (the ring in a square
// at the left; the view puts the legend at `legendLeft`), "columns" (one
// column per item, labels under them) and "stacked" (a 28 px bar of
// segments; the view draws the legend under it). While an item is
// selected the others are drawn at 0.35 opacity. A press on a selectable
// item emits `toggled(index)`; hovering or pressing an item shows its
// tooltip, which the view draws in the overlay host.
//
// `items` are the section content's ShareItem rows, or maps of the same
// fields (label, count, selectable, selected, muted, description, color)
// as a QML literal gives them.
//
// Thread rules: the application's thread; painted by Qt's rules for
// painted items.
namespace tavrel::client::procedure_log::analytics {

class ShareChartItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(AnalyticsShareChart)
  Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged FINAL)
  Q_PROPERTY(QVariantList items READ items WRITE setItems NOTIFY itemsChanged FINAL)
  Q_PROPERTY(tavrel::design_system::AppPalette* colors READ colors WRITE setColors NOTIFY
                 colorsChanged FINAL)
  Q_PROPERTY(double legendLeft READ legendLeft NOTIFY geometryChanged FINAL)
  Q_PROPERTY(int hoveredIndex READ hoveredIndex NOTIFY tooltipChanged FINAL)
  Q_PROPERTY(QStringList tooltipLines READ tooltipLines NOTIFY tooltipChanged FINAL)
  Q_PROPERTY(QRectF tooltipRect READ tooltipRect NOTIFY tooltipChanged FINAL)

 public:
  explicit ShareChartItem(QQuickItem* parent = nullptr);

  QString kind() const { return kind_; }
  void setKind(const QString& kind);
  QVariantList items() const { return items_; }
  void setItems(const QVariantList& items);
  design_system::AppPalette* colors() const { return colors_; }
  void setColors(design_system::AppPalette* colors);
  double legendLeft() const;
  int hoveredIndex() const { return hoveredIndex_; }
  QStringList tooltipLines() const { return tooltipLines_; }
  QRectF tooltipRect() const { return tooltipRect_; }

  // The item under `point`, or -1.
  Q_INVOKABLE int itemAt(double x, double y) const;
  // A press at `point`, as a click would do it.
  Q_INVOKABLE void pressAt(double x, double y);
  // The centre of item `index`'s piece (for tests and key handling), or
  // (-1, -1) when it has none.
  Q_INVOKABLE QPointF centreOf(int index) const;
  // The colour the item is drawn in, dimming included.
  Q_INVOKABLE QColor colorOf(int index) const;
  // What is drawn, for tests and the dump: kind and the sections.
  Q_INVOKABLE QVariantMap geometry() const;

  void paint(QPainter* painter) override;

 signals:
  void kindChanged();
  void itemsChanged();
  void colorsChanged();
  // The legend's place, which follows the kind and the size.
  void geometryChanged();
  // The hovered item, its lines and their place, which change together.
  void tooltipChanged();
  void toggled(int index);

 protected:
  void hoverMoveEvent(QHoverEvent* event) override;
  void hoverLeaveEvent(QHoverEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  enum class Kind { doughnut, columns, stacked };
  struct Item {
    QString label, description, color;
    double count = 0;
    bool selectable = false, selected = false, muted = false;
  };

  // A ShareItem or a map of its fields; what is missing reads as empty.
  static Item parsedItem(const QVariant& value);
  std::vector<double> counts() const;
  void hover(double x, double y);
  QColor baseColor(int index) const;

  QString kind_ = QStringLiteral("doughnut");
  Kind parsedKind_ = Kind::doughnut;
  QVariantList items_;
  std::vector<Item> parsed_;
  bool anySelected_ = false;
  design_system::AppPalette* colors_ = nullptr;
  int hoveredIndex_ = -1;
  int pressedIndex_ = -1;
  QStringList tooltipLines_;
  QRectF tooltipRect_;
};

}  // namespace tavrel::client::procedure_log::analytics
