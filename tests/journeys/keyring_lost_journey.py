#!/usr/bin/python3
"""Journey (a), the keyring gone: a user creates the vault and enters a
procedure, and the desktop session's end (SIGTERM) closes the app, which
leaves as its window's close leaves it. The next start finds no keyring on
the bus: the PIN cannot open the vault and the gate says why. Once a
keyring is back, new and empty, the recovery key and a new PIN open the
vault again on the procedure saved before. The log holds neither PIN nor
the recovery key nor the patient's name."""

import sys

from journey import (JOURNAL, Journey, both, click, editor_closed_on, exited,
                     free_of_thread_complaints, holds, keyring, log_free_of, new_vault, quit,
                     shown, start, start_keyring, stop_keyring, terminate, type_fact,
                     type_text)

PIN = "246810"
NEW_PIN = "135790"
UNREADABLE = ("Le trousseau de clés de cet ordinateur ne répond pas\u202f: la clé de cet "
              "appareil ne peut pas être lue. Ouvrez une session avec un trousseau (GNOME "
              "Keyring ou KWallet), puis réessayez.")


def ended_as_closed(journey):
    """Status 0, and none of Qt's complaints about objects ended from a
    thread that does not own them."""
    return (journey.exited() and journey.process.returncode == 0
            and free_of_thread_complaints(journey))


journey = Journey("keyring_lost")
steps = new_vault(PIN) + [
    # what the user does                 the state the window then shows                  s
    (click("Nouvelle intervention"),      shown("Nom"),                                        10),
    (click("Nom", role="text"),           shown("Nom"),                                        5),
    (type_text("Garnier"),                shown("GARNIER", role="table cell"),                 10),
    # Closing the editor saves it; the journal's row then stays alone.
    (click("Fermer"),                     holds("the editor has closed on the journal's row",
                                                editor_closed_on("GARNIER")),                  10),
    (terminate(),                         holds("the app has ended with status 0, quietly",
                                                ended_as_closed),                              30),
    (stop_keyring(),                      keyring(False),                                      10),
    (start(),                             shown("Saisissez votre code PIN"),                   60),
    (type_text(PIN, "the PIN"),           shown(UNREADABLE),                                   30),
    (quit(),                              exited(),                                            30),
    (stop_keyring(forget=True),           keyring(False),                                      10),
    (start_keyring(),                     keyring(True),                                       10),
    (start(),                             shown("Code PIN oublié\u202f?"),                     60),
    (click("Code PIN oublié\u202f?"),     shown("Saisissez votre clé de récupération"),        10),
    (type_fact("recovery key"),           shown("Continuer"),                                  10),
    (click("Continuer"),                  shown("Choisissez un code PIN"),                     60),
    (type_text(NEW_PIN, "the new PIN"),   shown("Confirmez le code PIN"),                      10),
    (type_text(NEW_PIN, "the new PIN again"), both(JOURNAL,
                                                   shown("GARNIER", role="table cell")),       60),
    (quit(),                              holds(
        "the app has ended; its log holds neither PIN, the recovery key nor the name",
        lambda j: j.exited() and log_free_of(j, [PIN, NEW_PIN, j.facts["recovery key"],
                                                 "Garnier", "GARNIER"])),                      30),
]
sys.exit(journey.run(steps))
