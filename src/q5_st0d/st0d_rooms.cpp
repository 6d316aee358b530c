// The harbour's room routines: once-per-visit spawns with the changeable
// map part and the progress room flags, the wait for the exit to room 4,
// the first visit's event 32, the wait for event 34; the shared map-part
// swap, stage-change request and player placement, and the carried
// arrival.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/q5_st0d/imports.h"

namespace q5_st0d {

using port::field;
using port::guest_rec;

uint32_t St0d_map_part_swap(module_instance* m, uint32_t kind);
uint32_t St0d_change_req(module_instance* m, uint32_t stage, uint32_t room);
uint32_t St0d_player_place(module_instance* m);

namespace {

constexpr field<uint8_t> kStepA{4};
constexpr field<uint8_t> kStepB{5};

// A room routine's Spawn_list and, for the swap form, its map part kind.
struct room_spawn {
  uint32_t list;
  uint32_t kind;
};
constexpr room_spawn kList770{0x8010C770, 0}, kList778{0x8010C778, 0}, kList790{0x8010C790, 0},
    kList798{0x8010C798, 3}, kList7A0{0x8010C7A0, 0}, kList7A8{0x8010C7A8, 3},
    kList7B0{0x8010C7B0, 0}, kList7B8{0x8010C7B8, 3}, kList7C0{0x8010C7C0, 0},
    kList7C8{0x8010C7C8, 3}, kList7D0{0x8010C7D0, 0};
constexpr uint32_t kExitList = 0x8010C780, kEventList = 0x8010C788;

constexpr uint32_t kFlagFirstVisit = 17, kFlagSceneB = 18, kFlagKeep2017 = 49, kFlagKeep2019 = 50;
// Room flags of the range the room's event set-up sets by the room variant;
// the room's spawn step sets them unless 49 and 50 keep them off.
constexpr uint32_t kRoomFlag2017 = 2017;
constexpr uint32_t kRoomFlag2019 = 2019;
constexpr uint32_t kFlagGroupMember = 746;
constexpr uint32_t kFlagEvent34 = 1541, kFlagExit = 1542;
constexpr uint32_t kEvent32 = 32, kEvent34 = 34;
constexpr uint32_t kHarbour = 0x0D, kRoom4 = 4;

// The changeable map part: the cell under (256, 0, 0) takes model 0x1100,
// or 0x1200 with the swap object (class 18, subtype 3 of the 268-byte pool).
constexpr int16_t kSwapPointX = 256;
constexpr uint32_t kModelPlain = 0x1100, kModelSwapped = 0x1200;
constexpr uint32_t kKindWithFlag = 2, kKindFixed = 3;
constexpr uint8_t kSwapClass = 18, kSwapSubtype = 3;
// Its placement bytes (+12.., the placement record's word +8): the first
// cleared, the second its mode.
constexpr field<uint8_t> kSwapFirstParam{kapu::kObjParam.offset};
constexpr field<uint8_t> kSwapMode{kapu::kObjParam.offset + 1};
constexpr uint8_t kSwapModeFixed = 2;
constexpr int16_t kSwapX = 1792, kSwapY = -1, kSwapZ = -1194;

// The carried arrival: the class-85 work, the camera's eye and its yaw,
// pitch and distance.
constexpr uint8_t kArrivalClass = 85;
constexpr uint32_t kFadeIn9 = 9, kFadeIn1 = 1;
constexpr int32_t kCameraAVec[3] = {-415, -279, -237};
constexpr int32_t kCameraBVec[3] = {3072, 336, 512};

// Where the player is carried: position, rotation.
constexpr int16_t kCarryPos[3] = {-415, -129, -237};
constexpr int16_t kCarryRot[3] = {0, 1024, 0};
constexpr uint8_t kPlayerScripted = 3, kPlayerCarried = 1;

constexpr uint8_t kChangeWithFade = 2, kArrivalFade = 2, kDepartureFade = 10;

bool window_open(module_instance* m) {
  return (port::load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) != 0;
}
bool fade_running(module_instance* m) { return port::load_u16(m, kapu::kFadeRunning) != 0; }

int32_t fixed(int32_t v) { return int32_t(uint32_t(v) << 16); }

void spawn_flags(module_instance* m) {
  if (Sce_flag_test(m, kFlagKeep2017) == 0) Sce_flag_on(m, kRoomFlag2017);
  if (Sce_flag_test(m, kFlagKeep2019) == 0) Sce_flag_on(m, kRoomFlag2019);
}

}  // namespace

// Once per visit (byte A): the room's spawn list and the map part swap.
uint32_t St0d_room_spawn_swap(module_instance* m, const room_spawn& c, uint32_t room_work) {
  port::fn_frame f(m);
  guest_rec w{m, room_work};
  if (w.get(kStepA) != 0) return 0;
  func_8001DF10(m, c.list);
  St0d_map_part_swap(m, c.kind);
  w.set(kStepA, w.get(kStepA) + 1);
  return 0;
}

// Once per visit (byte B): the room's spawn list, and room flags 2017 and
// 2019 unless the progress flags 49 and 50 keep them.
uint32_t St0d_room_spawn_flags(module_instance* m, const room_spawn& c, uint32_t room_work) {
  port::fn_frame f(m);
  guest_rec w{m, room_work};
  if (w.get(kStepB) != 0) return 0;
  func_8001DF10(m, c.list);
  spawn_flags(m);
  w.set(kStepB, w.get(kStepB) + 1);
  return 0;
}

// Once per visit (byte B): the room's spawn list.
uint32_t St0d_room_spawn(module_instance* m, const room_spawn& c, uint32_t room_work) {
  port::fn_frame f(m);
  guest_rec w{m, room_work};
  if (w.get(kStepB) != 0) return 0;
  func_8001DF10(m, c.list);
  w.set(kStepB, w.get(kStepB) + 1);
  return 0;
}

// The room with the exit: spawns and the plain map part, then, once flag
// 1542 is set and window 0 closed, the change to room 4.
uint32_t St0d_room_exit_wait(module_instance* m, uint32_t room_work) {
  port::fn_frame f(m);
  guest_rec w{m, room_work};
  switch (w.get(kStepA)) {
    case 0:
      func_8001DF10(m, kExitList);
      St0d_map_part_swap(m, 1);
      w.set(kStepA, 1);
      break;
    case 1:
      // QUIRK: waits without limit for the flag and the window.
      if (window_open(m) || Sce_flag_test(m, kFlagExit) == 0) break;
      Sce_flag_off(m, kFlagExit);
      St0d_change_req(m, kHarbour, kRoom4);
      w.set(kStepA, 2);
      break;
    default:
      break;
  }
  return 0;
}

// The first visit of the harbour: flag 17, event 32, flag 746 of its group.
uint32_t St0d_room_first_visit(module_instance* m, uint32_t) {
  port::fn_frame f(m);
  if (Sce_flag_test(m, kFlagFirstVisit) != 0) return 0;
  Sce_flag_on(m, kFlagFirstVisit);
  func_8001DDE4(m, kEvent32);
  func_8001E390(m, kFlagGroupMember);
  return 0;
}

// Spawns and the swapped map part with its object, then event 34 once
// flag 1541 is set, once per visit.
uint32_t St0d_room_event_wait(module_instance* m, uint32_t room_work) {
  port::fn_frame f(m);
  guest_rec w{m, room_work};
  switch (w.get(kStepA)) {
    case 0:
      func_8001DF10(m, kEventList);
      St0d_map_part_swap(m, kKindWithFlag);
      w.set(kStepA, 1);
      break;
    case 1:
      if (Sce_flag_test(m, kFlagEvent34) == 0) break;
      func_8001DDE4(m, kEvent34);
      w.set(kStepA, kapu::kRoomHookDone);
      break;
    default:
      break;
  }
  return 0;
}

// Gives the map part under (256, 0, 0) its model: with kinds 2 and 3 the
// swapped one and the swap object, else the plain one.
uint32_t St0d_map_part_swap(module_instance* m, uint32_t kind) {
  port::fn_frame f(m, 8);
  const uint32_t point = f.local(0);
  port::store_u16(m, point, uint16_t(kSwapPointX));
  port::store_u16(m, point + 2, 0);
  port::store_u16(m, point + 4, 0);
  uint32_t model = kModelPlain;
  if (kind == kKindWithFlag || kind == kKindFixed) {
    model = kModelSwapped;
    const uint32_t o = func_80031518(m);
    if (o != 0) {
      guest_rec w{m, o};
      w.set(kapu::kObjFlags, 1);
      w.set(kapu::kObjClass, kSwapClass);
      w.set(kapu::kObjSubtype, kSwapSubtype);
      w.set(kSwapFirstParam, 0);
      w.set(kSwapMode, kind == kKindFixed ? kSwapModeFixed : Sce_flag_test(m, kFlagSceneB) == 0 ? 1 : 0);
      w.set(kapu::kObjPosX, kSwapX);
      w.set(kapu::kObjPosY, kSwapY);
      w.set(kapu::kObjPosZ, kSwapZ);
      w.set(kapu::kObjPos16X, fixed(kSwapX));
      w.set(kapu::kObjPos16Y, fixed(kSwapY));
      w.set(kapu::kObjPos16Z, fixed(kSwapZ));
      w.set(kapu::kObjAngleX, 0);
      w.set(kapu::kObjHeading, 0);
      w.set(kapu::kObjAngleZ, 0);
    }
  }
  // QUIRK: a point outside the grid gives cell 0, whose record is changed.
  func_8003AC9C(m, func_80048C60(m, point), model);
  return 0;
}

// A change with fades to the room of the stage, at the origin facing 0.
uint32_t St0d_change_req(module_instance* m, uint32_t stage, uint32_t room) {
  port::fn_frame f(m);
  guest_rec q{m, kapu::kStageChangeReq};
  q.set(kapu::kScrRequest, kChangeWithFade);
  q.set(kapu::kScrStage, uint8_t(stage));
  q.set(kapu::kScrRoom, uint8_t(room));
  q.set(kapu::kScrTargetX, 0);
  q.set(kapu::kScrTargetY, 0);
  q.set(kapu::kScrTargetZ, 0);
  q.set(kapu::kScrFacingAfter, 0);
  q.set(kapu::kScrKeepPlace, 0);
  q.set(kapu::kScrArrivalFade, kArrivalFade);
  q.set(kapu::kScrDepartureFade, kDepartureFade);
  return 0;
}

// The player carried: scripted state, the carry position and rotation.
uint32_t St0d_player_place(module_instance* m) {
  port::fn_frame f(m);
  guest_rec p{m, kapu::kPl00Work};
  p.set(kapu::kPl00Mode, kPlayerScripted);
  p.set(kapu::kPl00State, kPlayerCarried);
  for (uint32_t i = 0; i < 3; ++i) {
    p.set(field<int16_t>{kapu::kPl00PlacePos + 2 * i}, kCarryPos[i]);
    p.set(field<int32_t>{kapu::kPl00PlacePos16 + 4 * i}, fixed(kCarryPos[i]));
    p.set(field<int16_t>{kapu::kPl00PlaceRot + 2 * i}, kCarryRot[i]);
  }
  p.set(kapu::kPl00HoldAnim, 0);
  p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | kapu::kActRestore);
  return 0;
}

