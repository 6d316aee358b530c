// Stage 1A's doors: the plain door's cue, the opening frame by frame
// (its width from 1 down to 0), its matrix and its fade test.
#include "src/q5_st1a/prelude.h"
#include "src/q5_st1a/st1a_door.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/rot_tile.h"
#include "src/stage_common/rot_tile_sites.h"

namespace q5_st1a {
namespace {

using kapu::kObjFlags;

constexpr field<uint8_t> kVariant{12};
// A value of 0x0101 sets variant and turn to 1 together, and 0 clears both.
constexpr field<uint16_t> kVariantTurn{12};  // +12 and +13 in one store
constexpr field<uint8_t> kTurn{13};
// Counts from 32 (shut) to 0 (fully open); St1a_door_matrix turns it into the X scale.
constexpr field<uint8_t> kWidth{14};
constexpr field<uint8_t> kFadeTest{15};
constexpr uint32_t kMatrix = 24;
// Links the two leaves both ways: the first door holds its leaf here, and the leaf holds the door.
// Zero on a door means it has no leaf.
constexpr field<uint32_t> kLink{68};
// Storing kRunning as a word sets the state byte at +8 to 1 and clears +9 to +11, so the behaviour
// starts again from its first case.
constexpr field<uint32_t> kStateWord{8};

constexpr uint32_t kClassDoor = 54;
constexpr uint32_t kClassDoor4Model = 47;  // door 4 and its leaf take this class's model
constexpr uint32_t kShowFlags = 6;
// 32 * 128 = 4096, which is kUnit, so a shut door is drawn at full scale; a width of 8 gives 1024,
// a quarter.
constexpr uint32_t kFullWidth = 32, kWidthUnit = 128;
constexpr uint32_t kNeutral = 0x00808080;
constexpr uint32_t kHalfTurn = 2048;
constexpr int32_t kUnit = 4096;
constexpr uint32_t kSubtypeDoor4 = 4, kSubtypeLeaf = 5, kSubtypePlainTurned = 6;
constexpr int32_t kShortLength = 512, kLength = 768;
// The low byte 0x36 is 54, kClassDoor, and the high byte 5 is kSubtypeLeaf.
constexpr uint32_t kLeafClassSubtype = 0x0536;
constexpr uint32_t kLeafVariantTurn = 0x0101;
constexpr uint32_t kPlainVariant = 2;
constexpr uint32_t kRunning = 1, kEnd = 2;
constexpr uint32_t kPointBytes = 8;

// The opening.
constexpr uint32_t kSoundOpenStart = 261, kSoundOpenEnd = 389;
constexpr uint32_t kSoundCloseStart = 262, kSoundCloseEnd = 390;
constexpr uint32_t kClosedKeyA = 0x63200, kClosedKeyB = 0x63300;
// The door stays open while the player's Z is within 1280 ± 512, that is 768 to 1792 with both
// ends included; at 1793 it starts to close.
constexpr int32_t kRecloseCentre = 1280, kRecloseBand = 512;
constexpr uint32_t kRecloseRequest = 0x08;

// The plain door's cue.
constexpr uint32_t kPlainCut = 33;

enum : uint32_t { kWait = 0, kAsk = 1, kAnswer = 2, kOpen = 3 };
// The reclosing door numbers its behaviours its own way and runs round them in a circle, back to
// kReWait.
enum : uint32_t { kReWait = 0, kReOpen = 1, kReOpenWait = 2, kReClose = 3 };

uint32_t subtype(guest_rec& w) { return w.get(kapu::kObjSubtype); }
// Serves both as the distance from the door to its second leaf and as the length given to the
// see-through test, so the two stay in step.
int32_t door_length(uint32_t sub) { return sub == kSubtypeDoor4 ? kShortLength : kLength; }

bool window0_closed(module_instance* m) { return !(load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open); }

// Changes only the input-cut bit and keeps the other action flags. Each hold needs a matching
// release on every way out of the behaviour.
void hold_player(module_instance* m, bool on) {
  const uint32_t b = port::load_u8(m, kapu::kPl0ActionFlags);
  store_u8(m, kapu::kPl0ActionFlags, on ? (b | kapu::kActInputCut) : (b & ~kapu::kActInputCut));
}

bool requested(module_instance* m, uint32_t bit) { return port::load_u8(m, kapu::kStageVisitFlags) & bit; }
// Clears one door's bit and leaves the requests of the other doors standing.
void clear_request(module_instance* m, uint32_t bit) {
  store_u8(m, kapu::kStageVisitFlags, port::load_u8(m, kapu::kStageVisitFlags) & ~bit);
}

void swap_parts(module_instance* m, const st1a_door_tables& t, uint32_t door, uint32_t key_a,
                uint32_t key_b) {
  func_8003AC9C(m, func_80048C60(m, t.points_a + kPointBytes * door), key_a);
  func_8003AC9C(m, func_80048C60(m, t.points_b + kPointBytes * door), key_b);
}

void set_drawn(guest_rec& w, bool on) {
  w.set(kObjFlags, on ? (w.get(kObjFlags) | kapu::kObjFlagDrawn) : (w.get(kObjFlags) & ~kapu::kObjFlagDrawn));
}

// One frame of the opening: true on its last frame (width 1 to 0).
bool shrink_step(module_instance* m, guest_rec& w) {
  // Full run: the call at width 32 plays the start sound and stores 31, and the 32nd call, at
  // width 1, stores 0, plays the end sound and returns true. The caller must then move on, because
  // one more call would wrap the byte from 0 to 255.
  const uint32_t c = w.get(kWidth);
  if (c == kFullWidth) Sound_call(m, kSoundOpenStart, 0, 0);
  w.set(kWidth, c - 1);
  if (c != 1) return false;
  Sound_call(m, kSoundOpenEnd, 0, 0);
  return true;
}

}  // namespace

// The door's frame: its state routine, then its matrix.
uint32_t St1a_door_main(module_instance* m, const st1a_door_tables& c, uint32_t work) {
  fn_frame f(m);
  // The state picks a four-byte entry of the table: state 2 reads the address at states + 8.
  call_address(m, load_u32(m, c.states + 4 * guest_rec{m, work}.get(kapu::kObjState)), work, 0, 0);
  // Comes after the state routine so that the matrix uses the width set in this same frame.
  St1a_door_matrix(m, work);
  // Read afresh after the state routine, which may be the set-up that has just written it.
  if (guest_rec{m, work}.get(kFadeTest) != 0) St1a_door_fade_test(m, c, work);
  return 0;
}

// Rebuilds the door's matrix, then its fade test.
uint32_t St1a_door_matrix(module_instance* m, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  // Starting from identity each frame keeps the scale from multiplying up over the frames.
  kapu::matrix_set_identity(m, work + kMatrix);
  guest_rec s{m, f.local(0)};
  s.set(kapu::kVecX, w.get(kWidth) * kWidthUnit);
  s.set(kapu::kVecY, uint32_t(kUnit));
  s.set(kapu::kVecZ, uint32_t(kUnit));
  ScaleMatrix(m, work + kMatrix, s.addr);
  // A half turn about Y reverses X, so a turned leaf shrinks in the opposite direction to an
  // unturned one.
  RotMatrixY(m, w.get(kTurn) != 0 ? kHalfTurn : 0, work + kMatrix);
  return 0;
}

// The door's fade test.
uint32_t St1a_door_fade_test(module_instance* m, const st1a_door_tables& c, uint32_t work) {
  fn_frame f(m, kRotTileSeeFrameBytes);
  guest_rec w{m, work};
  // The test is given the same turn as the matrix, so that it covers the side on which the door is
  // drawn.
  const bool hidden = rot_tile_hides_player(m, c.sites, work, f.base(),
                                            w.get(kTurn) != 0 ? kHalfTurn : 0,
                                            door_length(subtype(w)));
  const uint32_t colour = hidden ? kTileColourSeeThrough : kTileColourClear;
  w.set(kW80Colour, colour);
  return colour;
}

// Shows a door piece with its model.
uint32_t St1a_door_show(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) | kShowFlags);
  // The class must already be the one whose model is wanted; callers that borrow another class set
  // it before this routine and put it back afterwards.
  func_8002F9C4(m, work, 0);
  w.set(kWidth, kFullWidth);
  w.set(kW80Colour, kNeutral);
  w.set(kStateWord, kRunning);
  return 0;
}

