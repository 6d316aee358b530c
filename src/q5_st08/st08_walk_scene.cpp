// Downtown's two scene actors of the roamer set: a walker that shows a
// message once no fade runs and walks on, and a meeting actor that holds
// the player, places both, turns them to each other, talks, walks off and
// hands control back.
#include <cstdint>

#include "src/q5_st08/st08_st08.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st08 {
namespace {

// Fields of the actors' 960-byte works.
constexpr field<uint8_t> kStep = kapu::kObjBehaviour;  // +9
constexpr field<uint8_t> kAnimStarted = kapu::kObjSubState;  // +10: 0 = started this frame
constexpr field<uint8_t> kWalkCount{12};
constexpr field<int16_t> kHeading = kapu::kObjHeading;  // +86
constexpr field<int16_t> kTurnSpeed{100};
constexpr field<uint32_t> kAnimTable{120};
constexpr field<uint32_t> kSizeXY{344};        // sizes 512, 512
constexpr field<uint32_t> kSizeZColour{348};   // size 512, colour 0x4210
constexpr uint32_t kSize512x2 = 0x02000200;
constexpr uint32_t kSize512Colour = 0x42100200;
constexpr uint32_t kTurn128 = 128;
constexpr uint32_t kShadowed = 0x02;
constexpr uint32_t kSubtype = 3;  // the model by the work's own subtype byte

// An actor's start-up: the model's subtype argument (the work's byte +3,
// or none) and the first animation.
struct actor_start {
  bool by_subtype;
  uint32_t anim;
};
constexpr actor_start kWalkerStart{true, 2};
constexpr actor_start kMeetingStart{false, 0};

// The message walker: message 3 in window 0 and speed 144.
constexpr uint32_t kWindow0 = 0;
constexpr uint32_t kWalkerMessage = 3;
constexpr uint32_t kWalkerSpeed = 144;

// The meeting: camera words (16.16), the player's place, messages 42 and
// 43, animations, the walk of 40 frames at 128, the hand-back.
constexpr int32_t kEye1[] = {-147, -224, 394};
constexpr int32_t kAngles1[] = {1778, 182, 512};
constexpr int32_t kEye2[] = {0, -100, 0};
constexpr int32_t kAngles2[] = {3822, 48, 250};
constexpr uint32_t kPlHoldAnimValue = 48;
constexpr int32_t kPlaceX = 100, kPlaceY = -1, kPlaceZ = -222;
constexpr uint32_t kPlaceFacing = 2048;
constexpr uint32_t kMeetMessage1 = 42, kMeetMessage2 = 43;
constexpr uint32_t kWalkFrames = 40;
constexpr uint32_t kWalkSpeed = 128;
constexpr uint32_t kHandBackParam = 44;
constexpr uint32_t kFlagMet = 564;
constexpr uint32_t kExclusiveMet = 745;
constexpr uint32_t kCameraFollow = 1;
constexpr uint32_t kAngleMask = 0xFFF;


void new_anim(module_instance* m, uint32_t work, uint32_t n) {
  func_800322A8(m, work, n, 0);
  guest_rec{m, work}.set(kAnimStarted, 0);
}

void next(guest_rec& w) { w.set(kStep, w.get(kStep) + 1); }

// The two actors' start-up.
void actor_init(module_instance* m, uint32_t work, const actor_start& c) {
  guest_rec w{m, work};
  w.set(kTurnSpeed, kTurn128);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kShadowed);
  func_8002F9C4(m, work, c.by_subtype ? work + kSubtype : 0);
  w.set(kAnimTable, 0);
  w.set(kSizeXY, kSize512x2);
  w.set(kSizeZColour, kSize512Colour);
  const uint32_t g = func_80048E6C(m, work);
  w.set(stage_common::kWorkStartHitPointsWord, 0);
  w.set(stage_common::kWorkHitPoints, 0);
  w.set(kapu::kObjPosY, g);
  w.set(kapu::kObjPos16Y, g << 16);
  new_anim(m, work, c.anim);
}

}  // namespace

// The message walker's start-up (animation 2, its model by subtype).
uint32_t St08_message_walker_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  actor_init(m, work, kWalkerStart);
  return 0;
}

// The meeting actor's start-up (animation 0, the default model).
uint32_t St08_talk_walk_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  actor_init(m, work, kMeetingStart);
  return 0;
}

// The message walker: its start-up, then forward at 144 every frame,
// showing message 3 on the first frame without a screen fade.
uint32_t St08_message_walker(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kStep)) {
    case 0:
      St08_message_walker_init(m, work);
      w.set(kStep, 1);
      break;
    case 1:
      if (!fade_running(m)) {
        MojiTaskExec2(m, kWindow0, kWalkerMessage);
        w.set(kStep, 2);
      }
      func_8002FEA4(m, work, kWalkerSpeed, 0, 0);
      break;
    case 2:
      func_8002FEA4(m, work, kWalkerSpeed, 0, 0);
      break;
    default:
      break;
  }
  return 0;
}

