// The forest's opening scene: the route actor and its companions appear,
// the player is held and asked whether to ride along; an answer of no
// sends the player back to stage 03 room 01, a skip places everyone where
// the scene would have left them.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/q5_st0c/imports.h"

namespace q5_st0c {

using port::field;
using port::guest_rec;

namespace {

// Event_state: the routine index and the scene's step and countdown.
constexpr field<uint8_t> kRoutine{4};
constexpr field<uint8_t> kStep{5};
constexpr field<uint8_t> kCountdown{6};
constexpr field<uint16_t> kRoutineStep{4};  // routine index and step in one store
constexpr uint32_t kRoutineSkip = 2;

// The word of stage data that keeps the route actor's work.
constexpr uint32_t kRouteActorWord = 0x801129A0;
constexpr uint32_t kCameraPath1 = 0x8010BF2C, kCameraPath2 = 0x8010BF78;
constexpr uint32_t kScript1 = 0x8010C078, kScript2 = 0x8010C088;
// The route actor's four linked works' records, then the scene's four
// free-standing works', each 20 bytes below the previous.
constexpr uint32_t kLinkRecords = 0x8010BF18;
constexpr uint32_t kSceneRecords = 0x8010BEC8;
constexpr uint32_t kPlaceRecBytes = 20;
constexpr uint32_t kLinks = 4;
constexpr uint32_t kLinkWords = 204;

// The route actor as the scene makes it: class 17, held by +12 = 1.
constexpr field<uint16_t> kClassWord{2};
constexpr field<uint16_t> kStateWord{4};
constexpr uint32_t kRouteActorClass = 17;
constexpr field<uint8_t> kHold{12};
constexpr field<uint32_t> kHoldWord{12};
constexpr int16_t kStartX = -6911, kStartY = -1, kStartZ = 8671;
constexpr uint8_t kShownBits = 6;  // run and draw

// The route actor after a skip.
constexpr int16_t kSkipX = -6874, kSkipY = -1, kSkipZ = 5275;
constexpr int16_t kSkipHeading = 91;
constexpr field<uint8_t> kWaypoint{236};
constexpr uint8_t kSkipWaypoint = 2;
constexpr field<int16_t> kSpeed = kapu::kObjVelX;
constexpr int16_t kSkipSpeed = 320;
constexpr uint8_t kRunSubState = 3;

// Where the player stands for the ride.
constexpr int16_t kRideX = -6284, kRideY = -1, kRideZ = 6336;
constexpr int16_t kRideFacing = 1024;
constexpr int16_t kRideStartZ = 7199;  // the scene waits while the player is beyond this

// The second 268-byte pool's run bits: toggled, then set.
constexpr uint32_t kPool268b = 8;
constexpr uint32_t kToggleRun = 1, kSetRun = 2;

constexpr uint32_t kMsgGreeting = 6, kMsgQuestion = 9, kMsgRide = 10;
constexpr uint32_t kSoundStart = 379, kSoundGo = 381, kSoundSkip = 392;
constexpr uint8_t kCameraFollow = 1;
constexpr uint8_t kRideCountdown = 240;
constexpr uint32_t kFadeOut = 10;

// The return to stage 03 room 01.
constexpr uint32_t kReturnStage = 3, kReturnRoom = 1;
constexpr int16_t kReturnX = -3232, kReturnY = -1, kReturnZ = 1536, kReturnFacing = 3072;
// The room-change request's two fade bytes.
constexpr field<uint8_t> kScrArrivalFade{kapu::kScrFades.offset};
constexpr field<uint8_t> kScrDepartureFade{kapu::kScrFades.offset + 1};
constexpr uint8_t kArrivalFade = 2, kNoFade = 255;
constexpr uint8_t kRequestWithFade = 1, kRequestTaken = 2, kRequestGo = 3;

constexpr uint8_t kPlayerScripted = 3, kPlayerScriptedSub = 1;

bool window_open(module_instance* m) {
  return (port::load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) != 0;
}

void set_position(guest_rec& w, uint32_t pos, uint32_t pos16, int16_t x, int16_t y, int16_t z) {
  w.set(field<int16_t>{pos}, x);
  w.set(field<int16_t>{pos + 2}, y);
  w.set(field<int16_t>{pos + 4}, z);
  w.set(field<int32_t>{pos16}, int32_t(uint32_t(int32_t(x)) << 16));
  w.set(field<int32_t>{pos16 + 4}, int32_t(uint32_t(int32_t(y)) << 16));
  w.set(field<int32_t>{pos16 + 8}, int32_t(uint32_t(int32_t(z)) << 16));
}

// The placement record's bytes a spawn copies into the work as they are:
// flags, class, subtype, routine index and the byte after it; then its
// four parameter bytes (+8..+11) into the work's +12..+15.
struct copied_byte {
  field<uint8_t> from, to;
};
constexpr field<uint8_t> kPlaceRoutineIndex{kapu::kPlaceRoutine.offset};
constexpr field<uint8_t> kPlaceRoutineByte{kapu::kPlaceRoutine.offset + 1};
constexpr field<uint8_t> kWorkRoutineByte{kapu::kObjRoutine.offset + 1};
constexpr copied_byte kCopiedBytes[] = {
    {kapu::kPlaceFlags, kapu::kObjFlags},        {kapu::kPlaceClass, kapu::kObjClass},
    {kapu::kPlaceSubtype, kapu::kObjSubtype},    {kPlaceRoutineIndex, kapu::kObjRoutine},
    {kPlaceRoutineByte, kWorkRoutineByte},
};
constexpr field<uint8_t> kPlaceParamByte{kapu::kPlaceParam.offset};
constexpr field<uint8_t> kWorkParamByte{kapu::kObjParam.offset};

// A 960-byte work made from a 20-byte placement record; 0 when the pool is
// full.
uint32_t spawn_from(module_instance* m, uint32_t rec) {
  const uint32_t w = func_80031418(m);
  if (w == 0) return 0;
  guest_rec r{m, rec}, o{m, w};
  for (const copied_byte& b : kCopiedBytes) o.set(b.to, r.get(b.from));
  o.set(kapu::kObjHeading, int16_t(r.get(kapu::kPlaceHeading16) * 16));
  for (uint32_t b = 0; b < 4; ++b) o.set(kWorkParamByte.nth(b, 1), r.get(kPlaceParamByte.nth(b, 1)));
  set_position(o, kapu::kObjPos, kapu::kObjPos16, r.get(kapu::kPlacePosX), r.get(kapu::kPlacePosY),
               r.get(kapu::kPlacePosZ));
  return w;
}

void place_player_for_ride(module_instance* m) {
  guest_rec p{m, kapu::kPl00Work};
  set_position(p, kapu::kObjPos, kapu::kObjPos16, kRideX, kRideY, kRideZ);
  set_position(p, kapu::kPl00PlacePos, kapu::kPl00PlacePos16, kRideX, kRideY, kRideZ);
  p.set(field<int16_t>{kapu::kPl00PlaceRot}, kRideFacing);
  p.set(field<int16_t>{kapu::kPl00PlaceRot + 2}, 0);
  p.set(field<int16_t>{kapu::kPl00PlaceRot + 4}, 0);
}

uint32_t route_actor(module_instance* m) { return port::load_u32(m, kRouteActorWord); }

void start_camera(module_instance* m, guest_rec& e, uint32_t path, uint32_t script) {
  func_8001E6C0(m, 0, 0, 0);
  port::store_u32(m, kapu::kEventCameraList, path);
  e.set(kapu::kEvTimer, 0);
  e.set(kapu::kEvScript, script);
}

void camera_back(module_instance* m) {
  port::store_u8(m, kapu::kCameraModeByte, kCameraFollow);
  func_80039820(m);
}

// Step 0: the camera, then (once the player is held) the route actor at
// its start with its four links, and the scene's four works.
void scene_begin(module_instance* m, guest_rec& e) {
  start_camera(m, e, kCameraPath1, kScript1);
  if (func_80042238(m, kapu::kPl00Work) == 0) return;
  const uint32_t a = func_80031518(m);
  port::store_u32(m, kRouteActorWord, a);
  // With the 268-byte pool full the actor and its links are left out.
  if (a != 0) {
    guest_rec w{m, a};
    w.set(kapu::kObjFlags, 1);
    w.set(kClassWord, kRouteActorClass);
    w.set(kStateWord, 0);
    w.set(kHoldWord, 1);
    set_position(w, kapu::kObjPos, kapu::kObjPos16, kStartX, kStartY, kStartZ);
    for (uint32_t k = 0; k < kLinks; ++k) {
      const uint32_t link = spawn_from(m, kLinkRecords - kPlaceRecBytes * k);
      if (link != 0) w.set(field<uint32_t>{kLinkWords + 4 * k}, link);
    }
  }
  for (uint32_t k = 0; k < kLinks; ++k) spawn_from(m, kSceneRecords - kPlaceRecBytes * k);
  e.set(kStep, 1);
}

void take_over_player(module_instance* m) {
  guest_rec p{m, kapu::kPl00Work};
  p.set(kapu::kPl00Mode, kPlayerScripted);
  p.set(kapu::kPl00State, kPlayerScriptedSub);
  p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | kapu::kActRestore);
  set_position(p, kapu::kPl00PlacePos, kapu::kPl00PlacePos16, p.get(kapu::kObjPosX),
               p.get(kapu::kObjPosY), p.get(kapu::kObjPosZ));
  for (uint32_t i = 0; i < 3; ++i) p.set(field<int16_t>{kapu::kPl00PlaceRot + 2 * i}, 0);
  p.set(kapu::kPl00HoldAnim, 0);
}

void scene_step(module_instance* m, guest_rec& e) {
  guest_rec p{m, kapu::kPl00Work};
  switch (e.get(kStep)) {
    case 0:
      scene_begin(m, e);
      break;
    case 1:
      Obj_work_flag_change(m, kPool268b, kToggleRun);
      e.set(kStep, 2);
      break;
    case 2:
      if (window_open(m)) break;
      MojiTaskExec2(m, 0, kMsgGreeting);
      e.set(kStep, 3);
      break;
    case 3:
      if (window_open(m)) break;
      camera_back(m);
      MojiTaskExec2(m, 0, kMsgQuestion);
      e.set(kStep, 4);
      break;
    case 4:
      if (window_open(m)) break;
      if (port::load_u8(m, kapu::kMojiAnswerByte) != 0) {
        e.set(kStep, 0);
        e.set(kRoutine, e.get(kRoutine) + 1);
      } else {
        e.set(kStep, 5);
        take_over_player(m);
      }
      break;
    case 5:
      p.set(kapu::kPl00State, p.get(kapu::kPl00State) + 1);
      e.set(kStep, 6);
      break;
    case 6:
      p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | kapu::kActScripted);
      port::store_u16(m, kapu::kScriptedHeld, p.get(kapu::kPl00BtnForward));
      e.set(kStep, 7);
      break;
    case 7: {
      if (p.get(kapu::kObjPosZ) > kRideStartZ) break;
      port::store_u16(m, kapu::kScriptedHeld, 0);
      const uint32_t a = route_actor(m);
      // MENDED: without a route actor the console wrote its flags at
      // address 0; the scene goes on without it (St0cSceneTest.
      // AFullPoolLeavesTheRouteActorOut).
      if (a != 0) {
        guest_rec w{m, a};
        w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kShownBits);
      }
      start_camera(m, e, kCameraPath2, kScript2);
      e.set(kCountdown, kRideCountdown);
      e.set(kStep, 8);
      break;
    }
    case 8:
      if (window_open(m)) break;
      MojiTaskExec2(m, 0, kMsgRide);
      e.set(kStep, 9);
      place_player_for_ride(m);
      break;
    case 9: {
      if (window_open(m)) break;
      const uint32_t a = route_actor(m);
      // MENDED: as in step 7 (St0cSceneTest.AFullPoolLeavesTheRouteActorOut).
      if (a != 0) guest_rec{m, a}.set(kHold, 0);
      Sound_call2(m, kSoundStart, a + kapu::kObjPos);
      e.set(kStep, 10);
      func_8001F158(m);
      break;
    }
    case 10:
      if (e.get(kCountdown) != 0) e.set(kCountdown, e.get(kCountdown) - 1);
      else e.set(kStep, 11);
      break;
    case 11:
      Sound_call2(m, kSoundGo, route_actor(m) + kapu::kObjPos);
      func_80042314(m, kapu::kPl00Work);
      Obj_work_flag_change(m, kPool268b, kSetRun);
      port::store_u8(m, kapu::kCameraModeByte, kCameraFollow);
      func_8003A264(m);
      e.set(kapu::kEvActive, 0);
      break;
    default:
      break;
  }
}

}  // namespace