// Creates the door's second leaf.
uint32_t St1a_door_leaf_spawn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t leaf = func_80031734(m);
  // With no work to be had the door goes on without a second leaf, its link still 0 from the
  // set-up.
  if (leaf == 0) return 0;
  guest_rec w{m, work}, l{m, leaf};
  l.set(kapu::kObjClassSubtype, kLeafClassSubtype);
  l.set(kObjFlags, 1);
  // The sum is cut to 16 bits like the position itself. A door at X 1000 puts its leaf at 1768, or
  // at 1512 for door 4.
  l.set(kW80PosX, uint32_t(int16_t(w.get(kW80PosX) + door_length(subtype(w)))));
  l.set(kW80PosY, uint32_t(w.get(kW80PosY)));
  l.set(kW80PosZ, uint32_t(w.get(kW80PosZ)));
  // The leaf's set-up and its follow routine read through this link without testing it, so it has
  // to be in place before the leaf first runs.
  l.set(kLink, work);
  w.set(kLink, leaf);
  return 0;
}

// A door's set-up: one already opened by its flag has its map parts
// swapped and ends; otherwise it is shown (through its model class where
// it has one), with the fade test on and no turn, and gets its second leaf.
uint32_t St1a_door_setup(module_instance* m, const st1a_door_def& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kLink, 0);
  // A door without a flag test skips this and starts shut on each set-up.
  if (c.flag_test && Sce_flag_test(m, c.flag)) {
    swap_parts(m, c.t, c.door, c.key_a, c.key_b);
    // Ends before the model is shown or a leaf created, so only the swapped map parts remain.
    w.set(kapu::kObjState, kEnd);
    return 0;
  }
  if (c.model_class) w.set(kapu::kObjClass, c.model_class);
  St1a_door_show(m, work);
  w.set(kFadeTest, 1);
  w.set(kVariantTurn, 0);
  // The borrowed class is needed only for the model; the work goes on as a class 54 door.
  if (c.model_class) w.set(kapu::kObjClass, kClassDoor);
  St1a_door_leaf_spawn(m, work);
  return 0;
}

