pragma Singleton
import QtQuick
import DesignSystem

// The colour of a role the dashboard's content names ("primary",
// "series:2", "satisfaction:3").
QtObject {
    function of(role) {
        if (!role) return "transparent";
        const parts = role.split(":");
        if (parts.length === 2) {
            const list = parts[0] === "series" ? AppPalette.chartSeries : AppPalette.satisfaction;
            return list.length > 0 ? list[Number(parts[1]) % list.length] : "transparent";
        }
        return AppPalette.blend >= 0 ? AppPalette.named(role) : "transparent";
    }
}
