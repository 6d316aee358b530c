// Stage 1A's gate: its passage, its companion work linked both ways, the
// player put back at its placement, and the gate's matrix each frame.
#include "src/q5_st1a/prelude.h"
#include "src/q5_st1a/st1a_gate.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using kapu::kObjFlags;

constexpr field<uint8_t> kVariant{12};
// This 16-bit field spans kVariant and kTurn, so one store sets both: 0 clears them and 0x0101
// makes each of them 1.
constexpr field<uint16_t> kVariantTurn{12};
constexpr field<uint8_t> kTurn{13};
// Counts from 32 (full) to 0. The matrix multiplies it by 128, so 32 gives 4096, the unit scale,
// and 16 gives 2048, half width.
constexpr field<uint8_t> kWidth{14};
constexpr field<uint8_t> kCloseWait{15};
constexpr uint32_t kMatrix = 24;
constexpr field<uint32_t> kLink{68};
constexpr field<int32_t> kAngle{72};
// A store here covers bytes 8 to 11 at once, so writing 1 also zeroes the three bytes beside it.
constexpr field<uint32_t> kStateWord{8};

constexpr uint32_t kShowFlags = 6, kFullWidth = 32, kWidthUnit = 128;
constexpr uint32_t kNeutral = 0x00808080, kSealColour = 0x02808080, kRingColour = 0x2C808080;
constexpr uint32_t kHalfTurn = 2048;
constexpr int32_t kUnit = 4096, kSealScale = 1536;
constexpr int16_t kLeafReach = 1024;
constexpr uint32_t kLeafClassSubtype = 0x0137, kLeafVariantTurn = 0x0101;
constexpr uint32_t kSealModel = 0x0016, kSealClassSubtype = 0x0237;
constexpr uint32_t kRingClassSubtype = 0x0337, kRingModel = 0x0116;
constexpr uint32_t kParticleClassSubtype = 0x0118, kParticles = 12;
constexpr uint32_t kSubtypeSeal = 2, kSubtypePlainStraight = 4;
constexpr uint32_t kPlainVariant = 2;
constexpr uint32_t kSealFlags[] = {87, 88, 108};
constexpr int32_t kSpin = 8;
constexpr uint32_t kAngleMask = 0xFFF;
constexpr uint32_t kEnd = 2, kRunning = 1;
constexpr field<uint8_t> kParticleParent{12};

// The passage.
constexpr uint32_t kFlagPassed = 87;
constexpr uint32_t kGateRequest = 0x20;
// No case of the passage's switch has this value, so a gate set to it falls to the default and
// does nothing more.
constexpr uint32_t kInert = 255;
constexpr uint32_t kPlayerTakenMode = 3;
constexpr uint32_t kSoundOpenStart = 261, kSoundOpenEnd = 389;
// The open and shut keys of a part differ only in the top digit: 0x10060400 against 0x00060400.
constexpr uint32_t kOpenKeyA = 0x10060400, kOpenKeyB = 0x10060500;
constexpr uint32_t kShutKeyA = 0x60400, kShutKeyB = 0x60500;
constexpr int16_t kFacingThrough = 2048;
constexpr uint32_t kFacingHighBit = 0x0800;
constexpr int32_t kWalkEnd = 768;
// Compared with the count before it is raised. The count starts at 0, so the gate shuts on the
// fifteenth frame of the wait.
constexpr uint32_t kShutAfter = 14;
constexpr uint32_t kMusicFade = 16;
constexpr uint32_t kRestoreFacing = 0x08000000;
// The order matters: advance() stores the current value plus one, so a step put in between changes
// where its neighbour leads.
enum : uint32_t {
  kPassFlagTest, kPassWaitTrigger, kPassTakePlayer, kPassPlayerStep, kPassScripted,
  kPassOpen, kPassTurnLeft, kPassTurnRight, kPassFadeMusic, kPassWalk, kPassShut, kPassFlag,
};

