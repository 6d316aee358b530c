/*
 * Runs three event scenes by preparing camera, cast and script, then changing the cast's works on
 * chosen step frames. Each set-up stores its script in the event. Most script steps share
 * St00_step_cues, which walks a constant list and hands each cue due on the current step frame to
 * act. Cues reach their works through the event's cast slots, and an empty slot drops the cue.
 * Steps that place computed effects have bodies of their own. The shake byte links three places: a
 * cue raises it, St00_opening_step_call reads it on each call and St00_opening_step_o clears it.
 */
#include "src/q5_st00/prelude.h"
#include "src/q5_st00/st00_scenes.h"

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/imports.h"

namespace q5_st00 {
namespace {

constexpr uint32_t kShakeOn = 1;
// 16.16 fixed point: 0x20000 is 2 << 16. Position words in the cue lists use the same scale.
constexpr int32_t kShakeStep = 0x20000;  // 2.0 a frame
constexpr uint32_t kShakeBit = 2;        // of the frame counter
// The + 4 skips the eye's x word to reach its y word.
constexpr uint32_t kEyeY = kapu::kEventCamera + kapu::kEcEye + 4;

// The 72-byte work's fields the scenes set.
constexpr field<int16_t> kW72X{kapu::kFxSprPos};
constexpr field<int16_t> kW72Y{kapu::kFxSprPos + 2};
constexpr field<int16_t> kW72Z{kapu::kFxSprPos + 4};
// Stored over the whole flag field, not ORed in, so a new work starts with bit 0 as its only set
// flag.
constexpr uint8_t kActive = 1;
// The common effect's puff (class 0x83, subtype 0) as one halfword.
constexpr uint32_t kPuffClassSubtype = kapu::kFxClassPuff;

// The cast works' colour word and the opening's glow in cast slot 16.
constexpr field<uint32_t> kColourWord{64};
constexpr uint32_t kNeutralColour = 0x808080;
// The low 24 bits equal kNeutralColour; only the top byte differs, holding 2.
constexpr uint32_t kLightColour = 0x02808080;
// Indices into the event's cast array. The opening's set-up fills slot 16 itself, while the other
// three are only looked up here to change a colour.
constexpr uint32_t kSlotLit = 1, kSlotLight = 15, kSlotDark = 3, kSlotGlow = 16;
constexpr scene_work72 kGlow{0, -404, 3584, 2, 0, 0, 2, 0};

// The defeat: the giant's mode byte (the first work of the 1444-byte pool),
// the event's halfword +10 it clears, and the bursts' five words.
constexpr uint32_t kGiantMode = kapu::kPoolWork1444.base + kapu::kObjState.offset;
// A value for the giant's mode byte, which is addressed through the pool's base rather than a cast
// slot, so it relies on the giant being the pool's first work.
constexpr uint32_t kGiantDefeated = 2;
constexpr uint32_t kBurstSize = 1, kBurstGrowth = 1, kBurstCount = 0, kBurstKeep = 0;
constexpr int32_t kBurstWord = -2;
constexpr uint32_t kSlotGiant = 1;

// The opening's puffs around cast slot 0: on frames 0 to 30, and the frame
// the shake stops.
constexpr int32_t kPuffLastFrame = 30, kShakeOffFrame = 6;

// Cast slots are consecutive 4-byte guest addresses, so slot 16 lies 64 bytes past slot 0. A
// result of 0 means an empty slot, and n is not range checked.
uint32_t cast_slot(module_instance* m, uint32_t ev, uint32_t n) {
  return load_u32(m, ev + kapu::kEvCast + 4 * n);
}

// An empty slot is passed over, so a cast member that could not be made does not stop the set-up.
void set_slot_colour(module_instance* m, uint32_t ev, uint32_t slot, uint32_t colour) {
  const uint32_t w = cast_slot(m, ev, slot);
  if (w != 0) guest_rec{m, w}.set(kColourWord, colour);
}

// A 72-byte work as the cue gives it; 0 when the pool is full.
uint32_t make_work72(module_instance* m, const scene_work72& s) {
  const uint32_t w = func_80031618(m);
  if (w == 0) return 0;
  guest_rec r{m, w};
  r.set(kW72X, s.x);
  r.set(kW72Y, s.y);
  r.set(kW72Z, s.z);
  r.set(kapu::kFxParam0, s.b12);
  r.set(kapu::kFxParam1, s.b13);
  r.set(kapu::kFxParam2, s.b14);
  r.set(kapu::kObjClass, s.cls);
  // Subtype is signed 32-bit so that -1 can mean "leave it" without clashing with a real value;
  // subtype 0, as in kGlow, is still written.
  if (s.subtype != kKeepSubtype) r.set(kapu::kObjSubtype, uint32_t(s.subtype));
  r.set(kapu::kObjFlags, kActive);
  return w;
}

// `kind` packs class and subtype: 0x0302 gives class 3, subtype 2. When the pool has no work to
// give, the request is dropped without a retry.
void make_eve_work(module_instance* m, uint32_t kind) {
  const uint32_t w = func_800316BC(m);
  if (w == 0) return;
  guest_rec r{m, w};
  r.set(kapu::kObjFlags, kActive);
  r.set(kapu::kObjRoutine, 0);
  // The routine byte and the byte after it are both cleared, so the new work starts from the
  // beginning whatever its last user left there.
  store_u8(m, w + kapu::kObjRoutine.offset + 1, 0);
  r.set(kapu::kObjClass, kind >> 8);
  r.set(kapu::kObjSubtype, kind & 0xFF);
}

// Carries out one cue in two stages: the kinds that need no cast slot return from the first
// switch, and the rest look up their slot and go on to the second. A new kind must be put in the
// right switch; one found in neither does nothing.
void act(module_instance* m, const scene_cue& q, uint32_t ev) {
  switch (q.kind) {
    // These kinds are handled before the slot lookup because their cues carry slot 0 merely as
    // filler. Looking it up first would drop a tint change whenever cast slot 0 was empty.
    case cue_kind::var_byte:
      store_u8(m, q.at, uint32_t(q.value));
      return;
    case cue_kind::work72:
      make_work72(m, *q.fx);
      return;
    case cue_kind::eve_work:
      make_eve_work(m, uint32_t(q.value));
      return;
    case cue_kind::release:
      // Here `value` is a count of words, not a value to store. Zero words are skipped, so a burst
      // that was never made causes no release.
      for (int32_t i = 0; i < q.value; ++i) {
        const uint32_t w = load_u32(m, q.at + 4 * uint32_t(i));
        if (w != 0) func_80031988(m, w);
      }
      return;
    case cue_kind::flag_change:
      Obj_work_flag_change(m, q.at, uint32_t(q.value));
      return;
    default:
      break;
  }
  // From here on the cue acts on a cast work, with `at` as an offset inside it rather than an
  // address.
  const uint32_t w = cast_slot(m, ev, q.slot);
  // MENDED: the console wrote through an empty slot's 0 (into the bottom of
  // memory); an empty slot is skipped (St00ScenesTest.CuesSkipEmptySlots).
  if (w == 0) return;
  guest_rec r{m, w};
  // The conversion keeps the bit pattern, so negative cue values reach the stores below in two's
  // complement form.
  const uint32_t v = uint32_t(q.value);
  switch (q.kind) {
    case cue_kind::state:
      r.set(kapu::kObjBehaviour, v);
      // Clearing the step with the state makes the new behaviour start from its step 0; state_only
      // exists for cues that must leave the step as it is.
      r.set(kapu::kObjSubState, 0);
      break;
    case cue_kind::state_only:
      r.set(kapu::kObjBehaviour, v);
      break;
    case cue_kind::step_only:
      r.set(kapu::kObjSubState, v);
      break;
    case cue_kind::byte:
      store_u8(m, w + q.at, v);
      break;
    case cue_kind::half:
      port::store_u16(m, w + q.at, v);
      break;
    case cue_kind::word:
      store_u32(m, w + q.at, v);
      break;
    case cue_kind::word_add:
      // Unsigned addition wraps, so a negative `value` subtracts correctly. Unlike the plain
      // stores, this cue moves the work again if it is run twice.
      store_u32(m, w + q.at, load_u32(m, w + q.at) + v);
      break;
    case cue_kind::flags_set:
      r.set(kapu::kObjFlags, r.get(kapu::kObjFlags) | v);
      break;
    case cue_kind::flags_clear:
      r.set(kapu::kObjFlags, r.get(kapu::kObjFlags) & ~v);
      break;
    default:
      break;
  }
}

// Shared by the three set-ups; `path` is the guest address of the scene's camera list.
void start_camera(module_instance* m, uint32_t path) {
  func_8001E6C0(m, 0, 0, 0);
  store_u32(m, kapu::kEventCameraList, path);
}

// Records are 20 bytes apart, so record 3 starts 60 bytes after c.spawns. The returned works are
// not needed here and are ignored.
void spawn_all(module_instance* m, const scene_setup& c) {
  for (uint32_t i = 0; i < c.count; ++i) func_8001EAE8(m, c.spawns + 20 * i);
}

// One burst's i16 point on the stack, its work kept in burst word `k`.
void burst(module_instance* m, const defeat_bursts& c, uint32_t k, int32_t x, int32_t y,
           int32_t z) {
  // Reserves 8 bytes of guest stack for a 6-byte point, because the spawner takes the point by
  // guest address.
  fn_frame f(m, 8);
  const uint32_t v = f.local(0);
  port::store_u16(m, v, uint32_t(x));
  port::store_u16(m, v + 2, uint32_t(y));
  port::store_u16(m, v + 4, uint32_t(z));
  // The returned work is kept so that the release cue in kDefeatE can find it later. `k` must stay
  // below kSt00Bursts, the number of words that cue walks.
  store_u32(m, kSt00BurstWords + 4 * k,
            call_address(m, c.spawn, v, kBurstSize, kBurstGrowth, kBurstCount,
                         uint32_t(kBurstWord), kBurstKeep));
}

}  // namespace

// A script step's cues: each one whose frame is the step frame, in order.
uint32_t St00_step_cues(module_instance* m, const scene_cues& c, uint32_t ev) {
  fn_frame f(m);
  // Read once before the loop, so the whole list is tested against the same frame even if a cue
  // changes the event.
  const int32_t frame = guest_rec{m, ev}.get(kapu::kEvStepCount);
  // The whole list is scanned without an early exit, so its entries need not be sorted by frame.
  // Frames are matched exactly: a cue whose frame the counter never reaches is not made up later.
  for (uint32_t i = 0; i < c.count; ++i)
    if (c.cues[i].frame == frame) act(m, c.cues[i], ev);
  return 0;
}

// The opening's set-up: the camera on its path, the scene's first record,
// the fifteen modelled cast members in full colour, the lights' colours,
// the glow as cast slot 16, the tint off and the script.
uint32_t St00_opening_setup(module_instance* m, const scene_setup& c, uint32_t ev) {
  fn_frame f(m);
  start_camera(m, c.camera_path);
  func_8001EAE8(m, c.first_spawn);
  for (uint32_t i = 0; i < c.count; ++i) {
    const uint32_t w = func_8001EAE8(m, c.spawns + 20 * i);
    // A failed spawn skips only its own member. Record and subtype share the index i, so the later
    // pairs stay matched.
    if (w == 0) continue;
    func_8002F9C4(m, w, c.subtypes + i);
    guest_rec{m, w}.set(kColourWord, kNeutralColour);
  }
  // The single slot colours follow the loop, which writes the neutral colour to each work it makes
  // and would otherwise overwrite them.
  set_slot_colour(m, ev, kSlotLit, kNeutralColour);
  set_slot_colour(m, ev, kSlotLight, kLightColour);
  set_slot_colour(m, ev, kSlotDark, 0);
  // When the pool is full this stores 0, which cast_slot's users read as an empty slot.
  store_u32(m, ev + kapu::kEvCast + 4 * kSlotGlow, make_work72(m, kGlow));
  store_u8(m, kSt00TintOn, 0);
  guest_rec{m, ev}.set(kapu::kEvScript, c.script);
  return 0;
}

// The shake moves the event camera's eye 2.0 up and down every two frames;
// then the script's current step.
uint32_t St00_opening_step_call(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (port::load_u8(m, kSt00CamShake) == kShakeOn) {
    // Bit 1 of the counter holds for two frames at a time: on counts 4 and 5 the step is
    // subtracted, on 6 and 7 it is added, so four frames in a row bring the eye back to where it
    // began.
    const bool up = (port::load_u16(m, kapu::kFrameCounter) & kShakeBit) != 0;
    store_u32(m, kEyeY, uint32_t(int32_t(load_u32(m, kEyeY)) + (up ? kShakeStep : -kShakeStep)));
  }
  // The script step runs after the shake, so a step that raises or clears the shake byte takes
  // effect from the next call.
  return Event_step_call(m, ev);
}

// Two puffs a frame scattered about cast slot 0 on step frames 0 to 30;
// the shake stops at frame 6.
uint32_t St00_opening_step_o(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t frame = guest_rec{m, ev}.get(kapu::kEvStepCount);
  // Tested before the early return and apart from the puffs, so the shake ends even when no puff
  // can be made.
  if (frame == kShakeOffFrame) store_u8(m, kSt00CamShake, 0);
  if (frame > kPuffLastFrame) return 0;
  const uint32_t actor = cast_slot(m, ev, 0);
  for (int k = 0; k < 2; ++k) {
    const uint32_t w = func_80031618(m);
    if (w == 0) {
      // A failed first request still lets the second one be tried; a failed second request ends
      // the step.
      if (k == 0) continue;
      return 0;
    }
    guest_rec r{m, w}, a{m, actor};
    r.set(kapu::kObjClassSubtype, kPuffClassSubtype);
    r.set(kapu::kObjFlags, kActive);
    // The masks give uneven ranges: x and z move by -31 to 32, y by -15 to 16. Each puff draws
    // three random numbers in the order x, y, z, and changing that order changes the scatter for a
    // given random sequence.
    r.set(kW72X, a.get(kapu::kObjPosX) + int32_t(rand(m) & 63) - 31);
    r.set(kW72Y, a.get(kapu::kObjPosY) + int32_t(rand(m) & 31) - 15);
    r.set(kW72Z, a.get(kapu::kObjPosZ) + int32_t(rand(m) & 63) - 31);
  }
  return 0;
}

// The defeat's set-up: the player stopped and hidden, the camera on its
// path, the giant's mode 2, the two cast records, the script with the
// countdown and the event's +10 cleared.
uint32_t St00_defeat_setup(module_instance* m, const scene_setup& c, uint32_t ev) {
  fn_frame f(m);
  guest_rec pl{m, kapu::kPl00Work}, e{m, ev};
  // Clears bits 0 and 1, the ones named kActive and kDrawn here, and leaves the player's other
  // flags alone.
  pl.set(kapu::kObjFlags, pl.get(kapu::kObjFlags) & ~3u);
  start_camera(m, c.camera_path);
  store_u8(m, kGiantMode, kGiantDefeated);
  spawn_all(m, c);
  e.set(kapu::kEvScript, c.script);
  e.set(kapu::kEvTimer, 0);
  e.set(kapu::kEvStageHalf, 0);
  return 0;
}

// Slot 1 into state 3, then the five bursts about the giant (one fixed),
// placed from slot 1's position as it stands at each call.
uint32_t St00_defeat_step_b(module_instance* m, const defeat_bursts& c, uint32_t ev) {
  fn_frame f(m);
  const int32_t frame = guest_rec{m, ev}.get(kapu::kEvStepCount);
  const uint32_t giant = cast_slot(m, ev, kSlotGiant);
  guest_rec g{m, giant};
  // Read afresh on each call, so a burst follows slot 1 if it has moved since the one before. With
  // x at 100, burst 0 is placed at x 36 and burst 1 at x 226.
  const int32_t x = g.get(kapu::kObjPosX), y = g.get(kapu::kObjPosY), z = g.get(kapu::kObjPosZ);
  // Done on the first step frame only; repeating it would put the state's step back to 0 each
  // time.
  if (frame == 0 && giant != 0) {
    g.set(kapu::kObjBehaviour, 3);
    g.set(kapu::kObjSubState, 0);
  }
  if (frame == 230) {
    burst(m, c, 0, x - 64, y - 372, z + 88);
    // The fixed burst uses word 4, leaving words 0 to 3 for the ones placed from slot 1. All five
    // words are filled by frame 260.
    burst(m, c, 4, -350, -550, -900);
  }
  if (frame == 240) burst(m, c, 1, x + 126, y - 384, z + 40);
  if (frame == 245) burst(m, c, 2, x + 56, y - 232, z + 120);
  if (frame == 260) burst(m, c, 3, x - 40, y - 296, z + 196);
  return 0;
}

// The closing's set-up: the camera on its path, its cast records, its script.
uint32_t St00_closing_setup(module_instance* m, const scene_setup& c, uint32_t ev) {
  fn_frame f(m);
  start_camera(m, c.camera_path);
  spawn_all(m, c);
  guest_rec{m, ev}.set(kapu::kEvScript, c.script);
  return 0;
}

// The two puff streams of the closing, both at pitch 592.
uint32_t St00_closing_step_l(module_instance* m, uint32_t ev) {
  fn_frame f(m, 8);
  // Both streams are started once, on step frame 0; later calls do nothing.
  if (guest_rec{m, ev}.get(kapu::kEvStepCount) != 0) return 0;
  const uint32_t v = f.local(0);
  // Both calls share one guest stack point, refilled with the new position before each spawn.
  auto stream = [&](int32_t x, int32_t y, int32_t z, int32_t yaw) {
    port::store_u16(m, v, uint32_t(x));
    port::store_u16(m, v + 2, uint32_t(y));
    port::store_u16(m, v + 4, uint32_t(z));
    St00_fx9_spawn(m, v, 592, yaw);
  };
  stream(608, -7536, -240, 80);
  stream(464, -7536, -176, 2272);
  return 0;
}

namespace {

using k = cue_kind;

// Cast work fields the cues write.
constexpr uint32_t kFlags = 0, kX = 28, kY = 32, kZ = 36, kShade = 56;
constexpr uint32_t kHeading = 86, kColour = 350, kB11 = 11, kB12 = 12, kSwitch296 = 296;
constexpr int32_t kNeutral = 0x808080, kNeutral15 = 0x4210, kDrawn = 2;
// The first event work of the pool: its subtype.
constexpr uint32_t kFirstEveSubtype = kapu::kPoolEveWork.base + kapu::kObjSubtype.offset;

// Slot kinds and address kinds share this builder; `fx` stays null because only work72 cues read
// it.
constexpr scene_cue cue(int32_t frame, cue_kind kind, uint8_t slot, uint32_t at, int32_t value) {
  return {frame, kind, slot, at, value, nullptr};
}
constexpr scene_cue state(int32_t frame, uint8_t slot, int32_t x) {
  return cue(frame, k::state, slot, 0, x);
}
constexpr scene_cue var(int32_t frame, uint32_t at, int32_t value) {
  return cue(frame, k::var_byte, 0, at, value);
}
// Keeps the address of `fx`, not a copy, so the effect must be a constant with static storage like
// the ones below.
constexpr scene_cue work72(int32_t frame, const scene_work72& fx) {
  return {frame, k::work72, 0, 0, 0, &fx};
}

// The guest tables lie end to end: the first record at 0x8011AE0C is 20 bytes long, and the
// fifteen after it take 300 bytes, ending at 0x8011AF4C where the camera path starts.
constexpr scene_setup kOpeningSetup{0x8011AF4C, 0x8011B2E8, 0x8011AE0C, 0x8011AE20, 15, 0x8011B378};
// With first_spawn and subtypes at 0, this set-up must go through spawn_all, which reads neither.
constexpr scene_setup kDefeatSetup{0x8011BB3C, 0x8011BE44, 0, 0x8011BB14, 2, 0};
constexpr scene_setup kClosingSetup{0x8011B4B4, 0x8011BA4C, 0, 0x8011B388, 14, 0};
constexpr defeat_bursts kBursts{0x80116D60};

constexpr scene_cue kOpeningA[] = {
    var(0, kSt00TintOn, 1), var(0, kSt00TintRed, 64), var(0, kSt00TintGreen, 64),
    var(0, kSt00TintBlue, 64), var(0, kSt00TintMode, 2), cue(0, k::half, 0, kColour, kNeutral15),
    cue(0, k::word, 3, kColourWord.offset, kNeutral), state(425, 0, 6), state(465, 3, 2)};
constexpr scene_cue kOpeningB[] = {
    var(0, kSt00TintOn, 0), cue(0, k::word, 0, kX, 0), cue(0, k::half, 0, kHeading, 2048),
    state(0, 0, 1), state(0, 3, 0), cue(0, k::half, 3, kShade, 0),
    cue(0, k::word, 3, kColourWord.offset, kNeutral)};
// Slot 0 is placed at (0, -272.0, 3417.0): 0xFEF00000 is -0x110 in the upper half, and 0x0D59 is
// 3417.
constexpr scene_cue kOpeningE[] = {
    state(0, 0, 2), cue(0, k::word, 0, kX, 0), cue(0, k::word, 0, kY, int32_t(0xFEF00000)),
    cue(0, k::word, 0, kZ, 0x0D590000), state(20, 0, 0)};
constexpr scene_work72 kSecondGlow{16, -404, 3568, 2, 0, 0, 2, 1};
constexpr scene_cue kOpeningF[] = {state(30, 0, 3), work72(96, kSecondGlow)};
constexpr scene_cue kOpeningG[] = {
    state(0, 0, 4), var(120, kFirstEveSubtype, 1), state(210, 0, 5), state(310, 0, 7),
    cue(370, k::state_only, 2, 0, 1)};
constexpr scene_cue kOpeningH[] = {state(50, 0, 8), cue(50, k::word_add, 0, kY, 0x500000)};
constexpr scene_cue kOpeningI[] = {state(60, 2, 2)};
// Slots 8, 9 and 7 start seven frames apart, on 26, 33 and 40. The shake byte is raised on frame
// 49 together with slot 0's change of state.
constexpr scene_cue kOpeningJ[] = {
    cue(0, k::eve_work, 0, 0, 0x0302), cue(0, k::eve_work, 0, 0, 0x0303),
    cue(0, k::eve_work, 0, 0, 0x0400), state(26, 8, 1), state(33, 9, 1), state(40, 7, 1),
    state(49, 0, 9), var(49, kSt00CamShake, 1)};
constexpr scene_cue kOpeningK[] = {cue(0, k::flags_clear, 2, kFlags, kDrawn), state(0, 0, 10)};
// Slots 4, 5 and 6 enter state 1 twelve frames apart, on 1, 13 and 25.
constexpr scene_cue kOpeningL[] = {
    cue(0, k::word, 0, kX, 0), cue(0, k::word, 0, kY, 0), state(0, 0, 11),
    cue(0, k::half, 0, kHeading, 0), state(1, 4, 1), state(13, 5, 1), state(25, 6, 1),
    state(68, 3, 3)};
constexpr scene_cue kOpeningN[] = {state(0, 0, 12), cue(0, k::word_add, 0, kZ, 0xC80000)};

constexpr scene_cue kDefeatC[] = {cue(35, k::byte, 1, kSwitch296, 12)};
constexpr scene_work72 kDefeatFlash{-256, -728, -880, 5, 0, 2, 5, kKeepSubtype};
// The release reads the words St00_defeat_step_b filled, so this step has to come after that one.
constexpr scene_cue kDefeatE[] = {
    state(0, 1, 0), state(0, 0, 0), cue(0, k::release, 0, kSt00BurstWords, kSt00Bursts),
    work72(60, kDefeatFlash)};
constexpr scene_cue kDefeatF[] = {
    state(0, 1, 2), cue(0, k::byte, 1, kSwitch296, 13), cue(0, k::flag_change, 0, 64, 128)};

constexpr scene_cue kClosingA[] = {
    cue(0, k::half, 0, kColour, 0x2108), cue(330, k::byte, 3, kB12, 1),
    cue(330, k::byte, 2, kB12, 1), state(430, 0, 1), cue(440, k::byte, 0, kB11, 1),
    cue(495, k::byte, 3, kB12, 2), cue(495, k::byte, 2, kB12, 2), state(537, 0, 2)};
constexpr scene_cue kClosingB[] = {
    cue(0, k::flags_set, 1, kFlags, kDrawn), state(0, 0, 3), cue(130, k::byte, 3, kB12, 1),
    cue(130, k::byte, 2, kB12, 1)};
// Places slot 1 at (500.0, -7169.0, 384.0) in 16.16 words; 0xE3FF is -7169 as a signed halfword.
constexpr scene_cue kClosingE[] = {
    cue(0, k::half, 1, kColour, kNeutral15), cue(0, k::word, 1, kX, 0x01F40000),
    cue(0, k::word, 1, kY, int32_t(0xE3FF0000)), cue(0, k::word, 1, kZ, 0x01800000)};
constexpr scene_work72 kClosingFlash{500, -7504, 236, 5, 0, 2, 5, kKeepSubtype};
constexpr scene_cue kClosingF[] = {work72(0, kClosingFlash)};
constexpr scene_cue kClosingH[] = {
    state(0, 0, 7), cue(0, k::half, 0, kHeading, 2048), state(45, 1, 1)};
constexpr scene_cue kClosingI[] = {
    state(0, 0, 8), cue(0, k::word, 0, kZ, int32_t(0xFC200000)), state(0, 1, 0)};
constexpr scene_cue kClosingK[] = {state(0, 1, 3), cue(0, k::word, 1, kZ, 0), state(60, 1, 0)};
constexpr scene_cue kClosingM[] = {state(0, 0, 10), cue(0, k::word, 0, kZ, int32_t(0xFC380000))};
constexpr scene_cue kClosingN[] = {
    state(60, 0, 11), cue(60, k::flags_set, 4, kFlags, kDrawn), cue(60, k::state_only, 4, 0, 1)};
constexpr scene_cue kClosingO[] = {cue(0, k::word, 1, kZ, int32_t(0xFE400000))};
constexpr scene_cue kClosingQ[] = {state(0, 1, 0), cue(0, k::step_only, 4, 0, 2)};

// cue_list takes each count from the array type, so adding a cue to a list needs no other edit.
constexpr scene_cues kStepOpeningA = cue_list(kOpeningA), kStepOpeningB = cue_list(kOpeningB),
                     kStepOpeningE = cue_list(kOpeningE), kStepOpeningF = cue_list(kOpeningF),
                     kStepOpeningG = cue_list(kOpeningG), kStepOpeningH = cue_list(kOpeningH),
                     kStepOpeningI = cue_list(kOpeningI), kStepOpeningJ = cue_list(kOpeningJ),
                     kStepOpeningK = cue_list(kOpeningK), kStepOpeningL = cue_list(kOpeningL),
                     kStepOpeningN = cue_list(kOpeningN), kStepDefeatC = cue_list(kDefeatC),
                     kStepDefeatE = cue_list(kDefeatE), kStepDefeatF = cue_list(kDefeatF),
                     kStepClosingA = cue_list(kClosingA), kStepClosingB = cue_list(kClosingB),
                     kStepClosingE = cue_list(kClosingE), kStepClosingF = cue_list(kClosingF),
                     kStepClosingH = cue_list(kClosingH), kStepClosingI = cue_list(kClosingI),
                     kStepClosingK = cue_list(kClosingK), kStepClosingM = cue_list(kClosingM),
                     kStepClosingN = cue_list(kClosingN), kStepClosingO = cue_list(kClosingO),
                     kStepClosingQ = cue_list(kClosingQ);

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

// Each row ties a guest address to a routine. A PORT_LIB_FN row also supplies the constant data
// passed as the routine's second argument, which is how one St00_step_cues serves many script
// steps.
PORT_GAME_FILE(st00_scenes,
    PORT_LIB_FN(0x80100738, St00_step_cues, kStepOpeningA),
    PORT_LIB_FN(0x801007F0, St00_step_cues, kStepOpeningB),
    PORT_LIB_FN(0x801008D4, St00_step_cues, kStepOpeningE),
    PORT_LIB_FN(0x80100920, St00_step_cues, kStepOpeningF),
    PORT_LIB_FN(0x801009B0, St00_step_cues, kStepOpeningG),
    PORT_LIB_FN(0x80100A3C, St00_step_cues, kStepOpeningH),
    PORT_LIB_FN(0x80100A70, St00_step_cues, kStepOpeningI),
    PORT_LIB_FN(0x80100A94, St00_step_cues, kStepOpeningJ),
    PORT_LIB_FN(0x80100BE8, St00_step_cues, kStepOpeningK),
    PORT_LIB_FN(0x80100C30, St00_step_cues, kStepOpeningL),
    PORT_LIB_FN(0x80100D34, St00_step_cues, kStepOpeningN),
    PORT_FN(0x80100D6C, St00_opening_step_o),
    PORT_LIB_FN(0x80100EFC, St00_opening_setup, kOpeningSetup),
    PORT_FN(0x8010102C, St00_opening_step_call),
    PORT_LIB_FN(0x80101364, St00_step_cues, kStepClosingA),
    PORT_LIB_FN(0x8010141C, St00_step_cues, kStepClosingB),
    PORT_LIB_FN(0x801014EC, St00_step_cues, kStepClosingE),
    PORT_LIB_FN(0x80101528, St00_step_cues, kStepClosingF),
    PORT_LIB_FN(0x801015C8, St00_step_cues, kStepClosingH),
    PORT_LIB_FN(0x80101620, St00_step_cues, kStepClosingI),
    PORT_LIB_FN(0x801016B0, St00_step_cues, kStepClosingK),
    PORT_FN(0x801016EC, St00_closing_step_l),
    PORT_LIB_FN(0x80101764, St00_step_cues, kStepClosingM),
    PORT_LIB_FN(0x80101794, St00_step_cues, kStepClosingN),
    PORT_LIB_FN(0x801017E8, St00_step_cues, kStepClosingO),
    PORT_LIB_FN(0x80101844, St00_step_cues, kStepClosingQ),
    PORT_LIB_FN(0x80101888, St00_closing_setup, kClosingSetup),
    PORT_LIB_FN(0x80101B9C, St00_defeat_step_b, kBursts),
    PORT_LIB_FN(0x80101D88, St00_step_cues, kStepDefeatC),
    PORT_LIB_FN(0x80101DE4, St00_step_cues, kStepDefeatE),
    PORT_LIB_FN(0x80101EF0, St00_step_cues, kStepDefeatF),
    PORT_LIB_FN(0x80101F7C, St00_defeat_setup, kDefeatSetup))
