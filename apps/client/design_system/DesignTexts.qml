pragma Singleton
import QtQuick

// The kit's own French texts, in one place: the defaults of its controls'
// labels, hints and accessible descriptions.
QtObject {
    readonly property string cancel: "Annuler"
    readonly property string previousMonth: "Mois précédent"
    readonly property string nextMonth: "Mois suivant"
    readonly property string close: "Fermer"
    readonly property string expanded: "développé"
    readonly property string collapsed: "réduit"
    readonly property string copy: "Copier"
    readonly property string showPassword: "Afficher le mot de passe"
    readonly property string hidePassword: "Masquer le mot de passe"
    readonly property string clear: "Effacer"
    readonly property string pickInCalendar: "Choisir dans le calendrier"
    readonly property string dateHint: "JJ/MM/AAAA"
    readonly property string durationHint: "ex.\u00a01\u00a0h\u00a030"
    readonly property string invalidDate: "Date non valide."
    readonly property string invalidDuration: "Durée non valide. Indiquez entre 1\u00a0min et 24\u00a0h."
    readonly property string invalidAmount: "Montant non valide."
    readonly property string invalidRate: "Saisissez un taux entre 0 et 100 %, avec deux décimales au plus."
}
