#!/usr/bin/env python3
"""Reads how a check's workbook goes on paper, with openpyxl, and prints it
as JSON: each sheet's print titles, fitting, orientation, header and footer;
the signature boxes of "Özet"; the first rows of "Farklar"."""
import json
import sys

import openpyxl


def section(part):
    return part.text or ""


def main(path):
    book = openpyxl.load_workbook(path)
    facts = {"sheets": {}}
    for sheet in book.worksheets:
        setup = sheet.page_setup
        facts["sheets"][sheet.title] = {
            "titles": sheet.print_title_rows or "",
            "fitToPage": bool(sheet.sheet_properties.pageSetUpPr and sheet.sheet_properties.pageSetUpPr.fitToPage),
            # Excel's own default where the file leaves it out: one page.
            "fitToWidth": 1 if setup.fitToWidth is None else setup.fitToWidth,
            "fitToHeight": 1 if setup.fitToHeight is None else setup.fitToHeight,
            "orientation": setup.orientation or "",
            "header": [section(sheet.oddHeader.left), section(sheet.oddHeader.center)],
            "headerRight": section(sheet.oddHeader.right),
            "footer": [section(sheet.oddFooter.left), section(sheet.oddFooter.right)],
        }

    # Each role's box: how many rows from its name to its bottom border, how
    # tall, and how wide its columns.
    summary = book["Özet"]
    boxes = {}
    for row in summary.iter_rows():
        role = row[0].value
        if role in ("Hazırlayan", "Kontrol Eden", "Onaylayan") and row[0].border.top.style:
            rows, height = 0, 0.0
            for at in range(row[0].row, summary.max_row + 1):
                cell = summary.cell(row=at, column=4)
                rows += 1
                height += summary.row_dimensions[at].height or 15
                if cell.border.bottom.style:
                    break
            widths = [summary.column_dimensions[letter].width for letter in "BCD"]
            boxes[role] = {"rows": rows, "height": height, "narrowest": min(widths)}
    facts["signatureBoxes"] = boxes

    # Each difference's field (or its subtotal's name) and how its figure is formatted.
    facts["differenceFormats"] = [[row[3].value, row[6].number_format] for row in book["Farklar"].iter_rows(min_row=2)
                                  if len(row) > 6 and isinstance(row[6].value, (int, float, str)) and row[3].value]
    rows = [[value for value in row if value is not None] for row in book["Farklar"].iter_rows(max_row=3, values_only=True)]
    facts["differenceRows"] = [row for row in rows if row]
    print(json.dumps(facts, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1])