// The carried arrival: the player held, fade 9, the class-85 work, the
// player placed and the camera set, fade 1, then rest.
uint32_t St0d_room_arrival(module_instance* m, uint32_t room_work) {
  port::fn_frame f(m);
  guest_rec w{m, room_work};
  switch (w.get(kStepA)) {
    case 0:
      if (func_80042238(m, kapu::kPl00Work) == 0) break;
      func_80017C30(m, kFadeIn9);
      w.set(kStepA, 1);
      break;
    case 1: {
      if (fade_running(m)) break;
      const uint32_t o = func_80031418(m);
      if (o != 0) {
        guest_rec a{m, o};
        a.set(kapu::kObjClass, kArrivalClass);
        a.set(kapu::kObjFlags, 1);
      }
      St0d_player_place(m);
      func_8001E6C0(m, 0, 0, 0);
      for (uint32_t i = 0; i < 3; ++i) {
        port::store_u32(m, kapu::kEventCameraEye + 4 * i, uint32_t(fixed(kCameraAVec[i])));
        port::store_u32(m, kapu::kEventCamera + kapu::kEcAngles + 4 * i, uint32_t(fixed(kCameraBVec[i])));
      }
      func_80017C30(m, kFadeIn1);
      w.set(kStepA, 2);
      break;
    }
    case 2:
      if (!fade_running(m)) w.set(kStepA, 3);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st0d

using namespace q5_st0d;

PORT_GAME_FILE(st0d_rooms,
    PORT_LIB_FN(0x801003F8, St0d_room_spawn_swap, kList770),
    PORT_LIB_FN(0x80100454, St0d_room_spawn_flags, kList778),
    PORT_LIB_FN(0x801004D8, St0d_room_spawn_swap, kList770),
    PORT_LIB_FN(0x80100534, St0d_room_spawn_flags, kList778),
    PORT_FN(0x801005B8, St0d_room_exit_wait),
    PORT_LIB_FN(0x80100668, St0d_room_spawn_flags, kList778),
    PORT_FN(0x801006EC, St0d_room_first_visit),
    PORT_FN(0x8010072C, St0d_room_event_wait),
    PORT_LIB_FN(0x801007B0, St0d_room_spawn_flags, kList790),
    PORT_LIB_FN(0x80100834, St0d_room_spawn_swap, kList798),
    PORT_LIB_FN(0x80100890, St0d_room_spawn, kList7A0),
    PORT_LIB_FN(0x801008E4, St0d_room_spawn_swap, kList798),
    PORT_LIB_FN(0x80100940, St0d_room_spawn, kList7A0),
    PORT_LIB_FN(0x80100994, St0d_room_spawn_swap, kList7A8),
    PORT_LIB_FN(0x801009F0, St0d_room_spawn, kList7B0),
    PORT_LIB_FN(0x80100A44, St0d_room_spawn_swap, kList7B8),
    PORT_LIB_FN(0x80100AA0, St0d_room_spawn, kList7C0),
    PORT_LIB_FN(0x80100AF4, St0d_room_spawn_swap, kList7C8),
    PORT_LIB_FN(0x80100B50, St0d_room_spawn, kList7D0),
    PORT_FN(0x80100BA4, St0d_map_part_swap),
    PORT_FN(0x80100D54, St0d_change_req),
    PORT_FN(0x80101E74, St0d_player_place),
    PORT_FN(0x80101F14, St0d_room_arrival))
