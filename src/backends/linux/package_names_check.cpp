/*
 * Looks up in an opened package the entry names derived from the package name, and gathers
 * problems and notes instead of stopping at the first. Has is the common step: it remembers the
 * name and compares the kind, and the other checks build on its answer. What is found decides what
 * is asked next: the room groups in the move-room template set the room textures to look for, and
 * count texts set the floor levels and materials. The notes on unused entries come last, from the
 * names remembered on the way.
 */
#include "backends/linux/package_names_check.h"

#include <charconv>
#include <filesystem>
#include <set>

#include "platform/package_entry_names.h"
#include "platform/tour_plan_rooms.h"
#include "platform/ui.h"

namespace orv {
namespace {

std::string KindText(PackageEntryKind kind) { return KindName(kind); }

struct Checker {
  ZipPackage& package;
  NamesReport report;
  std::set<std::string, std::less<>> lookedUp;

  // Whether the entry is there with the kind the app takes it as; a wrong kind is a problem.
  bool Has(const std::string& name, PackageEntryKind kind, bool required, const std::string& why) {
    // Remembered before the lookup, so an entry of the wrong kind is reported once as a problem
    // and not again as one that nothing looks up.
    lookedUp.insert(name);
    auto found = package.KindOf(name);
    if (!found) {
      if (required) report.problems.push_back(name + ": missing; the app looks up this " + KindText(kind) + " for " + why);
      return false;
    }
    if (*found != kind) {
      report.problems.push_back(name + ": is a " + KindText(*found) + " entry; the app takes it as a " + KindText(kind) +
                                " for " + why);
      return false;
    }
    return true;
  }

  // None both when the optional entry is absent, which is no problem, and when its text is not a
  // count, which is reported.
  std::optional<int> Count(const std::string& name, const std::string& why) {
    if (!Has(name, PackageEntryKind::Text, false, why)) return std::nullopt;
    std::string text = package.TakeText(name).value_or("");
    int value = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12" gives 12, but "12" with a line break after it stops
    // from_chars before the end and is refused, as are an empty text, an overflow and a negative
    // number.
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) {
      report.problems.push_back(name + ": \"" + text.substr(0, 20) + "\" is not a whole number for " + why);
      return std::nullopt;
    }
    return value;
  }

  void Tour(const std::string& n) {
    if (!Has(TourMoveRoomEntry(n), PackageEntryKind::Template, true, "the move-room object")) return;
    Ref<Template> t = package.TakeTemplate(TourMoveRoomEntry(n));
    if (!t) return;  // the take logged why
    Transform& root = t->Root().GetTransform();
    if (root.ChildCount() == 0) report.problems.push_back(TourMoveRoomEntry(n) + ": has no room groups (child i for room i)");
    for (int i = 0; i < root.ChildCount(); ++i) {
      std::string room = "room " + std::to_string(i);
      Has(TourRoomTextureEntry(n, i, 1), PackageEntryKind::Texture, true, room + "'s left half");
      Has(TourRoomTextureEntry(n, i, 2), PackageEntryKind::Texture, true, room + "'s right half");
      Has(TourRoomDepthEntry(n, i), PackageEntryKind::Texture, false, room + "'s depth");
      Transform& group = root.GetChild(i);
      for (int j = 0; j < group.ChildCount(); ++j) {
        Transform& move = group.GetChild(j);
        // The count is tested first, since child 1 is read only when there are at least 3
        // children.
        if (move.ChildCount() < 3 || !move.GetChild(1).GetObject().GetComponent<Button>())
          report.problems.push_back(TourMoveRoomEntry(n) + ": " + room + ", move button " + std::to_string(j) +
                                    " needs the Button on child 1 and its progress image as child 2");
      }
    }
    Plan(n, root.ChildCount());
  }

  // Optional, but the picture and its rooms come together, one place per room.
  void Plan(const std::string& n, int rooms) {
    // Both are looked up before they are compared, so neither ends up in the notes; a picture of
    // the wrong kind counts as absent here.
    bool picture = Has(TourPlanEntry(n), PackageEntryKind::Texture, false, "the floor plan");
    bool places = Has(TourPlanRoomsEntry(n), PackageEntryKind::Text, false, "the rooms on the floor plan");
    if (picture != places) {
      report.problems.push_back((picture ? TourPlanRoomsEntry(n) : TourPlanEntry(n)) + ": missing; the floor plan needs both " +
                                TourPlanEntry(n) + " and " + TourPlanRoomsEntry(n));
      return;
    }
    if (!places) return;
    std::string error;
    auto list = ParsePlanRooms(package.TakeText(TourPlanRoomsEntry(n)).value_or(""), error);
    if (!list)
      report.problems.push_back(TourPlanRoomsEntry(n) + ": " + error);
    else if (int(list->size()) != rooms)
      report.problems.push_back(TourPlanRoomsEntry(n) + ": places " + std::to_string(list->size()) + " rooms, the move-room object has " +
                                std::to_string(rooms));
  }

