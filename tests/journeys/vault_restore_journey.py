#!/usr/bin/python3
"""Journey (a), the way back: a user who has forgotten the PIN restores
the vault with the recovery key kept at its creation, chooses a new PIN,
finds the procedure saved before, and unlocks with the new PIN after a
restart. The log holds neither PIN nor the recovery key. Then, as on a
new computer (the data folder gone), the same key restores the vault,
and its empty journal says that the procedures come from another device
or a backup's import."""

import os
import sys

from journey import (JOURNAL, Journey, both, click, exited, forget_data, holds, log_free_of,
                     new_vault, quit, shown, start, type_fact, type_text)

PIN = "246810"
NEW_PIN = "135790"
RESTORED = ("Vos interventions s’afficheront ici une fois cet appareil synchronisé avec un autre "
            "de vos appareils, ou après l’import d’une sauvegarde dans Mes données.")

journey = Journey("vault_restore")
steps = new_vault(PIN) + [
    # what the user does                 the state the window then shows                  s
    (click("Nouvelle intervention"),      shown("Nom"),                                        10),
    (click("Nom", role="text"),           shown("Nom"),                                        5),
    (type_text("Garnier"),                shown("GARNIER", role="table cell"),                 10),
    (quit(),                              exited(),                                            30),
    (start(),                             shown("Code PIN oublié\u202f?"),                     60),
    (click("Code PIN oublié\u202f?"),     shown("Saisissez votre clé de récupération"),        10),
    (type_fact("recovery key"),           shown("Continuer"),                                  10),
    (click("Continuer"),                  shown("Choisissez un code PIN"),                     60),
    (type_text(NEW_PIN, "the new PIN"),   shown("Confirmez le code PIN"),                      10),
    (type_text(NEW_PIN, "the new PIN again"), JOURNAL,                                         60),
    (quit(),                              exited(),                                            30),
    (start(),                             shown("Saisissez votre code PIN"),                   60),
    (type_text(NEW_PIN, "the new PIN"),   shown("GARNIER", role="table cell"),                 30),
    (quit(),                              holds(
        "the app has ended; its log holds neither PIN nor the recovery key",
        lambda j: j.exited() and log_free_of(j, [PIN, NEW_PIN, j.facts["recovery key"]])),    30),
    (forget_data(),                       holds("the data folder is gone",
                                                lambda j: not os.path.exists(j.session.data)), 5),
    (start(),                             shown("J’ai déjà une clé de récupération"),          60),
    (click("J’ai déjà une clé de récupération"), shown("Saisissez votre clé de récupération"), 10),
    (type_fact("recovery key"),           shown("Continuer"),                                  10),
    (click("Continuer"),                  shown("Choisissez un code PIN"),                     60),
    (type_text(PIN, "the PIN"),           shown("Confirmez le code PIN"),                      10),
    (type_text(PIN, "the PIN again"),     both(JOURNAL, shown(RESTORED)),                      60),
    (quit(),                              exited(),                                            30),
]
sys.exit(journey.run(steps))
