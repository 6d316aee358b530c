// Steps the special-weapon modules share on their shot works (Weapon_work,
// weapon_work.h): the previous-position copies, the move by the velocity,
// the whole-unit position, the hit group of the firing player and the
// registration of a shot's attack volumes. Plain helpers, called by the
// weapons' own routines; the registrations go through the calling module's
// own import stubs.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/stage_common/prelude.h"
#include "src/stage_common/state_dispatch.h"  // copy8

namespace stage_common {

// What the weapons' routines use besides the library's prelude.
using port::load_s16;
using port::load_u16;
using port::load_u8;
using port::mul;
using port::sext16;
using port::store_u16;

// Clears the 8-byte hit record at `record`.
void clear_record(module_instance* m, uint32_t record);

// The previous frame's position: +28..+35 to +52.., +20..+27 to +44..,
// +36..+43 to +60...
void shot_keep_previous(module_instance* m, uint32_t w);
// Adds the velocity x 256 to each 16.16 coordinate.
void shot_move(module_instance* m, uint32_t w);
// The whole-unit position +20/+22/+24, and its copy at `mirror` (the draw
// copy +172 or the sprite position +144), from the 16.16 high halfwords.
void shot_place(module_instance* m, uint32_t w, uint32_t mirror);

// Hit group of a player's shot: group 2 for player 0's (owner +12 = 0),
// group 3 otherwise.
uint32_t shot_group(module_instance* m, uint32_t w);
// A two-point attack segment from point a (size sa) to point b (size sb) in
// `group`, owned by the shot's slot id with the hit record `record`; the
// result (0 when the list had no room) is not used by the weapons.
uint32_t shot_segment(module_instance* m, uint32_t w, uint32_t a, uint32_t sa, uint32_t b,
                      uint32_t sb, uint32_t group, uint32_t record, uint32_t hit);
// The segment most shots register: from the current position back to the
// previous one, `size` at both ends, in the owner's group.
uint32_t shot_back_segment(module_instance* m, uint32_t w, uint32_t size, uint32_t hit);
// True when the shot ends this frame: the hit and map check (which passes
// `damage` on to a breakable map cell) found something, or the solid-object
// pass left contact flags.
bool shot_touched(module_instance* m, uint32_t w, uint32_t damage);
// Copies the i16 x, y, z at `from` to `to`.
void copy_xyz(module_instance* m, uint32_t from, uint32_t to);
// A one-point hit volume of `size` at `point`.
uint32_t shot_point(module_instance* m, uint32_t w, uint32_t point, uint32_t size, uint32_t group,
                    uint32_t record, uint32_t hit);

// The aim of a shot: RotMatrixYXZ of (pitch, heading, roll) into `matrix`,
// then ApplyMatrix of it to (0, 0, -4096): the unit direction in 4.12 as
// three i32 at `out`; the scaled form runs ScaleMatrix of it by (s, s, s)
// between the two. `scratch` is kAimScratchBytes of the caller's frame.
constexpr uint32_t kAimScratchBytes = 32;
void aim_direction(module_instance* m, uint32_t scratch, int32_t pitch, int32_t heading,
                   int32_t roll, uint32_t matrix, uint32_t out);
void aim_direction_scaled(module_instance* m, uint32_t scratch, int32_t pitch, int32_t heading,
                          int32_t roll, uint32_t matrix, int32_t s, uint32_t out);
// ScaleMatrix of `matrix` by (sx, sy, sz), the factors at `scratch` (16
// bytes of the caller's frame).
void scale_matrix(module_instance* m, uint32_t scratch, uint32_t matrix, int32_t sx, int32_t sy,
                  int32_t sz);

// Player 0's level byte k of weapon `id`, read signed.
int32_t weapon_level(module_instance* m, uint32_t id, uint32_t k);

// Makes the 72-byte work `e` a burst of the common class 0x80 (subtype 2)
// on the player's side, of `size`; its position (+56..) is the caller's.
void burst_setup(module_instance* m, uint32_t e, uint32_t size);

}  // namespace stage_common