void set_drawn(guest_rec& w, bool on) {
  w.set(kObjFlags, on ? (w.get(kObjFlags) | kapu::kObjFlagDrawn) : (w.get(kObjFlags) & ~kapu::kObjFlagDrawn));
}

void swap_parts(module_instance* m, const st1a_gate_tables& c, uint32_t key_a, uint32_t key_b) {
  func_8003AC9C(m, func_80048C60(m, c.point_a), key_a);
  func_8003AC9C(m, func_80048C60(m, c.point_b), key_b);
}

// The passage rewrites this while a turn or the walk lasts, and writes 0 on leaving so that the
// input is not left held.
void set_scripted(module_instance* m, uint32_t input) { port::store_u16(m, kapu::kScriptedHeld, input); }

// The player put back at his own placement facing 2048.
void placement_step(module_instance* m) {
  guest_rec p{m, kapu::kPl00Work};
  p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | kapu::kActRestore);
  set_scripted(m, 0);
  copy8(m, p.addr + kapu::kObjPos, p.addr + kapu::kPl00PlacePos);
  copy8(m, p.addr + kapu::kObjPos16, p.addr + kapu::kPl00PlacePos16);
  copy8(m, p.addr + kapu::kObjPos16 + 8, p.addr + kapu::kPl00PlacePos16 + 8);
  // As two little-endian halfwords this word is 0 then 0x0800, so the second rotation component
  // becomes 2048. The next store zeroes the third.
  store_u32(m, p.addr + kapu::kPl00PlaceRot, kRestoreFacing);
  port::store_u16(m, p.addr + kapu::kPl00PlaceRot + 4, 0);
}

// A companion 80-byte work of the class and subtype at the work's position
// plus `dx`, linked both ways; 0 when none is free.
uint32_t spawn_companion(module_instance* m, uint32_t work, uint32_t class_subtype, int16_t dx) {
  const uint32_t c = func_80031734(m);
  // Returning here leaves the creator's link untouched, which is why the gate and the seal zero
  // their links before they ask for a companion.
  if (c == 0) return 0;
  guest_rec w{m, work}, o{m, c};
  o.set(kapu::kObjClassSubtype, class_subtype);
  o.set(kObjFlags, 1);
  // The sum is cut to a signed 16-bit value, so a position near the edge of that range wraps.
  o.set(kW80PosX, uint32_t(int16_t(w.get(kW80PosX) + dx)));
  o.set(kW80PosY, uint32_t(w.get(kW80PosY)));
  o.set(kW80PosZ, uint32_t(w.get(kW80PosZ)));
  // The leaf and the ring read their creator through this link every time they run, without
  // testing it for 0.
  o.set(kLink, work);
  w.set(kLink, c);
  return c;
}

}  // namespace

// The gate's frame: its state routine, then its matrix.
uint32_t St1a_gate_main(module_instance* m, const st1a_gate_tables& c, uint32_t work) {
  fn_frame f(m);
  // The table holds 4-byte routine addresses, so state 1 is read at c.states + 4. The state is not
  // range checked: each value stored in it needs an entry. The matrix comes afterwards so that a
  // width or angle changed by the routine shows in the same frame.
  call_address(m, load_u32(m, c.states + 4 * guest_rec{m, work}.get(kapu::kObjState)), work, 0, 0);
  St1a_gate_matrix(m, work);
  return 0;
}

// Rebuilds the gate's matrix.
uint32_t St1a_gate_matrix(module_instance* m, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  kapu::matrix_set_identity(m, work + kMatrix);
  guest_rec s{m, f.local(0)};
  // Dropping the low bit makes subtypes 2 and 3, the seal and its ring, take the same branch.
  const bool seal = (w.get(kapu::kObjSubtype) & ~1u) == kSubtypeSeal;
  // The leaves shrink along x only, down to 0 when open. The seal and ring take 1536 on all three
  // axes, three eighths of the unit scale.
  s.set(kapu::kVecX, seal ? uint32_t(kSealScale) : w.get(kWidth) * kWidthUnit);
  s.set(kapu::kVecY, uint32_t(seal ? kSealScale : kUnit));
  s.set(kapu::kVecZ, uint32_t(seal ? kSealScale : kUnit));
  ScaleMatrix(m, work + kMatrix, s.addr);
  // Seal and ring turn by their running angle, while a leaf is either unturned or turned by 2048,
  // half of the 4096 circle.
  RotMatrixY(m, seal ? uint32_t(w.get(kAngle)) : (w.get(kTurn) != 0 ? kHalfTurn : 0), work + kMatrix);
  return 0;
}