// The second leaf's set-up.
uint32_t St1a_door_leaf_setup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The leaf's own subtype is 5 whichever door it belongs to, so the door's subtype is read
  // through the link.
  if (port::load_u8(m, w.get(kLink) + kapu::kObjSubtype.offset) == kSubtypeDoor4)
    w.set(kapu::kObjClass, kClassDoor4Model);
  St1a_door_show(m, work);
  // The leaf runs no test of its own: St1a_door_leaf_follow copies the door's colour, which a test
  // here would overwrite.
  w.set(kFadeTest, 0);
  w.set(kVariantTurn, kLeafVariantTurn);
  w.set(kapu::kObjClass, kClassDoor);
  return 0;
}

// The plain door's set-up.
uint32_t St1a_door_plain_setup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kLink, 0);
  St1a_door_show(m, work);
  w.set(kFadeTest, 0);
  w.set(kVariant, kPlainVariant);
  // Subtype 6 gets turn 0, and other subtypes get 1, the half turn.
  w.set(kTurn, subtype(w) != kSubtypePlainTurned);
  return 0;
}

// A door the player examines: on the request it asks its message with the
// player held, and opens (shrinks, map parts swapped) once its flag is set,
// else lets the player go and waits again.
uint32_t St1a_door_examine_run(module_instance* m, const st1a_door_def& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjBehaviour)) {
    case kWait:
      if (requested(m, c.request)) w.set(kObjBehaviour, kAsk);
      break;
    case kAsk:
      // The request bit stays set while another message holds window 0, so the question is put
      // off, not lost.
      if (!window0_closed(m)) break;
      MojiTaskExec2(m, 0, c.message);
      clear_request(m, c.request);
      hold_player(m, true);
      w.set(kObjBehaviour, kAnswer);
      break;
    case kAnswer:
      if (!window0_closed(m)) break;
      // The flag is read once the window has closed, and it alone decides between opening and
      // going back to wait.
      if (Sce_flag_test(m, c.flag)) {
        w.set(kObjBehaviour, kOpen);
      } else {
        hold_player(m, false);
        w.set(kObjBehaviour, kWait);
      }
      break;
    case kOpen:
      // The player stays held for all 32 frames of the opening and is let go only after the map
      // parts are swapped.
      if (!shrink_step(m, w)) break;
      swap_parts(m, c.t, c.door, c.key_a, c.key_b);
      hold_player(m, false);
      w.set(kapu::kObjState, kEnd);
      break;
    default:
      break;
  }
  return 0;
}

