// Harness for the special-weapon modules: one weapon module loaded, the
// aim's geometry recorded and computed by the kit's stand-ins (RotMatrixYXZ
// records its angles and matrix, ScaleMatrix its factors, both computed on
// the geometry engine; ApplyMatrix computes the aim's forward vector, or,
// when the case sets `direction`, checks that it is handed the matrix the
// two built, unchanged, and the forward vector (0, 0, -4096), and answers
// `direction`: the library's result for the case's angles, which comes
// from the disc's sine table), `rand` from a queue, the 72-byte allocation answered with `fx` (0: the pool is full),
// the first work of the shot pool and of the stage's 268-byte pool
// allocated, the weapon's stat rows at kRows, an empty sound queue and an
// empty hit list. The main executable's pool release, stats, hit list and
// sound queue run for real.
//
//     class PowerShotTest : public port_test::WeaponTest {
//      protected:
//       PowerShotTest() : WeaponTest(&q5_shl03::kModule, 3) {}
//     };
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <vector>

#include "tests/support/overlay_harness.h"

namespace port_test {

class WeaponTest : public OverlayTest {
 protected:
  // Every weapon module's main entry.
  static constexpr uint32_t kMainEntry = 0x800D8804;
  // The first work of the shot pool (slot id 16) and of the stage's pool;
  // the first work of the 72-byte pool.
  static constexpr uint32_t kShot = 0x800BFB20;
  static constexpr uint32_t kStageShot = 0x8009CF88;
  static constexpr uint32_t kFx = 0x800A3B40;
  // Allocated and pending masks of the shot pool and the stage pool.
  static constexpr uint32_t kShotAlloc = 0x800989F0, kShotPending = 0x80098A60;
  static constexpr uint32_t kStageAlloc = 0x800987CC, kStagePending = 0x80098808;
  static constexpr uint32_t kSlot0Bit = 0x80000000;
  // The weapon stat rows: the word per weapon id, and where the test's rows lie.
  static constexpr uint32_t kStatRowPointers = 0x80089EAC;
  static constexpr uint32_t kRows = 0x80010000;
  // Player 0's weapon records, 8 bytes per weapon id.
  static constexpr uint32_t kWeaponRecs = 0x800B56A4;
  static constexpr uint32_t kBasicArm = 0x800B5321;
  // The aim: the pitch word while the flag byte is set.
  static constexpr uint32_t kAimFlag = 0x800A3960, kAimPitch = 0x800A396C;
  static constexpr uint32_t kLinkMask = 0x80098798;
  // The frame's list of moving works and its write pointer.
  static constexpr uint32_t kMoverList = 0x800BC360, kMoverListEnd = 0x80098898;
  // The hit list: entries of 12 bytes, the count, the hit words.
  static constexpr uint32_t kHitList = 0x800A2F48, kHitCount = 0x800988E0,
                            kHitWords = 0x800A32E0;

  WeaponTest(const port::module_def* module, uint32_t weapon)
      : OverlayTest({module}), weapon_(weapon) {
    load(module);
    const import_answer rotate = *scripted_answer("RotMatrixYXZ");
    answer_import("RotMatrixYXZ", [this, rotate](const import_call& c) {
      angles.push_back({peek_s16(c.args[0]), peek_s16(c.args[0] + 2), peek_s16(c.args[0] + 4)});
      matrices.push_back(c.args[1]);
      const uint32_t r = rotate(c);
      rotation = bytes(c.args[1], 18);
      return r;
    });
    const import_answer scale = *scripted_answer("ScaleMatrix");
    answer_import("ScaleMatrix", [this, scale](const import_call& c) {
      scales.push_back({peek_s32(c.args[1]), peek_s32(c.args[1] + 4), peek_s32(c.args[1] + 8)});
      const uint32_t r = scale(c);
      if (!matrices.empty() && c.args[0] == matrices.back()) rotation = bytes(c.args[0], 18);
      return r;
    });
    const import_answer apply = *scripted_answer("ApplyMatrix");
    answer_import("ApplyMatrix", [this, apply](const import_call& c) {
      if (!direction) return apply(c);
      EXPECT_EQ(c.args[0], matrices.empty() ? 0u : matrices.back());
      EXPECT_EQ(bytes(c.args[0], 18), rotation) << "the rotation overwritten before its use";
      expect_svector(c.args[1], 0, 0, -4096);
      put_vector(c.args[2], (*direction)[0], (*direction)[1], (*direction)[2]);
      return c.args[2];
    });
    answer_import("rand", [this](const import_call&) {
      if (rands.empty()) return 0u;
      const uint32_t r = rands.front();
      rands.pop_front();
      return r;
    });
    answer_import("func_80031618", [this](const import_call&) { return fx; });
    empty_sound_queue();
    poke32(kShotAlloc, kSlot0Bit);
    poke32(kStageAlloc, kSlot0Bit);
    poke32(kStatRowPointers + 4 * weapon, kRows);
    poke32(kHitCount, 0);
    poke32(kMoverListEnd, kMoverList);
  }