// Shows a gate piece with its model.
uint32_t St1a_gate_show(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) | kShowFlags);
  func_8002F9C4(m, work, 0);
  w.set(kWidth, kFullWidth);
  w.set(kW80Colour, kNeutral);
  w.set(kStateWord, kRunning);
  return 0;
}

// Creates the gate's second leaf.
uint32_t St1a_gate_leaf_spawn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  // The result is not used: when no work is free the gate simply runs with a link of 0 and no
  // second leaf.
  spawn_companion(m, work, kLeafClassSubtype, kLeafReach);
  return 0;
}

// Creates the seal's ring.
uint32_t St1a_seal_ring_spawn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  spawn_companion(m, work, kRingClassSubtype, 0);
  return 0;
}

// The one-way gate's set-up.
uint32_t St1a_gate_setup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Must come before the leaf is spawned, since a successful spawn writes the link and a failed
  // one leaves it as it was.
  w.set(kLink, 0);
  St1a_gate_show(m, work);
  w.set(kVariantTurn, 0);
  St1a_gate_leaf_spawn(m, work);
  return 0;
}

// The gate's second leaf's set-up.
uint32_t St1a_gate_leaf_setup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  St1a_gate_show(m, work);
  // Sets variant and turn to 1 together, so the matrix gives this leaf its half turn and it faces
  // the first one.
  guest_rec{m, work}.set(kVariantTurn, kLeafVariantTurn);
  return 0;
}

// The seal's set-up.
uint32_t St1a_seal_setup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Any one of these flags is enough to end the seal before its model, ring or particles are made.
  // Flag 87 is the one the one-way gate sets after the player has passed.
  for (uint32_t flag : kSealFlags) {
    if (Sce_flag_test(m, flag)) {
      w.set(kapu::kObjState, kEnd);
      return 0;
    }
  }
  // The class and subtype are swapped for the model's pair only while func_8002F9C4 runs, as it is
  // given the address of the subtype. The real pair has to be back afterwards, because the matrix
  // picks the seal's scale and angle by subtype 2.
  w.set(kapu::kObjClassSubtype, kSealModel);
  w.set(kLink, 0);
  w.set(kObjFlags, w.get(kObjFlags) | kShowFlags);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  w.set(kW80Colour, kSealColour);
  w.set(kapu::kObjClassSubtype, kSealClassSubtype);
  St1a_seal_ring_spawn(m, work);
  for (uint32_t k = 0; k < kParticles; ++k) {
    const uint32_t p = func_80031618(m);
    // A failed request skips just that particle, so the seal may start with fewer than twelve.
    if (p == 0) continue;
    guest_rec q{m, p};
    q.set(kapu::kObjClassSubtype, kParticleClassSubtype);
    q.set(kObjFlags, 1);
    // The particle is told its seal by slot id, not by address as the linked companions are.
    q.set(kParticleParent, w.get(kapu::kObjSlotId));
  }
  w.set(kStateWord, kRunning);
  w.set(kAngle, 0);
  return 0;
}

// The seal ring's set-up.
uint32_t St1a_seal_ring_setup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The same temporary swap as in the seal's set-up; subtype 3 is restored below so that the
  // matrix treats the ring like the seal.
  w.set(kapu::kObjClassSubtype, kRingModel);
  w.set(kObjFlags, w.get(kObjFlags) | kShowFlags);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  w.set(kAngle, 0);
  w.set(kW80Colour, kRingColour);
  w.set(kapu::kObjClassSubtype, kRingClassSubtype);
  w.set(kStateWord, kRunning);
  return 0;
}

