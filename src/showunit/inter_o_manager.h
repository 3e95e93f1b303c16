// The show-unit controller and its catalogue: towers and their show units, the tower list, the
// selection of a show unit, the list buttons that show each package's state, the AR and non-AR
// views, the day/night switch, the floor steps with their mirror floors, and the information
// panel. Packages are fetched, loaded and removed by InterODlcManager; touch manipulation is
// InterOMovingObject's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace orv {

class InterOActiveOnScreen;
class InterODlcManager;
class InterOMovingObject;

class InterOManager : public Component {
  ORV_COMPONENT(InterOManager)

 public:
  // Placement in the two views: positions of the root object, Euler angles in degrees and scales
  // of the model node.
  struct PosRotSize {
    Vec3 posAr;
    Vec3 quatAr;
    Vec3 sizeAr = Vec3::One();
    Vec3 posNonAr;
    Vec3 quatNonAr;
    Vec3 sizeNonAr = Vec3::One();
    template <class V> void Reflect(V& v) {
      v.Field("posAr", posAr);
      v.Field("quatAr", quatAr);
      v.Field("sizeAr", sizeAr);
      v.Field("posNonAr", posNonAr);
      v.Field("quatNonAr", quatNonAr);
      v.Field("sizeNonAr", sizeNonAr);
    }
  };

  // One list button of a show unit; each part may be none.
  struct ButtonInterO {
    Ref<Button> btnDownload;
    Ref<Object> objImgDownload;
    Ref<Object> objBtnDelete;
    Ref<Object> objIconLodingDownload;
    Ref<PanelGroup> ImgProgressDownload;
    template <class V> void Reflect(V& v) {
      v.Field("btnDownload", btnDownload);
      v.Field("objImgDownload", objImgDownload);
      v.Field("objBtnDelete", objBtnDelete);
      v.Field("objIconLodingDownload", objIconLodingDownload);
      v.Field("ImgProgressDownload", ImgProgressDownload);
    }
  };

  struct BundleShowUnit {
    std::string BundleName;
    std::string targetPathDeviceBundle;
    std::string targetPathServerBundle;
    Ref<Object> ObjARTextNeedDownload;  // its parent is the AR target's content node
    template <class V> void Reflect(V& v) {
      v.Field("BundleName", BundleName);
      v.Field("targetPathDeviceBundle", targetPathDeviceBundle);
      v.Field("targetPathServerBundle", targetPathServerBundle);
      v.Field("ObjARTextNeedDownload", ObjARTextNeedDownload);
    }
  };

  // The mirror and information arrays can be absent, which is not the same as empty: the
  // has-flags say whether they exist.
  struct ListShowUnit {
    std::string nameShowUnit;
    Ref<Object> targetObjShowUnit;
    std::vector<Ref<Object>> targetObjMirror;
    bool hasTargetObjMirror = false;
    std::vector<Ref<Object>> targetObjInfo;
    bool hasTargetObjInfo = false;
    Ref<Object> targetObjPanelInfo;
    Ref<Animator> animShowUnit;
    int32_t SumAnimation = 0;
    std::vector<std::shared_ptr<Material>> listMatDayNight;
    PosRotSize posRotSizeObj;
    std::vector<ButtonInterO> buttonShowUnit;
    bool IsThisDlc = false;
    BundleShowUnit bundleShowUnit;
    template <class V> void Reflect(V& v) {
      v.Field("nameShowUnit", nameShowUnit);
      v.Field("targetObjShowUnit", targetObjShowUnit);
      v.Field("targetObjMirror", targetObjMirror);
      v.Field("hasTargetObjMirror", hasTargetObjMirror);
      v.Field("targetObjInfo", targetObjInfo);
      v.Field("hasTargetObjInfo", hasTargetObjInfo);
      v.Field("targetObjPanelInfo", targetObjPanelInfo);
      v.Field("animShowUnit", animShowUnit);
      v.Field("SumAnimation", SumAnimation);
      v.Field("listMatDayNight", listMatDayNight);
      v.Field("posRotSizeObj", posRotSizeObj);
      v.Field("buttonShowUnit", buttonShowUnit);
      v.Field("IsThisDlc", IsThisDlc);
      v.Field("bundleShowUnit", bundleShowUnit);
    }
  };

  struct ListInterO {
    std::string nameInterO;
    Ref<Transform> transListObjectNonAr;
    Ref<Transform> transListPanelInfo;
    std::vector<ListShowUnit> listShowUnit;
    template <class V> void Reflect(V& v) {
      v.Field("nameInterO", nameInterO);
      v.Field("transListObjectNonAr", transListObjectNonAr);
      v.Field("transListPanelInfo", transListPanelInfo);
      v.Field("listShowUnit", listShowUnit);
    }
  };

