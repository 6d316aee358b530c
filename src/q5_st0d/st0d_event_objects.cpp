// The harbour's own placed objects: a model circling a fixed centre, and a
// talking character that faces the player under the event camera, shows
// its message, may fade out, sets a flag and either takes the player to its
// exit or leaves; and an empty routine.
#include <cstdint>
#include <utility>

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/q5_st0d/imports.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st0d {

using port::field;
using port::guest_rec;

namespace {

using kapu::kObjAnimNumber;
using kapu::kObjAnimPrev;
using kapu::kObjBehaviour;  // the talking actor's behaviour
using kapu::kObjState;
// The placement bytes (+12..+15, the placement record's word +8): byte +12
// picks the model table.
constexpr uint32_t kPlaced = kapu::kObjParam.offset;
constexpr field<uint8_t> kModelTable{kPlaced};

// The orbit model.
// Drawn through its matrix, as a detached part's work is: the matrix, the
// position's copy beside it and the colour word.
constexpr uint32_t kMatrix = kapu::kDetMatrix;
constexpr uint32_t kDrawPos = kapu::kDetPosX.offset;
constexpr uint32_t kScaleVector = 0x80100118;
constexpr field<uint8_t> kRadiusByte{kPlaced + 1}, kStepByte{kPlaced + 2}, kReverse{kPlaced + 3};
constexpr field<int16_t> kCentreX{204}, kCentreY{206}, kCentreZ{208};
constexpr field<uint32_t> kCentreYZ{206};
constexpr field<int16_t> kOrbitStep{210}, kOrbitAngle{212};
constexpr field<int32_t> kRadius{216};
constexpr field<uint32_t> kColour = kapu::kDetColour;
constexpr uint32_t kOrbitColour = kapu::kDetNeutralColour;
constexpr int16_t kStartAngle = 2048;
constexpr uint8_t kDrawnAndRun = 6;

// The talking actor and its talk block at +840.
constexpr uint32_t kTalkBlock = 840;
constexpr field<int32_t> kMessage{0}, kSetFlag{4}, kNeedFlag{8}, kExitArmed{12};
constexpr field<uint32_t> kExitRec{16};
constexpr int32_t kNone = 0x7FFFFFFF;
constexpr uint32_t kMessages = 0x8010E428, kSetFlags = 0x8010E43C, kNeedFlags = 0x8010E47C,
                   kExits = 0x8010E468;
constexpr uint32_t kDataWord = 0x8010E41C;  // the actor's examine record
constexpr field<uint8_t> kTalkIndex{kPlaced + 1};
constexpr field<uint8_t> kTalkMode{kPlaced + 2};
constexpr field<int16_t> kTurnStep = stage_common::kWorkFamilyHalfLow;  // toward the player
constexpr uint32_t kCameraPoint = kapu::kObjPartPos;  // part 0's joint
constexpr uint8_t kTalkAnim = 8;
constexpr uint8_t kPlayerShownBit = 0x02, kPlayerHeldBit = 0x80;
constexpr uint8_t kShown = kapu::kObjFlagDrawn;
constexpr uint32_t kFadeOut = 10;

// The exit record.
constexpr field<int16_t> kExitX{0}, kExitY{2}, kExitZ{4}, kExitFacing{6};
constexpr field<uint8_t> kExitRequest{8}, kExitStage{9}, kExitRoom{10};

// The 8-byte blocks the frame keeps, in its order: position, the 16.16
// position's x and y, the angles and the 16.16 z with the word after it.
constexpr std::pair<uint32_t, uint32_t> kHistory[] = {
    {kapu::kObjPos, kapu::kObjPrevPos},
    {kapu::kObjPos16, kapu::kObjPrevPos16},
    {kapu::kObjAngles, kapu::kObjPrevAngles},
    {kapu::kObjPos16Z.offset, kapu::kObjPrevPos16Z.offset}};

void keep_history(module_instance* m, uint32_t work) {
  for (auto [from, to] : kHistory)
    for (uint32_t i = 0; i < 8; i += 4) port::store_u32(m, work + to + i, port::load_u32(m, work + from + i));
}

void copy8(module_instance* m, uint32_t from, uint32_t to) {
  for (uint32_t i = 0; i < 8; i += 4) port::store_u32(m, to + i, port::load_u32(m, from + i));
}

void bind(module_instance* m, uint32_t work, uint32_t subtype) {
  if (guest_rec{m, work}.get(kModelTable) != 0) func_8002F9EC(m, work, subtype);
  else func_8002F9C4(m, work, subtype);
}

// The point at `angle` on the circle.
void orbit_place(module_instance* m, guest_rec& w, uint32_t angle) {
  const int32_t r = w.get(kRadius);
  w.set(kapu::kObjPosX, int16_t(w.get(kCentreX) + ((r * int32_t(rsin(m, angle))) >> 12)));
  w.set(kapu::kObjPosZ, int16_t(w.get(kCentreZ) + ((r * int32_t(rcos(m, angle))) >> 12)));
}

bool window_open(module_instance* m) {
  return (port::load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) != 0;
}

}  // namespace

// The circling model: set up on its first frame on the circle's far point,
// then a step of its angle and heading a frame; its matrix rebuilt.
uint32_t St0d_orbit_model(module_instance* m, uint32_t work) {
  port::fn_frame f(m, 16);
  guest_rec w{m, work};
  if (w.get(kObjState) == 0) {
    w.set(kapu::kObjAngleX, 0);
    w.set(kapu::kObjAngleZ, 0);
    w.set(kOrbitAngle, kStartAngle);
    w.set(kCentreX, w.get(kapu::kObjPosX));
    w.set(kCentreYZ, port::load_u32(m, work + kapu::kObjPosY.offset));
    w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrawnAndRun);
    w.set(kRadius, port::sext8(w.get(kRadiusByte)) * 10);
    const int16_t step = int16_t(port::sext8(w.get(kStepByte)));
    const bool reverse = w.get(kReverse) != 0;
    w.set(kapu::kObjHeading, int16_t(reverse ? 3072 : 1024));
    w.set(kOrbitStep, int16_t(reverse ? -step : step));
    orbit_place(m, w, kStartAngle);
    copy8(m, work + kapu::kObjPos, work + kDrawPos);
    bind(m, work, 0);
    w.set(kColour, kOrbitColour);
    w.set(kObjState, w.get(kObjState) + 1);
  } else {
    keep_history(m, work);
    const int16_t step = w.get(kOrbitStep);
    w.set(kOrbitAngle, int16_t((w.get(kOrbitAngle) + step) & 0xFFF));
    w.set(kapu::kObjHeading, int16_t((w.get(kapu::kObjHeading) + step) & 0xFFF));
    orbit_place(m, w, uint32_t(w.get(kOrbitAngle)));
  }
  w.set(kapu::kObjPos16Z, int32_t(uint32_t(int32_t(w.get(kapu::kObjPosZ))) << 16));
  w.set(kapu::kObjPos16X, int32_t(uint32_t(int32_t(w.get(kapu::kObjPosX))) << 16));
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(int32_t(w.get(kapu::kObjPosY))) << 16));
  RotMatrixYXZ(m, work + kapu::kObjAngles, work + kMatrix);
  const uint32_t scale = f.local(0);
  for (uint32_t i = 0; i < 16; i += 4) port::store_u32(m, scale + i, port::load_u32(m, kScaleVector + i));
  ScaleMatrix(m, work + kMatrix, scale);
  copy8(m, work + kapu::kObjPos, work + kDrawPos);
  return 0;
}

