// The cases' model of the old city factory's two event scenes: a step or
// phase routine's frame on an overlay of memory, with the stores it makes
// into the event state, the player, the stage's work memory, the request
// block, the event camera and the works it takes from the pools (whose
// allocators it models as the main executable hands the works out).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "tests/support/overlay_harness.h"

namespace st19_scene_model {

constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kPl = 0x800B51B0;
constexpr uint32_t kPool72 = 0x800A3B40, kMask72 = 0x80098838;
constexpr uint32_t kPool960 = 0x8009F108, kMask960 = 0x800987E8;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kCameraY = 0x800BC7D4;
constexpr uint32_t kShakeTable = 0x80118E88, kFrameCounter = 0x1F800002;
constexpr uint32_t kPairSlots = 0x8011F4A8;
constexpr uint32_t kRoomTable = 0x809C0014;

// What the stand-ins answer, as the case sets them.
struct answers {
  uint32_t held = 0, reading = 0, queued = 0, skip = 0, random = 0;
  // A stand-in for the 72-byte allocator: the works it hands out in turn
  // (no header written), when the case scripts one.
  std::vector<uint32_t> alloc72{};
  bool scripted72 = false;
};

// A routine's frame on an overlay of memory: the bytes it stores over what
// memory holds.
template <class Test>
struct memory_model {
  Test* t;
  answers a{};
  std::map<uint32_t, uint8_t> mem{};
  // The works the frame takes from the pools (address, bytes).
  std::vector<std::pair<uint32_t, uint32_t>> taken{};
  uint32_t r8(uint32_t x) const {
    const auto it = mem.find(x);
    return it != mem.end() ? it->second : t->read8(x);
  }
  uint32_t r16(uint32_t x) const { return r8(x) | r8(x + 1) << 8; }
  int32_t s16(uint32_t x) const { return int16_t(r16(x)); }
  uint32_t r32(uint32_t x) const { return r16(x) | r16(x + 2) << 16; }
  void w8(uint32_t x, uint32_t v) { mem[x] = uint8_t(v); }
  void w16(uint32_t x, uint32_t v) {
    w8(x, v);
    w8(x + 1, v >> 8);
  }
  void w32(uint32_t x, uint32_t v) {
    w16(x, v);
    w16(x + 2, v >> 16);
  }
  template <class Field>
  std::vector<Field> changed_in(uint32_t area, uint32_t n) const {
    std::vector<Field> out;
    for (const auto& [x, v] : mem)
      if (x >= area && x < area + n && v != t->read8(x)) out.push_back({x - area, 1, v});
    return out;
  }

  // The first free work of a pool as its allocator hands it out: its bit
  // set, the class halfword, the words +8..+19 (and +116..+123 for the
  // large pools) cleared, run byte 3; 0 when the pool is full.
  uint32_t take(uint32_t base, uint32_t size, uint32_t mask, uint32_t count, bool large) {
    for (uint32_t n = 0; n < count; ++n) {
      const uint32_t word = mask + 4 * (n / 32), bit = 0x80000000u >> (n % 32);
      if (r32(word) & bit) continue;
      w32(word, r32(word) | bit);
      const uint32_t w = base + size * n;
      w16(w + 2, 0);
      w32(w + 4, 0x30000);
      for (uint32_t o = 8; o < 20; o += 4) w32(w + o, 0);
      if (large) w32(w + 116, 0), w32(w + 120, 0);
      taken.push_back({w, size});
      return w;
    }
    return 0;
  }
  size_t scripted_taken = 0;
  uint32_t take72() {
    if (a.scripted72) {
      if (scripted_taken >= a.alloc72.size()) return 0;
      const uint32_t w = a.alloc72[scripted_taken++];
      if (w) taken.push_back({w, 72});
      return w;
    }
    return take(kPool72, 72, kMask72, 64, false);
  }
  uint32_t take960() { return take(kPool960, 960, kMask960, 32, true); }

