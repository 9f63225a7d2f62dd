#pragma once

// The flow of the segments of a segmented choice: one line when they fit,
// else the fewest lines with the narrowest widest line ("balanced"
// breaking); with `expand`, the segments share the whole width.
//
// `planSegmentLines` is pure; the item lives on the GUI thread. Segments
// may expose `minimumWidth` (their widest word plus padding); without it
// their natural width is their minimum.

#include <QtQml/qqmlregistration.h>

#include <QList>
#include <QQuickItem>

namespace tavrel::design_system {

inline constexpr double kSegmentGap = 2;

struct SegmentLine {
  QList<int> segments;
  QList<double> widths;
  double width(double gap = kSegmentGap) const;
};

// The line plan for the maximum width `available` (+infinity when
// unbounded). `naturals` and `minimums` are per segment, in order.
QList<SegmentLine> planSegmentLines(const QList<double>& naturals, const QList<double>& minimums,
                                    double available, bool expand, double gap = kSegmentGap);

// The number of segments on each line of the greedy fill of `widths` for
// the limit `limit`.
QList<int> greedySegmentFill(const QList<double>& widths, double limit, double gap = kSegmentGap);

class SegmentFlow : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(bool expand READ expand WRITE setExpand NOTIFY expandChanged FINAL)
  // The most width the frame offers the flow; +infinity when unbounded.
  Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY
                 availableWidthChanged FINAL)
  // Largest segment minimum width: the flow's minimum width.
  Q_PROPERTY(double minimumWidth READ minimumWidth NOTIFY minimumWidthChanged FINAL)

 public:
  explicit SegmentFlow(QQuickItem* parent = nullptr);

  bool expand() const { return expand_; }
  void setExpand(bool expand);
  double availableWidth() const { return available_; }
  void setAvailableWidth(double width);
  double minimumWidth() const { return minimumWidth_; }

 signals:
  void expandChanged();
  void availableWidthChanged();
  void minimumWidthChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void updatePolish() override;

 private:
  bool expand_ = false;
  double available_;
  double minimumWidth_ = 0;
};

}  // namespace tavrel::design_system