// Returns at once.
uint32_t St0d_empty_routine(module_instance*) { return 0; }

// The talking actor's set-up: shown, bound, on the ground, animation 0,
// its talk block from the tables by its index.
uint32_t St0d_talk_actor_init(module_instance* m, uint32_t work, uint32_t block) {
  port::fn_frame f(m);
  guest_rec w{m, work}, b{m, block};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kShown);
  bind(m, work, work + kapu::kObjSubtype.offset);
  w.set(kapu::kObjCollExtent, 0);
  for (auto axis : {kapu::kObjScaleX, kapu::kObjScaleY, kapu::kObjScaleZ}) w.set(axis, 512);
  w.set(kapu::kObjColour, 0x4210);
  const int16_t y = int16_t(func_80048E6C(m, work));
  w.set(kapu::kObjPosY, y);
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(int32_t(y)) << 16));
  w.set(stage_common::kWorkStartHitPointsWord, 0);
  w.set(stage_common::kWorkHitPoints, 0);
  w.set(kapu::kObjExamineBox, kDataWord);
  w.set(kObjAnimNumber, 0);
  w.set(kObjAnimPrev, 0xFF);
  // QUIRK: the signed index reads the talk tables unchecked.
  const uint32_t i = 4 * uint32_t(port::sext8(w.get(kTalkIndex)));
  b.set(kMessage, int32_t(port::load_u32(m, kMessages + i)));
  b.set(kSetFlag, int32_t(port::load_u32(m, kSetFlags + i)));
  b.set(kExitArmed, 1);
  b.set(kNeedFlag, int32_t(port::load_u32(m, kNeedFlags + i)));
  b.set(kExitRec, port::load_u32(m, kExits + i));
  w.set(kObjBehaviour, 0);
  w.set(kObjState, w.get(kObjState) + 1);
  return 0;
}

