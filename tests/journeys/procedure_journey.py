#!/usr/bin/python3
"""Journey (b): a procedure entered from the journal's "Nouvelle
intervention" (patient, date, surgery type, pathology, tag, laboratory,
two CCAM acts from the picker, a payment, a follow-up); Tab from the
surgery type brings the laboratory's field, below the window's edge, into
view; the journal's row shows each value; after a restart the procedure
opens again, is kept as a template, and Enter in the opened "Modèles"
menu starts a procedure from that template, which stays. The log holds
neither the patient's name nor the PIN nor the recovery key."""

import datetime
import sys

from journey import (Journey, both, checked, click, exited, field_text, focused, holds, key,
                     log_free_of, new_vault, quit, scroll_to, shown, start, type_text)

PIN = "246810"
TODAY = datetime.date.today().strftime("%d/%m/%Y")  # the editor's first date
ROW = "15/12/2026 DUPRÉ Hélène"
ACL = "NFMC003 Reconstruction du ligament croisé antérieur du genou par autogreffe, par arthroscopie"
MENISCUS = "NFFC004 Méniscectomie latérale ou médiale du genou, par arthroscopie"
TEMPLATE = "Ligamentoplastie · Lésion méniscale"  # the name the template dialog suggests


def add(text):
    return "Ajouter «\u00a0%s\u00a0»" % text


