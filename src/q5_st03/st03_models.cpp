/*
 * Runs three families of placed models: hovering models, a prop the player can talk to, and small
 * model parts that are set up once. The first two share a frame that saves the old position, draws
 * a random number, runs the current state through a table and then builds the matrix. Their set-up
 * states go straight on into the first running step, so a work acts in the same frame it is
 * prepared. A hovering model's state in turn runs a behaviour, and bobbing, travelling and rising
 * are small machines on the sub-state that move the work through shared timer, speed and position
 * fields.
 */
#include "src/q5_st03/prelude.h"
#include "src/q5_st03/st03_models.h"

#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/talk_req.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/weapon_shot.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st03::st03 {
namespace {

using kapu::kObjFlags;
using kapu::kObjHeading;
using kapu::kObjPos;
using kapu::kObjSubState;

constexpr uint32_t kAngles = kapu::kObjAngles, kMatrix = kapu::kDetMatrix, kDrawPos = kapu::kDetPos;
constexpr uint32_t kTarget = 202;
constexpr field<int16_t> kSpeed = kapu::kObjVelX;
constexpr field<int16_t> kVSpeed = kapu::kObjVelY;
constexpr field<int16_t> kVAccel = kapu::kObjAccelY;
constexpr field<int16_t> kAngleX = kapu::kObjAngleX;
constexpr field<int16_t> kBank = kapu::kObjAngleZ;
constexpr field<int16_t> kSize{110};
constexpr field<uint32_t> kData{16};
constexpr field<uint32_t> kColour{180};
constexpr field<uint16_t> kBehaviourFlags{188};
// One 32-bit store here covers both halves, so clearing the flags this way also clears the frame's
// random number.
constexpr field<uint32_t> kFlagsWord{188};  // +188 and the random word +190
constexpr field<uint16_t> kRandom{190};
constexpr field<int16_t> kTimer{192};
constexpr field<uint32_t> kTimerWord{192};  // timer and bob phase
constexpr field<int16_t> kPhase{194};
constexpr field<int16_t> kTargetX{202};
constexpr field<int16_t> kTargetZ{206};
constexpr field<uint8_t> kTravelPoint{12};
constexpr field<uint8_t> kTravelSpeed{13};
// The same byte as kTravelPoint. A travelling model reads it as a record number, the talk prop and
// the model part as a plain parameter.
constexpr field<uint8_t> kTalkParam{12};

constexpr uint8_t kFlagActive = 0x01, kFlagShadow = 0x02, kFlagsModel = 0x06;
constexpr uint16_t kHitThisFrame = 0x0002;
constexpr int32_t kScale = 512;
constexpr int16_t kFullSize = 1024;
constexpr uint32_t kGrey = 0x00808080;
constexpr uint32_t kSolidWord = 0x01000008;
constexpr uint32_t kNoContactPoint = 0xFFFFFFFF;
// Headings run from 0 to 4095, with 4096 units to the full circle.
constexpr uint32_t kHeadingMask = 0xFFF;

// The hover family's tables.
constexpr uint32_t kHoverStates = 0x801171E4, kHoverBehaviours = 0x801171F0;
constexpr uint32_t kBobAccels = 0x80117200;
// Record n starts at kTravel + 16 * n, so record 3 is at 0x80117234. The number is used without a
// range check, so the work must name a record that exists.
constexpr uint32_t kTravel = 0x80117204, kTravelBytes = 16;
constexpr field<int16_t> kTravelX{0};
constexpr field<int16_t> kTravelY{2};
constexpr field<int16_t> kTravelZ{4};
constexpr field<int16_t> kTravelSpeedOf{6};
constexpr field<uint32_t> kTravelRadius2{8};
constexpr field<int32_t> kTravelTurn{12};
constexpr uint32_t kShadowSize = 128, kShadowScale = 512;
// The hit volume of a hover work's frame.
constexpr uint32_t kHitSize = 0x30, kHitPower = 0x8000, kHitKind = 0x0500000A, kHitBits = 0x80;

// Bob and rise, in 1/16 unit per frame.
constexpr int16_t kBobStartSpeed = -64, kBobFirstAccel = 1;
// The count passes below zero on the 32nd decrement, which is why 31 gives a phase of 32 frames.
constexpr int16_t kBobPhaseFrames = 31, kBobFirstTimer = 64;
constexpr int16_t kRiseFrames = 130, kRiseAccel = -4, kRiseSpeed = -16;
constexpr uint32_t kRiseSound = 342;
// Turns a speed in sixteenths into 16.16: 16 << 12 is 65536, one whole unit.
constexpr uint32_t kSpeedShift = 12;

// The talk prop's tables.
constexpr uint32_t kPropStates = 0x80117414, kPropBehaviours = 0x80117420;
constexpr uint32_t kPropCollision = 0x80117424, kPropData = 0x80117430;

// The model part's matrix.
constexpr uint32_t kPartMatrix = 24;
constexpr int16_t kOne = 4096;
constexpr uint32_t kPartTurnShift = 5;
constexpr field<uint32_t> kPartColour{64};

void clear8(module_instance* m, uint32_t at) {
  store_u32(m, at, 0);
  store_u32(m, at + 4, 0);
}

// The order in which the three axis turns are combined. The hovering models use xyz and the talk
// prop yxz.
enum class rotation { xyz, yxz };

void build_matrix(module_instance* m, uint32_t work, rotation r, uint32_t scratch) {
  if (r == rotation::xyz)
    RotMatrix(m, work + kAngles, work + kMatrix);
  else
    RotMatrixYXZ(m, work + kAngles, work + kMatrix);
  // Scaling must come after the rotation call, which writes the matrix afresh and would wipe out
  // an earlier scale. With 4096 as one, 512 makes the model an eighth of its size.
  scale_matrix(m, scratch, work + kMatrix, kScale, kScale, kScale);
}

// The frame the three families share up to the matrix.
void model_frame(module_instance* m, uint32_t work, uint32_t states, rotation r, uint32_t scratch) {
  // The order matters: the old position is saved before a state can move the work, the random
  // number is ready for the state to use, and the matrix is built last so that it shows the angles
  // the state has just set.
  save_previous_position(m, work);
  guest_rec{m, work}.set(kRandom, uint16_t(rand(m)));
  run_state(m, states, work, kapu::kObjState.offset);
  build_matrix(m, work, r, scratch);
}

// The 16.16 height moves by the vertical speed; the whole units follow.
void climb(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  // A speed of -64 changes the height by -262144, which is -4 units. Negative is upward.
  w.set(kapu::kObjPos16Y, w.get(kapu::kObjPos16Y) + (int32_t(w.get(kVSpeed)) << kSpeedShift));
  func_80030150(m, work + kapu::kObjPos16, work + kObjPos);
}

void add_vspeed(guest_rec& w) { w.set(kVSpeed, int16_t(w.get(kVSpeed) + w.get(kVAccel))); }

// The next of the four bob phases, its acceleration from the stage's table.
void next_bob_phase(module_instance* m, guest_rec& w) {
  // The mask wraps phase 3 back to 0. Because the phase is advanced before the table is read, a
  // bob that starts from phase 0 takes entry 1 first and entry 0 fourth.
  const int16_t phase = int16_t((w.get(kPhase) + 1) & 3);
  w.set(kPhase, phase);
  w.set(kTimer, kBobPhaseFrames);
  // The table holds signed bytes, so an entry can accelerate the model either way.
  w.set(kVAccel, int16_t(port::load_s8(m, kBobAccels + uint32_t(phase))));
}

}  // namespace