// The opening scene, once a frame: its step, the camera path and event
// timers, and a skip (from step 2 on) to the skip routine.
uint32_t St0c_route_scene(module_instance* m, uint32_t event) {
  port::fn_frame f(m, 24);
  guest_rec e{m, event};
  scene_step(m, e);
  func_8001EC0C(m);
  func_8001F070(m);
  if (func_8001DE84(m) != 0 && e.get(kStep) >= 2) {
    Sound_call2(m, kSoundSkip, route_actor(m) + kapu::kObjPos);
    func_80053AA4(m, 0);
    camera_back(m);
    e.set(kRoutineStep, kRoutineSkip);
  }
  return 0;
}

// After a no: the fade, the request back to stage 03 room 01, and the
// event's end once the main module has taken the request.
uint32_t St0c_route_return(module_instance* m, uint32_t event) {
  port::fn_frame f(m);
  guest_rec e{m, event};
  if (!window_open(m)) {
    guest_rec q{m, kapu::kStageChangeReq};
    switch (e.get(kStep)) {
      case 0:
        func_80017C30(m, kFadeOut);
        e.set(kStep, 1);
        break;
      case 1:
        q.set(kapu::kScrRequest, kRequestWithFade);
        q.set(kapu::kScrStage, kReturnStage);
        q.set(kapu::kScrTargetX, kReturnX);
        q.set(kapu::kScrTargetY, kReturnY);
        q.set(kapu::kScrTargetZ, kReturnZ);
        q.set(kapu::kScrFacingAfter, kReturnFacing);
        q.set(kapu::kScrRoom, kReturnRoom);
        q.set(kapu::kScrKeepPlace, 0);
        q.set(kScrArrivalFade, kArrivalFade);
        q.set(kScrDepartureFade, kNoFade);
        port::store_u8(m, kapu::kWarpStage, kReturnStage);
        port::store_u8(m, kapu::kWarpRoom, kReturnRoom);
        e.set(kStep, 2);
        break;
      default:
        if (q.get(kapu::kScrRequest) == kRequestTaken && port::load_u16(m, kapu::kFadeRunning) == 0) {
          q.set(kapu::kScrRequest, kRequestGo);
          e.set(kapu::kEvActive, 0);
          func_80042314(m, kapu::kPl00Work);
        }
        break;
    }
  }
  func_8001EC0C(m);
  func_8001F070(m);
  return 0;
}