// The door that closes again behind the player.
uint32_t St1a_door_reclose_run(module_instance* m, const st1a_door_def& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjBehaviour)) {
    case kReWait:
      if (requested(m, kRecloseRequest)) w.set(kObjBehaviour, kReOpen);
      break;
    case kReOpen:
      if (!shrink_step(m, w)) break;
      swap_parts(m, c.t, c.door, c.key_a, c.key_b);
      w.set(kObjBehaviour, kReOpenWait);
      break;
    case kReOpenWait: {
      const int32_t dz = port::load_s16(m, kapu::kPl0Pos + 4) - kRecloseCentre;
      if ((dz < 0 ? -dz : dz) <= kRecloseBand) break;
      // The closed map parts go back before the door starts to grow, so the way is shut in the map
      // from the first closing frame.
      swap_parts(m, c.t, c.door, kClosedKeyA, kClosedKeyB);
      w.set(kObjBehaviour, kReClose);
      break;
    }
    case kReClose: {
      // Tests use the width before the step: 0 plays the start sound, and 31 stores 32, plays the
      // end sound and returns to waiting.
      const uint32_t width = w.get(kWidth);
      if (width == 0) Sound_call(m, kSoundCloseStart, 0, 0);
      w.set(kWidth, width + 1);
      if (width == kFullWidth - 1) {
        Sound_call(m, kSoundCloseEnd, 0, 0);
        w.set(kObjBehaviour, kReWait);
      }
      break;
    }
    default:
      break;
  }
  // Hides the door at width 0, which lasts for as long as it stands open.
  set_drawn(w, w.get(kWidth) != 0);
  // Runs every frame after the switch, so a request counts only in kReWait; one made while the
  // door moves or stands open is dropped.
  clear_request(m, kRecloseRequest);
  return 0;
}

// The door of flag 86.
uint32_t St1a_door86_run(module_instance* m, const st1a_door_def& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjBehaviour)) {
    case kWait:
      // The signal is tested before the player's request and wins if both are present. It is
      // cleared as it is taken, so it opens the door once.
      if (port::load_u16(m, kSt1aQuakeSignal) == 1) {
        port::store_u16(m, kSt1aQuakeSignal, 0);
        w.set(kObjBehaviour, kOpen);
      } else if (requested(m, c.request)) {
        w.set(kObjBehaviour, kAsk);
      }
      break;
    case kAsk:
      if (!window0_closed(m)) break;
      MojiTaskExec2(m, 0, c.message);
      clear_request(m, c.request);
      hold_player(m, true);
      w.set(kObjBehaviour, kAnswer);
      break;
    case kAnswer:
      if (!window0_closed(m)) break;
      // Unlike St1a_door_examine_run, this reads no flag: examining the door shows the message and
      // lets the player go, and only the signal leads to kOpen.
      hold_player(m, false);
      w.set(kObjBehaviour, kWait);
      break;
    case kOpen:
      if (!shrink_step(m, w)) break;
      swap_parts(m, c.t, c.door, c.key_a, c.key_b);
      w.set(kapu::kObjState, kEnd);
      break;
    default:
      break;
  }
  return 0;
}

// The second leaf follows the first.
uint32_t St1a_door_leaf_follow(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work}, door{m, w.get(kLink)};
  // Copying the state takes the leaf to its end in step with the door. The width comes across
  // without shrink_step, so the opening sounds play once, not once per leaf.
  w.set(kapu::kObjState, door.get(kapu::kObjState));
  w.set(kWidth, door.get(kWidth));
  w.set(kW80Colour, door.get(kW80Colour));
  set_drawn(w, w.get(kWidth) != 0);
  return 0;
}

// The plain door.
uint32_t St1a_door_plain_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjBehaviour)) {
    case 0: {
      guest_rec ev{m, kapu::kEventState};
      // Starts on step count 0 of cut 33.
      if (ev.get(kapu::kEvCut1) == kPlainCut && ev.get(kapu::kEvStepCount) == 0)
        w.set(kObjBehaviour, 1);
      break;
    }
    case 1:
      // Shrinks without sounds or a map part swap. At width 0 the behaviour becomes 2, which has
      // no case, so the door rests there with its state still running.
      w.set(kWidth, w.get(kWidth) - 1);
      if (w.get(kWidth) == 0) w.set(kObjBehaviour, 2);
      break;
    default:
      break;
  }
  return 0;
}