  static constexpr float kDayNightSeconds = 1;
  static constexpr float kPanelInfoSeconds = 0.5f;

  // The AR camera device and the image tracker are the platform's AR kit (GetAr()), not scene
  // objects, so no field refers to them.
  template <class V> void Reflect(V& v) {
    v.Field("dlcManager", dlcManager);
    v.Field("movingObject", movingObject);
    v.Field("listInterO", listInterO);
    v.Field("panelMenu", panelMenu);
    v.Field("CameraMenu", CameraMenu);
    v.Field("panelListSubsidiaris", panelListSubsidiaris);
    v.Field("InterO", InterO);
    v.Field("panelInterO", panelInterO);
    v.Field("panelListMenuShowUnit", panelListMenuShowUnit);
    v.Field("objFirstButtonOnListButtonShowUnit", objFirstButtonOnListButtonShowUnit);
    v.Field("btnListMenuShowUnit", btnListMenuShowUnit);
    v.Field("objSpacePanelTop", objSpacePanelTop);
    v.Field("targetNoInterO", targetNoInterO);
    v.Field("targetNoShowUnit", targetNoShowUnit);
    v.Field("targetFloor", targetFloor);
    v.Field("panelTutor", panelTutor);
    v.Field("panelArDirection", panelArDirection);
    v.Field("TutorDone", TutorDone);
    v.Field("txtPanelInfo", txtPanelInfo);
    v.Field("recttransPanelInfo", recttransPanelInfo);
    v.Field("rectransCover", rectransCover);
    v.Field("TargetrectransPanelInfoCoverBottom", TargetrectransPanelInfoCoverBottom);
    v.Field("TargetCanvasGroupInfo", TargetCanvasGroupInfo);
    v.Field("btnInfo", btnInfo);
    v.Field("imgIndicator", imgIndicator);
    v.Field("currentMoving", currentMoving);
    v.Field("ArSystem", ArSystem);
    v.Field("transListObjAr", transListObjAr);
    v.Field("NonArSystem", NonArSystem);
    v.Field("transCameraPivotNonAr", transCameraPivotNonAr);
    v.Field("btnDayNight", btnDayNight);
    v.Field("objImageBackgroundAr", objImageBackgroundAr);
    v.Field("objImageBackgroundNonAr", objImageBackgroundNonAr);
    v.Field("listSpriteDayNight", listSpriteDayNight);
    v.Field("objImageDot", objImageDot);
    v.Field("btnFloor", btnFloor);
    v.Field("txtFloor", txtFloor);
    v.Handler("UpdateTargetNoInterO", &InterOManager::UpdateTargetNoInterO);
    v.Handler("UpdateTargetNoShowUnit", &InterOManager::UpdateTargetNoShowUnit);
    v.Handler("ButtonStartInterO", &InterOManager::ButtonStartInterO);
    v.Handler("ButtonBackSubsidiaris", &InterOManager::ButtonBackSubsidiaris);
    v.Handler("ButtonSubsidiaris", &InterOManager::ButtonSubsidiaris);
    v.Handler("ButtonSelectShowUnit", &InterOManager::ButtonSelectShowUnit);
    v.Handler("ButtonPanelListButtonShowUnit", &InterOManager::ButtonPanelListButtonShowUnit);
    v.Handler("ButtonStillOnProgress", &InterOManager::ButtonStillOnProgress);
    v.Handler("ButtonTutor", &InterOManager::ButtonTutor);
    v.Handler("ButtonBack", &InterOManager::ButtonBack);
    v.Handler("ButtonSwitchSystem", &InterOManager::ButtonSwitchSystem);
    v.Handler("ButtonDayNight", &InterOManager::ButtonDayNight);
    v.Handler("ButtonFloor", &InterOManager::ButtonFloor);
    v.Handler("ButtonInfo", &InterOManager::ButtonInfo);
  }

  // Hides the viewing scene and its rigs before anything else starts.
  void OnCreate() override;
  // Computes every package's paths and starts loading those already on the device.
  void OnSceneStart() override;

