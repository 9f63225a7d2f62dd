#!/usr/bin/python3
"""Journey (f): a vault locked from the sidebar; a wrong PIN is refused
with the attempts left, the right one opens the journal again."""

import sys

from journey import JOURNAL, Journey, click, exited, new_vault, quit, shown, type_text

PIN = "135790"
WRONG_PIN = "111111"

journey = Journey("vault_lock")
steps = new_vault(PIN) + [
    # what the user does                 the state the window then shows                  s
    (click("Verrouiller"),                shown("Saisissez votre code PIN"),                   10),
    (type_text(WRONG_PIN, "a wrong PIN"), shown("Code PIN incorrect. Il vous reste 4 tentatives "
                                                "avant un blocage temporaire."),               30),
    (type_text(PIN, "the right PIN"),     JOURNAL,                                             30),
    (quit(),                              exited(),                                            30),
]
sys.exit(journey.run(steps))