// A hovering model's frame.
uint32_t St03_hover_main(module_instance* m, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  w.set(kColour, kGrey);
  model_frame(m, work, kHoverStates, rotation::xyz, f.local(0));
  // The flag is read after the state has run. The set-up turns it on, so the shadow is there from
  // the first frame.
  if (w.get(kObjFlags) & kFlagShadow) func_8002C8CC(m, work, kShadowSize, kShadowScale, 0);
  return func_80051B68(m, work, 1, kNoContactPoint, kSolidWord);
}

// Variants 0 to 2 start behaviour 0 or 1; another variant stays in state 0
// and runs this again next frame.
uint32_t St03_hover_init(module_instance* m, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  w.set(kAngleX, 0);
  clear8(m, work + kapu::kObjVel);
  copy8(m, work + kObjPos, work + kDrawPos);
  w.set(kBank, 0);
  w.set(kObjFlags, uint8_t(w.get(kObjFlags) | kFlagsModel));
  // The binding call gets the address of a zero word in place of the work's own subtype. The
  // scratch space is free again afterwards, and build_matrix reuses it below.
  const uint32_t no_subtype = f.local(0);
  store_u32(m, no_subtype, 0);
  func_8002F9C4(m, work, no_subtype);
  w.set(kapu::kObjCollExtent, 0);
  w.set(kSize, kFullSize);
  const uint8_t variant = w.get(kapu::kObjSubtype);
  // Variant 0 takes behaviour 0, variants 1 and 2 take behaviour 1. For any other variant the rest
  // of the set-up still runs, including the step at the end with whatever behaviour the work
  // already holds.
  if (variant <= 2) {
    w.set(kapu::kObjSubStateStep, 0);
    w.set(kapu::kObjState, 1);
    w.set(kapu::kObjBehaviour, variant == 0 ? 0 : 1);
  }
  w.set(kFlagsWord, 0);
  w.set(kColour, kGrey);
  build_matrix(m, work, rotation::xyz, f.local(0));
  return St03_hover_step(m, work);
}