// The talk: addressed, it turns to the player under the event camera,
// shows its message, handles its mode (fade, flag), gives the player back
// and sets its flag, then takes its exit, leaves, or waits again.
uint32_t St0d_talk_actor_talk(module_instance* m, uint32_t work, uint32_t block) {
  port::fn_frame f(m, 16);
  guest_rec w{m, work}, b{m, block}, p{m, kapu::kPl00Work};
  const uint32_t player_pos = kapu::kPl00Work + kapu::kObjPos;
  switch (w.get(kObjBehaviour)) {
    case 0: {
      if (port::load_u32(m, kapu::kPl0ExamineTarget) != work) break;
      const int32_t turn = int32_t(func_80031BEC(m, work + kapu::kObjPos, player_pos,
                                                 uint32_t(w.get(kapu::kObjHeading)), 2048));
      w.set(kTurnStep, int16_t((turn < 0 ? -turn : turn) >> 3));
      port::store_u32(m, kapu::kPl0ExamineTarget, 0);
      p.set(kapu::kObjFlags, p.get(kapu::kObjFlags) & ~kPlayerShownBit);
      p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | kPlayerHeldBit);
      const uint32_t point = f.local(0);
      port::store_u16(m, point, port::load_u16(m, work + kCameraPoint));
      port::store_u16(m, point + 2, uint16_t(int16_t(port::load_u16(m, work + kCameraPoint + 2)) - 32));
      port::store_u16(m, point + 4, port::load_u16(m, work + kCameraPoint + 4));
      func_80039FAC(m, point, 256, func_80031198(m, player_pos, work + kapu::kObjPos) + 2048,
                    port::load_u32(m, kapu::kCameraWork + kapu::kCamCurTriple + 8));
      w.set(kObjBehaviour, 1);
      break;
    }
    case 1: {
      const uint32_t turn = func_80031BEC(m, work + kapu::kObjPos, player_pos,
                                          uint32_t(w.get(kapu::kObjHeading)), uint32_t(w.get(kTurnStep)));
      w.set(kapu::kObjHeading, int16_t((uint32_t(w.get(kapu::kObjHeading)) + turn) & 0xFFF));
      if (turn != 0 || func_8003A13C(m) != 0) break;
      if (b.get(kMessage) != kNone) {
        MojiTaskExec2(m, 0, uint32_t(b.get(kMessage)));
        w.set(kObjAnimNumber, kTalkAnim);
      }
      w.set(kObjBehaviour, 2);
      break;
    }
    case 2:
      if (b.get(kMessage) != kNone && window_open(m)) break;
      switch (w.get(kTalkMode)) {
        case 0:
          func_80039E18(m);
          w.set(kObjBehaviour, 4);
          break;
        case 1:
          func_80017C30(m, kFadeOut);
          w.set(kObjBehaviour, 3);
          break;
        case 2:
          if (b.get(kNeedFlag) != kNone && Sce_flag_test(m, uint32_t(b.get(kNeedFlag))) != 0) {
            func_80017C30(m, kFadeOut);
            w.set(kObjBehaviour, 3);
          } else {
            if (b.get(kNeedFlag) != kNone) b.set(kExitArmed, 0);
            func_80039E18(m);
            w.set(kObjBehaviour, 4);
          }
          break;
        default:
          break;  // QUIRK: an unknown mode keeps the actor here
      }
      break;
    case 3:
      if (port::load_u16(m, kapu::kFadeRunning) != 0) break;
      func_80039E18(m);
      w.set(kObjBehaviour, 4);
      break;
    case 4:
      if (func_8003A13C(m) != 0) break;
      p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) & ~kPlayerHeldBit);
      p.set(kapu::kObjFlags, p.get(kapu::kObjFlags) | kPlayerShownBit);
      w.set(kObjBehaviour, 5);
      break;
    case 5: {
      if (b.get(kSetFlag) != kNone &&
          (b.get(kNeedFlag) == kNone || Sce_flag_test(m, uint32_t(b.get(kNeedFlag))) != 0))
        Sce_flag_on(m, uint32_t(b.get(kSetFlag)));
      if (b.get(kExitArmed) != 1) {
        b.set(kExitArmed, 1);
        w.set(kObjBehaviour, 0);
        break;
      }
      const uint32_t exit = b.get(kExitRec);
      if (exit != uint32_t(kNone)) {
        guest_rec x{m, exit}, q{m, kapu::kStageChangeReq};
        q.set(kapu::kScrRequest, x.get(kExitRequest));
        q.set(kapu::kScrStage, x.get(kExitStage));
        q.set(kapu::kScrRoom, x.get(kExitRoom));
        q.set(kapu::kScrTargetX, x.get(kExitX));
        q.set(kapu::kScrTargetY, x.get(kExitY));
        q.set(kapu::kScrTargetZ, x.get(kExitZ));
        q.set(kapu::kScrFacingAfter, x.get(kExitFacing));
        q.set(kapu::kScrKeepPlace, 0);
        q.set(kapu::kScrArrivalFade, 2);
        q.set(kapu::kScrDepartureFade, 255);
      }
      func_80031824(m, work);
      break;
    }
    default:
      break;
  }
  return 0;
}

