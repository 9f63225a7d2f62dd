# Reads a workbook with openpyxl, an independent reader, for the C++ oracle
# tests, and prints what it sees as JSON.
# Usage: python3 read_workbook.py <workbook.xlsx>
# Output: a list of sheets, each {"name", "freeze", "filter", "widths"
# (column letter -> width), "cells": [[row, column, type, value, format]]}
# with rows and columns from 1, type openpyxl's data type (s, n, b, d) and
# dates as ISO texts. openpyxl leaves the workbook escapes "_xHHHH_" of cell
# texts as they are written, so texts go through its own unescape.
import datetime
import json
import sys

import openpyxl
from openpyxl.utils.escape import unescape

book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for sheet in book.worksheets:
    cells = []
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            value = cell.value
            if isinstance(value, (datetime.datetime, datetime.date)):
                value = value.isoformat()
            elif isinstance(value, datetime.timedelta):
                value = value.total_seconds()
            elif isinstance(value, datetime.time):
                value = value.isoformat()
            elif isinstance(value, str):
                value = unescape(value)
            cells.append([cell.row, cell.column, cell.data_type, value, cell.number_format])
    widths = {}
    for letter, dimension in sheet.column_dimensions.items():
        if dimension.customWidth:
            widths[letter] = dimension.width
    sheets.append({
        "name": sheet.title,
        "freeze": sheet.freeze_panes,
        "filter": sheet.auto_filter.ref,
        "widths": widths,
        "bold": [c.coordinate for row in sheet.iter_rows() for c in row
                 if c.value is not None and c.font is not None and c.font.b],
        "cells": cells,
    })
json.dump(sheets, sys.stdout, ensure_ascii=False)