// The behaviour runs, the home follows, and a hit volume is registered in a
// frame the behaviour asks for one.
uint32_t St03_hover_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The behaviour comes first so that the copied position and the hit volume both use the place it
  // has just moved to.
  run_state(m, kHoverBehaviours, work, kapu::kObjBehaviour.offset);
  copy8(m, work + kObjPos, work + kDrawPos);
  if (w.get(kBehaviourFlags) & kHitThisFrame)
    func_800341BC(m, work + kObjPos, kHitSize, 0, kHitPower, w.get(kapu::kObjSlotId),
                  work + kBehaviourFlags.offset, kHitKind, 0, kHitBits);
  // A request lasts one frame: a behaviour that wants a hit volume for longer must set the bit
  // every time. The clear follows the call above because that call is given the address of these
  // flags.
  w.set(kFlagsWord, 0);
  return 0;
}

// Rises, then bobs: the vertical acceleration changes every 32 frames
// through the four of the stage's table.
uint32_t St03_hover_bob(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kObjSubState, 1);
      w.set(kTimer, kBobFirstTimer);
      w.set(kPhase, 0);
      w.set(kVAccel, kBobFirstAccel);
      // The first climb uses -63. Gaining 1 a frame, the speed reaches 0 on frame 64, after a rise
      // of 63 * 64 / 2 = 2016 sixteenths, or 126 units.
      w.set(kVSpeed, int16_t(kBobStartSpeed + kBobFirstAccel));
      break;
    case 1:
      // The test is for exactly 0, which works because the speed rises in steps of 1. A larger
      // first acceleration could step over 0 and the bob would not begin.
      if (w.get(kVSpeed) != 0) {
        add_vspeed(w);
        break;
      }
      w.set(kObjSubState, 2);
      next_bob_phase(m, w);
      add_vspeed(w);
      break;
    case 2: {
      const int16_t t = int16_t(w.get(kTimer) - 1);
      w.set(kTimer, t);
      // A new phase's acceleration is added in the same frame it is chosen. With the 31 frames
      // that follow, each entry is applied 32 times.
      if (t < 0) next_bob_phase(m, w);
      add_vspeed(w);
      break;
    }
    default:
      // Leaves before the climb, so an unknown sub-state holds the height still.
      return 0;
  }
  climb(m, work);
  return 0;
}