// The talking actor each frame: history, set-up or talk, drawn with its
// shadow, animated.
uint32_t St0d_talk_actor_main(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  keep_history(m, work);
  guest_rec w{m, work};
  w.set(kObjAnimPrev, w.get(kObjAnimNumber));
  if (w.get(kObjState) == 0) St0d_talk_actor_init(m, work, work + kTalkBlock);
  else St0d_talk_actor_talk(m, work, work + kTalkBlock);
  func_80051B68(m, work, 1, 0xFFFFFFFF, 0);
  if (w.get(kapu::kObjFlags) & kShown) func_8002C8CC(m, work, 48, 512, 0);
  if (w.get(kObjAnimNumber) == w.get(kObjAnimPrev)) func_80032488(m, work);
  else func_800322A8(m, work, w.get(kObjAnimNumber), 0);
  return 0;
}

}  // namespace q5_st0d

using namespace q5_st0d;

PORT_GAME_FILE(st0d_event_objects,
    PORT_FN(0x801050E8, St0d_orbit_model),
    PORT_FN(0x801053C4, St0d_empty_routine),
    PORT_FN(0x80107DDC, St0d_talk_actor_main),
    PORT_FN(0x80107EF8, St0d_talk_actor_init),
    PORT_FN(0x80108040, St0d_talk_actor_talk))