// A plain leaf's set-up.
uint32_t St1a_gate_plain_setup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  St1a_gate_show(m, work);
  w.set(kVariant, kPlainVariant);
  // Stores 0 for subtype 4 and 1 for any other, which the matrix reads as no turn or a half turn.
  w.set(kTurn, w.get(kapu::kObjSubtype) != kSubtypePlainStraight);
  return 0;
}

// The one-way gate: once asked, it opens with its sounds, walks the player through and shuts
// behind; flag 87 then keeps it shut.
uint32_t St1a_gate_pass_run(module_instance* m, const st1a_gate_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work}, p{m, kapu::kPl00Work};
  // The step is read once, and advance() works from this copy even if the field has been written
  // since.
  const uint32_t behaviour = w.get(kObjBehaviour);
  const auto advance = [&] { w.set(kObjBehaviour, behaviour + 1); };
  switch (behaviour) {
    case kPassFlagTest:
      if (Sce_flag_test(m, kFlagPassed))
        w.set(kObjBehaviour, kInert);
      else
        advance();
      break;
    case kPassWaitTrigger: {
      const uint32_t req = port::load_u8(m, kapu::kStageVisitFlags);
      if (!(req & kGateRequest)) break;
      // Clears only the request bit, so one request starts one passage and the other bits of the
      // byte are kept.
      store_u8(m, kapu::kStageVisitFlags, req & ~kGateRequest);
      advance();
      break;
    }
    case kPassTakePlayer:
      // A result of 0 leaves the step unchanged, so the attempt is repeated on the next frame.
      if (func_80042238(m, kapu::kPl00Work) == 0) break;
      p.set(kapu::kPl00Mode, kPlayerTakenMode);
      p.set(kapu::kPl00State, 0);
      advance();
      break;
    case kPassPlayerStep:
      p.set(kapu::kPl00State, p.get(kapu::kPl00State) + 1);
      advance();
      break;
    case kPassScripted:
      p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | kapu::kActScripted);
      set_scripted(m, 0);
      advance();
      break;
    case kPassOpen: {
      const uint32_t width = w.get(kWidth);
      // The first sound plays only at width 32. The width then drops by 1 a frame, and the frame
      // that finds 1 stores 0 and finishes the opening, 32 frames in all.
      if (width == kFullWidth) Sound_call(m, kSoundOpenStart, 0, 0);
      w.set(kWidth, width - 1);
      if (width != 1) break;
      Sound_call(m, kSoundOpenEnd, 0, 0);
      swap_parts(m, c, kOpenKeyA, kOpenKeyB);
      w.set(kCloseWait, 0);
      const int32_t facing = p.get(kapu::kPl00Heading);
      // A heading below 2048 turns one way and one above it the other; exactly 2048 needs no turn
      // and goes straight to the fade.
      w.set(kObjBehaviour, facing < kFacingThrough    ? kPassTurnLeft
                           : facing == kFacingThrough ? kPassFadeMusic
                                                      : kPassTurnRight);
      break;
    }
    case kPassTurnLeft:
      // The turn ends once the heading has gone past 2048, so 2048 itself still turns. The
      // placement step then removes the overshoot.
      if ((uint32_t(p.get(kapu::kPl00Heading)) & kAngleMask) > kHalfTurn) {
        placement_step(m);
        w.set(kObjBehaviour, kPassFadeMusic);
      } else {
        set_scripted(m, p.get(kapu::kPl00BtnTurn3));
      }
      break;
    case kPassTurnRight:
      // Bit 0x0800 is set for 2048 to 4095, so this turn ends when the heading drops to 2047 or
      // below.
      if (!(uint32_t(p.get(kapu::kPl00Heading)) & kFacingHighBit)) {
        placement_step(m);
        w.set(kObjBehaviour, kPassFadeMusic);
      } else {
        set_scripted(m, p.get(kapu::kPl00BtnTurn1));
      }
      break;
    case kPassFadeMusic:
      func_8001D854(m, kMusicFade);
      w.set(kObjBehaviour, kPassWalk);
      [[fallthrough]];
    case kPassWalk:
      set_scripted(m, p.get(kapu::kPl00BtnForward));
      // The forward input is renewed each frame until z is above 768; at exactly 768 the player
      // still walks.
      if (p.get(kapu::kObjPosZ) <= kWalkEnd) break;
      set_scripted(m, 0);
      // Named outright because the walk can be entered by falling through from the fade step,
      // where advance() would only give kPassWalk again.
      w.set(kObjBehaviour, kPassShut);
      break;
    case kPassShut: {
      set_scripted(m, 0);
      const uint32_t wait = w.get(kCloseWait);
      w.set(kCloseWait, wait + 1);
      if (wait != kShutAfter) break;
      // Shutting takes a single frame, unlike the opening: the width jumps from 0 back to 32 and
      // the second leaf copies it.
      w.set(kWidth, kFullWidth);
      swap_parts(m, c, kShutKeyA, kShutKeyB);
      advance();
      break;
    }
    case kPassFlag:
      // Flag 87 is held back until this byte reads 0, and only then does the gate go inert.
      if (port::load_u8(m, kapu::kSoundFadeRequest) != 0) break;
      Sce_flag_on(m, kFlagPassed);
      w.set(kObjBehaviour, kInert);
      break;
    default:
      break;
  }
  return 0;
}

