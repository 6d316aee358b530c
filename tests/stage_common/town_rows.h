// The town people's frame routine, talk check, facing rule and idle, pacing,
// shuttle and wander steps run by a town stage's own rows (stages 0F and 1C
// carry them at their own addresses): each step case
// one frame of one step on a person's work filled with a pattern, off the
// origin, with the turns and moves it asks the main executable for read back
// with their arguments, and the stage's compiled nearness test deciding
// whether the player stands ahead.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/stage_common/matrix_standins.h"
#include "tests/support/stage_library_test.h"

namespace st0f_town_rows {

// A stage's rows of the steps.
struct town_rows {
  uint32_t turn_back, turn_look, look_wait, look_end, gesture_end;  // pacing 4, 5, 6, 7, 10
  uint32_t shuttle_start, shuttle_walk;                              // shuttle 0, 2
  uint32_t wander_start, wander_circle, wander_turn;                 // wander 0, 4, 5
  uint32_t walk_speeds;                                              // a byte per class
  uint32_t idle_start, idle_wait, idle_gesture, idle_gesture_end;    // idle 0..3
  uint32_t pace_start, pace_walk, pace_wait, pace_turn_leg, pace_blocked;  // pacing 0, 2, 3, 8, 9
  uint32_t shuttle_uturn, shuttle_wait, shuttle_turn_about, shuttle_blocked;  // shuttle 3..6
  uint32_t wander_walk, wander_wait, wander_blocked;                 // wander 2, 3, 6
  uint32_t idle_waits;                                               // 4 rows of 16 bytes
  uint32_t near;  // the nearness test (work, distance, half-size); 0 run in the step
};

constexpr uint32_t kPerson = 0x8009F108 + 960 * 7;  // a 960-byte pool slot
constexpr uint32_t kPlayerX = 0x800B51C4, kPlayerZ = 0x800B51C8;

struct fv {
  uint32_t off, width, value;
};
struct turn_call {
  int32_t target, heading, rate;
  bool operator==(const turn_call&) const = default;
};

struct town_case {
  const char* name;
  uint32_t town_rows::*routine;
  uint32_t cls;
  bool ahead;  // the player in the square ahead of the person
  std::vector<fv> seed;
  std::vector<fv> expect;
  std::vector<turn_call> turns;
  std::vector<int32_t> moves;  // forward speeds
  // The order of the step's calls: t a turn, m a move, n the nearness test
  // of the square ahead (work, 64, 100), r rand; by default its turns, then
  // its moves.
  const char* order = nullptr;
};

constexpr uint32_t u16(int32_t v) { return uint32_t(v) & 0xFFFF; }

// A person at (1000, 50, -2000) facing 512, its home at (1100, 70, -2100)
// facing 0x321, walking at 0x1A toward the heading 0xABC, with a leg of
// 72 frames and a pattern everywhere else; the animation running.
inline const std::vector<fv>& common_fields() {
  static const std::vector<fv> f = {
      {13, 1, 0},          {20, 2, 1000},  {22, 2, 50},    {24, 2, u16(-2000)}, {26, 2, 0x4455},
      {86, 2, 512},        {68, 2, 0x1A},  {100, 2, 0xABC}, {167, 1, 0x00}, {172, 1, 0x33},
      {850, 2, 0x321},     {852, 2, 1100}, {854, 2, 70},   {856, 2, u16(-2100)}, {858, 2, 0x6677},
      {848, 2, 10},        {860, 2, 0},    {862, 2, 15},   {864, 2, 30},    {866, 2, 0},
      {870, 2, 72}};
  return f;
}

inline const std::vector<town_case>& town_cases() {
  using R = town_rows;
  static const std::vector<town_case> c = {
      // Pacing 4: the turn back, 64 a frame; done, the leg reverses.
      {"turn back turns", &R::turn_back, 40, false, {{10, 1, 4}, {100, 2, 0x900}, {86, 2, 0x200}},
       {{86, 2, 0x240}, {10, 1, 4}, {860, 2, 0}, {862, 2, 15}}, {{0x900, 0x200, 64}}, {}},
      {"turn back done", &R::turn_back, 40, false, {{10, 1, 4}, {100, 2, 0x200}, {86, 2, 0x200}},
       {{86, 2, 0x200}, {10, 1, 1}, {860, 2, 1}, {862, 2, 57}}, {{0x200, 0x200, 64}}, {}},
      {"turn back done homebound", &R::turn_back, 40, false,
       {{10, 1, 4}, {100, 2, 0xFF0}, {86, 2, 0xFF0}, {860, 2, 1}, {862, 2, 70}},
       {{10, 1, 1}, {860, 2, 0}, {862, 2, 2}}, {{0xFF0, 0xFF0, 64}}, {}},
      // Pacing 5: the turn to the look heading.
      {"turn look turns", &R::turn_look, 40, false, {{10, 1, 5}, {100, 2, 0x300}, {86, 2, 0x2E0}},
       {{86, 2, 0x300}, {10, 1, 5}, {848, 2, 10}, {172, 1, 0x33}}, {{0x300, 0x2E0, 64}}, {}},
      {"turn look wraps", &R::turn_look, 40, false, {{10, 1, 5}, {100, 2, 0xFE0}, {86, 2, 0x010}},
       {{86, 2, 0xFE0}, {10, 1, 5}}, {{0xFE0, 0x010, 64}}, {}},
      {"turn look done", &R::turn_look, 40, false, {{10, 1, 5}, {100, 2, 0x300}, {86, 2, 0x300}},
       {{86, 2, 0x300}, {10, 1, 6}, {848, 2, 20}, {172, 1, 0}}, {{0x300, 0x300, 64}}, {}},
      {"turn look done, class 17 stands with 1", &R::turn_look, 17, false,
       {{10, 1, 5}, {100, 2, 0x300}, {86, 2, 0x300}}, {{10, 1, 6}, {172, 1, 1}, {848, 2, 20}}, {{0x300, 0x300, 64}},
       {}},
      // Pacing 6: 20 frames, then the class's gesture.
      {"look wait counts", &R::look_wait, 40, false, {{10, 1, 6}, {848, 2, 5}},
       {{848, 2, 4}, {10, 1, 6}, {172, 1, 0x33}}, {}, {}},
      {"look wait gestures", &R::look_wait, 40, false, {{10, 1, 6}, {848, 2, 1}},
       {{848, 2, 70}, {10, 1, 7}, {172, 1, 8}}, {}, {}},
      {"look wait gestures, class 42", &R::look_wait, 42, false, {{10, 1, 6}, {848, 2, 1}},
       {{848, 2, 70}, {10, 1, 7}, {172, 1, 9}}, {}, {}},
      {"look wait gestures, class 57", &R::look_wait, 57, false, {{10, 1, 6}, {848, 2, 1}},
       {{848, 2, 70}, {10, 1, 7}, {172, 1, 0}}, {}, {}},
      {"look wait at 0 wraps", &R::look_wait, 40, false, {{10, 1, 6}, {848, 2, 0}},
       {{848, 2, 0xFFFF}, {10, 1, 6}}, {}, {}},
      // Pacing 7: the gesture once, then the next leg's heading.
      {"look end, gesture over", &R::look_end, 40, false,
       {{10, 1, 7}, {848, 2, 5}, {167, 1, 0x80}, {172, 1, 8}},
       {{172, 1, 0}, {848, 2, 4}, {10, 1, 7}, {100, 2, 0xABC}}, {}, {}},
      {"look end at home faces out", &R::look_end, 40, false,
       {{10, 1, 7}, {848, 2, 1}, {172, 1, 8}, {860, 2, 1}, {862, 2, 3}},
       {{172, 1, 1}, {10, 1, 8}, {862, 2, 72}, {100, 2, 0x321}, {848, 2, 0}}, {}, {}},
      {"look end far faces home", &R::look_end, 40, false,
       {{10, 1, 7}, {848, 2, 1}, {172, 1, 8}, {860, 2, 0}, {862, 2, 3}},
       {{172, 1, 1}, {10, 1, 8}, {862, 2, 72}, {100, 2, 0xB21}, {848, 2, 0}}, {}, {}},
      {"look end, class 73 keeps its gesture", &R::look_end, 73, false,
       {{10, 1, 7}, {848, 2, 5}, {167, 1, 0x80}, {172, 1, 8}},
       {{172, 1, 8}, {848, 2, 4}, {10, 1, 7}}, {}, {}},
      {"look end, class 73 second gesture", &R::look_end, 73, false,
       {{10, 1, 7}, {848, 2, 1}, {172, 1, 8}, {860, 2, 1}},
       {{172, 1, 9}, {10, 1, 10}, {862, 2, 72}, {100, 2, 0x321}, {848, 2, 0}}, {}, {}},
      // Pacing 10: class 73's second gesture ends.
      {"gesture end waits", &R::gesture_end, 73, false, {{10, 1, 10}, {172, 1, 9}},
       {{10, 1, 10}, {172, 1, 9}}, {}, {}},
      {"gesture end walks", &R::gesture_end, 73, false, {{10, 1, 10}, {172, 1, 9}, {167, 1, 0x80}},
       {{10, 1, 8}, {172, 1, 1}}, {}, {}},
      {"gesture end walks, class 57", &R::gesture_end, 57, false,
       {{10, 1, 10}, {172, 1, 9}, {167, 1, 0xC0}}, {{10, 1, 8}, {172, 1, 0}}, {}, {}},
      // Shuttle 0 and 2.
      {"shuttle start", &R::shuttle_start, 40, false,
       {{10, 1, 0}, {14, 1, 9}, {866, 2, 1}, {860, 2, 1}, {862, 2, 1}, {70, 4, 0x12345678}},
       {{866, 2, 0}, {860, 2, 0}, {862, 2, 0}, {70, 4, 0}, {870, 2, 72}, {864, 2, 72},
        {10, 1, 1}},
       {}, {}},
      {"shuttle leg starts at home", &R::shuttle_walk, 40, false,
       {{10, 1, 2}, {864, 2, 72}, {848, 2, 5}},
       {{86, 2, 0x321}, {20, 2, 1100}, {22, 2, 70}, {24, 2, u16(-2100)}, {26, 2, 0x6677},
        {28, 4, 1100u << 16}, {32, 4, 70u << 16}, {36, 4, uint32_t(-2100) << 16},
        {864, 2, 71}, {848, 2, 4}, {10, 1, 2}},
       {}, {0x1A}, "mn"},
      {"shuttle homebound leg ends at home", &R::shuttle_walk, 40, false,
       {{10, 1, 2}, {866, 2, 1}, {864, 2, 1}, {862, 2, 0}},
       {{86, 2, 0xB21}, {20, 2, 1100}, {24, 2, u16(-2100)}, {28, 4, 1100u << 16},
        {864, 2, 0}, {862, 2, 1}, {100, 2, 0x321}, {10, 1, 1}, {848, 2, 10}, {22, 2, 70}, {26, 2, 0x6677}, {32, 4, 70u << 16}, {36, 4, uint32_t(-2100) << 16}},
       {}, {0x1A}},
      {"shuttle mid-leg goes on", &R::shuttle_walk, 40, false, {{10, 1, 2}, {864, 2, 30}},
       {{86, 2, 512}, {20, 2, 1000}, {864, 2, 29}, {848, 2, 9}, {10, 1, 2}, {172, 1, 0x33}},
       {}, {0x1A}, "mn"},
      {"shuttle counter ends", &R::shuttle_walk, 40, true, {{10, 1, 2}, {864, 2, 30}, {848, 2, 1}},
       {{864, 2, 29}, {848, 2, 0}, {10, 1, 1}, {172, 1, 0x33}}, {}, {0x1A}},
      {"shuttle stopped by the player", &R::shuttle_walk, 17, true, {{10, 1, 2}, {864, 2, 30}},
       {{864, 2, 29}, {848, 2, 60}, {10, 1, 6}, {172, 1, 1}}, {}, {0x1A}, "mn"},
      // Wander 0, 4 and 5.
      {"wander start", &R::wander_start, 40, false,
       {{10, 1, 0}, {14, 1, 5}, {15, 1, 0x0C}, {70, 4, 0x12345678}, {68, 2, 0x77}},
       {{70, 4, 0}, {68, 2, 0x1B}, {860, 2, 80}, {862, 2, 192}, {10, 1, 1}}, {}, {}},
      {"wander circle runs", &R::wander_circle, 40, false, {{10, 1, 4}, {848, 2, 5}},
       {{848, 2, 4}, {86, 2, 640}, {10, 1, 4}}, {}, {0x1A}, "nm"},
      {"wander circle wraps", &R::wander_circle, 40, false, {{10, 1, 4}, {86, 2, 0xFC0}},
       {{86, 2, 0x040}, {848, 2, 9}}, {}, {0x1A}, "nm"},
      {"wander circle ends, the frame goes on", &R::wander_circle, 40, false,
       {{10, 1, 4}, {848, 2, 1}}, {{848, 2, 0}, {86, 2, 640}, {10, 1, 1}}, {}, {0x1A}, "nm"},
      {"wander circle meets the player", &R::wander_circle, 17, true, {{10, 1, 4}, {848, 2, 5}},
       {{848, 2, 5}, {86, 2, 512}, {10, 1, 6}, {172, 1, 1}, {864, 2, 4}, {866, 2, 0x33}}, {}, {}, "n"},
      {"wander turn turns", &R::wander_turn, 40, false,
       {{10, 1, 5}, {100, 2, 0x200}, {86, 2, 0x400}, {870, 2, 2}},
       {{86, 2, 0x3C0}, {10, 1, 5}}, {{0x200, 0x400, 64}}, {}},
      {"wander turn done walks", &R::wander_turn, 40, false,
       {{10, 1, 5}, {100, 2, 0x400}, {86, 2, 0x400}, {870, 2, 2}},
       {{86, 2, 0x400}, {10, 1, 2}}, {{0x400, 0x400, 64}}, {}},
      {"wander turn done chooses", &R::wander_turn, 40, false,
       {{10, 1, 5}, {100, 2, 0x400}, {86, 2, 0x400}, {870, 2, 1}},
       {{10, 1, 1}}, {{0x400, 0x400, 64}}, {}},
      // Idle 0 to 3.
      {"idle start", &R::idle_start, 40, false, {{10, 1, 0}, {14, 1, 0xFE}},
       {{172, 1, 0}, {848, 2, 0x2D}, {10, 1, 1}}, {}, {}, "r"},
      {"idle wait counts", &R::idle_wait, 40, false, {{10, 1, 1}, {848, 2, 3}},
       {{848, 2, 2}, {10, 1, 1}, {172, 1, 0x33}}, {}, {}},
      {"idle wait gestures", &R::idle_wait, 40, false, {{10, 1, 1}, {848, 2, 1}},
       {{848, 2, 1}, {10, 1, 2}, {172, 1, 8}}, {}, {}},
      {"idle wait gestures, class 73 holds 120", &R::idle_wait, 73, false,
       {{10, 1, 1}, {848, 2, 1}}, {{848, 2, 120}, {10, 1, 2}, {172, 1, 8}}, {}, {}},
      {"idle gesture holds", &R::idle_gesture, 40, false, {{10, 1, 2}, {848, 2, 3}, {167, 1, 0x80}},
       {{848, 2, 2}, {10, 1, 2}}, {}, {}},
      {"idle gesture held, ended", &R::idle_gesture, 40, false,
       {{10, 1, 2}, {848, 2, 1}, {167, 1, 0x80}}, {{848, 2, 0}, {10, 1, 0}, {172, 1, 0x33}}, {},
       {}},
      {"idle gesture runs", &R::idle_gesture, 40, false, {{10, 1, 2}, {848, 2, 0}, {167, 1, 0x7F}},
       {{848, 2, 0}, {10, 1, 2}}, {}, {}},
      {"idle gesture, class 73's second", &R::idle_gesture, 73, false,
       {{10, 1, 2}, {848, 2, 0}, {167, 1, 0x80}}, {{10, 1, 3}, {172, 1, 9}}, {}, {}},
      {"idle second gesture runs", &R::idle_gesture_end, 73, false, {{10, 1, 3}, {172, 1, 9}},
       {{10, 1, 3}, {172, 1, 9}}, {}, {}},
      {"idle second gesture ends", &R::idle_gesture_end, 73, false,
       {{10, 1, 3}, {172, 1, 9}, {167, 1, 0x81}}, {{10, 1, 0}, {172, 1, 9}}, {}, {}},
      // Pacing 0, 2, 3, 8 and 9.
      {"pace start", &R::pace_start, 40, false,
       {{10, 1, 0}, {14, 1, 11}, {860, 2, 1}, {70, 4, 0x12345678}},
       {{860, 2, 0}, {870, 2, 88}, {862, 2, 88}, {70, 4, 0}, {68, 2, 0x1B}, {10, 1, 1}}, {}, {}},
      {"pace walks", &R::pace_walk, 40, false, {{10, 1, 2}, {862, 2, 10}, {848, 2, 5}},
       {{862, 2, 9}, {848, 2, 4}, {10, 1, 2}, {172, 1, 0x33}}, {}, {0x1A}, "mn"},
      {"pace walk's timer ends", &R::pace_walk, 40, true, {{10, 1, 2}, {862, 2, 10}, {848, 2, 1}},
       {{862, 2, 9}, {848, 2, 0}, {10, 1, 1}, {172, 1, 0x33}}, {}, {0x1A}},
      {"pace leg out done", &R::pace_walk, 40, true,
       {{10, 1, 2}, {862, 2, 1}, {15, 1, 0x3C}, {860, 2, 0}, {848, 2, 5}},
       {{862, 2, 0}, {100, 2, 0x300}, {10, 1, 5}, {848, 2, 5}}, {}, {0x1A}},
      {"pace leg home done", &R::pace_walk, 40, false,
       {{10, 1, 2}, {862, 2, 1}, {15, 1, 0x3C}, {860, 2, 1}},
       {{100, 2, 0xC00}, {10, 1, 5}, {862, 2, 0}}, {}, {0x1A}},
      {"pace walk stopped by the player", &R::pace_walk, 17, true,
       {{10, 1, 2}, {862, 2, 10}, {848, 2, 5}},
       {{862, 2, 9}, {848, 2, 60}, {10, 1, 9}, {172, 1, 1}}, {}, {0x1A}, "mn"},
      {"pace wait counts", &R::pace_wait, 40, false, {{10, 1, 3}, {848, 2, 4}},
       {{848, 2, 3}, {10, 1, 3}}, {}, {}},
      {"pace wait ends", &R::pace_wait, 40, false, {{10, 1, 3}, {848, 2, 1}},
       {{848, 2, 0}, {10, 1, 1}}, {}, {}},
      {"pace turn to the leg", &R::pace_turn_leg, 40, false,
       {{10, 1, 8}, {100, 2, 0x500}, {86, 2, 0x400}, {860, 2, 1}},
       {{86, 2, 0x440}, {10, 1, 8}, {860, 2, 1}, {20, 2, 1000}}, {{0x500, 0x400, 64}}, {}},
      {"pace turned at home snaps home", &R::pace_turn_leg, 40, false,
       {{10, 1, 8}, {100, 2, 0x400}, {86, 2, 0x400}, {860, 2, 1}},
       {{10, 1, 1}, {860, 2, 0}, {86, 2, 0x321}, {20, 2, 1100}, {22, 2, 70},
        {24, 2, u16(-2100)}, {26, 2, 0x6677}, {28, 4, 1100u << 16}, {32, 4, 70u << 16},
        {36, 4, uint32_t(-2100) << 16}},
       {{0x400, 0x400, 64}}, {}},
      {"pace turned far stays", &R::pace_turn_leg, 40, false,
       {{10, 1, 8}, {100, 2, 0x400}, {86, 2, 0x400}, {860, 2, 0}},
       {{10, 1, 1}, {860, 2, 1}, {86, 2, 0x400}, {20, 2, 1000}, {24, 2, u16(-2000)}},
       {{0x400, 0x400, 64}}, {}},
      {"pace blocked waits", &R::pace_blocked, 40, true, {{10, 1, 9}, {848, 2, 3}},
       {{848, 2, 2}, {10, 1, 9}}, {}, {}},
      {"pace blocked turns back", &R::pace_blocked, 40, true,
       {{10, 1, 9}, {848, 2, 1}, {862, 2, 66}},
       {{10, 1, 4}, {172, 1, 1}, {100, 2, 0xA00}, {848, 2, 0}}, {}, {}, "n"},
      {"pace blocked early waits again", &R::pace_blocked, 40, true,
       {{10, 1, 9}, {848, 2, 1}, {862, 2, 67}}, {{10, 1, 9}, {848, 2, 60}, {172, 1, 0x33}}, {},
       {}, "n"},
      {"pace blocked, the player gone", &R::pace_blocked, 40, false,
       {{10, 1, 9}, {848, 2, 1}, {862, 2, 20}}, {{10, 1, 1}, {848, 2, 0}}, {}, {}, "n"},
      // Shuttle 3 to 6.
      {"arc turns its way", &R::shuttle_uturn, 40, false,
       {{10, 1, 3}, {100, 2, 0x300}, {86, 2, 0x200}, {15, 1, 0x40}, {866, 2, 0}},
       {{86, 2, 0x240}, {10, 1, 3}, {860, 2, 0}, {848, 2, 9}}, {{0x300, 0x200, 0x40}}, {0x1A}, "tnm"},
      {"arc turns the long way", &R::shuttle_uturn, 40, false,
       {{10, 1, 3}, {100, 2, 0x100}, {86, 2, 0x200}, {15, 1, 0x40}, {866, 2, 0}},
       {{86, 2, 0x240}, {848, 2, 9}, {10, 1, 3}}, {{0x100, 0x200, 0x40}}, {0x1A}, "tnm"},
      {"arc shrinking the heading", &R::shuttle_uturn, 40, false,
       {{10, 1, 3}, {100, 2, 0x100}, {86, 2, 0x200}, {15, 1, 0x30}, {866, 2, 1}},
       {{86, 2, 0x1D0}, {10, 1, 3}, {848, 2, 9}}, {{0x100, 0x200, 0x30}}, {0x1A}, "tnm"},
      {"arc done", &R::shuttle_uturn, 40, false,
       {{10, 1, 3}, {100, 2, 0x200}, {86, 2, 0x200}, {15, 1, 0x40}, {860, 2, 0}, {862, 2, 1},
        {864, 2, 5}},
       {{86, 2, 0x200}, {864, 2, 72}, {860, 2, 1}, {862, 2, 0}, {10, 1, 1}},
       {{0x200, 0x200, 0x40}}, {0x1A}},
      {"arc blocked by the player", &R::shuttle_uturn, 17, true,
       {{10, 1, 3}, {100, 2, 0x100}, {86, 2, 512}, {15, 1, 0x40}, {866, 2, 0}},
       {{86, 2, 512}, {848, 2, 60}, {172, 1, 1}, {10, 1, 6}}, {{0x100, 512, 0x40}}, {}, "tn"},
      {"shuttle wait ends", &R::shuttle_wait, 40, false, {{10, 1, 4}, {848, 2, 1}},
       {{848, 2, 0}, {10, 1, 1}}, {}, {}},
      {"turn about turns at its rate", &R::shuttle_turn_about, 40, false,
       {{10, 1, 5}, {868, 2, 0x900}, {86, 2, 0x200}, {848, 2, 0x80}},
       {{86, 2, 0x280}, {10, 1, 5}, {866, 2, 0}}, {{0x900, 0x200, 0x80}}, {}},
      {"turn about done with a U-turn due", &R::shuttle_turn_about, 40, false,
       {{10, 1, 5}, {868, 2, 0x200}, {86, 2, 0x200}, {848, 2, 0x80}, {862, 2, 1}, {860, 2, 0},
        {864, 2, 30}},
       {{860, 2, 1}, {10, 1, 1}, {866, 2, 1}, {864, 2, 43}}, {{0x200, 0x200, 0x80}}, {}},
      {"turn about done", &R::shuttle_turn_about, 40, false,
       {{10, 1, 5}, {868, 2, 0x200}, {86, 2, 0x200}, {848, 2, 0x80}, {862, 2, 0}, {860, 2, 0},
        {866, 2, 1}, {864, 2, 70}},
       {{860, 2, 0}, {10, 1, 1}, {866, 2, 0}, {864, 2, 3}}, {{0x200, 0x200, 0x80}}, {}},
      {"shuttle blocked counts", &R::shuttle_blocked, 40, true, {{10, 1, 6}, {848, 2, 2}},
       {{848, 2, 1}, {10, 1, 6}}, {}, {}},
      {"shuttle blocked turns about", &R::shuttle_blocked, 40, true, {{10, 1, 6}, {848, 2, 1}},
       {{848, 2, 100}, {172, 1, 1}, {10, 1, 5}, {868, 2, 0xA00}}, {}, {}, "n"},
      {"shuttle blocked, the player gone", &R::shuttle_blocked, 40, false,
       {{10, 1, 6}, {848, 2, 1}}, {{10, 1, 1}, {172, 1, 0x33}, {848, 2, 0}}, {}, {}, "n"},
      // Wander 2, 3 and 6.
      {"wander walks inside", &R::wander_walk, 40, false,
       {{10, 1, 2}, {860, 2, 200}, {862, 2, 200}, {848, 2, 5}},
       {{10, 1, 2}, {848, 2, 4}, {20, 2, 1000}, {24, 2, u16(-2000)}, {28, 4, 1000u << 16},
        {32, 4, 50u << 16}, {36, 4, uint32_t(-2000) << 16}},
       {}, {0x1A}, "nm"},
      {"wander bounces off the x edge", &R::wander_walk, 40, false,
       {{10, 1, 2}, {860, 2, 50}, {862, 2, 200}, {848, 2, 5}},
       {{10, 1, 5}, {20, 2, 1050}, {870, 2, 2}, {100, 2, 3584}, {848, 2, 14},
        {28, 4, 1050u << 16}, {24, 2, u16(-2000)}, {32, 4, 50u << 16}, {36, 4, uint32_t(-2000) << 16}},
       {}, {0x1A}, "nm"},
      {"wander bounces off the z edge", &R::wander_walk, 40, false,
       {{10, 1, 2}, {860, 2, 200}, {862, 2, 50}, {848, 2, 5}},
       {{10, 1, 5}, {24, 2, u16(-2050)}, {870, 2, 2}, {100, 2, 1536}, {848, 2, 14},
        {36, 4, uint32_t(-2050) << 16}, {20, 2, 1000}, {28, 4, 1000u << 16}, {32, 4, 50u << 16}},
       {}, {0x1A}, "nm"},
      {"wander walk's timer ends", &R::wander_walk, 40, false,
       {{10, 1, 2}, {860, 2, 200}, {862, 2, 200}, {848, 2, 1}}, {{10, 1, 1}, {848, 2, 0}, {28, 4, 1000u << 16}, {32, 4, 50u << 16}, {36, 4, uint32_t(-2000) << 16}}, {},
       {0x1A}, "nm"},
      {"wander meets the player", &R::wander_walk, 40, true,
       {{10, 1, 2}, {860, 2, 200}, {862, 2, 200}, {848, 2, 5}}, {{10, 1, 1}, {848, 2, 5}}, {},
       {}, "n"},
      {"wander meets the player, class 42", &R::wander_walk, 42, true,
       {{10, 1, 2}, {860, 2, 200}, {862, 2, 200}, {848, 2, 5}}, {{10, 1, 6}, {848, 2, 5}, {864, 2, 2}, {866, 2, 0x33}}, {},
       {}, "n"},
      {"wander wait ends", &R::wander_wait, 40, false, {{10, 1, 3}, {848, 2, 1}},
       {{848, 2, 0}, {10, 1, 1}}, {}, {}},
      {"wander turns away", &R::wander_blocked, 57, false, {{10, 1, 6}, {86, 2, 0x1300}},
       {{100, 2, 0xB00}, {870, 2, 1}, {172, 1, 0}, {10, 1, 5}}, {}, {}},
  };
  return c;
}

class TownRowsTest : public matrix_standins::WithMatrices<port_test::StageLibraryTest> {
 protected:
  TownRowsTest(const port::module_def* module, const town_rows& rows)
      : WithMatrices(std::vector<const port::module_def*>{module}), rows_(rows) {
    load(module);
    record({"func_8002FEA4"});
    // The difference target - heading, wrapped to -2048..2047, limited to
    // the rate either way.
    answer_import("func_80031D5C", [](const port_test::import_call& c) {
      int32_t d = (int32_t(c.args[0]) - int32_t(c.args[1])) & 0xFFF;
      if (d >= 2048) d -= 4096;
      const int32_t r = int16_t(c.args[2]);
      if (d > r) d = r;
      if (d < -r) d = -r;
      return uint32_t(d);
    });
    answer_import("rand", [](const port_test::import_call&) { return 0x5A37u; });  // & 15: 7
    poke8(rows.idle_waits + 32 + 7, 0x2D);  // row 2, column 7
    poke8(rows.walk_speeds + 40, 0x1B);
    poke8(rows.walk_speeds + 17, 0x1C);
  }
  void set(const fv& f) {
    if (f.width == 1) poke8(kPerson + f.off, uint8_t(f.value));
    if (f.width == 2) poke16(kPerson + f.off, uint16_t(f.value));
    if (f.width == 4) poke32(kPerson + f.off, f.value);
  }
  uint32_t get(const fv& f) {
    if (f.width == 1) return peek8(kPerson + f.off);
    if (f.width == 2) return peek16(kPerson + f.off);
    return peek32(kPerson + f.off);
  }

