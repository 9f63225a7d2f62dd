#!/usr/bin/python3
"""Journey (e): the exports through the real save and open dialogs, the
file's path typed into them: the workbook, the CSV, a protected backup and
its import, and the PDF report of a journal with one procedure; each file
is read back by a reader of its own (openpyxl, Python's csv, the app's own
import, pdftotext). In the new password's dialog Tab goes from the
password to its confirmation, then to the show/hide toggle. After the PDF
the app goes on working."""

import csv
import os
import subprocess
import sys

import openpyxl

from journey import (JOURNAL, Journey, both, checked, click, every_control_named, exited,
                     field_text, focused, holds, key, new_vault, quit, scroll_to, shown, type_text)

PIN = "246810"
PASSWORD = "Sauvegarde-2026!"


def saved(name):
    return os.path.join(journey.session.home, name)


def workbook_has_patient(j):
    sheet = openpyxl.load_workbook(saved("journal.xlsx"))["Interventions"]
    rows = [[cell.value for cell in row] for row in sheet.iter_rows()]
    return rows[0][1:3] == ["Nom", "Prénom"] and rows[1][1:3] == ["Dupré", "Hélène"]


def csv_has_patient(j):
    with open(saved("journal.csv"), encoding="utf-8-sig", newline="") as text:
        rows = list(csv.reader(text, delimiter=";"))
    return any("Dupré" in row and "Hélène" in row for row in rows)


def pdf_is_the_report(j):
    text = subprocess.run(["pdftotext", saved("rapport.pdf"), "-"], capture_output=True,
                          text=True).stdout
    return text.startswith("Rapport d’activité")


def written(name):
    return holds("%s written" % name,
                 lambda j: os.path.exists(saved(name)) and os.path.getsize(saved(name)) > 0)


def export(format_name, file_name, check):
    """Chooses the format, exports, types the file's path into the save
    dialog, and reads the file back."""
    return [
        (click(format_name, role="radio button"), checked(format_name),                10),
        (click("Exporter"),                        shown(role="dialog"),                 10),
        (type_text(saved(file_name), file_name),   shown(role="dialog"),                 5),
        # Written, and the save dialog gone: the window's own controls show again.
        (key("Return"),                            both(written(file_name), shown("Journal")), 30),
        (click("Journal"),                         holds("%s read back" % file_name, check), 10),
        (click("Mes données"),                     shown("Mes données", role="heading"), 10),
        (scroll_to("Exporter", over="Format"),     shown("Exporter"),                    10),
    ]


journey = Journey("exports")
steps = new_vault(PIN) + [
    # what the user does                 the state the window then shows                  s
    (click("Nouvelle intervention"),      shown("Nom", "Pathologie"),                          10),
    (click("Nom", role="text"),           shown("Nom"),                                        5),
    (type_text("Dupré"),                  field_text("Nom", "Dupré"),                          10),
    (click("Prénom", role="text"),        shown("Prénom"),                                     5),
    (type_text("Hélène"),                 shown("DUPRÉ Hélène", role="table cell"),            10),
    (click("Fermer"),                     JOURNAL,                                             10),
    (click("Mes données"),                shown("Mes données", role="heading"),                10),
    (scroll_to("Exporter", over="Format"), both(shown("Exporter"), every_control_named()),   10),
]
steps += export("Excel", "journal.xlsx", workbook_has_patient)
steps += export("CSV", "journal.csv", csv_has_patient)
steps += [
    (click("Sauvegarde"),                 both(shown("Créer la sauvegarde"),
                                               every_control_named()),                         10),
    (click("Créer la sauvegarde"),        both(shown("Protéger la sauvegarde", role="dialog"),
                                               every_control_named()),                         10),
    # The focus starts in the password; Tab goes to its confirmation, then
    # to the toggle both fields share.
    (key("Tab"),                          focused(description="Confirmer le mot de passe"),    10),
    (key("Tab"),                          focused("Afficher le mot de passe"),                 10),
    # Each password field sits in a group named by its label.
    (click("Mot de passe", role="panel"), shown("Protéger la sauvegarde"),                     5),
    (type_text(PASSWORD, "the password"), shown("Protéger la sauvegarde"),                     5),
    (click("Confirmer le mot de passe", role="panel"), shown("Protéger la sauvegarde"),        5),
    (type_text(PASSWORD, "the password again"), shown("Protéger la sauvegarde"),               5),
    (click("Créer la sauvegarde", nth=1), shown(role="dialog"),                                10),
    (type_text(saved("journal.tavrel"), "journal.tavrel"), shown(role="dialog"),               5),
    (key("Return"),                       both(written("journal.tavrel"),
                                               shown("Sauvegarde enregistrée")),               60),
    (click("Importer une sauvegarde…"),   shown(role="dialog"),                                10),
    (type_text(saved("journal.tavrel"), "journal.tavrel"), shown(role="dialog"),               5),
    (key("Return"),                       both(shown("Sauvegarde protégée", role="dialog"),
                                               every_control_named()),                         10),
    (click("Mot de passe", role="panel"), shown("Sauvegarde protégée"),                        5),
    (type_text(PASSWORD, "the password"), shown("Sauvegarde protégée"),                        5),
    (click("Importer"),                   shown("Importation terminée", role="dialog"),        60),
    (click("Fermer"),                     shown("Importer une sauvegarde…"),                   10),
    (click("Export"),                     shown("Format"),                                     10),
    (scroll_to("Exporter", over="Format"), shown("Exporter"),                                  10),
]
steps += export("PDF", "rapport.pdf", pdf_is_the_report)
steps += [
    # After the report: the interface draws new texts with the fonts it
    # shares with it.
    (click("Journal"),                    JOURNAL,                                             10),
    (click("DUPRÉ Hélène"),               field_text("Nom", "Dupré"),                          10),
    (click("Date de naissance", role="text"), shown("Date de naissance"),                      5),
    (type_text("02/03/1961"),             field_text("Date de naissance", "02/03/1961"),       10),
    (quit(),                              exited(),                                            30),
]
sys.exit(journey.run(steps))
