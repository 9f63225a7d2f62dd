"""The accounting page on the core's accounting log (E1 to E5,
tests/fixtures/report_logs.h) through the whole interface, on 2025-04-30:
the year to date is then the export test's four months. The three exports
go through the system's save dialog (its test mode answers the proposed
name in a folder) and are read back by openpyxl and the csv module."""

import csv
import io
import os

import openpyxl

import report_host

ROUTE = "/procedures/accounting"
TODAY = "2025-04-30"
PERIOD = "2025-01-01_2025-04-30"


class AccountingGolden(report_host.HostCase):
    def export(self, data, kind):
        folder = os.path.join(self.folder, "saved-" + kind)
        dump = self.show(data, ROUTE, TODAY, export=kind, save_dir=folder)
        return dump, folder

    def test_the_recap_by_month(self):
        dump = self.show(self.seed("accounting"), ROUTE, TODAY, grab="accounting-recap")
        controller = dump["controller"]
        self.assertEqual(controller["preset"], 1)
        self.assertEqual(controller["grouping"], 1)  # month
        self.assertEqual(controller["tab"], 0)  # recap
        self.assertTrue(controller["profileSet"])
        titles = [card["title"] for card in controller["recap"]["cards"]]
        self.assertEqual(titles, ["Janvier 2025", "Mars 2025", "Avril 2025"])

    def test_the_workbook(self):
        dump, folder = self.export(self.seed("accounting"), "workbook")
        name = "comptabilite_%s.xlsx" % PERIOD
        self.assertEqual(dump["exported"], [name])
        self.assertIn("Export enregistré", dump["texts"])
        self.assertFalse(dump["controller"]["exporting"])
        book = openpyxl.load_workbook(os.path.join(folder, name))
        self.assertEqual(book.sheetnames, ["Récapitulatif", "Détail"])
        summary, detail = book["Récapitulatif"], book["Détail"]
        self.assertIsNone(summary.auto_filter.ref)
        self.assertEqual(detail.auto_filter.ref, "A1:M5")
        self.assertEqual([summary["I%d" % r].value for r in range(2, 6)], [140, 151.75, 30, 321.75])
        dupont = [c for c in detail["B"] if c.value == "=Dupont"]
        self.assertEqual(len(dupont), 1)
        self.assertEqual(dupont[0].data_type, "s")

    def test_the_summary_csv(self):
        dump, folder = self.export(self.seed("accounting"), "summaryCsv")
        name = "comptabilite-recapitulatif_%s.csv" % PERIOD
        self.assertEqual(dump["exported"], [name])
        with open(os.path.join(folder, name), encoding="utf-8-sig", newline="") as f:
            lines = list(csv.reader(f, delimiter=";"))
        self.assertEqual(lines[1], "2025-01-01;2025-01-31;1;50,00;100,00;150,00;10%;10,00;"
                                   "140,00;150,00;0,00".split(";"))

    def test_the_detail_csv(self):
        dump, folder = self.export(self.seed("accounting"), "detailCsv")
        name = "comptabilite-detail_%s.csv" % PERIOD
        self.assertEqual(dump["exported"], [name])
        with open(os.path.join(folder, name), encoding="utf-8-sig", newline="") as f:
            lines = list(csv.reader(f, delimiter=";"))
        self.assertEqual(lines[2], "2025-03-10;'=Dupont;Jean;0,00;120,00;120,00;10%;12,00;"
                                   "108,00;Complète;50,00;70,00;Partiel".split(";"))

    def test_without_a_profile(self):
        dump = self.show(self.seed("accounting", profile=False), ROUTE, TODAY,
                         grab="accounting-no-profile")
        controller = dump["controller"]
        self.assertFalse(controller["profileSet"])
        self.assertTrue(controller["notices"])


if __name__ == "__main__":
    report_host.main()