  // The facing the step's nearness test finds: the one the step leaves, but
  // for the circle's and the arc's, which turn after their test.
  static uint32_t facing_at_test(const town_case& c) {
    uint32_t facing = 512;
    for (const fv& f : c.seed)
      if (f.off == 86) facing = f.value;
    if (c.routine == &town_rows::wander_circle || c.routine == &town_rows::shuttle_uturn)
      return facing;
    for (const fv& f : c.expect)
      if (f.off == 86) facing = f.value;
    return facing;
  }

  void runs_every_case() {
    for (const town_case& c : town_cases()) {
      SCOPED_TRACE(c.name);
      fill_pattern(kPerson, 960);
      poke8(kPerson + 2, c.cls);
      for (const fv& f : common_fields()) set(f);
      for (const fv& f : c.seed) set(f);
      // The square ahead: 64 units in front of (1000, -2000) facing 512 is
      // (954, -2046); else the player stands 200 units behind.
      poke16(kPlayerX, c.ahead ? 954 : 1000);
      poke16(kPlayerZ, u16(c.ahead ? -2046 : -1800));
      import_calls.clear();
      // The step's calls: its turns, then its moves forward, each with the
      // work and no sideways or vertical speed.
      std::vector<port_test::expected_call> calls;
      size_t turn = 0, move = 0;
      std::string order = c.order ? c.order : std::string(c.turns.size(), 't') + std::string(c.moves.size(), 'm');
      for (const char what : order) {
        if (what == 't') {
          const turn_call& t = c.turns.at(turn++);
          calls.push_back({"func_80031D5C", {uint32_t(t.target), uint32_t(t.heading), uint32_t(t.rate)}});
        }
        if (what == 'm') calls.push_back({"func_8002FEA4", {kPerson, c.moves.at(move++), 0u, 0u}});
        if (what == 'n' && rows_.near)
          calls.push_back({rows_.near, {kPerson, 64u, 100u}});
        // A copy whose nearness test runs in the step itself: the point 1024
        // ahead along the facing the test finds, formed on the stack.
        if (what == 'n' && !rows_.near)
          calls.push_back({"func_80030058", {port_test::any_word, facing_at_test(c), 1024u}});
        if (what == 'r') calls.push_back({"rand"});
      }
      EXPECT_EQ(turn, c.turns.size());
      EXPECT_EQ(move, c.moves.size());
      expect_calls(calls);
      const std::vector<uint8_t> before = bytes(kPerson, 960);
      call(rows_.*c.routine, kPerson);
      for (const fv& f : c.expect) EXPECT_EQ(get(f), f.value) << "+" << f.off;
      std::vector<field_value> fields;
      for (const fv& f : c.expect) fields.push_back({f.off, f.width, f.value});
      EXPECT_TRUE(writes_only(kPerson, before, fields));
      std::vector<turn_call> turns;
      for (const port_test::import_call& t : calls_of("func_80031D5C"))
        turns.push_back({int32_t(t.args[0] & 0xFFFF), int32_t(t.args[1] & 0xFFFF),
                         int32_t(t.args[2])});
      EXPECT_EQ(turns, c.turns);
      std::vector<int32_t> moves;
      for (const port_test::import_call& mv : calls_of("func_8002FEA4")) {
        EXPECT_EQ(mv.args[0], kPerson);
        EXPECT_EQ(mv.args[2], 0u);
        EXPECT_EQ(mv.args[3], 0u);
        moves.push_back(int32_t(mv.args[1]));
      }
      EXPECT_EQ(moves, c.moves);
    }
  }

