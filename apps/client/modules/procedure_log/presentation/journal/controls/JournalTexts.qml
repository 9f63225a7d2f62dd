pragma Singleton
import QtQuick
import OrvaneProcedureLog

// The journal screen's French texts, in one place.
QtObject {
    readonly property string title: "Journal des interventions"
    readonly property string searchHint: "Rechercher un patient, une pathologie, une cotation…"
    readonly property string newProcedure: "Nouvelle intervention"
    readonly property string duplicateLast: "Dupliquer la dernière"
    readonly property string nothingToDuplicate: "Aucune intervention à dupliquer."
    readonly property string templates: "Modèles"
    readonly property string noTemplates: "Aucun modèle. Ouvrez une intervention, puis choisissez « Enregistrer comme modèle »."
    readonly property string deleteTemplate: "Supprimer le modèle"
    readonly property string filterAndSort: "Filtrer et trier"
    readonly property string deleted: "Intervention supprimée"
    readonly property string undo: "Annuler"
    readonly property string templateDialogTitle: "Nouveau modèle"
    readonly property string templateNameLabel: "Nom du modèle"
    readonly property string save: "Enregistrer"
    readonly property string cancel: "Annuler"
    readonly property string noMatchFilters: "Aucune intervention ne correspond à ces filtres."
    readonly property string clearFilters: "Effacer les filtres"
    readonly property string noMatchSearch: "Aucune intervention ne correspond à votre recherche."
    readonly property string emptyTitle: "Aucune intervention"
    readonly property string resizeTooltip: "Redimensionner · Double-clic : largeur automatique"
    readonly property string columns: "Colonnes"
    readonly property string shown: "Affichées"
    readonly property string hidden: "Masquées"
    readonly property string resetColumns: "Rétablir par défaut"
    readonly property string lastColumn: "Au moins une colonne doit rester affichée."
    readonly property string move: "Déplacer"
    readonly property string autoWidth: "Largeur automatique"
    readonly property string noValues: "Aucune valeur"
    readonly property string noValueMatches: "Aucune valeur ne correspond."
    readonly property string searchValue: "Rechercher une valeur"
    readonly property string clearFilter: "Effacer le filtre"
    readonly property string removeFilter: "Retirer le filtre"
    readonly property string sortBy: "Trier par"
    readonly property string ascending: "Croissant"
    readonly property string descending: "Décroissant"
    readonly property string unnamedPatient: "Patient sans nom"
    readonly property var quickFilters: [
        { filter: JournalQuickFilterState.All, name: "all", label: "Toutes", icon: "" },
        { filter: JournalQuickFilterState.MissingFollowUp, name: "missingFollowUp", label: "Suivi manquant", icon: "\ue8b5" },
        { filter: JournalQuickFilterState.PendingBilling, name: "pendingBilling", label: "Facturation en attente", icon: "\uef6e" },
        { filter: JournalQuickFilterState.PendingPayment, name: "pendingPayment", label: "À encaisser", icon: "\uef63" }
    ]
    readonly property var presets: [
        { period: JournalQuery.ThisMonth, label: "Ce mois-ci" },
        { period: JournalQuery.YearToDate, label: "Depuis le 1er janvier" },
        { period: JournalQuery.Last12Months, label: "12 derniers mois" },
        { period: JournalQuery.LastYear, label: "Année précédente" }
    ]
    readonly property var sortFields: [
        { field: JournalQuery.SurgeryDate, label: "Date" },
        { field: JournalQuery.Patient, label: "Patient" },
        { field: JournalQuery.Pathology, label: "Pathologie" },
        { field: JournalQuery.SurgeryType, label: "Intervention" },
        { field: JournalQuery.OverFee, label: "Dépassement" },
        { field: JournalQuery.CcamTotal, label: "Total CCAM" },
        { field: JournalQuery.Total, label: "Total" },
        { field: JournalQuery.Received, label: "Encaissé" },
        { field: JournalQuery.Outstanding, label: "À encaisser" }
    ]
    readonly property var filters: [
        { name: "date", label: "Date" },
        { name: "tags", label: "Tags" },
        { name: "pathology", label: "Pathologie" },
        { name: "side", label: "Côté" },
        { name: "surgery", label: "Intervention" },
        { name: "laboratory", label: "Laboratoire" },
        { name: "codification", label: "Cotation" },
        { name: "overFee", label: "Dépassement" },
        { name: "payment", label: "Paiement" },
        { name: "followUp", label: "Suivi" }
    ]
    readonly property var paymentTones: ["danger", "warning", "success"]

    function filterLabel(name) {
        for (const f of filters) if (f.name === name) return f.label;
        return "";
    }
    function filterChip(label, value) { return label + "\u202f: " + value; }
    function filterTooltip(label) { return "Filtrer la colonne " + label; }
    function resizeLabel(title) { return "Largeur de la colonne " + title; }
    function widthValue(width) { return Math.round(width) + " px"; }
    readonly property string duplicateShortcut: "Ctrl+D"
    readonly property string newShortcut: "Ctrl+N"
    function withShortcut(label, shortcut) { return label + " (" + shortcut + ")"; }
    function sectionName(label, summary) { return summary !== "" ? label + ", " + summary : label; }
    function rowName(date, patient) { return date + " " + patient; }
    function templateSaved(name) { return "Modèle « " + name + " » enregistré"; }
    function showResults(count) {
        if (count === 0) return "Aucune intervention";
        if (count === 1) return "Afficher 1 intervention";
        return "Afficher " + count + " interventions";
    }
}
