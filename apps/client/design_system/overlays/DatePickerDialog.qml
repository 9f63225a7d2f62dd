import QtQuick
import QtQuick.Templates as T
import DesignSystem

// The calendar dialog of the date inputs, in French: the month with its
// previous and next buttons, the week days from Monday, and the days of
// the month. `openAt(date)` shows the month of `date` (today when none);
// a click on a day, or Enter on the day under the keyboard, emits `picked`
// and closes; the arrows move that day (a week up and down), Page Up and
// Page Down a month. Days outside `firstDate`–`lastDate` cannot be picked.
AppDialog {
    id: root

    property date firstDate: new Date(1900, 0, 1)
    property date lastDate: new Date(2100, 11, 31)
    property date current: new Date()
    property var chosen: null
    property string cancelLabel: DesignTexts.cancel
    readonly property var locale: Qt.locale("fr_FR")

    signal picked(date date)

    function sameDay(a, b) {
        return !!a && !!b && a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth()
            && a.getDate() === b.getDate();
    }
    function clamp(d) {
        if (d < root.firstDate) return new Date(root.firstDate);
        if (d > root.lastDate) return new Date(root.lastDate.getFullYear(), root.lastDate.getMonth(), root.lastDate.getDate());
        return d;
    }
    function inRange(d) {
        return d >= root.firstDate && d <= new Date(root.lastDate.getFullYear(), root.lastDate.getMonth(), root.lastDate.getDate(), 23, 59);
    }
    function openAt(date) {
        const start = date ? new Date(date.getFullYear(), date.getMonth(), date.getDate()) : new Date();
        root.chosen = date ? start : null;
        root.current = root.clamp(new Date(start.getFullYear(), start.getMonth(), start.getDate()));
        root.open();
        gridKeys.forceActiveFocus();
    }
    function moveDays(days) {
        const d = new Date(root.current.getFullYear(), root.current.getMonth(), root.current.getDate() + days);
        root.current = root.clamp(d);
    }
    function moveMonths(months) {
        const y = root.current.getFullYear(), m = root.current.getMonth() + months;
        const last = new Date(y, m + 1, 0).getDate();
        root.current = root.clamp(new Date(y, m, Math.min(root.current.getDate(), last)));
    }
    function pick(d) {
        if (!root.inRange(d)) return;
        root.close();
        root.picked(new Date(d.getFullYear(), d.getMonth(), d.getDate()));
    }

    title: root.locale.standaloneMonthName(root.current.getMonth(), Locale.LongFormat) + " " + root.current.getFullYear()
    preferredWidth: 340

    Item {
        width: parent.width
        height: 36
        AppIconButton {
            objectName: "previousMonth"
            anchors.verticalCenter: parent.verticalCenter
            icon: AppIcons.chevronLeft
            label: DesignTexts.previousMonth
            action: root.current.getFullYear() > 1900 || root.current.getMonth() > 0 ? function () { root.moveMonths(-1); } : null
        }
        AppIconButton {
            objectName: "nextMonth"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            icon: AppIcons.chevronRight
            label: DesignTexts.nextMonth
            action: root.current.getFullYear() < 2100 || root.current.getMonth() < 11 ? function () { root.moveMonths(1); } : null
        }
    }

    // The week days, Monday first.
    Row {
        width: parent.width
        Repeater {
            model: 7
            StyledText {
                width: parent.width / 7
                textStyle: AppTypography.caption
                color: AppPalette.textMuted
                horizontalAlignment: Text.AlignHCenter
                text: root.locale.dayName((index + 1) % 7, Locale.ShortFormat)
            }
        }
    }

    T.AbstractMonthGrid {
        id: grid
        objectName: "monthGrid"
        width: parent.width
        height: 6 * 38
        month: root.current.getMonth()
        year: root.current.getFullYear()
        locale: root.locale
        focusPolicy: Qt.NoFocus
        activeFocusOnTab: false

        // The grid's keyboard stop. A Control's own accessible role wins over
        // the one QML gives it once an assistive tool is active, so the stop
        // is a plain item over the grid.
        Item {
            id: gridKeys
            objectName: "monthGridKeys"
            anchors.fill: parent
            activeFocusOnTab: true
            Accessible.role: Accessible.Table
            Accessible.name: root.title
            Accessible.focusable: true
            Accessible.focused: gridKeys.activeFocus

            Keys.onPressed: event => {
                switch (event.key) {
                case Qt.Key_Left: root.moveDays(-1); break;
                case Qt.Key_Right: root.moveDays(1); break;
                case Qt.Key_Up: root.moveDays(-7); break;
                case Qt.Key_Down: root.moveDays(7); break;
                case Qt.Key_PageUp: root.moveMonths(-1); break;
                case Qt.Key_PageDown: root.moveMonths(1); break;
                case Qt.Key_Return:
                case Qt.Key_Enter:
                case Qt.Key_Space: root.pick(root.current); break;
                default: return;
                }
                event.accepted = true;
            }
        }

        delegate: Item {
            id: day
            required property var model
            // The day from its numbers: the model's date is a UTC midnight.
            readonly property date date: new Date(day.model.year, day.model.month, day.model.day)
            readonly property bool inMonth: day.model.month === grid.month
            readonly property bool isCurrent: root.sameDay(day.date, root.current)
            readonly property bool isChosen: root.sameDay(day.date, root.chosen)
            readonly property bool pickable: day.inMonth && root.inRange(day.date)
            width: grid.width / 7
            height: 38
            Accessible.role: Accessible.Cell
            Accessible.name: day.date.toLocaleDateString(root.locale, "d MMMM yyyy")
            Accessible.selected: day.isChosen

            Rectangle {
                anchors.centerIn: parent
                width: 34
                height: 34
                radius: 2
                antialiasing: true
                color: day.isChosen ? AppPalette.action : dayArea.containsMouse && day.pickable ? AppPalette.hover : "transparent"
                border.width: day.model.today && !day.isChosen ? ZoomScale.hairline : 0
                border.color: AppPalette.borderStrong
                StyledText {
                    anchors.centerIn: parent
                    textStyle: AppTypography.body
                    color: day.isChosen ? AppPalette.actionOn : day.pickable ? AppPalette.text : AppPalette.textMuted
                    opacity: day.inMonth ? 1 : 0.5
                    text: day.model.day
                }
                FocusRing { shown: gridKeys.activeFocus && day.isCurrent }
            }
            MouseArea {
                id: dayArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: day.pickable ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: if (day.pickable) root.pick(day.date)
            }
        }
        contentItem: Grid {
            rows: 6
            columns: 7
            Repeater {
                model: grid.source
                delegate: grid.delegate
            }
        }
    }

    actions: DialogActions {
        cancelLabel: root.cancelLabel
    }
}