// Flies to the point of travel record +12 at the speed of record +13,
// turning by the record's limit; sub-state 2 on arrival.
uint32_t St03_hover_travel(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The record is looked up again every frame for its turn limit and arrival radius, while the
  // target and speed are copied once at the start. Changing +12 in flight alters the former but
  // not the destination.
  const guest_rec rec{m, kTravel + kTravelBytes * w.get(kTravelPoint)};
  switch (w.get(kObjSubState)) {
    case 0: {
      const guest_rec speed{m, kTravel + kTravelBytes * w.get(kTravelSpeed)};
      w.set(kObjSubState, 1);
      w.set(kSpeed, speed.get(kTravelSpeedOf));
      w.set(kTargetX, rec.get(kTravelX));
      w.set(field<int16_t>{kTarget + 2}, rec.get(kTravelY));
      w.set(kTargetZ, rec.get(kTravelZ));
      [[fallthrough]];
    }
    case 1: {
      const int16_t heading = w.get(kObjHeading);
      const uint32_t turn = func_80031BEC(m, work + kObjPos, work + kTarget,
                                          uint32_t(int32_t(heading)), uint32_t(rec.get(kTravelTurn)));
      // The mask keeps the heading in range in both directions: 4090 + 16 becomes 10, and 5 - 16
      // becomes 4085.
      w.set(kObjHeading, int16_t((uint32_t(heading) + turn) & kHeadingMask));
      func_8002FEA4(m, work, uint32_t(int32_t(w.get(kSpeed))), 0, 0);
      // Negative differences square correctly in unsigned arithmetic, so -3 still gives 9. The
      // height is left out, and the record stores the radius already squared: 10000 means closer
      // than 100 units.
      const uint32_t dz = uint32_t(int32_t(w.get(kapu::kObjPosZ)) - w.get(kTargetZ));
      const uint32_t dx = uint32_t(int32_t(w.get(kapu::kObjPosX)) - w.get(kTargetX));
      if (dz * dz + dx * dx < rec.get(kTravelRadius2))
        w.set(kObjSubState, uint8_t(w.get(kObjSubState) + 1));
      break;
    }
    default:
      break;
  }
  return 0;
}

// Climbs away for 131 frames, accelerating upward, with sound 342.
uint32_t St03_hover_rise(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kObjSubState, 1);
      w.set(kTimer, kRiseFrames);
      w.set(kVAccel, kRiseAccel);
      w.set(kVSpeed, kRiseSpeed);
      Sound_call(m, kRiseSound, 0, 0);
      [[fallthrough]];
    case 1: {
      // Sub-state 0 falls through to here, so the first climb already uses -20. After 131 frames
      // the speed is -540, nearly 34 units a frame, and the model has risen about 2292 units.
      add_vspeed(w);
      climb(m, work);
      const int16_t t = int16_t(w.get(kTimer) - 1);
      w.set(kTimer, t);
      if (t < 0) w.set(kObjSubState, uint8_t(w.get(kObjSubState) + 1));
      break;
    }
    default:
      break;
  }
  return 0;
}

// The talk prop's frame.
uint32_t St03_talk_prop_main(module_instance* m, uint32_t work) {
  fn_frame f(m, 16);
  model_frame(m, work, kPropStates, rotation::yxz, f.local(0));
  // The flag is tested after the state has run, so a change made there takes effect in the same
  // frame.
  if (guest_rec{m, work}.get(kObjFlags) & kFlagActive)
    return func_80051B68(m, work, 1, kNoContactPoint, 0);
  return 0;
}

