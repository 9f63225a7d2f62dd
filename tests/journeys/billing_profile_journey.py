#!/usr/bin/python3
"""Journey (c): a surgeon in sector 2 with OPTAM sets the billing profile
by mouse in the dialog the procedure's billing card opens, and sees the
quote of the act change from none to the OPTAM price."""

import sys

from journey import (Journey, checked, click, described, exited, field_text, new_vault, quit,
                     scroll_to, shown, type_text)

PIN = "246810"
ACL = "NFMC003 Reconstruction du ligament croisé antérieur du genou par autogreffe, par arthroscopie"
DIALOG = "Profil de facturation"
SECTOR = "Secteur conventionnel"

journey = Journey("billing_profile")
steps = new_vault(PIN) + [
    # what the user does                 the state the window then shows                  s
    (click("Nouvelle intervention"),      shown("Nom", "Pathologie"),                          10),
    (click("Nom", role="text"),           shown("Nom"),                                        5),
    (type_text("Martin"),                 field_text("Nom", "Martin"),                         10),
    (scroll_to("Cotation CCAM", over="Nom"), shown("Cotation CCAM"),                           10),
    (click("Cotation CCAM", role="text"), shown("Cotation CCAM"),                              5),
    (type_text("NFMC003"),                shown(ACL),                                          10),
    (click(ACL),                          field_text("Cotation CCAM", ""),                     10),
    (scroll_to("Définir le profil", over="Cotation CCAM"),
                                          shown("Définir le profil", "Tarif CCAM —"),          10),
    (click("Définir le profil"),          shown(DIALOG, role="dialog"),                        10),
    (click(SECTOR, role="combo box"),     shown("Secteur 2", role="list item"),                10),
    # The list is drawn over its dialog: a click on a row picks it.
    (click("Secteur 2", role="list item"), described(SECTOR, "Secteur 2"),                    10),
    (click("OPTAM", role="radio button"), checked("OPTAM"),                                    10),
    (click("Enregistrer"),                shown("Tarif CCAM 463,35", partial=True),            10),
    # The billing card in view, for its frame.
    (scroll_to("Tarif CCAM 463,35", over="Couverture du patient"),
                                          shown("Tarif CCAM 463,35", partial=True),            10),
    (quit(),                              exited(),                                            30),
]
sys.exit(journey.run(steps))
