#!/usr/bin/env python3
"""Reads a check's Excel workbook with openpyxl, a reader of its own, and
prints as JSON what the tests set against the databases."""
import json
import sys

import openpyxl
from openpyxl.utils.escape import unescape


def numeric(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool)


def shown(value):
    """A cell's text as Excel shows it, which reads "_x0041_" as "A"."""
    return unescape(value) if isinstance(value, str) else value


def total_row(rows):
    return next(row for row in rows if row[1] == "Genel toplam")


def main(path):
    book = openpyxl.load_workbook(path, data_only=True)
    formulas = openpyxl.load_workbook(path)
    facts = {"sheets": book.sheetnames}

    summary = {row[0]: row[1:] for row in book["Özet"].iter_rows(values_only=True) if row[0]}
    facts["company"] = shown(summary["Firma / mağaza"][0])
    facts["signatures"] = [role for role in ("Hazırlayan", "Kontrol Eden", "Onaylayan") if role in summary]
    facts["stockValue"] = list(summary["Stok değeri (miktar × açılış fiyatı)"][:2])

    stock = book["Stok Açılış"]
    rows = list(stock.iter_rows(min_row=2, values_only=True))
    cards = [row for row in rows if row[0]]
    facts["cards"] = [[shown(value) for value in row[:3]] for row in cards]
    facts["cardValues"] = sum(row[7] for row in cards if row[7] is not None)
    # None where the listing is a sentence: no stock was opened.
    facts["stockTotal"] = next((row[7] for row in rows if row[1] == "Genel toplam"), None)
    facts["subtotals"] = [[row[2], row[7]] for row in rows if row[1] == "Ara toplam"]
    # Every row as it reads: code, name or total's label, group, price basis, price, value.
    facts["stockRows"] = [[shown(row[0]), shown(row[1]), shown(row[2]), row[4], row[6], row[7]] for row in rows]
    last = stock.max_row
    facts["stockTotalFormula"] = formulas["Stok Açılış"].cell(row=last, column=8).value
    facts["frozen"] = stock.freeze_panes
    facts["filter"] = stock.auto_filter.ref

    accounts = list(book["Cari Açılış"].iter_rows(min_row=2, values_only=True))
    total = total_row(accounts)
    facts["debit"], facts["credit"] = total[2], total[3]

    differences = formulas["Farklar"]
    facts["differenceSubtotals"] = [
        [row[0].value, value_row[6], row[6].value]
        for row, value_row in zip(differences.iter_rows(min_row=2), book["Farklar"].iter_rows(min_row=2, values_only=True))
        if row[1].value == "Ara toplam"]

    # Every row as shown, and the formulas among the cells: the subtotals alone.
    facts["differences"] = [[shown(value) for value in row] for row in book["Farklar"].iter_rows(min_row=2, values_only=True)]
    facts["differenceFormulas"] = [cell.value for row in differences.iter_rows() for cell in row if cell.data_type == "f"]

    facts["leftBehind"] = [[shown(value) for value in row] for row in book["Pasif Kayıtlar"].iter_rows(min_row=2, values_only=True)]

    facts["numbersAreNumbers"] = all(numeric(row[5]) and (row[6] is None or numeric(row[6])) for row in cards) and all(
        value is None or numeric(value) for row in accounts if row[0] for value in row[2:4])
    print(json.dumps(facts, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1])
