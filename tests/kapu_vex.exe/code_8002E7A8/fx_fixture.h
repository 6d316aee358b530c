// Tests of the common classes (player shots, effects, drops): a flat open
// room for the map queries, the 72-byte pool with its slot ids and works
// taken with the game's allocator, the stage resource table the models bind
// against, an empty sound queue and model contact list, the frame's hit
// list read back entry by entry, scripted `rand`, recorded RotMatrixY
// calls, and state tables seeded with real routine addresses so that
// dispatch by console address reaches the compiled routines. Addresses are
// the game's, written as literals.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/room_fixture.h"

namespace port_test {

class FxTest : public RoomTest {
 protected:
  static constexpr uint32_t kSoundQueue = 0x800BE4F8;
  static constexpr uint32_t kSoundWritePtr = 0x80098938;
  static constexpr uint32_t kHitListAt = 0x800A2F48;
  static constexpr uint32_t kHitEffectsAt = 0x800A32E0;
  static constexpr uint32_t kHitCountAt = 0x800988E0;
  static constexpr uint32_t kAlloc72At = 0x80031618;
  static constexpr uint32_t kPool72 = 0x800A3B40;  // 64 works of 72 bytes, slot ids 128..
  static constexpr uint32_t kAllocMask72 = 0x80098838;
  static constexpr uint32_t kPendingMask72 = 0x800988C8;
  static constexpr uint32_t kResTable = 0x8016C000;  // i32 count, then 16-byte entries
  // The second 268-byte pool (player shots, slot ids 16..31) and the
  // lock-on claim word (bit 31 - n for slot n).
  static constexpr uint32_t kPool268b = 0x800BFB20;
  static constexpr uint32_t kAllocMask268b = 0x800989F0;
  static constexpr uint32_t kPendingMask268b = 0x80098A60;
  static constexpr uint32_t kLockMask = 0x80098798;

  static constexpr uint32_t kContactList = 0x800BC360;
  static constexpr uint32_t kContactListEnd = 0x80098898;

  // The 72-byte pool's slot ids, an empty sound queue and model contact
  // list, `rand` from `rand_values`, RotMatrixY recorded in `spins`.
  FxTest() {
    for (uint32_t n = 0; n < 64; ++n) poke8(kPool72 + 72 * n + 1, 128 + n);
    empty_sound_queue();
    poke32(kContactListEnd, kContactList);
    answer_import("RotMatrixY", [this](const import_call& c) {
      spins.push_back({int32_t(c.args[0]), c.args[1], diagonal(c.args[1])});
      return c.args[1];
    });
    answer_import("rand", [this](const import_call&) -> uint32_t {
      if (rand_values.empty()) {
        ADD_FAILURE() << "rand called more often than scripted";
        return 0;
      }
      uint32_t v = rand_values.front();
      rand_values.pop_front();
      return v;
    });
  }

  // A room of 128 x 128 squares of 512 units, ground everywhere (world
  // coordinate 0 lies at square 64).
  void open_room() {
    room(0, 0, 128, 128);
    for (uint32_t sx = 0; sx < 128; ++sx)
      for (uint32_t sz = 0; sz < 128; ++sz) square(sx, sz, 0x8000);
  }
  // A wall square (the square holding world point (x, z)).
  void wall_at(int32_t x, int32_t z) {
    square(uint32_t(64 + (x >> 9)), uint32_t(64 + (z >> 9)), 0x9F00);
  }

  // A table of routine addresses (state tables, class tables).
  void table(uint32_t at, std::initializer_list<uint32_t> routines) {
    uint32_t k = 0;
    for (uint32_t r : routines) poke32(at + 4 * k++, r);
  }

  // A work of the 72-byte pool from the game's allocator, as a spawner takes it.
  uint32_t alloc72() { return call(kAlloc72At); }
  // A work as a spawner leaves it: class and subtype as one halfword at +2,
  // byte +0 the alive bit and drawer kind.
  uint32_t spawn72(uint32_t cls, uint32_t subtype, uint32_t flags) {
    uint32_t w = alloc72();
    poke16(w + 2, cls | subtype << 8);
    poke8(w, flags);
    return w;
  }
  // A model blast as its spawner leaves it (drawer kind 1) at (-600, y, 768),
  // with garbage in its size and matrix.
  uint32_t model_blast(uint32_t cls, uint32_t subtype, int32_t y) {
    uint32_t w = spawn72(cls, subtype, 5);
    put_svector(w + 56, -600, y, 768);
    poke16(w + 62, 0x5555);
    fill(w + 24, 32, 0xA5);
    return w;
  }
  uint32_t slot_of(uint32_t work) { return (work - kPool72) / 72; }
  // The work's slot is marked for release at the end of the frame.
  bool released(uint32_t work) {
    uint32_t n = slot_of(work);
    return (peek32(kPendingMask72 + 4 * (n / 32)) & (0x80000000u >> (n % 32))) != 0;
  }
  // Runs a class routine once a frame while the work stays alive, at most
  // `limit` frames; the number of frames run.
  uint32_t run(uint32_t main, uint32_t work, uint32_t limit) {
    uint32_t n = 0;
    while (n < limit && (peek8(work) & 1) && !released(work)) {
      call(main, work);
      ++n;
    }
    return n;
  }

  // The stage resource table: (pool kind, class, subtype, data address).
  struct resource {
    uint32_t kind, cls, subtype, data;
  };
  void resources(std::initializer_list<resource> list) {
    poke32(kResTable, uint32_t(list.size()));
    uint32_t e = kResTable + 4;
    for (const resource& r : list) {
      poke8(e, r.kind);
      poke8(e + 1, r.cls);
      poke8(e + 2, r.subtype);
      poke32(e + 4, r.data);
      e += 16;
    }
  }

  // The queued sound requests: id, and the position's x and z (positional).
  struct sound_req {
    uint32_t id;
    int32_t x, z;
    bool operator==(const sound_req& o) const { return id == o.id && x == o.x && z == o.z; }
  };
  std::vector<sound_req> sounds() {
    std::vector<sound_req> out;
    for (uint32_t at = kSoundQueue; at < peek32(kSoundWritePtr); at += 20)
      out.push_back({peek16(at + 2), peek_s16(at + 4), peek_s16(at + 8)});
    return out;
  }
  std::vector<uint32_t> sound_ids() { return queued_sound_ids(); }
  // The words of a positional request's position (x, y; then z).
  std::vector<uint32_t> sound_words(uint32_t k) {
    return {peek32(kSoundQueue + 20 * k + 4), peek32(kSoundQueue + 20 * k + 8)};
  }

  // One entry of the frame's hit list.
  struct hit_entry {
    int32_t x, y, z;
    uint32_t flags, link, effect;
  };
  uint32_t hit_count() { return peek32(kHitCountAt); }
  hit_entry hit(uint32_t k) {
    uint32_t e = kHitListAt + 12 * k;
    return {peek_s16(e), peek_s16(e + 2), peek_s16(e + 4), peek16(e + 6), peek32(e + 8),
            peek32(kHitEffectsAt + 4 * k)};
  }

  // Each RotMatrixY call: the angle, the matrix and its diagonal as handed over.
  struct spin {
    int32_t angle;
    uint32_t matrix;
    std::vector<int32_t> diag;
  };
  std::vector<spin> spins;
  std::deque<uint32_t> rand_values;

  std::vector<int32_t> diagonal(uint32_t mat) {
    return {peek_s16(mat), peek_s16(mat + 8), peek_s16(mat + 16)};
  }
};

}  // namespace port_test