namespace {

// Must equal kSiteRecords in module.cpp, whose static_assert fixes the same address; the doors'
// sixteen records are counted from here by site().
constexpr uint32_t kDoorSites = 0x809E0D1C;
constexpr uint32_t site(uint32_t k) { return kDoorSites + kTileSiteBytes * k; }

constexpr st1a_door_tables kDoors{0x801335D0, 0x8013361C, 0x80133644, kDoorSites};

constexpr uint32_t kOpenA = 0x10060200, kOpenB = 0x10060300;
// Reads as door index 0, flag tested, flag 90, message 11, request bit 0x01. The request bit is 1
// shifted by the door index, so door 4 has 0x10.
constexpr st1a_door_def kDoor90{kDoors, 0, true, 90, 11, 0x01, kOpenA, kOpenB, 0};
constexpr st1a_door_def kDoor91{kDoors, 1, true, 91, 15, 0x02, kOpenA, kOpenB, 0};
constexpr st1a_door_def kDoor92{kDoors, 2, true, 92, 17, 0x04, kOpenA, kOpenB, 0};
// With no flag and no message its opening is not remembered. The request bit must match
// kRecloseRequest, which the run routine uses instead of this field.
constexpr st1a_door_def kDoorReclose{kDoors, 3, false, 0, 0, 0x08, kOpenA, kOpenB, 0};
// Has map keys of its own and is the one definition with a model class, 47.
constexpr st1a_door_def kDoor86{kDoors, 4, true, 86, 19, 0x10, 0x10060100, 0x10060102, 47};

// Five set-ups share one body and three runs share another; the door definition bound in each row
// tells them apart.
constexpr auto St1a_door90_setup = St1a_door_setup;
constexpr auto St1a_door91_setup = St1a_door_setup;
constexpr auto St1a_door92_setup = St1a_door_setup;
constexpr auto St1a_door_reclose_setup = St1a_door_setup;
constexpr auto St1a_door86_setup = St1a_door_setup;
constexpr auto St1a_door90_run = St1a_door_examine_run;
constexpr auto St1a_door91_run = St1a_door_examine_run;
constexpr auto St1a_door92_run = St1a_door_examine_run;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

// The set-up and run rows of a door must carry the same definition, or the flag and map parts used
// on opening would differ from those the set-up restores.
PORT_GAME_FILE(st1a_door,
    PORT_LIB_FN(0x801264AC, St1a_door_main, kDoors),
    PORT_LIB_FN(0x80126550, St1a_door90_setup, kDoor90),
    PORT_LIB_FN(0x801265F4, St1a_door91_setup, kDoor91),
    PORT_LIB_FN(0x80126698, St1a_door92_setup, kDoor92),
    PORT_LIB_FN(0x8012673C, St1a_door_reclose_setup, kDoorReclose),
    PORT_LIB_FN(0x80126780, St1a_door86_setup, kDoor86),
    PORT_FN(0x80126830, St1a_door_leaf_setup),
    PORT_FN(0x80126890, St1a_door_plain_setup),
    PORT_LIB_FN(0x80126914, St1a_door90_run, kDoor90),
    PORT_LIB_FN(0x80126AF0, St1a_door91_run, kDoor91),
    PORT_LIB_FN(0x80126CCC, St1a_door92_run, kDoor92),
    PORT_LIB_FN(0x80126EA8, St1a_door_reclose_run, kDoorReclose),
    PORT_LIB_FN(0x801270D4, St1a_door86_run, kDoor86),
    PORT_FN(0x801272A4, St1a_door_leaf_follow),
    PORT_FN(0x801272F8, St1a_door_plain_run),
    PORT_FN(0x801273A0, St1a_door_matrix),
    PORT_FN(0x8012742C, St1a_door_show),
    PORT_FN(0x8012748C, St1a_door_leaf_spawn),
    PORT_LIB_FN(0x8012751C, St1a_door_fade_test, kDoors))

PORT_ASM_SITES(st1a_door,
    ROT_TILE_SEE_SITES(site, "src/q5_st1a/q5_st1a_26224:", 584, 585, 586, 587, 588, 589, 590,
                       591, 592, 593, 594, 595, 596, 597, 598, 599))
