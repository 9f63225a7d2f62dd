#!/usr/bin/python3
"""Journey (a): a new user creates the vault, keeps the recovery key,
closes the window, starts again and unlocks with the PIN. The log holds
neither the PIN nor the recovery key."""

import sys

from journey import (JOURNAL, KEPT_KEY, RECOVERY_KEY, Journey, checked, click, exited, holds,
                     log_free_of, quit, read, shown, start, type_text)

PIN = "246810"

journey = Journey("vault_create")
steps = [
    # what the user does                 the state the window then shows                  s
    (start(),                             shown("Bienvenue dans Tavrel", "Créer mon coffre"), 60),
    (click("Créer mon coffre"),           shown("Choisissez un code PIN"),                     10),
    (type_text(PIN, "the PIN"),           shown("Confirmez le code PIN"),                      10),
    (type_text(PIN, "the PIN again"),     shown("Votre clé de récupération", "Continuer"),     30),
    (read(RECOVERY_KEY, "recovery key"),  shown("Copier"),                                     5),
    (click(KEPT_KEY),                     checked(KEPT_KEY),                                   5),
    (click("Continuer"),                  JOURNAL,                                             30),
    (quit(),                              exited(),                                            30),
    (start(),                             shown("Saisissez votre code PIN",
                                                "Code PIN oublié\u202f?"),                     60),
    (type_text(PIN, "the PIN"),           JOURNAL,                                             30),
    (quit(),                              holds(
        "the app has ended; its log holds neither the PIN nor the recovery key",
        lambda j: j.exited() and log_free_of(j, [PIN, j.facts["recovery key"]])),              30),
]
sys.exit(journey.run(steps))
