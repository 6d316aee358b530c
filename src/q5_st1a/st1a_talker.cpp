// The main gate ruins' talker and crowd: the talker flaps a part cell while
// its talk flag is set, the flag set and cleared at frames of cut 14; the
// crowd's members (class 48, told apart by subtype) each run the cue
// routine of their subtype.
#include <cstdint>

#include "src/q5_st1a/prelude.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st1a/st1a_scene_actors.h"
#include "src/q5_st1a/st1a_actor_kit.h"

namespace q5_st1a {
namespace {

using namespace st1a_actor_kit;

// The crowd's tables by subtype: cue routine, model kind, first animation
// (2-byte entries), shadow size.
constexpr uint32_t kCrowdCues = 0x80131DC8;
constexpr uint32_t kCrowdKinds = 0x80131DDC;
constexpr uint32_t kCrowdAnims = 0x80131DF0;
constexpr uint32_t kCrowdShadows = 0x80131DFC;
constexpr uint32_t kCrowdClass = 48;

constexpr uint32_t kBlock = 840;
constexpr field<int16_t> kStartFrame{840};
constexpr field<int16_t> kTalkFlag{842};
constexpr field<uint8_t> kFlapCounter{14};
constexpr field<uint8_t> kTalkerCell{276};
constexpr field<uint8_t> kCrowdCell{252};
constexpr field<int8_t> kStillTime{13};
constexpr field<int8_t> kFlickerTime{14};
constexpr field<uint8_t> kFlickerCount{15};
constexpr field<uint8_t> kMode = kapu::kObjState;
constexpr field<uint8_t> kTurns = kapu::kObjBehaviour;
constexpr uint32_t kTalkerShadow = 36;

constexpr uint32_t kTalkCut = 14, kQuietCut = 15;
constexpr int32_t kQuietFrames[] = {30, 70, 110, 168, 355, 648, 800, 898};
constexpr int32_t kTalkFrames[] = {60, 80, 125, 185, 390, 690, 820};

// Frame shared by the talker and the crowd: the behaviour between the
// previous-frame copies and the animation step, then the shadow while drawn.
template <typename Behaviour>
void actor_frame(module_instance* m, uint32_t work, Behaviour behaviour) {
  save_frame_start(m, work);
  const uint32_t size = behaviour();
  guest_rec w{m, work};
  anim_step(m, work, uint32_t(w.get(kStartFrame)));
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn) func_8002C8CC(m, work, size, kShadowC, 0);
}

uint32_t crowd_entry(module_instance* m, uint32_t table, uint32_t work, uint32_t bytes) {
  return table + bytes * guest_rec{m, work}.get(kapu::kObjSubtype);
}

bool stage_at(module_instance* m, uint32_t work, uint32_t stage) {
  return guest_rec{m, work}.get(kMode) == stage;
}
void set_stage(module_instance* m, uint32_t work, uint32_t stage) {
  guest_rec{m, work}.set(kMode, stage);
}

}  // namespace

// The talker's set-up.
uint32_t St1a_talker_init(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  (void)block;
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kObjAnimNumber, 1);
  hold_pose(m, work);
  w.set(kapu::kObjGroundRec, 0);
  store_u32(m, work + kapu::kObjScale, kScaleWord);
  store_u32(m, work + kapu::kObjScale + 4, kScaleColour);
  w.set(kStartFrame, 0);
  w.set(kTalkFlag, 1);
  w.set(kMode, 1);
  return 0;
}

// While the talk flag is set the cell changes on every fourth count
// (7 to 8, anything else to 7); with the flag clear it rests on 7.
uint32_t St1a_talker_cell_flap(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  (void)block;
  guest_rec w{m, work};
  if (w.get(kTalkFlag) == 0) {
    w.set(kTalkerCell, 7);
    return 0;
  }
  const uint32_t count = w.get(kFlapCounter);
  if (count % 4 == 0) w.set(kTalkerCell, w.get(kTalkerCell) == 7 ? 8 : 7);
  w.set(kFlapCounter, count + 1);
  return 0;
}

// QUIRK: cut 15 only stops the flag's updates; a talker flapping then
// flaps on.
uint32_t St1a_talker_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  actor_frame(m, work, [&] {
    guest_rec w{m, work};
    const uint32_t mode = w.get(kMode);
    if (mode == 0) {
      St1a_talker_init(m, work, work + kBlock);
    } else if (mode == 1) {
      const uint32_t cut = cut_of(m, kEventState);
      const int32_t timer = timer_of(m, kEventState);
      if (cut == kQuietCut) w.set(kMode, 2);
      if (cut == kTalkCut) {
        for (int32_t t : kQuietFrames)
          if (timer == t) w.set(kTalkFlag, 0);
        for (int32_t t : kTalkFrames)
          if (timer == t) w.set(kTalkFlag, 1);
      }
    }
    St1a_talker_cell_flap(m, work, work + kBlock);
    return kTalkerShadow;
  });
  return 0;
}

// A crowd member's frame: its subtype's cue.
uint32_t St1a_crowd_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  actor_frame(m, work, [&] {
    call_address(m, load_u32(m, crowd_entry(m, kCrowdCues, work, 4)), work, kEventState,
                 work + kBlock);
    return load_u32(m, crowd_entry(m, kCrowdShadows, work, 4));
  });
  return 0;
}

// A crowd member's set-up: model and size.
uint32_t St1a_crowd_init(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  (void)block;
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  w.set(kapu::kObjClass, port::load_u8(m, crowd_entry(m, kCrowdKinds, work, 4)));
  func_8002F9C4(m, work, 0);
  store_u32(m, work + kapu::kObjScale, kScaleWord);
  store_u32(m, work + kapu::kObjScale + 4, kScaleColour);
  w.set(kapu::kObjClass, kCrowdClass);
  w.set(kapu::kObjGroundRec, 0);
  hold_pose(m, work);
  w.set(kObjAnimNumber, port::load_u8(m, crowd_entry(m, kCrowdAnims, work, 2)));
  w.set(kStartFrame, 0);
  w.set(kapu::kObjStateWord, 1);
  return 0;
}