  // ---- catalogue and selection ----
  void SetInterOBundle(int32_t noInterO);
  void UpdateButtonInterO(int32_t noInterO, int32_t noShowUnit, float alpha, bool icondownload, bool btndelete,
                          bool iconloading);
  void UpdateTargetNoInterO(int32_t noInterO);
  void UpdateTargetNoShowUnit(int32_t noShowUnit);
  void ButtonStartInterO();
  void ButtonBackSubsidiaris();
  void ButtonSubsidiaris(int32_t noInterO);
  void ButtonSelectShowUnit(int32_t NoShowUnit);
  void StartInterO();
  void ButtonPanelListButtonShowUnit();
  void ResetPanelListShowUnit();
  void ButtonStillOnProgress();
  void ButtonTutor();
  void ButtonBack();

  // ---- views ----
  void StartNonAr();
  void StartAr();
  void ButtonSwitchSystem();
  void MoveToAr(InterOActiveOnScreen& target, int32_t a, int32_t b);
  void MoveToNonAr(int32_t a, int32_t b);
  void ActiveObject(int32_t a, int32_t b);
  void CheckSystem(int32_t a, int32_t b);
  void TurnOffObj();
  // What TurnOffObj does to one show unit.
  void TurnOffShowUnit(ListShowUnit& unit);
  void ResetSystem();
  bool CheckDayNightSystem(int32_t a, int32_t b) const;
  bool CheckObjectInfo(int32_t a, int32_t b) const;
  bool CheckObjInfo(int32_t a, int32_t b) const;
  bool CheckAnimShowUnit(int32_t a, int32_t b) const;
  bool CheckObjectMirror(int32_t a, int32_t b) const;

  // ---- day/night, floors, mirror floors ----
  void ButtonDayNight();
  Task DayTransitionAR(float time, float startBlend, float finishBlend, float startBg, float endBg);
  void ResetDayNight();
  void ButtonFloor();
  void CheckFloor();
  void ResetFloor();
  void ActiveMirrorFloor(int32_t floor);
  void ResetMirrorFloor();
  // A unit that comes into view (loaded, or its image found) shows of its mirror floors and
  // information markers only what the current floor step and information panel show: none
  // unless it is the current unit.
  void ApplyViewState(int32_t a, int32_t b);

  // ---- information panel ----
  void ButtonInfo();
  Task MovingPanelInfo(float time, float startpointy, float finalpointy, Ref<PanelGroup> canvasgroup,
                       float startalpha, float endalpha);
  bool PanelInfoOpen() const;

  ListShowUnit& ShowUnit(int32_t noInterO, int32_t noShowUnit);
  const ListShowUnit& ShowUnit(int32_t noInterO, int32_t noShowUnit) const;
  ListShowUnit& CurrentShowUnit() { return ShowUnit(targetNoInterO, targetNoShowUnit); }
  // The model node: child 0 of child 0 of the root object; none when the structure is missing.
  static Transform* ModelNode(const Object& root);

  Ref<InterODlcManager> dlcManager;
  Ref<InterOMovingObject> movingObject;
  std::vector<ListInterO> listInterO;
  Ref<Object> panelMenu;
  Ref<Camera> CameraMenu;
  Ref<Object> panelListSubsidiaris;
  Ref<Object> InterO;
  Ref<Object> panelInterO;
  Ref<Object> panelListMenuShowUnit;
  Ref<Object> objFirstButtonOnListButtonShowUnit;
  Ref<Button> btnListMenuShowUnit;
  Ref<Object> objSpacePanelTop;
  int32_t targetNoInterO = 0;
  int32_t targetNoShowUnit = 0;
  int32_t targetFloor = 0;
  Ref<Object> panelTutor;
  Ref<Object> panelArDirection;
  bool TutorDone = false;
  Ref<Text> txtPanelInfo;
  Ref<PanelRect> recttransPanelInfo;
  Ref<PanelRect> rectransCover;
  Ref<PanelRect> TargetrectransPanelInfoCoverBottom;
  Ref<PanelGroup> TargetCanvasGroupInfo;
  Ref<Button> btnInfo;
  Ref<Image> imgIndicator;
  TaskHandle currentMoving;
  Ref<Object> ArSystem;
  Ref<Transform> transListObjAr;
  Ref<Object> NonArSystem;
  Ref<Transform> transCameraPivotNonAr;
  Ref<Button> btnDayNight;
  Ref<Object> objImageBackgroundAr;
  Ref<Object> objImageBackgroundNonAr;
  std::vector<std::shared_ptr<Sprite>> listSpriteDayNight;
  Ref<Object> objImageDot;
  Ref<Button> btnFloor;
  Ref<Text> txtFloor;

 private:
  void SetBackgrounds(float alpha);
  void SetBlend(float blend);
  void StartArDevices();
  void StopArDevices();

  TaskHandle dayNight_;  // the day/night transition while it runs
};

}  // namespace orv