// The talk prop's set-up, then its first frame as a plain prop.
uint32_t St03_talk_prop_init(module_instance* m, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  w.set(kAngleX, 0);
  clear8(m, work + 112);
  w.set(kWorkFamilyWord, 0);
  clear8(m, work + kapu::kObjVel);
  copy8(m, work + kObjPos, work + kDrawPos);
  w.set(kBank, 0);
  w.set(kObjFlags, uint8_t(w.get(kObjFlags) | kFlagsModel));
  func_8002F9C4(m, work, 0);
  w.set(kTimerWord, 0);
  // Only the 16-bit flags are cleared, so the random number drawn for this frame survives for the
  // behaviour run below.
  w.set(kBehaviourFlags, 0);
  build_matrix(m, work, rotation::yxz, f.local(0));
  w.set(kapu::kObjCollExtent, kPropCollision);
  w.set(kSize, kFullSize);
  w.set(kData, kPropData);
  w.set(kColour, kGrey);
  // The word store makes the state 1 and clears the behaviour and sub-state bytes beside it. It
  // has to come before the call below, which runs the prop's first frame from them.
  w.set(kapu::kObjStateWord, 1);
  return Obj_prop_main(m, state_table{kPropBehaviours}, work);
}

// Hands the player's talk to the talk service, then waits for it to end.
uint32_t St03_talk_prop_talk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kTimer, 0);
      w.set(kObjSubState, 1);
      clear8(m, work + kapu::kObjVel);
      [[fallthrough]];
    case 1:
      // Nothing happens until the player's examine target is this very work.
      if (load_u32(m, kapu::kPl0ExamineTarget) != work) break;
      func_80063BC8(m, work + kObjPos, 0, 0, w.get(kTalkParam));
      w.set(kObjSubState, 2);
      break;
    case 2:
      // Goes back to waiting, not to sub-state 0, so the prop can be addressed again without
      // repeating its set-up.
      if (port::load_u8(m, kapu::kTalkReqActive) == 0) w.set(kObjSubState, 1);
      break;
    default:
      break;
  }
  return 0;
}

// An 80-byte model part: bound by its subtype, scaled to 512 and turned
// about the vertical by its parameter byte in steps of 32.
uint32_t St03_model_part_init(module_instance* m, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  w.set(kObjFlags, uint8_t(w.get(kObjFlags) | kFlagsModel));
  func_8002F9C4(m, work, w.at(kapu::kObjSubtype));
  const uint32_t mat = work + kPartMatrix;
  // Entries 0, 4 and 8 are the diagonal, so this writes an identity matrix with 4096 as one. The
  // three words cleared next, at +20, are its translation.
  for (uint32_t i = 0; i < 9; ++i) port::store_u16(m, mat + 2 * i, (i % 4 == 0) ? uint16_t(kOne) : 0);
  for (uint32_t i = 0; i < 3; ++i) store_u32(m, mat + 20 + 4 * i, 0);
  scale_matrix(m, f.local(0), mat, kScale, kScale, kScale);
  // RotMatrixY turns the matrix it is given instead of replacing it, so the scale set above is
  // kept. A parameter of 32 gives 1024, a quarter turn.
  RotMatrixY(m, uint32_t(w.get(kTalkParam)) << kPartTurnShift, mat);
  clear8(m, work + kapu::kObjVelZ.offset);
  w.set(kPartColour, kGrey);
  // Moves on from the set-up state so that the matrix is not reset and turned again next frame.
  w.set(kapu::kObjState, uint8_t(w.get(kapu::kObjState) + 1));
  return 0;
}

}  // namespace q5_st03::st03

using namespace q5_st03::st03;

PORT_GAME_FILE(st03_models,
    PORT_FN(0x8010FE24, St03_hover_main),
    PORT_FN(0x8010FF4C, St03_hover_init),
    PORT_FN(0x8011006C, St03_hover_step),
    PORT_FN(0x80110148, St03_hover_bob),
    PORT_FN(0x80110284, St03_hover_travel),
    PORT_FN(0x801103F0, St03_hover_rise),
    PORT_FN(0x80111F98, St03_talk_prop_main),
    PORT_FN(0x80112098, St03_talk_prop_init),
    PORT_FN(0x80112240, St03_talk_prop_talk),
    PORT_FN(0x801132F8, St03_model_part_init))
