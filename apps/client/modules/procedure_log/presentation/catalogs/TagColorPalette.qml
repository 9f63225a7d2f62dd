pragma Singleton
import QtQuick
import DesignSystem

// The colour a tag is drawn in: the palette's tag hue of its colour (the
// colour's wire index, 0 blue … 8 gray); no colour draws gray.
QtObject {
    readonly property int gray: 8

    function tagColor(tag) {
        const i = (tag === null || tag === undefined || tag < 0 || tag > 8) ? 8 : tag;
        return AppPalette.tagHues[i];
    }
}
