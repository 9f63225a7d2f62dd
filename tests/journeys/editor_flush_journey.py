#!/usr/bin/python3
"""Journey (h): the last keys typed into an open procedure survive a lock
and a quit that follow them at once. In a procedure with one CCAM act, a
note is typed into "Notes internes", then "Verrouiller" is clicked 100,
600 or 900 ms after the last key (ten times); after the PIN the
procedure opens again with the whole note. Then the window is closed 100
or 600 ms after the last key (ten times), and the app is ended by
SIGTERM as a session's end does (once); after the restart and the PIN
the note is whole again. The autosave waits 500 ms after the last key:
at 100 ms its save is still to come, at 600 and 900 ms it is under way
or has just ended, as fast as the machine stores it. (The core drops a
note's trailing spaces: no typed piece ends with one.)"""

import datetime
import sys

from journey import (JOURNAL, Journey, both, click, exited, field_text, key, new_vault, scroll_to,
                     shown, start, type_text, type_then_click, type_then_quit)

PIN = "975310"
TODAY = datetime.date.today().strftime("%d/%m/%Y")  # the editor's first date
ROW = "%s MARTIN Paul" % TODAY
NOTES = "Notes internes"
# The choice under the note's field: once it is in sight, the whole field
# is, however many lines the note has grown to.
BELOW_NOTES = "Problème rencontré pendant l’intervention"
ACL = "NFMC003 Reconstruction du ligament croisé antérieur du genou par autogreffe, par arthroscopie"
LOCK_GAPS = (100, 600, 900, 100, 600, 900, 100, 600, 900, 100)
QUIT_GAPS = (100, 600) * 5


def reopen_notes(note):
    """From the journal: the procedure opened again, its note whole, and
    the caret at the note's end."""
    return [
        (click(ROW),                          shown("Nom", NOTES),                              10),
        (scroll_to(BELOW_NOTES, over="Type d’intervention"), field_text(NOTES, note),           10),
        (click(NOTES, role="text"),           shown(NOTES),                                     5),
        (key("ctrl+End"),                     field_text(NOTES, note),                          5),
    ]


journey = Journey("editor_flush")
steps = new_vault(PIN) + [
    # what the user does                    the state the window then shows                 s
    (click("Nouvelle intervention"),         shown("Nouvelle intervention", "Nom"),            10),
    (click("Nom", role="text"),              shown("Nom"),                                     5),
    (type_text("Martin"),                    field_text("Nom", "Martin"),                      10),
    (click("Prénom", role="text"),           shown("Prénom"),                                  5),
    (type_text("Paul"),                      shown("MARTIN Paul", role="table cell"),          10),
    # An act, which the billing card names through the catalog store each
    # time the editor changes, as a save's answer does.
    (scroll_to("Cotation CCAM", over="Type d’intervention"), shown("Cotation CCAM"),           10),
    (click("Cotation CCAM", role="text"),    shown("Cotation CCAM"),                           5),
    (type_text("NFMC003"),                   shown(ACL),                                       10),
    (click(ACL),                             shown("NFMC003", "Retirer l’acte"),               10),
    (scroll_to(BELOW_NOTES, over="Type d’intervention"), shown(NOTES),                         10),
    (click(NOTES, role="text"),              shown(NOTES),                                     5),
]
note = ""
for number, gap in enumerate(LOCK_GAPS, 1):
    typed = ("; " if note else "") + "verrou %02d à %d ms" % (number, gap)
    note += typed
    steps += [
        (type_then_click(typed, gap, "Verrouiller"), shown("Saisissez votre code PIN"),        10),
        (type_text(PIN, "the PIN"),          both(JOURNAL, shown(ROW)),                        30),
    ] + reopen_notes(note)
ENDS = [("fermeture %02d" % number, gap, False) for number, gap in enumerate(QUIT_GAPS, 1)]
for name, gap, by_signal in ENDS + [("fin de session", 100, True)]:
    typed = "; %s à %d ms" % (name, gap)
    note += typed
    steps += [
        (type_then_quit(typed, gap, by_signal), exited(),                                      30),
        (start(),                            shown("Saisissez votre code PIN"),                60),
        (type_text(PIN, "the PIN"),          both(JOURNAL, shown(ROW)),                        30),
    ] + reopen_notes(note)
sys.exit(journey.run(steps))