  // The weapon's level byte k of player 0.
  uint32_t level_byte(uint32_t k) const { return kWeaponRecs + 8 * weapon_ + k; }
  // The stat row of level 0: stat 0, 1, 2, 3.
  void stats(int s0, int s2, int s3 = 0) {
    poke16(kRows, uint32_t(s0));
    poke16(kRows + 4, uint32_t(s2));
    poke16(kRows + 6, uint32_t(s3));
  }
  // A shot as the spawn leaves it at (x, y, z), heading h, over what its
  // slot held before (the kit's pattern): the pool's slot id kept, the
  // allocator's header (class and subtype 0, run flags 3, the words +8,
  // +12, +16, +116 and +120 cleared), then the spawn's fields: alive, the
  // special weapon's class 128 + id, no link slot (+3 and +13 0), owner
  // player 0, the position in +20..+24 and shifted into +28..+36, +26 = 1
  // (a special-weapon shot) and the heading.
  void spawned(uint32_t w, int x, int y, int z, int h) {
    const uint32_t slot_id = peek8(w + 1);
    fill_pattern(w, 268);
    poke8(w + 1, slot_id);
    as_allocated(w, true);
    poke8(w, 1);
    poke8(w + 2, 128 + weapon_);
    poke8(w + 3, 0);
    poke16(w + 20, uint32_t(x));
    poke16(w + 22, uint32_t(y));
    poke16(w + 24, uint32_t(z));
    poke16(w + 26, 1);
    poke32(w + 28, uint32_t(x) << 16);
    poke32(w + 32, uint32_t(y) << 16);
    poke32(w + 36, uint32_t(z) << 16);
    poke16(w + 100, uint32_t(h));
  }
  // What spawned() left at +offset of a shot it filled: a halfword or a
  // word of the slot's pattern.
  uint32_t left16(uint32_t offset) const { return pattern_word_at(offset) & 0xFFFF; }
  uint32_t left32(uint32_t offset) const { return pattern_word_at(offset); }
  std::vector<uint8_t> left_bytes(uint32_t offset, uint32_t count) const {
    std::vector<uint8_t> out;
    for (uint32_t i = 0; i < count; ++i) out.push_back(pattern_at(offset + i));
    return out;
  }
  // A shot in its flight state at (x, y, z) with velocity (vx, vy, vz) and
  // counter +11, nothing touched.
  void flying(uint32_t w, int x, int y, int z, int vx, int vy, int vz, int counter) {
    spawned(w, x, y, z, 0);
    poke16(w + 20, uint32_t(x));
    poke16(w + 22, uint32_t(y));
    poke16(w + 24, uint32_t(z));
    poke16(w + 68, uint32_t(vx));
    poke16(w + 70, uint32_t(vy));
    poke16(w + 72, uint32_t(vz));
    poke8(w + 8, 1);
    poke8(w + 11, uint32_t(counter));
    poke16(w + 124, 0);
    fill(w + 196, 8, 0);
  }
  // The module's main entry on its state table (start, next): a shot
  // spawned at (30, -40, 50), heading 0, run for `frames` frames.
  void run_main_entry(uint32_t table, uint32_t start, uint32_t next, int frames) {
    poke32(table, start);
    poke32(table + 4, next);
    spawned(kShot, 30, -40, 50, 0);
    for (int i = 0; i < frames; ++i) call(kMainEntry, kShot);
  }
  // An empty routine: called with the shot it returns 0 and changes nothing.
  void expect_empty_routine(uint32_t address) {
    const std::vector<uint8_t> before = bytes(kShot, 268);
    EXPECT_EQ(call(address, kShot), 0u);
    EXPECT_EQ(bytes(kShot, 268), before);
  }
  // func_80037694 (the hit and map check) answers `result`.
  void map_check(uint32_t result) {
    answer_import("func_80037694", [result](const import_call&) { return result; });
  }

  std::vector<std::array<int32_t, 3>> angles, scales;
  std::vector<uint32_t> matrices;
  std::vector<uint8_t> rotation;  // the aim's matrix as RotMatrixYXZ and ScaleMatrix left it
  // The aim's forward vector the case states (unset: computed).
  std::optional<std::array<int32_t, 3>> direction;
  std::deque<uint32_t> rands;
  uint32_t fx = kFx;

 private:
  uint32_t weapon_;
};

}  // namespace port_test
