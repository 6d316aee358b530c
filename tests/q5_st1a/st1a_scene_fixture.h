// What the main gate ruins' scene tests share: the q5_st1a module on a
// synthetic image, the event state record at its place with a one-entry
// script whose step routine lies outside the module (its calls are
// recorded), and the services the scenes call answered with 0 unless a test
// scripts them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"

namespace st1a_scene_fixture {

constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kEvPhase = kEv + 4;
constexpr uint32_t kEvSubPhase = kEv + 5;
constexpr uint32_t kEvSubStep = kEv + 6;
constexpr uint32_t kEvCutA = kEv + 8;
constexpr uint32_t kEvSkip = kEv + 10;
constexpr uint32_t kEvTimer = kEv + 16;
constexpr uint32_t kEvScript = kEv + 164;
inline constexpr uint32_t cast_slot(uint32_t k) { return kEv + 36 + 4 * k; }

constexpr uint32_t kEntry = 0x80170000;  // the script entry the tests seed
constexpr uint32_t kStep = 0x80171000;   // its step routine, outside the module
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kFadeRunning = 0x80098A72;
constexpr uint32_t kRequest = 0x800C356C;

class St1aSceneTest : public st1a_foes_fixture::St1aFoesTest {
 public:
  // Every record the scenes may write that a step model states: the
  // scene records and the map cells.
  static std::vector<std::pair<uint32_t, uint32_t>> stated_records() {
    std::vector<std::pair<uint32_t, uint32_t>> out = scene_records();
    out.push_back({0x8015C000, 12 * 8});
    return out;
  }

 protected:
  St1aSceneTest() {
    record({"func_80042238", "Obj_work_flag_change", "func_80048C60", "func_8001F580",
            "func_8001E6C0", "func_8001EAE8", "func_8001EC0C", "func_8001F070", "func_8001DE84",
            "func_80017C30", "func_8003697C", "func_80039820", "func_8001D494", "func_8003AC9C",
            "func_80042314", "Sound_call", "func_8001F1DC", "Cd_read_comb", "Cd_read_sync2",
            "func_8001D58C", "func_8001D878", "func_8001F158", "func_80031498", "func_80030150",
            "func_80048D08", "func_8005D7C0", "func_8005D620", "func_8005D4D4", "func_80031618",
            "func_80031734", "func_80031824", "func_80031A4C", "func_80031988", "rand",
            "SetDrawMode", "func_8001DDE4"});
    declare_scene_records();
    also_writes(0x8015C000, 12 * 8);  // map cell records 0..7 (12 bytes each), whose data the scenes change
    // The records the scenes write hold the pattern, so that a store of 0
    // shows; the event state starts clear.
    for (const auto& [a, n] : scene_records()) fill_pattern(a, n);
    fill(kEv, 168, 0);
    put_words(kEntry, {0x00000000, kStep});
    poke32(kEvScript, kEntry);
    poke8(kEv, 1);
  }
  // The phase byte, the sub-phase byte.
  std::vector<uint32_t> phase() { return {peek8(kEvPhase), peek8(kEvSubPhase)}; }
  void set_phase(uint32_t phase, uint32_t sub) {
    poke8(kEvPhase, phase);
    poke8(kEvSubPhase, sub);
  }
  size_t step_calls() const {
    size_t n = 0;
    for (const port_test::address_call& c : address_calls)
      if (c.address == kStep) ++n;
    return n;
  }
  void answer(const char* name, uint32_t value) {
    answer_import(name, [value](const port_test::import_call&) { return value; });
  }
  // The stand-in `name` answers v, which the case's model keeps in `member`.
  void answer_as(const char* name, uint32_t& member, uint32_t v) {
    member = v;
    answer(name, v);
  }
  void reset_calls() {
    import_calls.clear();
    address_calls.clear();
  }

