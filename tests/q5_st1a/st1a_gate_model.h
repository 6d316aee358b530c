// The cases' model of the gate event's scene steps: one step routine's frame
// on an overlay of memory (st1a_scene_fixture's memory_model), with its calls
// and its stores into the event state, the player, the cast, the background
// records, the stage's variables, the request block and the primitives.
#pragma once

#include <cstdint>

#include "tests/q5_st1a/st1a_scene_fixture.h"

namespace st1a_gate_model {

using st1a_scene_fixture::cast_slot;
using st1a_scene_fixture::kEv;
using st1a_scene_fixture::kEvSkip;
using st1a_scene_fixture::kEvSubPhase;
using st1a_scene_fixture::kEvSubStep;
using st1a_scene_fixture::kEvTimer;
using st1a_scene_fixture::kGateFaces;

// Offsets from this base fall into two groups: the work's own low bytes (flags at +0, mode bytes
// at +8 and +9) and the hold block from +1064, where the scene's placement, angles and motion
// request live. The gate steps move the player through the hold block, not through the position at
// +20 that the cast works use.
constexpr uint32_t kPl = 0x800B51B0;
// One byte shared by every ramp of the scene, inside the stage's variables at
// 0x801396F4..0x8013974B. A step that starts a ramp must clear it first, or the ramp begins
// wherever the last one stopped.
constexpr uint32_t kTintCounter = 0x80139734;
constexpr uint32_t kSoundLevel = 0x800AD144;
constexpr uint32_t kFadeRunning = 0x80098A72;
// Background model records are 56 bytes apart from 0x800BBA90, so record 2 is at +112 and record 3
// at +168. The steps write 3 or 0 to a record's first byte.
constexpr uint32_t kBgRecord2 = 0x800BBB00, kBgRecord3 = 0x800BBB38;
// Signed halfwords, read as a cycle of 16 by the final walk to offset the height of cast slot 0.
constexpr uint32_t kBobTable = 0x801315A0;

// What the stand-ins answer, as the case sets them.
struct answers {
  // These steer the load in step 0x80106018: queue_busy other than 0 holds it at step 1, reading
  // other than 0 lets step 3 finish, and spawn_work is the address put in cast slot 0, where 0
  // means that nothing was spawned.
  uint32_t queue_busy = 0, reading = 0, spawn_work = 0;
};

// Bit 1 of the work's flag byte is the drawn bit; the other flags are kept. A work address of 0 is
// skipped, so steps can show or hide an empty cast slot without writing to address 0.
template <class M>
void show(M& md, uint32_t work, bool on) {
  if (work) md.w8(work, on ? md.r8(work) | 2 : md.r8(work) & ~2u);
}
// The slot is looked up on each call, so a slot that was zeroed or refilled earlier in the same
// frame is seen as it now stands.
template <class M>
void show_cast(M& md, uint32_t k, bool on) {
  show(md, md.cast(k), on);
}
// The scene's room change: request 255 within the loaded stage (stage byte
// 0x17), no fades, the target and facing from the player's placement.
template <class M>
void room_change(M& md, uint32_t room) {
  md.room_switch(room, int16_t(md.r16(kPl + 1080)), int16_t(md.r16(kPl + 1082)),
                 int16_t(md.r16(kPl + 1084)), int16_t(md.r16(kPl + 1090)));
  // Stored after room_switch, so this stage byte stands whatever that call left there.
  md.w8(0x800C356E, 0x17);
}
// The player placed at (x, y, z) facing 0, shown, the placement taken.
template <class M>
void place_player(M& md, int32_t x, int32_t y, int32_t z) {
  md.w8(kPl + 8, 3);
  md.w8(kPl + 9, 1);
  md.w16(kPl + 1080, uint32_t(x));
  md.w16(kPl + 1082, uint32_t(y));
  md.w16(kPl + 1084, uint32_t(z));
  md.w32(kPl + 1064, uint32_t(x) << 16);
  md.w32(kPl + 1068, uint32_t(y) << 16);
  md.w32(kPl + 1072, uint32_t(z) << 16);
  md.w16(kPl + 1088, 0);
  md.w16(kPl + 1090, 0);
  md.w16(kPl + 1092, 0);
  show(md, kPl, true);
  md.w8(kPl + 189, md.r8(kPl + 189) | 0x10);
}
// Cast slot s placed at (x, y, z) facing 2048 and shown.
template <class M>
void place_cast(M& md, uint32_t s, int32_t x, int32_t y, int32_t z) {
  const uint32_t w = md.cast(s);
  if (w == 0) return;
  md.w16(w + 20, uint32_t(x));
  md.w16(w + 22, uint32_t(y));
  md.w16(w + 24, uint32_t(z));
  md.w32(w + 28, uint32_t(x) << 16);
  md.w32(w + 32, uint32_t(y) << 16);
  md.w32(w + 36, uint32_t(z) << 16);
  md.w32(w + 84, 0x08000000);
  md.w16(w + 88, 0);
  show(md, w, true);
}
template <class M>
void anim(M& md, uint32_t n) {
  md.w8(kPl + 1096, n);
}
template <class M>
void face_a(M& md, uint32_t n) {
  md.face_start(kGateFaces, 0, n);
}
template <class M>
void face_b(M& md, uint32_t n) {
  md.face_start(kGateFaces, 1, n);
}
// One frame of the full-screen tint of the type: the tile and its draw
// mode 40 bytes on (80 bytes), both added to entry 29, the ramp counter;
// returns the ramp's end.
template <class M>
uint32_t tint(M& md, uint32_t type) {
  const uint32_t counter = md.r8(kTintCounter);
  uint32_t level = 50, result = 0;
  if (type == 0) level = 2 * (counter < 25 ? counter : 25);
  if (type == 2) level = counter < 25 ? 50 - 2 * counter : 0;
  if (type == 3) level = 48;
  if (type == 0 || type == 2) {
    result = counter >= 25 ? 1 : 0;
    // The counter stops at 255 instead of wrapping to 0, which would start the ramp again.
    if (counter != 255) md.w8(kTintCounter, counter + 1);
  }
  // The word at 0x1F800070 is the next free primitive address. It moves on by 80 below, so a later
  // primitive does not overwrite this pair.
  const uint32_t p = md.r32(0x1F800070), q = p + 40;
  md.w8(p + 3, 3);
  // The same level goes to red, green and blue, so the tint is a neutral grey.
  for (uint32_t k = 4; k < 7; ++k) md.w8(p + k, level);
  md.w8(p + 7, 0x62);
  md.w16(p + 8, 0);
  md.w16(p + 10, 0);
  md.w16(p + 12, 320);
  md.w16(p + 14, 240);
  // Bits 5 and 6 of the texture page choose the blend. 47 (0x2F) gives mode 1, which adds the tile
  // to the picture and brightens it; 79 (0x4F) gives mode 2, which subtracts it and darkens. That
  // is why type 3 lights the screen while the other types dim it.
  md.rec({"SetDrawMode", {q, 0, 0, type == 3 ? 47u : 79u, 0}});
  md.w32(0x1F800070, p + 80);
  // libgpu links a new primitive at the head of its table entry, so the one added last is drawn
  // first. Adding the tile before the draw mode makes the blend take effect before the tile is
  // drawn.
  md.add_prim(p);
  md.add_prim(q);
  return result;
}
// A ramp step: at timer 0 the counter and the step byte from 0, then the
// ramp of the type until it ends (step byte 1).
template <class M>
void ramp(M& md, int32_t tm, uint32_t type) {
  if (tm == 0) {
    md.w8(kTintCounter, 0);
    md.w8(kEvSubStep, 0);
  }
  if (md.r8(kEvSubStep) == 0 && tint(md, type) == 1) md.w8(kEvSubStep, 1);
}
template <class M>
void walk(M& md, uint32_t work) {
  const uint32_t z = (md.r16(work + 24) - 16) & 0xFFFF;
  md.w16(work + 24, z);
  md.w32(work + 36, z << 16);
}
template <class M>
void walk_player(M& md) {
  const uint32_t z = (md.r16(kPl + 1084) - 16) & 0xFFFF;
  md.w16(kPl + 1084, z);
  md.w32(kPl + 1072, z << 16);
}

// One frame of a gate scene step; false for a routine the model does not
// know.
template <class M>
bool gate_step(M& md, uint32_t routine, const answers& a) {
  const int32_t tm = int32_t(md.r32(kEvTimer));
  // A snapshot from the start of the frame, used by the opening alone. Steps that change the step
  // byte and act on it in the same frame read it again from md.
  const uint32_t sub = md.r8(kEvSubStep);
  const auto spawn = [&](uint32_t rec) { md.rec({"func_8001EAE8", {rec}}); };
  switch (routine) {
    case 0x801056D4:  // the opening
      if (sub == 0) {
        // The opening waits here until the fade halfword is 0, then clears bit 7 of the skip byte.
        // The rest starts a frame later, because the branch uses the snapshot.
        if (md.r16(kFadeRunning) == 0) {
          md.w8(kEvSubStep, 1);
          md.w8(kEvSkip, md.r8(kEvSkip) & 0x7F);
        }
      } else if (sub == 1) {
        if (tm == 90) face_a(md, 13);
        // Tested with >= because the fade may end after timer 120; the step then finishes on the
        // next frame. The face at 90 is tested for equality and is simply missed in that case.
        if (tm >= 120) {
          spawn(0x80130520);
          md.w8(kEvSubStep, 0);
          md.rec({"func_8001F158", {}});
        }
      }
      return true;
    case 0x8010579C:  // brighten in room 0x0D
      if (tm == 0) {
        show(md, kPl, false);
        show_cast(md, 0, false);
        spawn(0x80130534);
        md.w8(kBgRecord3, 3);
        room_change(md, 0x0D);
      }
      tint(md, 3);
      return true;
    case 0x80105818:  // darken
      if (tm == 0) {
        show_cast(md, 1, false);
        // Spawn records are 20 bytes each, so these nine run from 0x80130548 to 0x801305E8, and
        // the next one, 0x801305FC, is spawned by step 0x80105918.
        for (uint32_t i = 0; i < 9; ++i) spawn(0x80130548 + 20 * i);
        md.w8(kTintCounter, 0);
        md.w8(kEvSubStep, 0);
        if (tint(md, 0) == 1) md.w8(kEvSubStep, 1);
      } else if (md.r8(kEvSubStep) == 0) {
        // With the counter cleared at timer 0, the level is twice the timer, reaching 50 at timer
        // 25. From the next frame type 1 holds the same 50, so the change from ramp to hold does
        // not show.
        if (tint(md, 0) == 1) md.w8(kEvSubStep, 1);
      } else {
        tint(md, 1);
      }
      return true;
    case 0x801058F8:
      tint(md, 1);
      return true;
    case 0x80105918:
      if (tm == 0) {
        for (uint32_t k = 2; k <= 10; ++k) show_cast(md, k, false);
        md.w8(kBgRecord3, 0);
        spawn(0x801305FC);
        room_change(md, 0x0C);
      }
      return true;
    case 0x8010599C:
      if (tm == 0) {
        show_cast(md, 11, false);
        show(md, kPl, true);
        show_cast(md, 0, true);
        room_change(md, 0x0F);
      }
      return true;
    case 0x80105A10:
      if (tm == 0) {
        // Written out because place_player would give facing 0 and set the drawn bit; here the
        // player faces 2048 and the flag byte is untouched.
        md.w8(kPl + 8, 3);
        md.w8(kPl + 9, 1);
        md.w16(kPl + 1080, 128);
        md.w16(kPl + 1082, uint16_t(-1));
        md.w16(kPl + 1084, 1728);
        md.w32(kPl + 1064, 128u << 16);
        md.w32(kPl + 1068, uint32_t(-1) << 16);
        md.w32(kPl + 1072, 1728u << 16);
        md.w16(kPl + 1088, 0);
        md.w16(kPl + 1090, 2048);
        md.w16(kPl + 1092, 0);
        md.w8(kPl + 189, md.r8(kPl + 189) | 0x10);
        face_a(md, 0);
        face_b(md, 1);
        if (const uint32_t c = md.cast(0)) {
          md.w16(c + 20, 128);
          md.w16(c + 22, 8);
          md.w32(c + 28, 128u << 16);
          md.w32(c + 32, 8u << 16);
          // The upper halfword, stored at +86, is 0x0CE0, so this cast work faces 3296 and not the
          // 2048 that place_cast gives.
          md.w32(c + 84, 0x0CE00000);
          md.w32(c + 36, 1856u << 16);
          md.w16(c + 24, 1856);
          md.w16(c + 88, 0);
        }
      }
      if (tm == 10) {
        anim(md, 128);
        face_a(md, 1);
        face_b(md, 11);
      }
      // Face channel B alternates: 11 at 10, back to 1 at 25, 11 again at 30 and 1 at 60.
      if (tm == 25 || tm == 60) face_b(md, 1);
      if (tm == 30) {
        anim(md, 129);
        face_b(md, 11);
      }
      return true;
    case 0x80105BB0:
      if (tm == 0) show(md, kPl, false);
      return true;
    case 0x80105BE0:
      if (tm == 0) show(md, kPl, true);
      return true;
    case 0x80105C10:
      if (tm == 0) {
        face_a(md, 0);
        face_b(md, 0);
        anim(md, 130);
      }
      if (tm == 50) {
        anim(md, 131);
        face_a(md, 14);
        face_b(md, 12);
      }
      if (tm == 190 || tm == 350) face_a(md, 15);
      if (tm == 500) {
        anim(md, 132);
        face_a(md, 3);
        face_b(md, 13);
      }
      if (tm == 510 || tm == 542) face_b(md, 3);
      if (tm == 520) face_b(md, 13);
      return true;
    case 0x80105D30:
      if (tm == 50) {
        anim(md, 133);
        face_a(md, 22);
        face_b(md, 14);
      }
      if (tm == 120) {
        anim(md, 134);
        face_a(md, 23);
        face_b(md, 20);
      }
      return true;
    case 0x80105DD8:
      if (tm == 0) {
        anim(md, 48);
        show(md, kPl, false);
        show_cast(md, 12, false);
        show_cast(md, 1, true);
        md.w8(kBgRecord3, 3);
        room_change(md, 0x0D);
      }
      tint(md, 3);
      return true;
    case 0x80105E70:
      if (tm == 0)
        for (uint32_t k = 2; k <= 10; ++k) show_cast(md, k, true);
      // Runs the darkening backwards, from level 50 to 0, with the cast of slots 2 to 10 already
      // shown behind it.
      ramp(md, tm, 2);
      return true;
    case 0x80105F18:
      ramp(md, tm, 2);
      return true;
    case 0x80105F88:
      if (tm == 0) {
        for (uint32_t k = 1; k <= 10; ++k) show_cast(md, k, false);
        md.w8(kBgRecord3, 0);
        show_cast(md, 11, true);
        room_change(md, 0x0C);
      }
      return true;
    case 0x80106018: {  // the new cast and the load of the scene's next part
      if (tm == 0) {
        // The release routine for each cast slot, in slot order, since the works come from
        // different pools. The table has to match the slots: a work passed to another pool's
        // routine would not be released properly.
        const char* pools[13] = {"func_80031824", "func_80031A4C", "func_80031824", "func_80031824",
                                 "func_800318D8", "func_800318D8", "func_800318D8", "func_800318D8",
                                 "func_800318D8", "func_800318D8", "func_80031824", "func_80031824",
                                 "func_80031824"};
        for (uint32_t k = 0; k < 13; ++k)
          if (const uint32_t c = md.cast(k)) {
            md.rec({pools[k], {c}});
            // The main module's 268-byte release (not stood in) clears the
            // work's flag byte.
            if (k >= 4 && k <= 9) md.w8(c, 0);
          }
        // All thirteen slots are emptied before the spawn, so later steps cannot follow a released
        // work and the new work in slot 0 is not wiped.
        for (uint32_t k = 0; k < 13; ++k) md.w32(cast_slot(k), 0);
        spawn(0x80130624);
        md.w32(cast_slot(0), a.spawn_work);  // where the stand-in puts its work
        if (const uint32_t c = md.cast(0)) {
          md.w8(c + 9, 2);
          // Falls by 8 on each later frame, so with one frame per timer tick it goes from 1280 to
          // 0 at timer 160, the same value the load waits for below. Nothing clamps it after that.
          md.w32(c + 72, 1280);
        }
        md.w8(kBgRecord2, 3);
        for (uint32_t o = 4; o < 16; o += 4) md.w32(kBgRecord2 + o, 0);
        md.rec({"func_8001D494", {0, 1, 0}});
        md.w8(kEvSubStep, 0);
        md.w8(kEvSkip, md.r8(kEvSkip) | 0x80);
        room_change(md, 0x0E);
      } else if (const uint32_t c = md.cast(0)) {
        md.w32(c + 72, md.r32(c + 72) - 8);
      }
      // Read after the reset at timer 0, and tested as a chain, so the load advances by at most
      // one step per frame.
      const uint32_t st = md.r8(kEvSubStep);
      if (st == 0 && tm == 10) {
        md.rec({"Cd_read_comb", {193}});
        md.w8(kEvSubPhase, 1);
        md.w8(kEvSubStep, 1);
      } else if (st == 1) {
        md.rec({"Cd_read_sync2", {}});
        // The sync is called on every frame spent in this step; a busy queue just keeps it here.
        if (a.queue_busy == 0) md.w8(kEvSubStep, 2);
      } else if (st == 2 && tm >= 160) {
        // Even when the data arrives early, this call waits until timer 160.
        md.rec({"func_8001D58C", {0x20000021}});
        md.w8(kEvSubStep, 3);
      } else if (st == 3) {
        md.rec({"func_8001D878", {}});
        if (a.reading != 0) {
          // A halfword store: it writes 2 to the sub-phase byte and 0 to the byte after it.
          md.w16(kEvSubPhase, 2);
          md.rec({"func_8001F158", {}});
        }
      }
      return true;
    }
    case 0x80106278:
      if (tm == 1) {
        md.w8(kEvSkip, md.r8(kEvSkip) & 0x7F);
        if (const uint32_t c = md.cast(1)) md.rec({"func_80031A4C", {c}});
        // Comes before room_change so that the request carries (128, -1, 1600) and facing 0.
        place_player(md, 128, -1, 1600);
        md.w8(kBgRecord2, 0);
        face_a(md, 4);
        face_b(md, 4);
        anim(md, 135);
        spawn(0x80130638);
        room_change(md, 0x0F);
      }
      if (tm == 45) face_b(md, 15);
      if (tm == 55) face_b(md, 4);
      if (tm == 120) face_a(md, 16);
      return true;
    case 0x80106400:
      if (tm == 0) {
        face_a(md, 4);
        face_b(md, 4);
      }
      if (tm == 30) face_a(md, 16);
      if (tm == 45) face_b(md, 15);
      if (tm == 70) anim(md, 136);
      if (tm == 95) face_b(md, 4);
      return true;
    case 0x801064A8:
      if (tm == 0) show(md, kPl, false);
      return true;
    case 0x801064D8:
      if (tm == 0) {
        show(md, kPl, true);
        face_a(md, 4);
        face_b(md, 4);
      }
      if (tm == 120 || tm == 310 || tm == 490) face_a(md, 16);
      if (tm == 610) {
        anim(md, 137);
        face_a(md, 17);
        face_b(md, 16);
      }
      return true;
    case 0x8010658C:
      if (tm == 0) {
        face_a(md, 5);
        face_b(md, 5);
      }
      if (tm == 15) {
        anim(md, 138);
        face_a(md, 18);
      }
      if (tm == 20) {
        face_a(md, 12);
        face_b(md, 6);
      }
      return true;
    case 0x80106628:
      if (tm == 0) {
        show(md, kPl, false);
        show_cast(md, 0, false);
        spawn(0x8013064C);
        spawn(0x80130660);
        room_change(md, 0x10);
      }
      return true;
    case 0x801066A0:
      if (tm == 0) {
        show_cast(md, 1, false);
        show_cast(md, 2, false);
        place_player(md, 128, -193, 1600);
        face_a(md, 6);
        face_b(md, 7);
        anim(md, 128);
        // Cast slot 0 stands 128 units lower in z than the player and half a turn away from the
        // player's facing of 0.
        place_cast(md, 0, 128, -193, 1472);
        room_change(md, 0x02);
      }
      if (tm == 70 || tm == 180) face_a(md, 19);
      if (tm == 250) anim(md, 139);
      if (tm == 254) face_a(md, 7);
      if (tm == 260) face_a(md, 8);
      if (tm == 292 || tm == 360) face_b(md, 17);
      if (tm == 315 || tm == 345 || tm == 390) face_b(md, 7);
      if (tm == 330) {
        face_a(md, 20);
        face_b(md, 17);
      }
      return true;
    case 0x8010693C:
      if (tm == 0) {
        show(md, kPl, false);
        show_cast(md, 0, false);
        show_cast(md, 1, true);
        show_cast(md, 2, true);
        room_change(md, 0x10);
      }
      return true;
    case 0x801069CC:
      if (tm == 0) {
        // Both works are handed to their release routines before the slots are zeroed; zeroing
        // first would lose the addresses.
        if (const uint32_t c = md.cast(1)) md.rec({"func_8003187C", {c}});
        if (const uint32_t c = md.cast(2)) md.rec({"func_80031824", {c}});
        md.w32(cast_slot(1), 0);
        md.w32(cast_slot(2), 0);
        show(md, kPl, true);
        face_a(md, 6);
        face_b(md, 8);
        anim(md, 128);
        show_cast(md, 0, true);
        room_change(md, 0x02);
      }
      if (tm == 45 || tm == 75) face_b(md, 17);
      if (tm == 60 || tm == 95) face_b(md, 8);
      if (tm == 105) face_a(md, 19);
      return true;
    case 0x80106AFC:
      if (tm == 1) {
        face_a(md, 9);
        face_b(md, 9);
        anim(md, 128);
      }
      if (tm == 20) anim(md, 140);
      return true;
    case 0x80106B50:
      if (tm == 0) {
        show(md, kPl, false);
        place_cast(md, 0, 0, -193, 1568);
      }
      return true;
    case 0x80106BC8:  // the walk toward the room's low z
      if (tm == 0) {
        place_player(md, 0, -193, 1600);
        md.w8(kEvSubStep, 0);
      }
      if (tm == 11) anim(md, 141);
      if (tm == 20) {
        face_a(md, 20);
        face_b(md, 18);
      }
      if (tm == 30) {
        face_a(md, 10);
        face_b(md, 10);
      }
      if (tm == 62) anim(md, 142);
      if (tm == 80) face_a(md, 21);
      if (tm == 140) {
        face_a(md, 21);
        face_b(md, 19);
      }
      if (tm == 152) face_b(md, 10);
      if (tm == 164) {
        face_a(md, 11);
        anim(md, 143);
      }
      if (tm == 169) md.w8(kEvSubStep, 1);
      // Read from md again, so the walk begins in frame 169 itself: the player goes from 1600 to
      // 1584 and the cast work from wherever it stood to 16 lower.
      if (md.r8(kEvSubStep) == 1) {
        walk_player(md);
        if (const uint32_t c = md.cast(0)) walk(md, c);
      }
      return true;
    case 0x80106E1C:  // the final walk and the sound's fade-out
      if (tm == 2) anim(md, 1);
      if (tm == 90) {
        md.rec({"func_80017C30", {10}});
        md.w8(kEvSkip, md.r8(kEvSkip) | 0x80);
      }
      if (tm >= 90) {
        const int32_t level = int16_t(md.r16(kSoundLevel));
        // Lowers the signed level by 5 a frame and stops at 0, for example 12, 7, 2, 0. A level of
        // 0 or below is not written.
        if (level > 0) md.w16(kSoundLevel, uint32_t(level < 5 ? 0 : level - 5));
      }
      walk_player(md);
      if (const uint32_t c = md.cast(0)) {
        walk(md, c);
        // The table index repeats every 16 frames: timer 0 reads entry 14 and timer 2 reads entry
        // 0. The entry is added to the base height -193, and both copies of y are stored.
        const int32_t y = int16_t(md.r16(kBobTable + 2 * ((tm + 14) & 15))) - 193;
        md.w16(c + 22, uint32_t(y));
        md.w32(c + 32, uint32_t(y) << 16);
      }
      return true;
    default:
      // Lets the caller tell an unmodelled routine from a step that does nothing on this frame.
      return false;
  }
}

}  // namespace st1a_gate_model