  void ShowUnit(const std::string& n) {
    if (Has(ShowUnitModelEntry(n), PackageEntryKind::Template, true, "the model")) {
      Ref<Template> t = package.TakeTemplate(ShowUnitModelEntry(n));
      Transform* model = nullptr;
      if (t) {
        Transform& root = t->Root().GetTransform();
        // Each ChildCount is tested before the GetChild that depends on it; model stays null when
        // the chain breaks, and the floor walk below is then skipped.
        if (root.ChildCount() > 0 && root.GetChild(0).ChildCount() > 0) model = &root.GetChild(0).GetChild(0);
        if (!model) report.problems.push_back(n + ": the model has no model node (child 0 of child 0 of its root)");
      }
      auto floors = Count(ShowUnitFloorCountEntry(n), "the number of floor levels");
      if (model && floors) {
        // Floor levels are nested, each the child 0 of the one above, starting two steps below the
        // model node.
        Transform* level = model->ChildCount() > 0 && model->GetChild(0).ChildCount() > 0 ? &model->GetChild(0).GetChild(0) : nullptr;
        for (int k = 0; k < *floors; ++k) {
          if (!level || level->ChildCount() < 3) {
            report.problems.push_back(n + ": floor level " + std::to_string(k) +
                                      " is missing or lacks its information (child 1) and mirror floor (child 2)");
            break;
          }
          // With 2 floors, k = 0 moves down to child 0, which the test above has shown to exist,
          // and k = 1 sets null because no further level is needed.
          level = k + 1 < *floors ? &level->GetChild(0) : nullptr;
        }
      }
    }
    Has(ShowUnitPanelEntry(n), PackageEntryKind::Template, false, "the information panel");
    Has(ShowUnitArEntry(n), PackageEntryKind::Template, false, "the AR target's content");
    Has(ShowUnitPlacementEntry(n), PackageEntryKind::Text, false, "the placement");
    Has(ShowUnitAnimatorEntry(n), PackageEntryKind::Animator, false, "the floor steps");
    auto materials = Count(ShowUnitDayNightCountEntry(n), "the number of day/night materials");
    // Without a readable count no material is asked for; with 2, materials 0 and 1 are each looked
    // up with textures 1 and 2.
    for (int i = 0; i < materials.value_or(0); ++i) {
      std::string m = "day/night material " + std::to_string(i);
      Has(ShowUnitMaterialEntry(n, size_t(i)), PackageEntryKind::Material, true, m);
      Has(ShowUnitMaterialTextureEntry(n, size_t(i), 1), PackageEntryKind::Texture, true, m + "'s day texture");
      Has(ShowUnitMaterialTextureEntry(n, size_t(i), 2), PackageEntryKind::Texture, true, m + "'s night texture");
    }
  }
};

constexpr std::string_view kSuffixes[] = {".pc", ".andro", ".ios"};

}  // namespace

PackageContent ContentOfPath(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().filename().string();
  if (folder == "VirtualTour") return PackageContent::Tour;
  if (folder == "InteractiveObject") return PackageContent::ShowUnit;
  return PackageContent::Unknown;
}

std::string PackageNameOfPath(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  // The size test keeps a file named just ".pc" from becoming an empty name; other suffixes fall
  // to stem, which drops the last extension only.
  for (std::string_view s : kSuffixes)
    if (name.size() > s.size() && name.ends_with(s)) return name.substr(0, name.size() - s.size());
  return std::filesystem::path(path).stem().string();
}

NamesReport CheckEntryNames(ZipPackage& package, PackageContent content, const std::string& n) {
  Checker c{package, {}, {}};
  if (content == PackageContent::Unknown) {
    // Presence alone decides here, whatever the kind; a wrong kind is then reported by the check
    // itself. A package with both entries is taken as a tour.
    if (package.KindOf(TourMoveRoomEntry(n)))
      content = PackageContent::Tour;
    else if (package.KindOf(ShowUnitModelEntry(n)))
      content = PackageContent::ShowUnit;
    else {
      c.report.notes.push_back("neither " + TourMoveRoomEntry(n) + " nor " + ShowUnitModelEntry(n) +
                               " is here: the entry names were not checked (is the package named " + n + "?)");
      return c.report;
    }
  }
  if (content == PackageContent::Tour)
    c.Tour(n);
  else
    c.ShowUnit(n);
  // Must follow the checks above, which fill lookedUp.
  for (const ManifestEntry& e : package.Entries())
    if (!c.lookedUp.contains(e.name))
      c.report.notes.push_back(e.name + ": no package manager looks this " + KindName(e.kind) + " up" +
                               (e.kind == PackageEntryKind::Texture ? " (unless a material or template names it)" : ""));
  return c.report;
}

}  // namespace orv