 public:
  // Memory as the scene models read it.
  uint32_t read8(uint32_t a) { return peek8(a); }
};

// A set of the player's two face-cell channels (A, then B): each channel's
// script word, its current cell (its copy in the next byte), its index
// byte and its table of scripts.
struct face_set {
  uint32_t script[2], cell[2], index[2], table[2];
};
// The set the stage's face-cue steps use, the boss event's and the gate
// event's.
constexpr face_set kCueFaces{{0x80139708, 0x8013970C}, {0x80139700, 0x80139703},
                             {0x80139702, 0x80139705}, {0x8012F74C, 0x8012F794}};
constexpr face_set kBossFaces{{0x8013971C, 0x80139720}, {0x80139714, 0x80139717},
                              {0x80139716, 0x80139719}, {0x8012FF0C, 0x8012FF50}};
constexpr face_set kGateFaces{{0x80139724, 0x80139728}, {0x8013972C, 0x8013972F},
                              {0x8013972E, 0x80139731}, {0x801314EC, 0x8013154C}};

// A scene routine's model on an overlay of memory: the bytes it stores over
// what memory holds, and the calls it makes (not those of the routines it
// runs itself, at depth above 0).
template <class Test>
struct memory_model {
  Test* t;
  std::map<uint32_t, uint8_t> mem{};
  std::vector<port_test::expected_call> calls{};
  int depth = 0;
  uint32_t r8(uint32_t a) const {
    const auto it = mem.find(a);
    return it != mem.end() ? it->second : t->read8(a);
  }
  uint32_t r16(uint32_t a) const { return r8(a) | r8(a + 1) << 8; }
  uint32_t r32(uint32_t a) const { return r16(a) | r16(a + 2) << 16; }
  void w8(uint32_t a, uint32_t v) { mem[a] = uint8_t(v); }
  void w16(uint32_t a, uint32_t v) {
    w8(a, v);
    w8(a + 1, v >> 8);
  }
  void w32(uint32_t a, uint32_t v) {
    w16(a, v);
    w16(a + 2, v >> 16);
  }
  void rec(port_test::expected_call c) {
    if (depth == 0) calls.push_back(std::move(c));
  }
  // The work in cast slot k.
  uint32_t cast(uint32_t k) const { return r32(cast_slot(k)); }
  // Starting script n on channel ch (0 A, 1 B) of a face set: index and
  // both cells 0, the script word from the channel's table.
  void face_start(const face_set& f, uint32_t ch, uint32_t n) {
    w8(f.index[ch], 0);
    w8(f.cell[ch], 0);
    w8(f.cell[ch] + 1, 0);
    w32(f.script[ch], r32(f.table[ch] + 4 * n));
  }
  // One step of both channels, A first: 126 holds, 127 restarts, else the
  // next byte; the cells go to the player's face cells.
  void face_step(const face_set& f) {
    for (uint32_t ch = 0; ch < 2; ++ch) {
      const uint32_t script = r32(f.script[ch]);
      uint32_t n = r8(f.index[ch]);
      const uint32_t next = r8(script + n + 1);
      if (next != 126) n = next == 127 ? 0 : uint8_t(n + 1);
      w8(f.index[ch], n);
      const uint32_t cell = r8(script + n);
      w8(f.cell[ch], cell);
      w8(f.cell[ch] + 1, cell);
    }
    w8(0x800B5318, r8(f.cell[0]));
    w8(0x800B5319, r8(f.cell[1]));
  }
  // The stage-change request of a room switch within the stage: switch at
  // the next play frame, no fades.
  void room_switch(uint32_t room, int32_t x, int32_t y, int32_t z, int32_t facing) {
    w8(0x800C356C, 255);
    w8(0x800C356E, 0x1A);
    w8(0x800C356F, room);
    w16(0x800C3560, uint32_t(x));
    w16(0x800C3562, uint32_t(y));
    w16(0x800C3564, uint32_t(z));
    w8(0x800C356D, 0);
    w16(0x800C3570, 0xFFFF);
    w16(0x800C356A, uint32_t(facing));
  }
  // The player's scripted placement: state 3/1, the place (x, y, z) in
  // whole units and 16.16, facing 2048 (rotation 0, 2048, 0), the scene
  // animation `anim`, taken over in the next frame (+189 bit 0x10).
  void scripted_placement(int32_t x, int32_t y, int32_t z, uint32_t anim) {
    constexpr uint32_t pl = 0x800B51B0;
    w8(pl + 8, 3);
    w8(pl + 9, 1);
    w16(pl + 1080, uint32_t(x));
    w16(pl + 1082, uint32_t(y));
    w16(pl + 1084, uint32_t(z));
    w32(pl + 1064, uint32_t(x) << 16);
    w32(pl + 1068, uint32_t(y) << 16);
    w32(pl + 1072, uint32_t(z) << 16);
    w32(pl + 1088, 0x08000000);
    w16(pl + 1092, 0);
    w8(pl + 1096, anim);
    w8(pl + 189, r8(pl + 189) | 0x10);
  }
  // The stage-change request word by word: request byte, stage 0x1A, room,
  // target, facing, flag 0 and the two fade types.
  void stage_request(uint32_t request, uint32_t room, int32_t x, int32_t y, int32_t z,
                     int32_t facing, uint32_t fade_out, uint32_t fade_in) {
    room_switch(room, x, y, z, facing);
    w8(0x800C356C, request);
    w8(0x800C3570, fade_out);
    w8(0x800C3571, fade_in);
  }
  // The player's scripted placement at (0, -193, z) facing 2048 with the
  // scene animation `anim`: state 3/1, run and drawn, placement taken.
  void place_player(int32_t z, uint32_t anim) {
    constexpr uint32_t pl = 0x800B51B0;
    scripted_placement(0, -193, z, anim);
    w8(pl + 118, 0);
    w8(pl + 116, 0);
    w8(pl, r8(pl) | 3);
  }
  // A primitive added to ordering-table entry 29 of the current table: its
  // tag takes the entry's link and keeps its length byte, the entry takes
  // the primitive's address and keeps its own top byte.
  void add_prim(uint32_t prim) {
    const uint32_t ot = r32(0x80098934) + 116;
    w32(prim, (r32(prim) & 0xFF000000) | (r32(ot) & 0xFFFFFF));
    w32(ot, (r32(ot) & 0xFF000000) | (prim & 0xFFFFFF));
  }
  // The glow disc's 24 semi-transparent Gouraud triangles from the next
  // primitive (red `level` in the middle, black on the rim, the rim points
  // from the stand-ins' rcos and rsin) and its draw mode, each added to
  // entry 29. Its calls are the case's.
  void glow_disc(int32_t x, int32_t y, int32_t r, uint32_t level, int32_t cos, int32_t sin) {
    constexpr uint32_t next = 0x1F800070;
    for (uint32_t a = 0; a < 4080; a += 170) {
      const uint32_t p = r32(next);
      w8(p + 3, 6);
      w8(p + 4, level);
      w8(p + 5, 0);
      w8(p + 6, 0);
      w8(p + 7, 0x32);  // Gouraud triangle, semi-transparent
      w16(p + 8, uint32_t(x));
      w16(p + 10, uint32_t(y));
      for (uint32_t v = 1; v < 3; ++v) {
        w32(p + 4 + 8 * v, 0);  // black: the vertex's colour word
        w16(p + 8 + 8 * v, uint32_t(x + ((r * cos) >> 12)));
        w16(p + 10 + 8 * v, uint32_t(y + ((r * sin) >> 12)));
      }
      w32(next, p + 28);
      add_prim(p);
    }
    const uint32_t q = r32(next);
    w32(next, q + 12);
    add_prim(q);
  }
  // The player work's flags byte with bits set and cleared.
  void player_flags(uint32_t set, uint32_t clear) {
    w8(0x800B51B0, (r8(0x800B51B0) | set) & ~clear);
  }
  // The bytes stored in the `n` bytes from `area` that differ from memory,
  // as one-byte fields at their offsets.
  template <class Field>
  std::vector<Field> changed_in(uint32_t area, uint32_t n) const {
    std::vector<Field> out;
    for (const auto& [a, v] : mem)
      if (a >= area && a < area + n && v != t->read8(a)) out.push_back({a - area, 1, v});
    return out;
  }
};

}  // namespace st1a_scene_fixture
