/*
 * Both sides come from one switch, so tile and icon always match; Large has no case of its own and
 * shares the default.
 */
#include "icon_tile_size.h"

namespace tavrel::design_system {

namespace {

struct Sides {
  int tile;
  int icon;
};

Sides sidesOf(int size) {
  switch (size) {
    case IconTileSize::Medium:
      return {48, 24};
    case IconTileSize::Small:
      return {28, 16};
    default:
      return {56, 28};
  }
}

}  // namespace

int IconTileSize::tileSide(int size) { return sidesOf(size).tile; }

int IconTileSize::iconSide(int size) { return sidesOf(size).icon; }

}  // namespace tavrel::design_system
