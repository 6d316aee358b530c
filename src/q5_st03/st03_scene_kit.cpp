/*
 * Gives the stage's event routines small operations on the player's work, the running camera
 * script, the object-group slots and the text window. All state lives in the module's memory, so
 * the helpers keep nothing between calls and work on whatever is stored there at the time. The
 * script readers follow the pointer in the event's work, which script_start or an event's own
 * set-up must have stored first. Slot helpers look their member up afresh through slot_work and
 * leave an empty slot alone.
 */
#include "src/q5_st03/prelude.h"
#include "src/q5_st03/st03_scene_kit.h"

#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/stage_common/field/obj_groups.h"
#include "src/stage_common/imports.h"

namespace q5_st03::st03 {
namespace {

constexpr uint8_t kScriptedMode = 3, kScriptedState = 1;
constexpr field<uint8_t> kPlControl = kapu::kPl00ActionFlags;
constexpr field<uint8_t> kPlAnim = kapu::kPl00HoldAnim;
constexpr uint32_t kPlace16 = kapu::kPl00PlacePos16;
constexpr field<int16_t> kPlAngleA{kapu::kPl00PlaceRot};
constexpr field<int16_t> kPlHeading{kapu::kPl00PlaceRot + 2};
constexpr field<int16_t> kPlAngleB{kapu::kPl00PlaceRot + 4};
// In 16.16 fixed point, the form of the words at kPlace16.
constexpr uint32_t kGroundY = 0xFFFF0000;  // -1.0
constexpr uint8_t kInputOff = 0x40;

constexpr uint8_t kWindow0Open = 0x08;  // in the mask's top byte
constexpr uint32_t kWindow0 = 0;
// A script record holds the cut in byte 0, the sub-cut in byte 1 and its routine's address in the
// word at 4.
constexpr field<uint32_t> kRecordRoutine{4};


constexpr uint32_t kSkipSound = 264;

guest_rec player(module_instance* m) { return guest_rec{m, kapu::kPl00Work}; }

}  // namespace

// False means the player could not be held yet; the path events then stay in their first step and
// ask again.
bool hold_player(module_instance* m) { return func_80042238(m, kapu::kPl00Work) != 0; }
void release_player(module_instance* m) { func_80042314(m, kapu::kPl00Work); }

// Sets mode and state only; place, angles and animation are left to the other helpers.
void pose_player(module_instance* m) {
  guest_rec p = player(m);
  p.set(kapu::kPl00Mode, kScriptedMode);
  p.set(kapu::kPl00State, kScriptedState);
}

void place_player(module_instance* m, int32_t x, int32_t z) {
  // The shift keeps the low 16 bits of x and z, so they must fit a signed halfword. The
  // fixed-point place is complete before the call below, which is given it along with the halfword
  // place.
  store_u32(m, kapu::kPl00Work + kPlace16, uint32_t(x) << 16);
  store_u32(m, kapu::kPl00Work + kPlace16 + 4, kGroundY);
  store_u32(m, kapu::kPl00Work + kPlace16 + 8, uint32_t(z) << 16);
  func_80030150(m, kapu::kPl00Work + kPlace16, kPl0PlacePos);
}

void player_angles(module_instance* m, int16_t a, int16_t h, int16_t b) {
  guest_rec p = player(m);
  p.set(kPlAngleA, a);
  p.set(kPlHeading, h);
  p.set(kPlAngleB, b);
}

void player_heading(module_instance* m, int16_t h) { player(m).set(kPlHeading, h); }
int16_t player_scripted_heading(module_instance* m) { return player(m).get(kPlHeading); }
void player_anim(module_instance* m, uint8_t anim) { player(m).set(kPlAnim, anim); }

void player_control_or(module_instance* m, uint8_t bits) {
  guest_rec p = player(m);
  p.set(kPlControl, uint8_t(p.get(kPlControl) | bits));
}

// Undoes player_control_or for the given bits and leaves the others as they are, as after
// close_up, which sets kInputOff and does not clear it.
void player_control_clear(module_instance* m, uint8_t bits) {
  guest_rec p = player(m);
  p.set(kPlControl, uint8_t(p.get(kPlControl) & ~bits));
}

void player_shown(module_instance* m, bool shown) {
  guest_rec p = player(m);
  const uint8_t flags = p.get(kapu::kObjFlags);
  // Touches the drawn bit alone, since the byte holds other flags too.
  p.set(kapu::kObjFlags, uint8_t(shown ? flags | kapu::kObjFlagDrawn : flags & ~kapu::kObjFlagDrawn));
}

// The cut bytes are left as they are.
void script_start(module_instance* m, guest_rec& e, uint32_t keys, uint32_t script) {
  func_8001F1DC(m);
  func_8001E6C0(m, 0, 0, 0);
  store_u32(m, kapu::kEventCameraList, keys);
  e.set(kapu::kEvScript, script);
}

uint8_t script_cut(module_instance* m, guest_rec& e) {
  return port::load_u8(m, e.get(kapu::kEvScript));
}

uint8_t script_subcut(module_instance* m, guest_rec& e) {
  return port::load_u8(m, e.get(kapu::kEvScript) + 1);
}

void cut_call(module_instance* m, guest_rec& e, uint32_t ev) {
  // The end record is recognised by its first byte and its routine word is never called.
  if (script_cut(m, e) == kScriptEnd) return;
  call_address(m, guest_rec{m, e.get(kapu::kEvScript)}.get(kRecordRoutine), ev);
}

void close_up(module_instance* m, uint32_t local, uint32_t slot, int32_t rise, uint32_t distance,
              int32_t turn, int32_t extra) {
  constexpr uint32_t kCameraWord = 0x800A396C;
  const uint32_t w = slot_work(m, slot);
  if (w != 0) {
    guest_rec r{m, w};
    store_u32(m, local, uint32_t(int32_t(r.get(kapu::kObjPosX))));
    // Y grows downward, so a point above the member has a smaller Y: with Y at -1 and a rise of
    // 100 the camera looks at -101.
    store_u32(m, local + 4, uint32_t(int32_t(r.get(kapu::kObjPosY)) - rise));
    store_u32(m, local + 8, uint32_t(int32_t(r.get(kapu::kObjPosZ))));
    // The heading from the member to the player; `turn` is then added to swing the camera away
    // from that line.
    const uint32_t h = func_80031198(m, w + kapu::kObjPos, kapu::kPl00Work + kapu::kObjPos);
    func_80039FFC(m, local, distance, h + uint32_t(turn), load_u32(m, kCameraWord) + uint32_t(extra));
  }
  // Done for an empty slot as well, so the caller has to show the player and give the input back
  // in either case.
  player_control_or(m, kInputOff);
  player_shown(m, false);
}

bool window_closed(module_instance* m) {
  return (port::load_u8(m, kapu::kTextFlagsByte) & kWindow0Open) == 0;
}

void show(module_instance* m, uint32_t message) { MojiTaskExec2(m, kWindow0, message); }

uint32_t slot_work(module_instance* m, uint32_t slot) {
  // Slots are 4-byte addresses, and the index is used as given, so it must lie within the stage's
  // slot table.
  return load_u32(m, kSlots.slots + 4 * slot);
}

// MENDED: the console writes through an empty slot (into low memory); an
// empty slot is skipped (St03ScenesTest.EmptySlotsAreSkipped).
void behave(module_instance* m, uint32_t slot, uint8_t behaviour) {
  const uint32_t w = slot_work(m, slot);
  if (w == 0) return;
  guest_rec r{m, w};
  // The sub-state step goes back to 0 with the change, so the new behaviour does not start at the
  // step the old one had reached.
  r.set(kapu::kObjSubStateStep, 0);
  r.set(kapu::kObjBehaviour, behaviour);
}

void restart(module_instance* m, uint32_t slot, uint8_t routine) {
  const uint32_t w = slot_work(m, slot);
  if (w == 0) return;
  guest_rec r{m, w};
  // State 0 together with the new routine makes the member begin that routine from its first
  // state.
  r.set(kapu::kObjState, 0);
  r.set(kapu::kObjRoutine, routine);
}

void slot_heading(module_instance* m, uint32_t slot, int16_t heading) {
  const uint32_t w = slot_work(m, slot);
  if (w != 0) guest_rec{m, w}.set(kapu::kObjHeading, heading);
}

// The member of `slot` names the member of `other` by its slot id.
void slot_link(module_instance* m, uint32_t slot, field<uint8_t> link, uint32_t other) {
  const uint32_t w = slot_work(m, slot), o = slot_work(m, other);
  // Both members are needed: one holds the link, the other supplies the id. If either is missing
  // the old link stays.
  if (w == 0 || o == 0) return;
  guest_rec{m, w}.set(link, guest_rec{m, o}.get(kapu::kObjSlotId));
}

void group_activate(module_instance* m, uint32_t group) { Obj_group_activate(m, kGroups, group); }
void group_slot_call(module_instance* m, uint32_t slot) { Obj_group_slot_call(m, kGroups, slot); }
void group_slots_call_all(module_instance* m) { Obj_group_slots_call_all(m, kSlots); }

bool skip_pressed(module_instance* m) { return func_8001DE84(m) != 0; }

void skip_sequence(module_instance* m) {
  // Shared by every skip; putting the camera, the cast and the event's step right is left to the
  // caller.
  MojiTaskKill(m);
  func_80063BA8(m);
  func_8001D494(m, 0, 1, 0);
  func_8001B314(m);
  Sound_call(m, kSkipSound, 0, 0);
}

}  // namespace q5_st03::st03

// The list is empty because these helpers are called directly from C++ and have no address in the
// module.
PORT_GAME_FILE(st03_scene_kit)
