#!/usr/bin/python3
"""Journey (d): the CCAM explorer: a search, the act's sheet, the act
added to the simulation, a second act the same way, and the simulator
with the two acts."""

import sys

from journey import Journey, click, exited, field_text, new_vault, quit, shown, type_text

PIN = "246810"
SEARCH = "Rechercher un code ou un libellé"
ACL = "NFMC003 Reconstruction du ligament croisé antérieur du genou par autogreffe, par arthroscopie"
MENISCUS = "NFFC004 Méniscectomie latérale ou médiale du genou, par arthroscopie"
# The list's rows have a "+" button of the same name; the sheet's button is
# the one that tells its shortcut.
SHEET_ADD = click("Ajouter à la simulation", description="Ctrl+Entrée")

journey = Journey("ccam_explorer")
steps = new_vault(PIN) + [
    # what the user does                 the state the window then shows                  s
    (click("CCAM"),                       shown("CCAM", role="heading"),                       10),
    (click(SEARCH),                       shown(SEARCH),                                       5),
    (type_text("NFMC003"),                shown(ACL),                                          10),
    (click(ACL),                          shown("NFMC003", role="heading"),                    10),
    (SHEET_ADD,                           shown("Simulation · 1", "Retirer de la simulation"), 10),
    (click("Effacer"),                    field_text(SEARCH, ""),                              10),
    (type_text("méniscectomie arthroscopie"), shown(MENISCUS),                                 10),
    (click(MENISCUS),                     shown("NFFC004", role="heading"),                    10),
    (SHEET_ADD,                           shown("Simulation · 2"),                             10),
    (click("Simulation · 2"),             shown("NFMC003", "NFFC004", role="link"),            10),
    (quit(),                              exited(),                                            30),
]
sys.exit(journey.run(steps))