// The second leaf follows the first.
uint32_t St1a_gate_leaf_follow(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work}, gate{m, w.get(kLink)};
  // Copying the state as well as the width keeps the pair in step, so the leaf also leaves its
  // running state when the gate does.
  w.set(kapu::kObjState, gate.get(kapu::kObjState));
  w.set(kWidth, gate.get(kWidth));
  // Hides the leaf at width 0 and shows it again once the gate has shut.
  set_drawn(w, w.get(kWidth) != 0);
  return 0;
}

// The seal turns, a full turn in 512 frames.
uint32_t St1a_seal_spin(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The mask wraps the angle: 4088 + 8 gives 4096, which becomes 0. 4096 / 8 is the 512 frames of
  // a turn.
  w.set(kAngle, uint32_t(w.get(kAngle) + kSpin) & kAngleMask);
  return 0;
}

// The seal's ring turns with the seal.
uint32_t St1a_seal_ring_follow(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The angle is copied, not counted separately, so the ring cannot drift from the seal.
  w.set(kAngle, load_u32(m, w.get(kLink) + kAngle.offset));
  return 0;
}

namespace {

constexpr st1a_gate_tables kGate{0x8013366C, 0x801336A8, 0x801336B0};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

// The two routines that take the gate's tables are entered with kGate; the others need only the
// work.
PORT_GAME_FILE(st1a_gate,
    PORT_LIB_FN(0x801277C4, St1a_gate_main, kGate),
    PORT_FN(0x80127850, St1a_gate_setup),
    PORT_FN(0x8012788C, St1a_gate_leaf_setup),
    PORT_FN(0x801278C0, St1a_seal_setup),
    PORT_FN(0x801279E8, St1a_seal_ring_setup),
    PORT_FN(0x80127A68, St1a_gate_plain_setup),
    PORT_LIB_FN(0x80127AE4, St1a_gate_pass_run, kGate),
    PORT_FN(0x80127EA4, St1a_gate_leaf_follow),
    PORT_FN(0x80127EE8, St1a_seal_spin),
    PORT_FN(0x80127F00, St1a_seal_ring_follow),
    PORT_FN(0x80127F3C, St1a_gate_matrix),
    PORT_FN(0x8012800C, St1a_gate_show),
    PORT_FN(0x8012806C, St1a_gate_leaf_spawn),
    PORT_FN(0x801280DC, St1a_seal_ring_spawn))
