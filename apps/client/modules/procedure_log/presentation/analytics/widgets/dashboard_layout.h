#pragma once

#include <QRectF>
#include <vector>

// How the dashboard lays its cards out for a content width: the columns of
// a KPI row, of a chart grid, and the cells of a grid.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::procedure_log::analytics {

// The columns of a row of `count` KPI cards at `width`.
int kpiColumns(int count, double width);
// Chart grids: two columns from 1000 px, else one.
int chartColumns(double width);
// The cell of each of `count` cards in `columns` equal columns 12 px apart,
// rows 12 px apart, each row `rowHeight` high; a short last row keeps the
// width of the rows above.
std::vector<QRectF> gridCells(int count, int columns, double width, double rowHeight);

}  // namespace tavrel::client::procedure_log::analytics
