#!/usr/bin/python3
"""Journey (g): every page of the sidebar at 1280×720 and at 1440×900, in
the light theme and in the dark one, each kept as a screenshot."""

import sys

from journey import (JOURNAL, Journey, checked, click, exited, new_vault, quit, resize, shown,
                     window_size)

PIN = "246810"
# The sidebar's entry and the page's title.
PAGES = [
    ("Journal", "Journal des interventions"),
    ("À traiter", "À traiter"),
    ("Analyses", "Analyses"),
    ("Comptabilité", "Comptabilité"),
    ("Encaissements", "Encaissements"),
    ("Suivi tarifaire", "Suivi tarifaire"),
    ("CCAM", "CCAM"),
    ("Référentiels", "Référentiels"),
    ("Mes données", "Mes données"),
    ("Réglages", "Réglages"),
]


def every_page(scheme, width, height):
    # "À traiter" carries its count in its name ("À traiter (1)"). The
    # journal's title is also the sidebar's caption of its group, a heading
    # that holds "Journal" too: the entry is the button.
    return [(click(entry, role="push button", partial=True).named(
                 "%s-%dx%d-%s" % (scheme, width, height, entry.replace(" ", "-"))),
             JOURNAL if entry == "Journal" else shown(title, role="heading"), 15)
            for entry, title in PAGES]


def theme(name):
    return [
        (click("Réglages"),                   shown("Réglages", role="heading"),          10),
        (click(name, role="radio button"),    checked(name),                              10),
    ]


journey = Journey("pages")
steps = new_vault(PIN)
for scheme in ("Clair", "Sombre"):
    steps += theme(scheme)
    for width, height in ((1280, 720), (1440, 900)):
        steps += [(resize(width, height), window_size(width, height), 10)]
        steps += every_page(scheme, width, height)
steps += [(quit(), exited(), 30)]
sys.exit(journey.run(steps))
