// What the city hall square's events, scenes and their script steps share:
// the event state's fields as they use them, the cast slots, the player's
// scripted placement, text window 0, the fade, and the stage-change
// request of a scene that rides through the change.
#pragma once

#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/q5_st06/imports.h"

namespace q5_st06 {

using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_u32;
using port::load_u8;
using port::store_u32;
using port::store_u8;

// Event_state as the stage's events use it.
using kapu::kEventState;
constexpr field<uint8_t> kEvActive{0};
constexpr field<uint8_t> kEvStep{4};
constexpr field<uint8_t> kEvStep2{5};
constexpr field<uint8_t> kEvIndex{6};
constexpr field<uint8_t> kEvPathSwitch{7};
constexpr field<uint8_t> kEvCut{8};
constexpr field<uint8_t> kEvSubCut{9};
constexpr field<uint8_t> kEvSkipAllowed{10};  // 1: the scene may be skipped now
constexpr field<uint8_t> kEvSignal{11};       // set by a script step to move the scene on
constexpr field<int32_t> kEvStepFrames{16};  // frames since the script record began
constexpr field<uint32_t> kEvScript = kapu::kEvScript;
constexpr uint8_t kCutEnd = 255;

// The work in cast slot n, read at the moment of the access.
inline uint32_t cast(module_instance* m, uint32_t n) { return load_u32(m, kEventState + kapu::kEvCast + 4 * n); }

// Player 0 and its scripted placement (the event block): the 16.16 and
// whole-unit position, the angles, the requested motion.
using kapu::kPl00Work;
constexpr field<uint8_t> kPlFlags{0};
constexpr field<uint8_t> kPlControl{189};
constexpr uint8_t kPlHeldByScene = 3;
constexpr uint8_t kCtrlTakePose = 0x10;    // copy the scripted pose at the next control step
constexpr uint8_t kCtrlScriptedPad = 0x20;  // read the controls from the scripted pad
constexpr field<int16_t> kPlPlaceX{kapu::kPl00PlacePos + 0};
constexpr field<int16_t> kPlPlaceY{kapu::kPl00PlacePos + 2};
constexpr field<int16_t> kPlPlaceZ{kapu::kPl00PlacePos + 4};
constexpr field<int32_t> kPlPlace16X{kapu::kPl00PlacePos16 + 0};
constexpr field<int32_t> kPlPlace16Y{kapu::kPl00PlacePos16 + 4};
constexpr field<int32_t> kPlPlace16Z{kapu::kPl00PlacePos16 + 8};
constexpr field<int16_t> kPlPlaceRotX{kapu::kPl00PlaceRot + 0};
constexpr field<int16_t> kPlPlaceFacing{kapu::kPl00PlaceRot + 2};
constexpr field<int16_t> kPlPlaceRotZ{kapu::kPl00PlaceRot + 4};
constexpr field<uint8_t> kPlMotion = kapu::kPl00HoldAnim;
constexpr uint8_t kMotionStand = 48, kMotionWalk = 12, kMotionTalk = 50;
constexpr uint8_t kDrawn = kapu::kObjFlagDrawn;

// A cast member's fields the scenes write.
constexpr field<uint8_t> kCastAnimStart{13};  // not 0: start animation +14 at frame 0
constexpr field<uint8_t> kCastAnim{14};
constexpr field<int16_t> kCastSpeed = kapu::kObjVelX;

inline void set_bits(guest_rec r, field<uint8_t> f, uint8_t bits) { r.set(f, r.get(f) | bits); }
inline void clear_bits(guest_rec r, field<uint8_t> f, uint8_t bits) { r.set(f, r.get(f) & ~bits); }

// The player at (x, y, z) facing f, in the scripted pose.
inline void place_player(module_instance* m, int32_t x, int32_t y, int32_t z, int32_t facing) {
  guest_rec p{m, kPl00Work};
  p.set(kPlPlaceX, int16_t(x));
  p.set(kPlPlaceY, int16_t(y));
  p.set(kPlPlaceZ, int16_t(z));
  p.set(kPlPlace16X, int32_t(uint32_t(x) << 16));
  p.set(kPlPlace16Y, int32_t(uint32_t(y) << 16));
  p.set(kPlPlace16Z, int32_t(uint32_t(z) << 16));
  p.set(kPlPlaceFacing, int16_t(facing));
}

// A work at (x, y, z): whole units, then 16.16.
inline void place_pos(module_instance* m, uint32_t w, int32_t x, int32_t y, int32_t z) {
  guest_rec o{m, w};
  o.set(kapu::kObjPosX, int16_t(x));
  o.set(kapu::kObjPosY, int16_t(y));
  o.set(kapu::kObjPosZ, int16_t(z));
  o.set(kapu::kObjPos16X, int32_t(uint32_t(x) << 16));
  o.set(kapu::kObjPos16Y, int32_t(uint32_t(y) << 16));
  o.set(kapu::kObjPos16Z, int32_t(uint32_t(z) << 16));
}
// The same, then the facing.
inline void place_work(module_instance* m, uint32_t w, int32_t x, int32_t y, int32_t z, int32_t facing) {
  place_pos(m, w, x, y, z);
  guest_rec{m, w}.set(kapu::kObjHeading, int16_t(facing));
}

// Asks a work to start animation n.
inline void start_anim(module_instance* m, uint32_t w, uint8_t n) {
  guest_rec o{m, w};
  o.set(kCastAnim, n);
  o.set(kCastAnimStart, 1);
}

// A scene's script begins: the key-frame camera at the origin, its camera
// path and script, and the event's word +12 cleared.
inline void begin_script(module_instance* m, uint32_t e, uint32_t path, uint32_t script) {
  func_8001E6C0(m, 0, 0, 0);
  store_u32(m, kapu::kEventCameraList, path);
  guest_rec E{m, e};
  E.set(kEvScript, script);
  E.set(kapu::kEvTimer, 0);
}

// The camera path played by the current cut, then the event timers.
inline void camera_and_timers(module_instance* m) {
  func_8001EC0C(m);
  func_8001F070(m);
}

// Text window 0 is open.
inline bool window0_open(module_instance* m) {
  return (load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) != 0;
}
// A screen fade runs.
inline bool fading(module_instance* m) { return port::load_u16(m, kapu::kFadeRunning) != 0; }

// The camera back to normal follow mode.
constexpr uint8_t kCameraFollow = 1;
inline void camera_follow(module_instance* m) {
  guest_rec{m, kapu::kCameraWork}.set(kapu::kCamMode, kCameraFollow);
}

// The stage-change request block.
using kapu::kStageChangeReq;
constexpr uint8_t kReqHandshake = 1;    // a change that a scene rides through
constexpr uint8_t kReqFadedOut = 2;     // the departure fade is done
constexpr uint8_t kReqSceneReady = 3;   // the scene has let go: load the room
constexpr uint8_t kStage06 = 6;
constexpr field<uint8_t> kReqArrivalFade{24};
constexpr field<uint8_t> kReqDepartureFade{25};
constexpr uint8_t kNoFade = 255;
inline uint8_t request(module_instance* m) { return guest_rec{m, kStageChangeReq}.get(kapu::kScrRequest); }
inline void set_request(module_instance* m, uint8_t v) { guest_rec{m, kStageChangeReq}.set(kapu::kScrRequest, v); }

// The step of the script record now current.
inline uint32_t step_frames(module_instance* m) { return uint32_t(guest_rec{m, kEventState}.get(kEvStepFrames)); }

}  // namespace q5_st06
