pragma Singleton
import QtQuick

// The collection desk's French texts, in one place.
QtObject {
    readonly property string title: "Encaissements"
    readonly property string undo: "Annuler"
    readonly property string searchHint: "Montant reçu ou nom du patient"
    readonly property string allCollected: "Tout est encaissé"
    readonly property string allCollectedNote: "Aucune intervention n’attend de paiement."
    readonly property string noMatch: "Aucune intervention en attente ne correspond à votre recherche."
    readonly property string acts: "Actes CCAM"
    readonly property string overFees: "Dépassements"
    readonly property string paymentLimit: "Cette intervention a atteint le maximum de 50 paiements."
    readonly property string sessionTitle: "Paiements saisis"
    readonly property string cancelPayment: "Annuler ce paiement"
    readonly property string sessionNote: "Cette liste disparaît quand vous quittez la page."
    readonly property string close: "Fermer"
}
