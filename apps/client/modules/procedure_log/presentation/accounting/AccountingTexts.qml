pragma Singleton
import QtQuick

// The accounting page's French texts, in one place; the export menu's
// entries come from the controller (accounting_labels).
QtObject {
    readonly property string title: "Comptabilité"
    readonly property string display: "Affichage"
    readonly property string recap: "Récapitulatif"
    readonly property string detail: "Détail"
    readonly property string noProcedures: "Aucune intervention sur cette période"
    readonly property string noProceduresNote: "Modifiez la période ou ajoutez des interventions au journal."
    readonly property string period: "Période"
    readonly property string groupBy: "Regrouper par"
    readonly property string week: "Semaine"
    readonly property string month: "Mois"
    readonly property string year: "Année"
    readonly property string exportLabel: "Exporter"
    readonly property string exportWarning: "Le détail contient les noms des patients. Le fichier n’est pas chiffré : conservez-le en lieu sûr."
    readonly property string statementTitle: "Synthèse de la période"
    readonly property string statementNote: "Les montants CCAM sont calculés d’après le tarif en vigueur à la date de chaque intervention, selon votre profil de facturation."
    readonly property string editRedevance: "Modifier la redevance"
    readonly property string receiptsTitle: "Encaissements de la période"
    readonly property string receiptsTotal: "Total encaissé"
    readonly property string receiptsNote: "Paiements datés de la période, quelle que soit la date de l’intervention."
    readonly property string codingMissing: "Cotation ou dépassement non renseigné"
    readonly property string tariffUnknown: "Tarif CCAM inconnu"
}
