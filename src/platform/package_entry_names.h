// The names of the entries of the two kinds of content package, as the package managers look them
// up; the packer's check and the README's authoring guide take them from here.
//
// BEGIN ENTRY NAMES
// N is the package name: the file name without its platform suffix (".pc", ".andro" or ".ios").
// i and j are numbers written in decimal without leading zeros, counted from 0.
//
// Tour package, served as VirtualTour/N.pc (and .andro, .ios):
//   objectmoveroomN     template   the move-room object. Child i of its root is room i's group of
//                                  move buttons; child j of that group is move button j, whose
//                                  child 1 carries the Button and an EventTrigger and whose child 2
//                                  is its gaze progress image. Rooms and move buttons are counted
//                                  in the app's tour catalogue, so the template must have them all.
//   Nroomitex1          texture    room i's panorama, left half (from behind through the left to
//                                  straight ahead); written "N" + "room" + i + "tex1"
//   Nroomitex2          texture    room i's panorama, right half; "N" + "room" + i + "tex2"
//   Nplan               texture    optional: the floor plan, north up (without it the tour shows
//                                  no plan)
//   Nplanrooms          text       optional, with Nplan: per room, where its panorama was taken
//                                  on the plan and which way the panorama's middle looks there:
//                                  x^y^heading;x^y^heading;... (x, y from 0 to 1 across the
//                                  picture from its bottom left; heading in degrees clockwise
//                                  from the plan's up), one per room in room order
//   Nroomidepth         texture    optional: room i's depth, a 16-bit grey PNG of a quarter of
//                                  the panorama's size laid out as the panorama, each sample the
//                                  distance in millimetres from the panorama's centre to what it
//                                  shows (0: nothing, as through a window); without it the room
//                                  offers no measuring. "N" + "room" + i + "depth"
//
// Show-unit package, served as InteractiveObject/N.pc (and .andro, .ios):
//   N                   template   the model (required). Child 0 of child 0 of its root is the
//                                  model node; floor level 0 is child 0 of child 0 of the model
//                                  node, level k + 1 is child 0 of level k; child 1 of a level is
//                                  its information markers, child 2 its mirror floor.
//   panelInfoN          template   the information panel: a rectangle with a PanelGroup and at
//                                  least two children (the second marks its bottom)
//   ArN                 template   what the show unit's AR image target shows
//   infochangedayanightN text      the number of day/night materials, e.g. "1"
//   posrotsizeN         text       placement: x^y^z;x^y^z;x^y^z;x^y^z;x^y^z;x^y^z (AR position,
//                                  AR angles, AR scale, 3D position, 3D angles, 3D scale)
//   floorN              text       the number of floor levels, e.g. "2"
//   animN               animator   triggers AnimFloor1 ... AnimFloor<floors>, AnimFloorAll,
//                                  AnimFloorReset
//   NMati               material   day/night material i (i below the day/night count)
//   NMatiTex1           texture    its day texture
//   NMatiTex2           texture    its night texture
// Only N is required; a missing optional entry leaves what the catalogue authored.
// END ENTRY NAMES
#pragma once

#include <string>

namespace orv {

inline std::string TourMoveRoomEntry(const std::string& n) { return "objectmoveroom" + n; }
// half 1 or 2
inline std::string TourRoomTextureEntry(const std::string& n, size_t room, int half) {
  return n + "room" + std::to_string(room) + "tex" + std::to_string(half);
}
inline std::string TourRoomDepthEntry(const std::string& n, size_t room) { return n + "room" + std::to_string(room) + "depth"; }
inline std::string TourPlanEntry(const std::string& n) { return n + "plan"; }
inline std::string TourPlanRoomsEntry(const std::string& n) { return n + "planrooms"; }

inline std::string ShowUnitModelEntry(const std::string& n) { return n; }
inline std::string ShowUnitPanelEntry(const std::string& n) { return "panelInfo" + n; }
inline std::string ShowUnitArEntry(const std::string& n) { return "Ar" + n; }
inline std::string ShowUnitDayNightCountEntry(const std::string& n) { return "infochangedayanight" + n; }
inline std::string ShowUnitPlacementEntry(const std::string& n) { return "posrotsize" + n; }
inline std::string ShowUnitFloorCountEntry(const std::string& n) { return "floor" + n; }
inline std::string ShowUnitAnimatorEntry(const std::string& n) { return "anim" + n; }
inline std::string ShowUnitMaterialEntry(const std::string& n, size_t i) { return n + "Mat" + std::to_string(i); }
// half 1 (day) or 2 (night)
inline std::string ShowUnitMaterialTextureEntry(const std::string& n, size_t i, int half) {
  return ShowUnitMaterialEntry(n, i) + "Tex" + std::to_string(half);
}

}  // namespace orv