// After a skip: the player at the ride's start, the route actor running
// from waypoint 2, the pool's works running; the event ends.
uint32_t St0c_route_scene_skip(module_instance* m, uint32_t event) {
  port::fn_frame f(m);
  place_player_for_ride(m);
  const uint32_t a = route_actor(m);
  // MENDED: without a route actor (its pool was full) the console wrote
  // the skip's fields at address 0; only the player is placed
  // (St0cSceneTest.AFullPoolLeavesTheRouteActorOut).
  if (a != 0) {
    guest_rec w{m, a};
    w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kShownBits);
    w.set(kapu::kObjBehaviour, kRunSubState);
    w.set(kHold, 0);
    set_position(w, kapu::kObjPos, kapu::kObjPos16, kSkipX, kSkipY, kSkipZ);
    w.set(kapu::kObjAngleX, 0);
    w.set(kapu::kObjHeading, kSkipHeading);
    w.set(kapu::kObjAngleZ, 0);
    w.set(kWaypoint, kSkipWaypoint);
    w.set(kSpeed, kSkipSpeed);
  }
  func_80042314(m, kapu::kPl00Work);
  Obj_work_flag_change(m, kPool268b, kSetRun);
  guest_rec{m, event}.set(kapu::kEvActive, 0);
  return 0;
}

}  // namespace q5_st0c

using namespace q5_st0c;

PORT_GAME_FILE(st0c_route_scene,
    PORT_FN(0x80100168, St0c_route_scene),
    PORT_FN(0x801008FC, St0c_route_return),
    PORT_FN(0x80100A40, St0c_route_scene_skip))
