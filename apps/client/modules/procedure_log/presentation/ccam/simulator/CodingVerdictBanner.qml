import QtQuick
import DesignSystem
import OrvaneProcedureLog

// Whether the simulated acts can be billed together, as the core judged:
// `verdict` is { tone, title, explanation } (a live region).
VerdictBanner {
    id: root

    property var verdict: ({})

    objectName: "codingVerdict"
    tone: root.verdict && root.verdict.tone ? root.verdict.tone : "info"
    title: root.verdict && root.verdict.title ? root.verdict.title : ""
    explanation: root.verdict && root.verdict.explanation ? root.verdict.explanation : ""
}