journey = Journey("procedure")
steps = new_vault(PIN) + [
    # what the user does                 the state the window then shows                  s
    (click("Nouvelle intervention"),      shown("Nouvelle intervention", "Nom", "Pathologie"), 10),
    (click("Nom", role="text"),           shown("Nom"),                                        5),
    (type_text("Dupré"),                  field_text("Nom", "Dupré"),                          10),
    (click("Prénom", role="text"),        shown("Prénom"),                                     5),
    (type_text("Hélène"),                 shown("DUPRÉ Hélène", role="table cell"),            10),
    (click("Date de l’intervention", role="text"), shown("Date de l’intervention"),            5),
    (key("ctrl+a"),                       shown("Date de l’intervention"),                     5),
    (type_text("15/12/2026"),             field_text("Date de l’intervention", "15/12/2026"),  10),
    (key("Tab"),                          shown(ROW),                                          10),
    (click("Type d’intervention", role="text"), shown("Type d’intervention"),                  5),
    (type_text("Ligamentoplastie"),       shown(add("Ligamentoplastie")),                      10),
    (click(add("Ligamentoplastie")),      shown("Ligamentoplastie", "Effacer"),                10),
    (click("Pathologie", role="text"),    shown("Pathologie"),                                 5),
    (type_text("Lésion méniscale"),       shown(add("Lésion méniscale")),                      10),
    # The value made from the typed text stays attached to the field.
    (click(add("Lésion méniscale")),      shown("Lésion méniscale"),                           10),
    (click("Tags", role="text"),          shown("Tags"),                                       5),
    (type_text("Sport"),                  shown(add("Sport")),                                 10),
    (click(add("Sport")),                 shown("Sport"),                                      10),
    # With the pathology and the tag attached, the laboratory's field lies
    # below the window's edge: Tab there scrolls it into view.
    (click("Type d’intervention", role="text"), shown("Type d’intervention"),                  5),
    (key("Tab"),                          focused("Laboratoire", role="text", inside=True),    10),
    # With the pathology and the tag attached, the laboratory's field lies
    # below the window's edge.
    (scroll_to("Notes internes", over="Type d’intervention"), shown("Laboratoire"),            10),
    (click("Laboratoire", role="text"),   shown("Laboratoire"),                                5),
    (type_text("Arthrex"),                shown(add("Arthrex")),                               10),
    (click(add("Arthrex")),               shown("Arthrex"),                                    10),
    (scroll_to("Cotation CCAM", over="Laboratoire"), shown("Cotation CCAM"),                   10),
    (click("Cotation CCAM", role="text"), shown("Cotation CCAM"),                              5),
    (type_text("NFMC003"),                shown(ACL),                                          10),
    (click(ACL),                          shown("NFMC003", "Retirer l’acte"),                  10),
    (click("Cotation CCAM", role="text"), shown("Cotation CCAM"),                              5),
    (type_text("méniscectomie arthroscopie"), shown(MENISCUS),                                 10),
    (click(MENISCUS),                     field_text("Cotation CCAM", ""),                     10),
    (scroll_to("Dépassement d’honoraires", over="Cotation CCAM"),
                                          shown("NFMC003", "NFFC004", "Dépassement d’honoraires"), 10),
    (click("Dépassement d’honoraires", role="text"), shown("Dépassement d’honoraires"),        5),
    (type_text("200"),                    field_text("Dépassement d’honoraires", "200"),       10),
    (key("Tab"),                          field_text("Dépassement d’honoraires", "200"),       10),
    (scroll_to("Ajouter un paiement", over="Dépassement d’honoraires"),
                                          shown("Dépassement d’honoraires 200\u00a0€",
                                                "Ajouter un paiement"),                        10),
    (click("Ajouter un paiement"),        shown("Montant reçu"),                               10),
    (click("Montant reçu", role="text"),  shown("Montant reçu"),                               5),
    (type_text("200"),                    field_text("Montant reçu", "200"),                   10),
    (scroll_to("Ajouter", over="Montant reçu"), shown("Ajouter"),                              10),
    (click("Ajouter", role="push button"), shown("Paiement du %s : 200\u00a0€" % TODAY,
                                                 "Reçu 200\u00a0€"),                           10),
    (scroll_to("Notes de suivi", over="Ajouter un paiement"), shown("Notes de suivi"),         10),
    (click("OK", role="radio button"),    checked("OK"),                                       10),
    (click("Notes de suivi", role="text"), shown("Notes de suivi"),                            5),
    (type_text("Genou sec, flexion à 90°"), field_text("Notes de suivi",
                                                       "Genou sec, flexion à 90°"),            10),
    (click("Fermer"),                     shown("15/12/2026", "DUPRÉ Hélène", "Sport",
                                                "Lésion méniscale", "Ligamentoplastie",
                                                "Arthrex", "NFMC003, NFFC004"),                10),
    (scroll_to("Suivi", over="DUPRÉ Hélène", sideways=True, margin=260),
                                          shown("200\u00a0€", "Partiel", "Fait"),              10),
    (quit(),                              exited(),                                            30),
    (start(),                             shown("Saisissez votre code PIN"),                   60),
    (type_text(PIN, "the PIN"),           shown(ROW),                                          30),
    (click(ROW),                          both(field_text("Nom", "Dupré"),
                                               field_text("Date de l’intervention", "15/12/2026"),
                                               shown("Ligamentoplastie", "Arthrex")),          10),
    (click("Plus d’actions"),             shown("Enregistrer comme modèle"),                   10),
    (click("Enregistrer comme modèle"),   shown("Nouveau modèle", role="dialog"),              10),
    (key("Return"),                       shown("» enregistré", partial=True),                 10),
    (click("Fermer"),                     holds("the editor has closed",
                                                lambda j: j.find("Prénom") is None),          10),
    # The menu opens on the template, not on its delete button: Enter
    # starts a procedure from it, and the template stays.
    (click("Modèles"),                    shown(TEMPLATE, role="menu item"),                   10),
    (key("Return"),                       shown("Prénom"),                                     10),
    (click("Fermer"),                     holds("the editor has closed",
                                                lambda j: j.find("Prénom") is None),          10),
    (click("Modèles"),                    shown(TEMPLATE, role="menu item"),                   10),
    (key("Escape"),                       holds("the menu has closed",
                                                lambda j: j.find(TEMPLATE) is None),          10),
    (quit(),                              holds(
        "the app has ended; its log holds neither the patient's name, the PIN nor the key",
        lambda j: j.exited() and log_free_of(j, ["Dupré", "DUPRÉ", "Hélène", PIN,
                                                 j.facts["recovery key"]])),                   30),
]
sys.exit(journey.run(steps))
