#!/usr/bin/python3
"""Journey (a) on a computer with no keyring at all, the app started
directly: creating the vault is refused with the reason, nothing is made,
and the next start greets the user as the first did."""

import sys

from journey import Journey, click, exited, quit, shown, start, type_text

PIN = "246810"
REFUSED = ("Le trousseau de clés de cet ordinateur ne répond pas\u202f: rien n’a été créé ni "
           "remplacé. Ouvrez une session avec un trousseau (GNOME Keyring ou KWallet), puis "
           "réessayez.")
WELCOME = shown("Bienvenue dans Tavrel", "Créer mon coffre")

journey = Journey("keyring_absent", keyring=False)
steps = [
    # what the user does                 the state the window then shows                  s
    (start(),                             WELCOME,                                             60),
    (click("Créer mon coffre"),           shown("Choisissez un code PIN"),                     10),
    (type_text(PIN, "the PIN"),           shown("Confirmez le code PIN"),                      10),
    (type_text(PIN, "the PIN again"),     shown(REFUSED),                                      30),
    (quit(),                              exited(),                                            30),
    # Nothing was made: the gate opens on its first step again.
    (start(),                             WELCOME,                                             60),
    (quit(),                              exited(),                                            30),
]
sys.exit(journey.run(steps))