  // The facing rule after a talk (by the animation saved at the talk's start
  // +842 and the step +10) and the switch into the class's talk behaviour.
  void runs_facing_and_talk_check(uint32_t facing_substate, uint32_t talk_check) {
    struct facing_case {
      uint8_t saved, step;
      uint32_t result;
    };
    const facing_case facings[] = {{1, 4, 1}, {1, 5, 1}, {1, 8, 1}, {1, 6, 0}, {1, 0, 0},
                                   {3, 4, 1}, {3, 5, 1}, {3, 8, 0}, {2, 4, 0}, {0, 5, 0}};
    for (const facing_case& c : facings) {
      SCOPED_TRACE(testing::Message() << "saved " << int(c.saved) << " step " << int(c.step));
      fill_pattern(kPerson, 960);
      poke8(kPerson + 842, c.saved);
      poke8(kPerson + 10, c.step);
      const std::vector<uint8_t> before = bytes(kPerson, 960);
      EXPECT_EQ(call(facing_substate, kPerson), c.result);
      EXPECT_TRUE(writes_only(kPerson, before, {})) << "a test, it writes nothing";
    }
    constexpr uint32_t kTalkTarget = 0x800B5334;
    struct talk_case {
      uint32_t cls, target, behaviour;
    };
    const talk_case talks[] = {{73, kPerson, 8}, {52, kPerson, 6}, {17, kPerson, 7},
                               {40, kPerson, 4}, {40, kPerson + 960, 0}};
    for (const talk_case& c : talks) {
      SCOPED_TRACE(testing::Message() << "class " << c.cls);
      fill_pattern(kPerson, 960);
      poke8(kPerson + 2, c.cls);
      poke8(kPerson + 10, 3);
      poke8(kPerson + 840, 0xA3);
      poke32(kTalkTarget, c.target);
      const std::vector<uint8_t> before = bytes(kPerson, 960);
      call(talk_check, kPerson);
      const bool talks_now = c.target == kPerson;
      // The talk's start: the class's talk behaviour, its first talk step,
      // and the talk flags' ready bit 1 traded for the talking bit 2.
      EXPECT_TRUE(writes_only(kPerson, before,
                              talks_now ? std::vector<field_value>{{9, 1, c.behaviour},
                                                                   {843, 1, 0}, {840, 1, 0xA5}}
                                        : std::vector<field_value>{}));
      // Another work's talk leaves the behaviour and the talk step as they
      // were.
      EXPECT_EQ(peek8(kPerson + 9), talks_now ? c.behaviour : uint32_t(pattern_at(9)));
      EXPECT_EQ(peek8(kPerson + 843), talks_now ? 0u : uint32_t(pattern_at(843)));
      EXPECT_EQ(peek8(kPerson + 840), talks_now ? 0xA5u : 0xA3u);
      EXPECT_EQ(peek8(kPerson + 841), uint32_t(pattern_at(841)));
      EXPECT_EQ(peek8(kPerson + 10), 3u) << "the behaviour resumes at its step";
      EXPECT_EQ(peek32(kTalkTarget), c.target) << "the talk request clears it";
    }
  }