  // The player's pose halfword and its 16.16 word.
  void pose(uint32_t half, int32_t v) {
    w16(kPl + half, uint32_t(v));
    w32(kPl + 1064 + 2 * (half - 1080), uint32_t(v) << 16);
  }
  void motion(uint32_t m) { w8(kPl + 1096, m); }
  void show_player(bool on) { w8(kPl, on ? r8(kPl) | 2 : r8(kPl) & ~2u); }
  uint32_t cast(uint32_t k) const { return r32(kEv + 36 + 4 * k); }
  // A cast work's behaviour: +9 the number, +10 (its step) 0.
  void cue(uint32_t k, uint32_t b) {
    if (const uint32_t w = cast(k)) {
      w8(w + 9, b);
      w8(w + 10, 0);
    }
  }
  void show_cast(uint32_t k, bool on) {
    if (const uint32_t w = cast(k)) w8(w, on ? r8(w) | 2 : r8(w) & ~2u);
  }

  // The global texture-cell channels of the main scene (block 0x8011F4B8).
  void global_start(uint32_t n) {
    for (uint32_t o = 0; o < 6; ++o) w8(0x8011F4B8 + o, 0);
    w32(0x8011F4C0, r32(0x80118FCC + 4 * n));
    w32(0x8011F4C4, r32(0x80119034 + 4 * n));
  }
  // One step of a channel: 126 holds, 127 restarts, else the next byte;
  // the index a signed byte.
  void channel_step(uint32_t script, uint32_t index, uint32_t cell, uint32_t shown) {
    int32_t i = int8_t(r8(index));
    const uint32_t c = r8(script + uint32_t(i + 1));
    if (c == 127) i = 0;
    else if (c != 126) i += 1;
    w8(index, uint32_t(i));
    const uint32_t v = r8(script + uint32_t(int8_t(r8(index))));
    w8(cell, v);
    w8(shown, v);
  }
  void global_faces() {
    channel_step(r32(0x8011F4C0), 0x8011F4BA, 0x8011F4B8, 0x8011F4B9);
    channel_step(r32(0x8011F4C4), 0x8011F4BD, 0x8011F4BB, 0x8011F4BC);
    w8(kPl + 360, r8(0x8011F4B8));
    w8(kPl + 361, r8(0x8011F4BB));
  }
  // The player face channels of the second scene (block 0x8011F4CC).
  void player_start(uint32_t ch, uint32_t n) {
    w8(0x8011F4D6 + 3 * ch, 0);
    w16(0x8011F4D4 + 3 * ch, 0xFF00);
    w32(0x8011F4CC + 4 * ch, r32((ch == 0 ? 0x801196B0 : 0x801197A8) + 4 * n));
  }
  void player_faces() {
    channel_step(r32(0x8011F4CC), 0x8011F4D6, 0x8011F4D4, 0x8011F4D5);
    channel_step(r32(0x8011F4D0), 0x8011F4D9, 0x8011F4D7, 0x8011F4D8);
    w8(kPl + 360, r8(0x8011F4D4));
    w8(kPl + 361, r8(0x8011F4D7));
  }

  // The held player's halfword pose from its 16.16 words, as the main
  // executable rounds them: (v + 0x8000) >> 16 for x, y and z.
  void whole_pose() {
    for (uint32_t i = 0; i < 3; ++i)
      w16(kPl + 1080 + 2 * i, uint32_t((int64_t(int32_t(r32(kPl + 1064 + 4 * i))) + 0x8000) >> 16));
  }
  // The second scene's pose move: the 16.16 x, then the whole pose.
  void pose_x(int32_t x) {
    w32(kPl + 1064, uint32_t(x) << 16);
    whole_pose();
  }
  // The second scene's cues: a cast slot's state halfword +9 (behaviour,
  // then step), its step byte +10 alone, or one of its bytes.
  void cast_to(uint32_t k, uint32_t b) {
    if (const uint32_t w = cast(k)) w16(w + 9, b);
  }
  void cast_step(uint32_t k, uint32_t st) {
    if (const uint32_t w = cast(k)) w8(w + 10, st);
  }
  void cast_byte(uint32_t k, uint32_t off, uint32_t v) {
    if (const uint32_t w = cast(k)) w8(w + off, v);
  }

