#!/usr/bin/python3
"""Journey (b), the display gone: a user saves one procedure and is typing
a second when the desktop session ends, SIGTERM and the X server's end
coming together. The app ends without Qt's complaints about objects ended
from another thread; on a new display the PIN opens the vault on both
procedures."""

import sys

from journey import (JOURNAL, Journey, both, click, editor_closed_on, ended, exited,
                     free_of_thread_complaints, holds, lose_display, new_display, new_vault,
                     quit, shown, start, type_text)

PIN = "246810"


def quiet_end(journey):
    return journey.exited() and free_of_thread_complaints(journey)


journey = Journey("display_lost")
steps = new_vault(PIN) + [
    # what the user does                 the state the window then shows                  s
    (click("Nouvelle intervention"),      shown("Nom"),                                        10),
    (click("Nom", role="text"),           shown("Nom"),                                        5),
    (type_text("Garnier"),                shown("GARNIER", role="table cell"),                 10),
    (click("Fermer"),                     holds("the editor has closed on the journal's row",
                                                editor_closed_on("GARNIER")),                  10),
    (click("Nouvelle intervention"),      shown("Nom"),                                        10),
    (click("Nom", role="text"),           shown("Nom"),                                        5),
    (type_text("Martin"),                 shown("MARTIN", role="table cell"),                  10),
    (lose_display(with_signal=True),      holds(
        "the app has ended, without Qt's complaints about threads", quiet_end),                30),
    (new_display(),                       ended(),                                             5),
    (start(),                             shown("Saisissez votre code PIN"),                   60),
    (type_text(PIN, "the PIN"),           both(JOURNAL, shown("GARNIER", role="table cell"),
                                               shown("MARTIN", role="table cell")),            30),
    (quit(),                              exited(),                                            30),
]
sys.exit(journey.run(steps))
