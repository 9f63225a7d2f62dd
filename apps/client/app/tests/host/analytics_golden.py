"""The analytics dashboard on the core's analytics log (the first quarter
of 2025, tests/fixtures/report_logs.h) through the whole interface, on
2025-03-31: the year to date is then the quarter. The figures are those the
core's analytics test works out by hand, as the dashboard writes them."""

import report_host

ROUTE = "/procedures/analytics"
TODAY = "2025-03-31"
NBSP = "\u00a0"


def kpis(dump):
    return {k["label"]: k for k in dump["kpis"]}


def chart(dump, kind):
    found = [c for c in dump["charts"] if c["kind"] == kind]
    return found[0] if found else None


class AnalyticsGolden(report_host.HostCase):
    def test_activity_opens_on_the_year_to_date_against_the_previous_year(self):
        dump = self.show(self.seed("analytics"), ROUTE, TODAY, grab="analytics-activity")
        controller = dump["controller"]
        self.assertEqual(controller["preset"], 1)  # yearToDate
        self.assertEqual(controller["comparison"], 2)  # previousYear
        self.assertEqual(controller["section"], 0)
        # Four procedures against one in the first quarter of 2024.
        procedures = kpis(dump)["Interventions"]
        self.assertEqual(procedures["value"], "4")
        self.assertEqual(procedures["trend"], "+300" + NBSP + "% par rapport à la comparaison")
        self.assertEqual(dump["kpiColumns"], 4)
        # Weekly buckets: 14 Mondays from 2024-12-30; the first and the last
        # hold one procedure each, the comparison's one is in 2024's ninth.
        volume = chart(dump, "volume")
        self.assertEqual(len(volume["values"]), 2)
        counts, previous = volume["values"]
        self.assertEqual(len(counts), 14)
        self.assertEqual(sum(counts), 4)
        self.assertEqual(counts[0], 1)
        self.assertEqual(counts[13], 1)
        self.assertEqual(sum(previous), 1)
        self.assertTrue(volume["comparison"])
        self.assertEqual(volume["step"], 1)
        self.assertEqual(volume["top"], 4)
        self.assertTrue(volume["dots"])

    def test_finance_with_and_without_a_profile(self):
        dump = self.show(self.seed("analytics"), ROUTE, TODAY, tab="finance",
                         grab="analytics-finance")
        figures = {k["label"]: (k["value"], k["detail"]) for k in dump["kpis"]}
        euro = NBSP + "€"
        # CCAM 190.00 (the unpriced act counts 0) and over-fees 169.99; the
        # redevance 10.00 + 6.25 + 4.00; received 50.00 + 20.00; owed
        # 99.99 + 40.00 by two procedures.
        self.assertEqual(figures["Honoraires"], ("359,99" + euro, "Dont tarif CCAM : 190" + euro))  # plain spaces
        self.assertEqual(figures["Honoraires nets"][0], "339,74" + euro)
        self.assertEqual(figures["Encaissé"][0], "70" + euro)
        self.assertEqual(figures["Reste à encaisser"], ("139,99" + euro, "2 interventions à encaisser"))
        self.assertEqual(figures["Dépassements"][0], "169,99" + euro)
        self.assertEqual(figures["Dépassement moyen"][0], "42,49" + euro)
        # Revenue: CCAM and over-fees stacked in one series, no comparison.
        revenue = chart(dump, "revenue")
        self.assertFalse(revenue["comparison"])
        self.assertEqual(revenue["values"], [[14999, 0, 0, 0, 0, 0, 5000, 4000, 0, 0, 0, 0, 0, 12000]])
        self.assertEqual(revenue["step"], 50)
        over = chart(dump, "overFee")
        self.assertTrue(over["comparison"])
        self.assertEqual(over["values"][0], [4999, 0, 0, 0, 0, 0, 5000, 0, 0, 0, 0, 0, 0, 7000])
        self.assertEqual(sum(over["values"][1]), 1000)
        self.assertEqual(over["step"], 20)

        bare = self.show(self.seed("analytics", profile=False, name="bare"), ROUTE, TODAY,
                         tab="finance", grab="analytics-finance-no-profile")
        self.assertEqual(kpis(bare)["Honoraires"]["value"], "—")

    def test_quality(self):
        dump = self.show(self.seed("analytics"), ROUTE, TODAY, tab="quality",
                         grab="analytics-quality")
        figures = {k["label"]: (k["value"], k["detail"]) for k in dump["kpis"]}
        # Complications for 2 of the two outcomes recorded; 2 procedures to
        # check; the one written estimate (procedure 2) not given.
        self.assertEqual(figures["Complications"],
                         ("50" + NBSP + "%", "1 complication sur 2 suites renseignées"))
        self.assertEqual(figures["Interventions à vérifier"][0], "2")
        self.assertEqual(figures["Devis remis"],
                         ("0" + NBSP + "%", "0 sur 1 dépassement soumis à devis"))

    def test_the_widths_set_the_margins_and_the_columns(self):
        data = self.seed("analytics")
        # Beside the 236 px sidebar: 1440 leaves 1204 for the page, less two
        # 24 px margins; four KPI cards a row, two chart columns.
        wide = self.show(data, ROUTE, TODAY, size="1440x900")
        self.assertEqual((wide["width"], wide["kpiColumns"], wide["chartColumns"]), (1156, 4, 2))
        # The compact shell gives the page the whole width: 24 px margins
        # from 700, 16 below.
        for size, width in (("700x900", 700 - 48), ("699x900", 699 - 32)):
            dump = self.show(data, ROUTE, TODAY, size=size)
            self.assertEqual(dump["width"], width, size)
            self.assertEqual((dump["kpiColumns"], dump["chartColumns"]), (2, 1), size)


if __name__ == "__main__":
    report_host.main()
