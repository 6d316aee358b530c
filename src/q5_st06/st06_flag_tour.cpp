// The flag tour: one visit for each of scenario flags 579, 580 and 581
// that is set, in that order; at each place a cast member is spawned, the
// player put there and the place's camera path played while the script
// shows messages 73 to 75. The room's objects stand still meanwhile, and
// the end brightens the square once for every flag that was set at the
// start.
#include "src/kapu_vex.exe/main/event_cast.h"
#include "src/q5_st06/st06_small_scenes.h"
#include "src/stage_common/event_support.h"

namespace q5_st06 {

uint32_t St06_flag_tour_setup(module_instance* m, uint32_t e);
uint32_t St06_flag_tour_bits(module_instance* m, uint32_t e);
uint32_t St06_flag_tour_brighten(module_instance* m, uint32_t e);
uint32_t St06_flag_tour_index(module_instance* m);

namespace {

constexpr field<uint8_t> kFound{5};     // bits 0..2: flags 579..581 set at the start
constexpr field<uint8_t> kPlace{6};     // the current place, 255 for none
constexpr field<uint8_t> kPathOn{7};    // 1 once a place is set up
constexpr uint8_t kNoPlace = 255;
constexpr uint32_t kFirstFlag = 579;
constexpr uint32_t kPlaces = 3;

constexpr uint32_t kPlaceRecs = 0x801245FC;  // 16 bytes: words x, y, z, facing
constexpr uint32_t kPlaceRecBytes = 16;
constexpr field<uint32_t> kPlaceX{0};
constexpr field<uint32_t> kPlaceY{4};
constexpr field<uint32_t> kPlaceZ{8};
constexpr field<uint32_t> kPlaceFacing{12};
constexpr uint32_t kSpawnRecs = 0x80124634;
constexpr uint32_t kPaths = 0x801247D8;
constexpr uint32_t kBrightSteps = 0x8012462C;  // halfwords
constexpr uint32_t kFirstScript = 0x801247E4, kNextScript = 0x801247F4;

constexpr uint32_t kRoomObjects = 86;
constexpr uint32_t kToggleRun = 5, kSetRun = 10;
constexpr uint32_t kFadeIn = 1, kFadeOut = 9;
constexpr uint8_t kTalkAnim = 8;

guest_rec ev(module_instance* m, uint32_t e) { return guest_rec{m, e}; }
void advance(module_instance* m) { func_8001F158(m); }
uint32_t place_index(module_instance* m) {
  for (uint32_t i = 0; i < kPlaces; ++i)
    if (Sce_flag_test(m, kFirstFlag + i)) return i;
  return kNoPlace;
}
bool any_flag(module_instance* m) { return place_index(m) != kNoPlace; }

// QUIRK: the place index reaches the tables unchecked (255 only where the
// start found no flag, which the tour handles before any visit).
void set_up_place(module_instance* m, uint32_t i) {
  spawn_cast(m, kSpawnRecs + kapu::kSpawnRecBytes * i);
  guest_rec r{m, kPlaceRecs + kPlaceRecBytes * i};
  const int32_t x = int32_t(r.get(kPlaceX)), y = int32_t(r.get(kPlaceY));
  const int32_t z = int32_t(r.get(kPlaceZ));
  place_player(m, x, y, z, int32_t(r.get(kPlaceFacing)));
}

void cast_talks(module_instance* m, uint32_t e) {
  const uint32_t w = cast(m, ev(m, e).get(kPlace));
  if (w != 0) start_anim(m, w, kTalkAnim);
}

void fade_out_and_advance(module_instance* m, uint32_t e) {
  func_80017C30(m, kFadeOut);
  ev(m, e).set(kEvSkipAllowed, 0);
  advance(m);
}

}  // namespace

// The tour's start: its first script, the room's objects stopped, the
// first place and the flags found.
uint32_t St06_flag_tour_setup(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec E = ev(m, e);
  E.set(kapu::kEvTimer, 0);
  E.set(kEvScript, kFirstScript);
  E.set(kPathOn, 0);
  E.set(kEvSkipAllowed, 0);
  E.set(kEvSignal, 0);
  Obj_work_flag_change(m, kRoomObjects, kToggleRun);
  E.set(kPlace, place_index(m));
  St06_flag_tour_bits(m, e);
  return 0;
}

// The flag tour: set up, the player held by the scene and a fade-in; the
// script visits the places whose flags are set until its end or a skip;
// then the three flags cleared, the camera follows, the place's cast
// released, the room's objects run again and the visited places brightened.
uint32_t St06_flag_tour_scene(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec E = ev(m, e);
  guest_rec p{m, kPl00Work};
  switch (E.get(kEvStep)) {
    case 0:
      St06_flag_tour_setup(m, e);
      E.set(kEvStep, 1);
      break;
    case 1:
      if (func_80042238(m, kPl00Work) == 0) break;
      p.set(kapu::kPl00Mode, kPlHeldByScene);
      p.set(kapu::kPl00State, 0);
      p.set(kPlMotion, kMotionStand);
      E.set(kEvStep, 2);
      func_80017C30(m, kFadeIn);
      break;
    case 2:
      if (!fading(m)) E.set(kEvStep, 3);
      break;
    case 3:
      // MENDED: with none of the three flags set the console went on to
      // visit place 255, reading past its tables; the tour goes straight to
      // its ending, with nothing visited and nothing brightened
      // (St06FlagTourTest.WithNoFlagSetTheTourGoesStraightToItsEnding).
      if (E.get(kEvCut) == kCutEnd || E.get(kPlace) == kNoPlace) {
        E.set(kEvStep, 4);
        break;
      }
      if (func_8001DE84(m) != 0 && E.get(kEvSkipAllowed) == 1 && !fading(m)) {
        func_80053AA4(m, 0);
        func_80017C30(m, kFadeOut);
        E.set(kEvStep, 4);
        break;
      }
      stage_common::Event_step_call(m, e);
      if (E.get(kPathOn) != 0) func_8001EC0C(m);
      func_8001F070(m);
      break;
    case 4:
      if (fading(m)) break;
      for (uint32_t i = 0; i < kPlaces; ++i) Sce_flag_off(m, kFirstFlag + i);
      func_80017C30(m, kFadeIn);
      camera_follow(m);
      func_80039820(m);
      E.set(kEvStep, 5);
      if (E.get(kPlace) != kNoPlace) release_cast(m, E.get(kPlace));
      Obj_work_flag_change(m, kRoomObjects, kSetRun);
      St06_flag_tour_brighten(m, e);
      func_80039820(m);
      break;
    case 5:
      if (fading(m)) break;
      func_80042314(m, kPl00Work);
      E.set(kEvActive, 0);
      break;
    default:
      break;
  }
  return 0;
}

// The first place whose flag is set: 0, 1 or 2 for 579, 580, 581; -1 for
// none.
uint32_t St06_flag_tour_index(module_instance* m) {
  fn_frame f(m);
  const uint32_t i = place_index(m);
  return i == kNoPlace ? 0xFFFFFFFF : i;
}

// Notes which of the three flags are set.
uint32_t St06_flag_tour_bits(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec E = ev(m, e);
  for (uint32_t i = 0; i < kPlaces; ++i)
    if (Sce_flag_test(m, kFirstFlag + i)) E.set(kFound, E.get(kFound) | (1u << i));
  return 0;
}

// One brightness step for each flag noted at the start.
uint32_t St06_flag_tour_brighten(module_instance* m, uint32_t e) {
  fn_frame f(m);
  const uint8_t found = ev(m, e).get(kFound);
  for (uint32_t i = 0; i < kPlaces; ++i)
    if ((found & (1u << i)) != 0) func_8001E3F0(m, port::load_u16(m, kBrightSteps + 2 * i));
  return 0;
}

// Sets the place up once no fade runs: its cast member, the player, its
// camera path, and a fade in.
uint32_t St06_flag_tour_place(module_instance* m, uint32_t e) {
  fn_frame f(m);
  if (fading(m)) return 0;
  guest_rec E = ev(m, e);
  const uint32_t i = E.get(kPlace);
  set_up_place(m, i);
  E.set(kPathOn, 1);
  func_8001E6C0(m, 0, 0, 0);
  store_u32(m, kapu::kEventCameraList, load_u32(m, kPaths + 4 * i));
  func_80017C30(m, kFadeIn);
  advance(m);
  return 0;
}

// Allows the skip once the fade-in is over.
uint32_t St06_flag_tour_fade_wait(module_instance* m, uint32_t e) {
  fn_frame f(m);
  if (fading(m)) return 0;
  ev(m, e).set(kEvSkipAllowed, 1);
  advance(m);
  return 0;
}

// Message 73 (the visit's flag cleared); fades out once it is read.
uint32_t St06_flag_tour_say73(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec E = ev(m, e);
  if (E.get(kEvStepFrames) == 0) {
    Sce_flag_off(m, kFirstFlag + E.get(kPlace));
    MojiTaskExec2(m, 0, 73);
  }
  if (!window0_open(m)) fade_out_and_advance(m, e);
  return 0;
}

// Message 74 with the cast member talking; 60 frames later the script
// moves on.
uint32_t St06_flag_tour_say74(module_instance* m, uint32_t e) {
  fn_frame f(m);
  const int32_t t = ev(m, e).get(kEvStepFrames);
  if (t == 1) {
    MojiTaskExec2(m, 0, 74);
    cast_talks(m, e);
  }
  if (t == 61) advance(m);
  return 0;
}

// Moves on once the text is read and frame 181 has passed.
uint32_t St06_flag_tour_text_wait(module_instance* m, uint32_t e) {
  fn_frame f(m);
  if (!window0_open(m) && ev(m, e).get(kEvStepFrames) > 181) advance(m);
  return 0;
}

// Message 75 while a flag is left (else the tour ends); fades out once it
// is read.
uint32_t St06_flag_tour_say75(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec E = ev(m, e);
  if (E.get(kEvStepFrames) == 1) {
    if (any_flag(m)) {
      MojiTaskExec2(m, 0, 75);
      cast_talks(m, e);
    } else {
      func_80017C30(m, kFadeOut);
      E.set(kEvStep, 4);
      E.set(kEvSkipAllowed, 0);
    }
    return 0;
  }
  if (!window0_open(m)) fade_out_and_advance(m, e);
  return 0;
}

// Once no fade runs: the next place whose flag is set, set up with the
// script of further visits from its start.
uint32_t St06_flag_tour_next(module_instance* m, uint32_t e) {
  fn_frame f(m);
  if (fading(m)) return 0;
  guest_rec E = ev(m, e);
  release_cast(m, E.get(kPlace));
  const uint32_t i = place_index(m);
  E.set(kPlace, i);
  set_up_place(m, i);
  func_8001F1DC(m);
  func_8001E6C0(m, 0, 0, 0);
  store_u32(m, kapu::kEventCameraList, load_u32(m, kPaths + 4 * i));
  func_80017C30(m, kFadeIn);
  E.set(kEvStepFrames, 0);
  E.set(kEvStep, 3);
  E.set(kEvScript, kNextScript);
  E.set(kEvCut, 1);
  E.set(kEvSubCut, 0);
  Sce_flag_off(m, kFirstFlag + i);
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_flag_tour,
    PORT_FN(0x8010752C, St06_flag_tour_say73),
    PORT_FN(0x801075A0, St06_flag_tour_place),
    PORT_FN(0x8010772C, St06_flag_tour_fade_wait),
    PORT_FN(0x8010775C, St06_flag_tour_say74),
    PORT_FN(0x801077EC, St06_flag_tour_text_wait),
    PORT_FN(0x80107834, St06_flag_tour_say75),
    PORT_FN(0x80107908, St06_flag_tour_next),
    PORT_FN(0x80107AF0, St06_flag_tour_setup),
    PORT_FN(0x80107B94, St06_flag_tour_scene),
    PORT_FN(0x80107DB0, St06_flag_tour_index),
    PORT_FN(0x80107E08, St06_flag_tour_bits),
    PORT_FN(0x80107E8C, St06_flag_tour_brighten))
