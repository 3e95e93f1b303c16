// SitePlanCatalogue: every unit of the development, tower by tower and floor by floor, with the
// type it is built as (which tour and which show unit show it), where it lies on the floor plate,
// its list price and its live status. Written by the sample generator from the development's
// model; the live status and price come from the availability list (SitePlanManager).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"
#include "siteplan/availability_list.h"

namespace orv {

ORV_ENUM(Facing, North, East, South, West)

class SitePlanCatalogue : public Component {
  ORV_COMPONENT(SitePlanCatalogue)

 public:
  struct TypeUnit {
    std::string name;
    float area = 0;  // m²
    int32_t bedrooms = 0;
    int32_t noVirtualTour = -1;        // the tour catalogue's entry; -1 when none shows it
    int32_t noInterO = -1;             // the show unit's tower and its place there; -1 when none
    int32_t noShowUnit = -1;
    template <class V> void Reflect(V& v) {
      v.Field("name", name);
      v.Field("area", area);
      v.Field("bedrooms", bedrooms);
      v.Field("noVirtualTour", noVirtualTour);
      v.Field("noInterO", noInterO);
      v.Field("noShowUnit", noShowUnit);
    }
  };

  struct UnitPlan {
    std::string code;  // "A-12-03": tower, floor, position
    int32_t noType = 0;
    int32_t floor = 1;
    int32_t position = 1;  // from 1, clockwise from the plate's north-west corner
    Facing facing = Facing::North;
    double listPrice = 0;  // whole rupiah
    StatusUnit status = StatusUnit::AskSalesGallery;
    double price = 0;      // the last list's price; 0 until a list gives one
    double Price() const { return price > 0 ? price : listPrice; }
    template <class V> void Reflect(V& v) {
      v.Field("code", code);
      v.Field("noType", noType);
      v.Field("floor", floor);
      v.Field("position", position);
      v.Field("facing", facing);
      v.Field("listPrice", listPrice);
      v.Field("status", status);
      v.Field("price", price);
    }
  };

  struct TowerPlan {
    std::string name, code;
    int32_t floors = 0;
    int32_t unitsPerFloor = 0;
    Vec4 mapRect;  // x, y, width, height on the top view, in its pixels from the top left
    std::shared_ptr<Sprite> sprPlate;
    std::vector<UnitPlan> listUnit;  // floor by floor from the first, position by position
    template <class V> void Reflect(V& v) {
      v.Field("name", name);
      v.Field("code", code);
      v.Field("floors", floors);
      v.Field("unitsPerFloor", unitsPerFloor);
      v.Field("mapRect", mapRect);
      v.Field("sprPlate", sprPlate);
      v.Field("listUnit", listUnit);
    }
  };

  template <class V> void Reflect(V& v) {
    v.Field("address", address);
    v.Field("mapsAddress", mapsAddress);
    v.Field("mapSide", mapSide);
    v.Field("listTypeUnit", listTypeUnit);
    v.Field("listTowerPlan", listTowerPlan);
  }

  // The unit with this code, or none.
  UnitPlan* FindUnit(std::string_view code, int32_t* noTower = nullptr, int32_t* noUnit = nullptr);

  std::string address;
  std::string mapsAddress;  // https, opened in the maps application
  float mapSide = 1080;     // the top view's width and height in pixels
  std::vector<TypeUnit> listTypeUnit;
  std::vector<TowerPlan> listTowerPlan;
};

}  // namespace orv
