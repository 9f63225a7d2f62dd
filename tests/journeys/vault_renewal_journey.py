#!/usr/bin/python3
"""Journey (a), after a renewal: the surgeon renews the recovery key in
the settings, then, at the PIN, takes "Code PIN oublié ?" with the key
kept at the vault's creation. That key is refused as replaced, and no
offer to replace this device's data comes; the latest key then restores
the vault with its procedure."""

import sys

from journey import (JOURNAL, RECOVERY_KEY, Journey, both, click, described, exited, holds,
                     key, new_vault, quit, read, scroll_to, shown, type_fact, type_text)

PIN = "246810"
NEW_PIN = "135790"
FIELD = "Clé de récupération"
REFUSED = ("Cette clé de récupération a été remplacée. Utilisez la dernière clé de récupération "
           "de ce coffre.")
REPLACE = "Remplacer les données de cet appareil\u202f?"


def no_replace_offer(journey):
    """Neither the replace dialog nor its "Remplacer" button is showing."""
    return journey.find(REPLACE) is None and journey.find("Remplacer") is None


journey = Journey("vault_renewal")
steps = new_vault(PIN) + [
    # what the user does                 the state the window then shows                  s
    (click("Nouvelle intervention"),      shown("Nom"),                                        10),
    (click("Nom", role="text"),           shown("Nom"),                                        5),
    (type_text("Garnier"),                shown("GARNIER", role="table cell"),                 10),
    (click("Réglages"),                   shown("Synchroniser mes appareils"),                 10),
    (scroll_to("Renouveler la clé de récupération", over="Synchroniser mes appareils"),
                                          shown("Renouveler la clé de récupération"),          10),
    (click("Renouveler la clé de récupération"),
                                          shown("Renouveler la clé de récupération\u202f?"),   10),
    (click("Renouveler"),                 shown("Confirmez votre identité"),                   10),
    (type_text(PIN, "the PIN"),           shown("Votre nouvelle clé de récupération"),         60),
    (read(RECOVERY_KEY, "new key"),       shown("J’ai noté la clé"),                           5),
    (click("J’ai noté la clé"),           shown("Code PIN oublié\u202f?"),                     30),
    (click("Code PIN oublié\u202f?"),     shown("Saisissez votre clé de récupération"),        10),
    # The key written down when the vault was made.
    (type_fact("recovery key"),           shown("Continuer"),                                  10),
    (click("Continuer"),                  shown("Choisissez un code PIN"),                     60),
    (type_text(NEW_PIN, "a new PIN"),     shown("Confirmez le code PIN"),                      10),
    (type_text(NEW_PIN, "the new PIN again"),
                                          both(described(FIELD, REFUSED),
                                               holds("no offer to replace this device's data",
                                                     no_replace_offer)),                       60),
    (click(FIELD, role="text"),           described(FIELD, REFUSED),                           5),
    (key("ctrl+a"),                       shown(FIELD),                                        5),
    (type_fact("new key"),                described(FIELD, ""),                                10),
    (click("Continuer"),                  shown("Choisissez un code PIN"),                     60),
    (type_text(NEW_PIN, "a new PIN"),     shown("Confirmez le code PIN"),                      10),
    (type_text(NEW_PIN, "the new PIN again"),
                                          both(JOURNAL, shown("GARNIER", role="table cell")),  60),
    (quit(),                              exited(),                                            30),
]
sys.exit(journey.run(steps))