  // The frame routine: frozen while the player is out of its square; else
  // the colour, the previous values, the talk check, the behaviour by +9,
  // the ground (unless flag 0x20), the animation tick, the shadow by the
  // class's record (drawn works only) and the draw list entry (1 ready to
  // talk, else 3).
  void runs_frame(uint32_t main, uint32_t behaviours, uint32_t shadows) {
    constexpr uint32_t kBehaviour = 0x801E0F08;
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-150); });
    record({"func_80032488", "func_800322A8", "func_8002C8CC", "func_80051B68"});
    put_words(behaviours, {0x801E0F00, 0x801E0F04, kBehaviour, 0x801E0F0C});
    put_words(shadows + 12 * 40, {0x11, 0x222, 0x3333});
    struct frame_case {
      const char* name;
      bool near;
      uint8_t flags13, talk_flags, drawn;
    };
    const frame_case cases[] = {
        {"far away", false, 0x00, 0x5A, 0x5A},
        {"near, ready to talk, drawn", true, 0x08, 0x5A, 0x5A},
        {"near, keeping its height, talking, hidden", true, 0x28, 0x58, 0x58},
    };
    for (const frame_case& c : cases) {
      SCOPED_TRACE(c.name);
      fill_pattern(kPerson, 960);
      poke8(kPerson + 0, c.drawn);
      poke8(kPerson + 2, 40);
      poke8(kPerson + 9, 2);
      poke8(kPerson + 13, c.flags13);
      put_svector(kPerson + 20, 1000, 50, -2000);
      poke16(kPerson + 872, 5000);
      poke8(kPerson + 840, c.talk_flags);
      poke16(kPerson + 172, 0x0707);
      poke32(0x800B5334, 0);
      poke16(kPlayerX, c.near ? 1200 : 7000);
      poke16(kPlayerZ, u16(-2300));
      std::vector<uint8_t> want = bytes(kPerson, 960);
      const std::vector<uint8_t> before = want;
      if (c.near) {
        want[350] = 0x10;
        want[351] = 0x42;
        for (const auto& [from, to] : {std::pair{20u, 44u}, {28u, 52u}, {84u, 92u}, {36u, 60u}})
          for (uint32_t i = 0; i < 8; ++i) want[to + i] = before[from + i];
        if ((c.flags13 & 0x20) == 0) {
          want[22] = 0x6A;  // -150
          want[23] = 0xFF;
          for (uint32_t i = 0; i < 4; ++i) want[32 + i] = uint8_t(uint32_t(-150 * 65536) >> (8 * i));
        }
      }
      import_calls.clear();
      address_calls.clear();
      // The nearness test of its own square (+872 half-size 5000); near, the
      // behaviour, the ground, the animation, the shadow and the draw entry.
      std::vector<port_test::expected_call> calls = {{rows_.near, {kPerson, 0u, 5000u}}};
      if (c.near) {
        calls.push_back({kBehaviour, {kPerson}});
        if ((c.flags13 & 0x20) == 0) calls.push_back({"func_80048E6C", {kPerson}});
        calls.push_back({"func_80032488", {kPerson}});
        if (c.drawn & 0x02) calls.push_back({"func_8002C8CC", {kPerson, 0x11u, 0x222u, 0x3333u}});
        calls.push_back({"func_80051B68", {kPerson, (c.talk_flags & 0x02) ? 1u : 3u, 0xFFFFFFFFu, 0u}});
      }
      expect_calls(calls);
      call(main, kPerson);
      const std::vector<uint8_t> got = bytes(kPerson, 960);
      for (uint32_t i = 0; i < 960; ++i) EXPECT_EQ(got[i], want[i]) << "+" << i;
      EXPECT_TRUE(writes_only(kPerson, want, {}));
      if (!c.near) {
        EXPECT_TRUE(address_calls.empty());
        EXPECT_TRUE(calls_of("func_80051B68").empty());
        EXPECT_TRUE(calls_of("func_80032488").empty());
        continue;
      }
      ASSERT_EQ(called(), std::vector<uint32_t>{kBehaviour});
      EXPECT_EQ(address_calls[0].args[0], kPerson);
      EXPECT_EQ(args_of("func_80032488"), std::vector<uint32_t>{kPerson});
      EXPECT_TRUE(calls_of("func_800322A8").empty());
      EXPECT_EQ(calls_of("func_80048E6C").size(), (c.flags13 & 0x20) ? 0u : 1u);
      const auto shadow = calls_of("func_8002C8CC");
      if (c.drawn & 0x02) {
        ASSERT_EQ(shadow.size(), 1u);
        EXPECT_EQ(shadow[0].args[0], kPerson);
        EXPECT_EQ(shadow[0].args[1], 0x11u);
        EXPECT_EQ(shadow[0].args[2], 0x222u);
        EXPECT_EQ(shadow[0].args[3], 0x3333u);
      } else {
        EXPECT_TRUE(shadow.empty());
      }
      const auto draw = calls_of("func_80051B68");
      ASSERT_EQ(draw.size(), 1u);
      EXPECT_EQ(draw[0].args[0], kPerson);
      EXPECT_EQ(draw[0].args[1], (c.talk_flags & 0x02) ? 1u : 3u);
      EXPECT_EQ(draw[0].args[2], 0xFFFFFFFFu);
      EXPECT_EQ(draw[0].args[3], 0u);
    }
  }

  town_rows rows_;
};

}  // namespace st0f_town_rows