// The meeting actor: camera, hold, placing, turning both to each other,
// message 42, a 40-frame walk, message 43 from the actor's eye, then the
// player released and flag 564 set.
uint32_t St08_talk_walk_scene(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec p{m, kPl00Work};
  switch (w.get(kStep)) {
    case 0:
      St08_talk_walk_init(m, work);
      func_8001E6C0(m, 0, 0, 0);
      set_camera_words(m, kapu::kEventCameraEye, kEye1);
      set_camera_words(m, kapu::kEventCameraAngles, kAngles1);
      next(w);
      break;
    case 1:
      if (func_80042238(m, kPl00Work) != 0) {
        p.set(kapu::kPl00Mode, kPlHeldByScene);
        p.set(kapu::kPl00State, 0);
        p.set(kapu::kObjParam, 0);
        next(w);
      }
      break;
    case 2: {
      p.set(kapu::kPl00HoldAnim, kPlHoldAnimValue);
      const uint32_t pos16 = kapu::kPl0PlacePos16;
      const uint32_t pos = kapu::kPl0PlacePos;
      store_u32(m, pos16, uint32_t(kPlaceX) << 16);
      store_u32(m, pos16 + 4, uint32_t(kPlaceY) << 16);
      store_u32(m, pos16 + 8, uint32_t(kPlaceZ) << 16);
      store_u16(m, pos, uint32_t(kPlaceX));
      store_u16(m, pos + 2, uint32_t(kPlaceY));
      store_u16(m, pos + 4, uint32_t(kPlaceZ));
      store_u16(m, kPl0PlaceFacing, kPlaceFacing);
      next(w);
      if (!fade_running(m)) {
        new_anim(m, work, 1);
        next(w);
      }
      break;
    }
    case 3:
      if (!fade_running(m)) {
        new_anim(m, work, 1);
        next(w);
      }
      break;
    case 4: {
      const uint32_t h = func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos,
                                       uint32_t(w.get(kHeading)), uint32_t(w.get(kTurnSpeed)));
      w.set(kHeading, (uint32_t(w.get(kHeading)) + h) & kAngleMask);
      const uint32_t t = func_80031BEC(m, kapu::kPl0Pos, work + kapu::kObjPos,
                                       uint32_t(port::load_s16(m, kapu::kPl0Facing)),
                                       uint32_t(w.get(kTurnSpeed)));
      store_u16(m, kPl0PlaceFacing, (uint32_t(port::load_s16(m, kapu::kPl0Facing)) + t) & kAngleMask);
      // QUIRK: the two steps' 16-bit sum is tested, as the console does.
      if (((h + t) & 0xFFFF) == 0) {
        MojiTaskExec2(m, kWindow0, kMeetMessage1);
        new_anim(m, work, 2);
        w.set(kWalkCount, kWalkFrames);
        next(w);
      }
      break;
    }
    case 5: {
      func_8002FEA4(m, work, kWalkSpeed, 0, 0);
      const uint32_t left = w.get(kWalkCount);
      w.set(kWalkCount, left - 1);
      if (left == 1) {
        new_anim(m, work, 0);
        next(w);
      }
      break;
    }
    case 6:
      if (!window0_open(m)) {
        MojiTaskExec2(m, kWindow0, kMeetMessage2);
        new_anim(m, work, 8);
        set_camera_words(m, kapu::kEventCameraEye, kEye2);
        set_camera_words(m, kapu::kEventCameraAngles, kAngles2);
        p.set(kapu::kObjFlags, p.get(kapu::kObjFlags) & ~kPlShadowed);
        next(w);
      }
      break;
    case 7:
      if (!window0_open(m)) {
        store_u8(m, kapu::kCameraModeByte, kCameraFollow);
        func_80039820(m);
        func_80042314(m, kPl00Work);
        p.set(kapu::kObjFlags, p.get(kapu::kObjFlags) | kPlShadowed);
        w.set(kapu::kObjRoutine, 0);
        store_u32(m, work + kapu::kObjStateWord.offset, 0);
        store_u32(m, work + kapu::kObjParam.offset, kHandBackParam);
        Sce_flag_on(m, kFlagMet);
        func_8001E390(m, kExclusiveMet);
      }
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(st08_walk_scene,
    PORT_FN(0x80107560, St08_message_walker),
    PORT_FN(0x80107620, St08_message_walker_init),
    PORT_FN(0x801077AC, St08_talk_walk_scene),
    PORT_FN(0x80107AE4, St08_talk_walk_init))
