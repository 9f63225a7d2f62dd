import QtQuick
import DesignSystem

// PIN entries: partly filled, complete, refused, and disabled with the
// extra action key.
Flow {
    id: page

    spacing: 32

    PinEntry {
        value: "12"
        autofocus: false
        semanticLabel: "Code PIN à 6 chiffres"
        deleteLabel: "Effacer le dernier chiffre"
    }
    PinEntry {
        value: "123456"
        autofocus: false
        semanticLabel: "Code PIN à 6 chiffres"
        deleteLabel: "Effacer le dernier chiffre"
    }
    PinEntry {
        value: "1234"
        error: true
        autofocus: false
        semanticLabel: "Code PIN à 6 chiffres"
        deleteLabel: "Effacer le dernier chiffre"
        action: ({ icon: AppIcons.fingerprint, label: "Déverrouiller par empreinte", onPressed: function () {} })
    }
    PinEntry {
        inputEnabled: false
        autofocus: false
        semanticLabel: "Code PIN à 6 chiffres"
        deleteLabel: "Effacer le dernier chiffre"
        action: ({ icon: AppIcons.fingerprint, label: "Déverrouiller par empreinte", onPressed: function () {} })
    }
}
