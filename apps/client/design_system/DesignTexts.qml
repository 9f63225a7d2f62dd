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
}