// QUIRK: the cue repeats at every later record of cut 17 that reaches
// timer 1, subtype 0 moving 40 more each time.
uint32_t St1a_crowd_turn_cue(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (stage_at(m, work, 0)) {
    St1a_crowd_init(m, work, block);
  } else if (stage_at(m, work, 1) && at(m, es, 17, 1)) {
    if (w.get(kapu::kObjSubtype) == 0) {
      const int32_t x = int16_t(w.get(kapu::kObjPosX) - 40);
      w.set(kapu::kObjPosX, uint32_t(x));
      w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPos16X) - (40 << 16)));
      w.set(kapu::kObjHeading, 1024);
    } else {
      w.set(kapu::kObjHeading, 2048);
    }
    w.set(kTurns, w.get(kTurns) + 1);
  }
  return 0;
}

// A crowd member's face cells on its cues.
uint32_t St1a_crowd_cell_cue(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kMode)) {
    case 0:
      St1a_crowd_init(m, work, block);
      w.set(kFlickerCount, 0);
      w.set(kStillTime, 0);
      w.set(kFlickerTime, 30);
      w.set(kCrowdCell, 12);
      break;
    case 1:
      hold_pose(m, work);
      if (at(m, es, 5, 1)) set_stage(m, work, 2);
      break;
    case 2:
      hold_pose(m, work);
      if (at(m, es, 5, 10)) set_stage(m, work, 3);
      break;
    case 3:
      if (at(m, es, 6, 1)) set_stage(m, work, 4);
      break;
    case 4:
      if (at(m, es, 16, 1)) {
        w.set(kObjAnimNumber, 25);
        w.set(kStartFrame, 0);
        set_stage(m, work, 5);
      }
      break;
    case 5:
      hold_pose(m, work);
      St1a_crowd_cell_flicker(m, work);
      if (at(m, es, 16, 30)) set_stage(m, work, 6);
      break;
    case 6:
      St1a_crowd_cell_flicker(m, work);
      if (at(m, es, 17, 1)) set_stage(m, work, 7);
      break;
    default: break;
  }
  return 0;
}

// A crowd member's pose on its cues.
uint32_t St1a_crowd_pose_cue(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kMode)) {
    case 0: St1a_crowd_init(m, work, block); break;
    case 1:
      hold_pose(m, work);
      if (at(m, es, 6, 5)) set_stage(m, work, 2);
      break;
    case 2:
      if (at(m, es, 7, 1)) {
        w.set(kObjAnimNumber, 20);
        hold_pose(m, work);
        w.set(kStartFrame, 0);
        set_stage(m, work, 3);
      }
      break;
    case 3:
      hold_pose(m, work);
      if (at(m, es, 19, 5)) {
        set_stage(m, work, 4);
        w.set(kCrowdCell, 15);
      }
      break;
    default: break;
  }
  return 0;
}

// A crowd member's animation on its cues.
uint32_t St1a_crowd_anim_cue(module_instance* m, uint32_t work, uint32_t es, uint32_t block) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kMode)) {
    case 0: St1a_crowd_init(m, work, block); break;
    case 1:
      if (at(m, es, 27, 150)) {
        set_stage(m, work, 2);
        w.set(kObjAnimNumber, 8);
      }
      break;
    case 2:
      if (cut_of(m, es) == 27) {
        if (timer_of(m, es) == 230) w.set(kObjAnimNumber, 19);
      } else if (at(m, es, 29, 1)) {
        set_stage(m, work, 3);
        w.set(kObjAnimNumber, 0);
      }
      break;
    case 3:
      if (at(m, es, 29, 205)) {
        set_stage(m, work, 4);
        w.set(kObjAnimNumber, 8);
      }
      break;
    case 4:
      if (anim_held(m, work)) {
        set_stage(m, work, 5);
        hold_pose(m, work);
      }
      break;
    default: break;
  }
  return 0;
}

// Rest, then flicker the cell between 11 and 1 on every fourth call.
uint32_t St1a_crowd_cell_flicker(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t still = w.get(kStillTime);
  if (still > 0) {
    w.set(kStillTime, uint32_t(still - 1));
    if (still - 1 == 0) w.set(kFlickerTime, (rand(m) & 31) + 30);
  } else if (w.get(kFlickerTime) <= 0) {
    w.set(kStillTime, (rand(m) & 15) + 15);
  } else {
    const uint32_t count = w.get(kFlickerCount);
    if (count % 4 == 0) w.set(kCrowdCell, w.get(kCrowdCell) == 11 ? 1 : 11);
    w.set(kFlickerCount, count + 1);
    w.set(kFlickerTime, uint32_t(w.get(kFlickerTime) - 1));
  }
  return 0;
}

}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_talker,
    PORT_FN(0x8010BF50, St1a_talker_main),
    PORT_FN(0x8010C1C8, St1a_talker_init),
    PORT_FN(0x8010C254, St1a_talker_cell_flap),
    PORT_FN(0x8010C2B0, St1a_crowd_main),
    PORT_FN(0x8010C3CC, St1a_crowd_init),
    PORT_FN(0x8010C484, St1a_crowd_turn_cue),
    PORT_FN(0x8010C530, St1a_crowd_cell_cue),
    PORT_FN(0x8010C688, St1a_crowd_pose_cue),
    PORT_FN(0x8010C784, St1a_crowd_anim_cue),
    PORT_FN(0x8010C8A0, St1a_crowd_cell_flicker))
