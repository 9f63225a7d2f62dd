#!/usr/bin/python3
"""Journey (c), the commitment: a surgeon in sector 2 with OPTAM defines
the billing profile on "Suivi tarifaire", then copies the contract's
rates into "Taux d’engagement" key by key: "35" in each rate stays 35,
and the dialog opened again shows the 35 % the core keeps."""

import sys

from journey import (Journey, both, checked, click, described, exited, field_text, new_vault,
                     quit, shown, type_text)

PIN = "246810"
PROFILE = "Profil de facturation"
SECTOR = "Secteur conventionnel"
DIALOG = "Taux d’engagement"
FROM = "À partir du"
OVER_FEE = "Dépassement maximal"
OPPOSABLE = "Tarif opposable minimal"

journey = Journey("compliance_rates")
steps = new_vault(PIN) + [
    # what the user does                 the state the window then shows                  s
    (click("Suivi tarifaire", role="push button", partial=True),
                                          shown("Définir le profil"),                          15),
    (click("Définir le profil"),          shown(PROFILE, role="dialog"),                       10),
    (click(SECTOR, role="combo box"),     shown("Secteur 2", role="list item"),                10),
    (click("Secteur 2", role="list item"), described(SECTOR, "Secteur 2"),                    10),
    (click("OPTAM", role="radio button"), checked("OPTAM"),                                    10),
    (click("Enregistrer"),                shown("Renseigner mes taux"),                        30),
    (click("Renseigner mes taux"),        shown(DIALOG, role="dialog"),                        10),
    (click(FROM, role="text"),            shown(FROM),                                         5),
    (type_text("01/01/2025"),             field_text(FROM, "01/01/2025"),                      10),
    (click(OVER_FEE, role="text"),        shown(OVER_FEE),                                     5),
    (type_text("35"),                     field_text(OVER_FEE, "35"),                          10),
    (click(OPPOSABLE, role="text"),       shown(OPPOSABLE),                                    5),
    (type_text("35"),                     field_text(OPPOSABLE, "35"),                         10),
    (click("Enregistrer"),                shown("Modifier les taux"),                          30),
    # What the core kept, read back in the dialog.
    (click("Modifier les taux"),          both(shown(DIALOG, role="dialog"),
                                               field_text(OVER_FEE, "35"),
                                               field_text(OPPOSABLE, "35")),                   10),
    (click("Annuler"),                    shown("Modifier les taux"),                          10),
    (quit(),                              exited(),                                            30),
]
sys.exit(journey.run(steps))