  // The camera shake: strength 2 (shift 17), 1 (16) or one half (15, the
  // entry signed).
  void shake(uint32_t shift) {
    const int32_t e = s16(kShakeTable + 2 * (r16(kFrameCounter) & 3));
    w32(kCameraY, uint32_t(e) << shift);
  }
  // The immediate room change within the stage from record n of the
  // module's table.
  void room_switch(uint32_t n, uint32_t room) {
    const uint32_t rec = kRoomTable + 8 * n;
    w8(0x800C356C, 255);
    w8(0x800C356E, 0x19);
    w8(0x800C356F, room);
    w8(0x800C356D, 0);
    w16(0x800C3570, 0xFFFF);
    w16(0x800C3560, r16(rec));
    w16(0x800C3564, r16(rec + 4));
    w16(0x800C356A, r16(rec + 6));
    w16(0x800C3562, 0);
  }
  // Two class-31 works of subtype s, their addresses in the pair slots.
  void pair_spawn(uint32_t s) {
    for (uint32_t k = 0; k < 2; ++k) {
      const uint32_t w = take72();
      w32(kPairSlots + 4 * k, w);
      if (w == 0) continue;
      w8(w + 12, k);
      w8(w + 13, 0);
      w8(w + 14, 0);
      w8(w + 15, 1);
      w8(w + 3, s);
      w8(w + 2, 31);
      w8(w, 1);
      w8(w + 9, k);
      w8(w + 10, 0);
    }
  }
  // The skip test: e+10 |= 1 when the player asks to skip.
  void skip_test() {
    if (a.skip) w8(kEv + 10, r8(kEv + 10) | 1);
  }
};

// One frame of a main-scene step routine (the table of steps, the reload).
template <class M>
bool main_step(M& md, uint32_t routine) {
  const int32_t tm = int32_t(md.r32(kEv + 16));
  switch (routine) {
    case 0x801108C8:  // the player enters
      if (tm == 235) {
        md.motion(128);
        md.pose(1082, 0);
        md.pose(1084, 100);
        md.w16(kPl + 1088, 0);
        md.w16(kPl + 1090, 3072);
        md.w16(kPl + 1092, 0);
        md.show_player(true);
        md.pose(1080, -447);
      } else {
        md.pose(1080, md.s16(kPl + 1080) + 3);
      }
      md.global_faces();
      return true;
    case 0x801109C0:  // the walk and its faces
      if (tm == 0) {
        md.pose(1080, -850);
        md.global_start(1);
      }
      if (tm == 20 || tm == 70) md.global_start(2);
      if (tm == 60) md.global_start(3);
      if (tm == 90) md.global_start(4);
      md.pose(1080, md.s16(kPl + 1080) + 4);
      md.global_faces();
      return true;
    case 0x80110AC0:
      if (tm == 0) {
        md.pose(1080, -200);
        md.motion(129);
        md.global_start(5);
      }
      if (tm == 10) md.global_start(6);
      if (tm == 40) md.global_start(7);
      if (tm == 58) md.global_start(5);
      if (tm == 110) {
        md.motion(130);
        md.global_start(8);
      }
      md.global_faces();
      return true;
    case 0x80110CCC:
      if (tm == 0) {
        md.motion(131);
        md.global_start(10);
      }
      md.global_faces();
      return true;
    case 0x80110D14:
      if (tm == 0) {
        md.cue(0, 3);
        md.global_start(10);
      }
      if (tm == 10) {
        md.motion(132);
        md.global_start(11);
      }
      if (tm == 20) md.global_start(12);
      md.global_faces();
      return true;
    case 0x80110DAC:
    case 0x80110F00:
    case 0x80110FE0:
      if (tm == 0) {
        md.pose(1080, -300);
        md.cue(0, routine == 0x80110DAC ? 4 : routine == 0x80110F00 ? 6 : 8);
      }
      return true;
    case 0x80110DF0:
      if (tm == 0) {
        md.pose(1080, -180);
        md.global_start(14);
      }
      md.global_faces();
      return true;
    case 0x80110E44:
      if (tm == 5) {
        md.pose(1082, -7);
        md.motion(133);
        md.global_start(15);
        md.cue(0, 5);
      }
      if (tm == 10) md.global_start(16);
      if (tm == 92) md.global_start(17);
      md.global_faces();
      return true;
    case 0x80110F44:
      if (tm == 0) {
        md.pose(1080, -180);
        md.motion(134);
        md.global_start(17);
        md.cue(0, 7);
      }
      if (tm == 20) md.global_start(18);
      md.global_faces();
      return true;
    case 0x801110B4:
      if (tm == 0) {
        md.pose(1080, -240);
        md.pose(1084, 100);
        md.global_start(0);
        md.cue(0, 10);
      }
      md.global_faces();
      return true;
    case 0x80111144:
      if (tm == 0) md.cue(0, 11);
      if (tm == 130) md.cue(0, 12);
      return true;
    case 0x8011119C:
      if (tm == 0) {
        md.motion(135);
        md.global_start(20);
      }
      if (tm == 24) md.global_start(25);
      if (tm == 74 || tm == 100) md.global_start(21);
      md.global_faces();
      return true;
    case 0x8011122C:
      if (tm == 0) md.cue(0, 13);
      return true;
    case 0x80111564:
      if (tm == 0) {
        md.show_cast(2, true);
        md.show_cast(3, true);
        md.cue(2, 1);
        md.cue(3, 1);
      }
      if (tm == 60) md.cue(2, 3);
      md.shake(17);
      return true;
    case 0x801119DC:
      if (tm == 1) {
        md.pair_spawn(1);
        md.cue(2, 5);
        md.cue(3, 5);
      }
      md.shake(17);
      return true;
    case 0x80110BD0:  // the cast's spawn
      if (tm == 0) {
        md.cue(2, 1);
        md.cue(3, 1);
        md.global_start(9);
      }
      if (tm == 58) md.cue(0, 0);
      md.global_faces();
      return true;
    case 0x80110C88:
      if (tm == 0) {
        md.pose(1082, -5);
        md.cue(0, 2);
      }
      return true;
    case 0x80111024:
      if (tm == 0) {
        md.pose(1084, 300);
        md.motion(132);
        md.cue(0, 9);
      }
      return true;
    case 0x8011125C:  // the shake's start
      if (tm == 0) {
        md.cue(2, 2);
        md.cue(3, 2);
      }
      if (tm == 10) {
        for (const int32_t z : {29, -32}) {
          if (const uint32_t w = md.take72()) {
            md.w8(w, 1);
            md.w8(w + 2, 5);
            md.w8(w + 12, 5);
            md.w8(w + 13, 0);
            md.w8(w + 14, 2);
            md.w16(w + 28, 450);
            md.w16(w + 30, uint32_t(-622));
            md.w16(w + 32, uint32_t(z));
          }
        }
      }
      if (tm == 60) md.w8(kEv + 6, md.r8(kEv + 6) + 1);
      if (md.r8(kEv + 6)) md.shake(16);
      return true;
    case 0x801113C4:
      if (tm == 0) {
        md.show_cast(2, false);
        md.show_cast(3, false);
        md.room_switch(0, 0);
      }
      md.shake(17);
      return true;
    case 0x80111458:
      if (tm == 0) {
        md.motion(137);
        md.global_start(22);
        md.room_switch(1, 1);
      }
      if (tm == 10) md.global_start(23);
      if (tm == 50) md.motion(136);
      md.shake(16);
      if (tm > 50) md.pose(1084, md.s16(kPl + 1084) + 3);
      md.global_faces();
      return true;
    case 0x80111634:  // the walk out
      if (tm == 0) {
        md.w16(kPl + 1084, uint32_t(-3330));
        md.motion(1);
        md.room_switch(2, 0);
      }
      if (tm == 80) md.motion(48);
      md.shake(17);
      if (tm <= 99) md.pose(1084, md.s16(kPl + 1084) + 24);
      return true;
    case 0x80111A78:  // the shake's end
      if (tm == 0) md.pair_spawn(2);
      if (tm == 70) {
        md.w8(kEv + 6, 0);
        md.w32(kCameraY, 0);
      }
      if (md.r8(kEv + 6)) md.shake(15);
      return true;
    default:
      return false;
  }
}

// The main scene's phases and its reload step.
template <class M>
void setup(M& md) {
  const uint32_t step = md.r8(kEv + 5);
  if (step == 0) {
    md.w32(kEv + 12, 0);
    md.w8(kEv + 10, 0x80);
    md.w8(kEv + 11, 0);
    md.w32(0x800BC7F0, 0x8011856C);
    md.w32(kEv + 164, 0x80118D98);
    md.w8(kEv + 5, 1);
  } else if (step == 1 && md.a.held) {
    md.w8(kPl + 8, 3);
    md.w8(kPl + 9, 1);
    md.motion(48);
    md.w8(kPl + 118, 0);
    md.w8(kPl + 116, 0);
    for (uint32_t o = 1064; o < 1076; o += 4) md.w32(kPl + o, 0);
    for (uint32_t o : {1080u, 1082u, 1084u, 1088u, 1090u, 1092u}) md.w16(kPl + o, 0);
    md.w8(kPl + 189, md.r8(kPl + 189) | 0x10);
    md.show_player(false);
    md.global_start(0);
    md.w8(kEv + 5, 2);
  } else if (step == 2 && md.r16(kFade) == 0) {
    md.w8(kEv + 5, 3);
  } else if (step == 3 && md.a.reading) {
    md.w32(0x800BC7F0, 0x801185BC);
    md.w8(kEv + 7, 0);
    md.w8(kEv + 5, 0);
    md.w8(kEv + 6, 0);
    md.w32(kEv + 164, 0x80118DA8);
    md.w8(kEv + 10, md.r8(kEv + 10) & 3);
    md.w8(kEv + 4, md.r8(kEv + 4) + 1);
  }
  md.skip_test();
}
template <class M>
void play(M& md) {
  if (md.r8(kEv + 8) == 255 || md.a.skip || md.r8(kEv + 10) == 1) {
    md.w8(kEv + 5, 0);
    md.w8(kEv + 4, md.r8(kEv + 4) + 1);
  }
}
template <class M>
void finish(M& md) {
  const uint32_t step = md.r8(kEv + 5);
  if (step == 0 && md.r16(kFade) == 0) {
    md.w8(kEv + 5, 1);
  } else if (step == 1) {
    md.w8(kPl, md.r8(kPl) | 3);
    md.w8(kPl + 118, 0);
    md.w8(kEv + 5, 2);
  } else if (step == 2) {
    md.w8(kEv + 5, 3);
  } else if (step == 3 && (md.r8(kEv + 11) != 0 || md.a.queued == 0)) {
    md.w8(kEv + 5, 4);
  } else if (step == 4) {
    md.w8(0x800A395C, 1);
    md.w8(0x800C356C, 255);
    md.w8(0x800C356E, 0x19);
    md.w16(0x800C3560, uint32_t(-3300));
    md.w16(0x800C3562, uint32_t(-1));
    md.w16(0x800C3564, uint32_t(-2460));
    md.w16(0x800C356A, 3072);
    md.w8(0x800C356F, 0);
    md.w8(0x800C356D, 0);
    md.w16(0x800C3570, 0xFFFF);
    md.w8(kEv + 5, 5);
  } else if (step == 5) {
    if (const uint32_t w = md.take960()) {
      md.w8(w, 1);
      md.w8(w + 2, 65);
      md.w8(w + 3, 0);
      md.w8(w + 4, 0);
      md.w32(w + 12, 0);
      md.w16(w + 20, uint32_t(-1000));
      md.w16(w + 22, uint32_t(-1));
      md.w16(w + 24, uint32_t(-2460));
      md.w32(w + 28, uint32_t(-1000) << 16);
      md.w32(w + 32, uint32_t(-1) << 16);
      md.w32(w + 36, uint32_t(-2460) << 16);
      md.w16(w + 86, 1024);
    }
    md.w8(kEv, 0);
  }
}
template <class M>
void reload(M& md) {
  const uint32_t step = md.r8(kEv + 5);
  if (step == 0 && md.r16(kFade) == 0) {
    md.w8(kEv + 10, 0x80);
    md.w8(kEv + 5, 1);
  } else if (step == 1 && md.a.queued == 0) {
    md.w8(kEv + 11, md.r8(kEv + 11) + 1);
    md.w8(kEv + 5, 2);
  } else if (step == 2 && md.a.reading) {
    md.w16(kPl + 1090, 3072);
    md.pose(1080, -3000);
    md.pose(1084, -2560);
    md.pair_spawn(0);
    md.w8(kEv + 5, 3);
  } else if (step == 3 && md.r16(kFade) == 0) {
    md.w32(kEv + 16, 0);
    md.w8(kEv + 10, md.r8(kEv + 10) & 1);
    md.w8(kEv + 5, 4);
  } else if (step == 4 && md.r32(kEv + 16) == 140) {
    md.w8(kEv + 5, 0);
  }
  md.shake(16);
  md.skip_test();
}

// The second scene's set-up: its camera path and script, nine plume
// sources and twelve props from the 72-byte pool (one it cannot supply is
// skipped); the cast records are the spawner's.
template <class M>
void event2_setup(M& md) {
  md.w32(0x800BC7F0, 0x801190D8);
  md.w32(kEv + 164, 0x801197C0);
  for (const auto& [n, cls] : {std::pair<uint32_t, uint32_t>{9, 27}, {12, 0x011B}}) {
    for (uint32_t v = 0; v < n; ++v) {
      const uint32_t w = md.take72();
      if (w == 0) continue;
      md.w8(w + 12, v);
      md.w16(w + 2, cls);
      md.w8(w, 1);
    }
  }
}
// The second scene's finish: the request for room 3 with fades 2 and
// none, the event's end, the player placed at (260, -1, 380) facing 0 with
// its weapons back.
template <class M>
void event2_finish(M& md) {
  md.w8(0x800C356C, 2);
  md.w8(0x800C356E, 0x19);
  md.w8(0x800C356F, 3);
  md.w32(0x800C3560, 0);
  md.w16(0x800C3564, 0);
  md.w16(0x800C356A, 0);
  md.w8(0x800C356D, 0);
  md.w16(0x800C3570, 0xFF02);
  md.w8(kEv, 0);
  md.w32(kPl + 1064, 260u << 16);
  md.w32(kPl + 1068, uint32_t(-1) << 16);
  md.w32(kPl + 1072, 380u << 16);
  md.w8(kPl + 368, md.r32(0x8011F4DC));
  md.w8(kPl + 369, md.r32(0x8011F4E0));
  md.whole_pose();
  for (uint32_t o : {1088u, 1090u, 1092u}) md.w16(kPl + o, 0);
}
// One frame of the second scene's run routine by its step e+4.
template <class M>
void event2_run(M& md) {
  uint32_t st = md.r8(kEv + 4);
  const bool fade_idle = md.r16(kFade) == 0;
  switch (st) {
    case 0:
      if (md.r8(0x80098788) != 0 || !md.a.held) return;
      md.w8(kPl + 8, 3);
      md.w8(kPl + 9, 1);
      md.w32(kPl + 1064, 560u << 16);
      md.w32(kPl + 1068, uint32_t(-1) << 16);
      md.w32(kPl + 1072, 380u << 16);
      md.w8(kPl + 189, md.r8(kPl + 189) | 0x10);
      md.whole_pose();
      md.w32(kPl + 1088, 0x04000000);
      md.w16(kPl + 1092, 0);
      md.motion(48);
      // The weapons kept in the stage's two save words while the scene runs.
      md.w32(0x8011F4DC, md.r8(kPl + 368));
      md.w32(0x8011F4E0, md.r8(kPl + 369));
      md.w8(kPl + 368, 0);
      md.w8(kPl + 369, 0);
      md.w8(kEv + 4, 1);
      return;
    case 1:
      md.w8(kEv + 4, 2);
      return;
    case 2:
      if (md.a.queued == 0) md.w8(kEv + 4, 3);
      return;
    case 3:
      if (md.a.reading) {
        md.w32(kEv + 12, 5);
        md.w8(kEv + 4, 4);
      }
      return;
    case 4:
      md.w32(kEv + 12, md.r32(kEv + 12) - 1);
      if (md.r32(kEv + 12) == 0) md.w8(kEv + 4, 5);
      return;
    case 5:
    case 6:
    case 7:
    case 10:
      break;
    default:
      return;
  }
  if (st == 5) {
    md.show_player(true);
    st = 6;
  }
  if (st == 6) {
    event2_setup(md);
    st = 7;
  }
  if (st == 7 && fade_idle && (md.r8(md.r32(kEv + 164)) == 255 || md.a.skip)) st = 10;
  md.w8(kEv + 4, st);
  if (st == 10 && fade_idle) event2_finish(md);
}
// One frame of a second-scene step routine.
template <class M>
bool event2_step(M& md, uint32_t routine) {
  const int32_t tm = int32_t(md.r32(kEv + 16));
  auto at = [tm](std::initializer_list<int32_t> frames) {
    for (int32_t f : frames)
      if (f == tm) return true;
    return false;
  };
  switch (routine) {
    case 0x80112048:  // the cast taking turns
      if (tm == 0)
        for (uint32_t k = 1; k <= 3; ++k) {
          md.cast_byte(k, 9, 0);
          md.show_cast(k, true);
        }
      if (at({40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240})) md.cast_to(2, 1);
      if (at({50, 70, 90, 110, 130, 150, 210, 230, 250})) md.cast_to(1, 1);
      return true;
    case 0x80112328:  // the place
      if (tm == 0) {
        md.cast_to(1, 1);
        md.show_cast(2, false);
        md.show_cast(3, false);
        md.pose_x(260);
      }
      if (tm == 10) md.cast_to(1, 1);
      if (tm == 30) md.cast_to(1, 2);
      return true;
    case 0x801123F8:
      if (tm == 0 || tm == 30) {
        md.player_start(0, 0);
        md.player_start(1, 0);
      }
      md.player_faces();
      return true;
    case 0x80112464:  // the back-off
      if (tm == 0) {
        md.cast_to(1, 3);
        md.motion(129);
      }
      if (tm == 12) {
        md.player_start(0, 1);
        md.motion(130);
      }
      if (tm < 12) {
        md.w32(kPl + 1064, md.r32(kPl + 1064) - (3u << 16));
        md.whole_pose();
      }
      md.player_faces();
      return true;
    case 0x8011251C:
      if (tm == 0) md.cast_to(1, 4);
      return true;
    case 0x80112544:
      if (tm == 10) md.player_start(0, 2);
      if (tm == 25) {
        md.player_start(1, 2);
        md.motion(131);
      }
      md.player_faces();
      return true;
    case 0x801125AC:
      if (tm == 10) {
        md.player_start(0, 1);
        md.player_start(1, 0);
      }
      if (tm == 25) md.cast_to(1, 8);
      if (tm == 170) md.cast_to(1, 0x0208);
      if (tm == 182) {
        md.cast_byte(1, 280, 21);
        md.cast_byte(1, 268, 20);
      }
      if (tm == 220) {
        md.cast_byte(1, 280, 8);
        md.cast_byte(1, 268, 5);
      }
      if (tm == 350) md.cast_to(1, 0x0308);
      if (tm == 440) md.cast_to(1, 0x0408);
      md.player_faces();
      return true;
    case 0x801126CC:
      if (tm == 0) {
        md.cast_to(2, 2);
        md.show_cast(2, true);
        md.cast_to(1, 10);
      }
      if (tm == 5) {
        md.cast_step(1, 2);
        md.cast_step(2, 2);
      }
      return true;
    case 0x80112738:
      if (tm == 0) md.cast_to(1, 11);
      if (tm == 10) md.cast_step(1, 2);
      return true;
    case 0x8011277C:
      if (tm == 0) {
        md.cast_to(1, 12);
        md.cast_to(2, 3);
        md.cast_to(3, 1);
        md.show_cast(3, true);
      }
      if (tm == 8) {
        md.cast_byte(1, 280, 21);
        md.cast_byte(1, 268, 20);
      }
      if (tm == 80) md.cast_to(1, 13);
      if (tm == 85) {
        md.cast_to(2, 4);
        md.cast_step(3, 2);
      }
      if (tm == 88) {
        md.cast_byte(1, 280, 8);
        md.cast_byte(1, 268, 5);
      }
      if (tm == 98) md.cast_to(2, 5);
      if (tm == 109) md.cast_to(1, 14);
      if (tm == 130) md.cast_to(2, 6);
      if (tm == 152) md.cast_to(3, 2);
      return true;
    case 0x801128E8:
      if (tm == 0) md.motion(128);
      if (tm == 1) {
        md.player_start(0, 3);
        md.player_start(1, 0);
      }
      if (tm == 10) md.player_start(0, 4);
      if (tm == 40) {
        md.player_start(1, 4);
        md.motion(132);
      }
      if (tm == 400) {
        md.cast_to(1, 15);
        md.cast_to(2, 7);
        md.cast_to(3, 3);
      }
      md.player_faces();
      return true;
    case 0x801129C8:
      if (tm == 0) {
        md.cast_to(1, 15);
        md.cast_to(2, 7);
        md.cast_to(3, 3);
      }
      return true;
    case 0x80112A10:
      if (tm == 0) md.cast_to(2, 8);
      return true;
    case 0x80112A38:
      if (tm == 0) md.cast_to(1, 16);
      return true;
    case 0x80112A60:
      if (tm == 0) md.cast_to(2, 9);
      return true;
    case 0x80112A88:
      if (tm == 0) {
        md.cast_to(1, 17);
        md.cast_to(3, 4);
      }
      if (tm == 110) md.cast_step(3, 2);
      return true;
    case 0x80112ADC:
      if (tm == 0) md.cast_to(2, 10);
      return true;
    case 0x80112B04:
      if (tm == 0) {
        md.cast_to(1, 18);
        md.cast_to(2, 11);
        md.cast_to(3, 5);
      }
      if (tm == 160) {
        md.cast_step(1, 1);
        md.cast_step(2, 3);
      }
      if (tm == 185) {
        md.cast_step(1, 2);
        md.cast_step(2, 1);
      }
      if (tm == 200) md.cast_step(3, 2);
      if (tm == 230) md.cast_to(3, 5);
      return true;
    default:
      return false;
  }
}

}  // namespace st19_scene_model
