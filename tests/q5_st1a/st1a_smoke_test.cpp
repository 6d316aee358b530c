// Stage 1A's smoke and screen pieces through their entries: the emitter's
// eighth call, its pre-run, the particles' lives and last colour, their
// drift while the emitter lives and after; the screen piece's move, its
// packet, the screen's bottom edge and a primitive area with no room left.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"
#include "tests/stage_common/matrix_standins.h"

namespace st1a_smoke_test {

constexpr uint32_t kMain = 0x8012B284, kEmitStep = 0x8012AD08, kStep = 0x8012ABE0;
constexpr uint32_t kPieceStep = 0x8012AE60;
constexpr uint32_t kBurstSpawn = 0x8012B320, kPieceSpawn = 0x8012B440;
constexpr uint32_t kEmitter = 0x800A3B40 + 72 * 2;
constexpr uint32_t kParticles = 0x800A3B40 + 72 * 10;  // handed out in turn
constexpr uint32_t kPiece = 0x800A3B40 + 72 * 20;
constexpr uint32_t kPieceCells = 0x801393C0;
constexpr uint32_t kPrimNext = 0x1F800070, kPrimAreas = 0x800806EC;
constexpr uint32_t kArea0 = 0x80160000, kAreaBytes = 0x20000;
constexpr uint32_t kBufferEnv = 0x80098934, kEnv = 0x80158000;

using Base = matrix_standins::WithMatrices<st1a_foes_fixture::St1aFoesTest>;

class St1aSmokeTest : public Base {
 protected:
  St1aSmokeTest() {
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (!pool_free) return 0u;
      as_allocated(kParticles + 72 * made, false);
      return kParticles + 72 * made++;
    });
    answer_import("rand", [this](const port_test::import_call&) { return random; });
    record({"func_80031988"});
    fill(kEmitter, 72, 0);
    poke8(kEmitter, 1);
    poke16(kEmitter + 2, 33);
    poke8(kEmitter + 6, 0x23);
    poke8(kEmitter + 14, 24);
    poke8(kEmitter + 15, 3);
    put_svector(kEmitter + 28, 500, -100, 700);
    poke32(kEmitter + 40, uint32_t(-6));
  }
  uint32_t particle(uint32_t k) { return kParticles + 72 * k; }
  // Whether a particle drifts this frame, and the copy of its emitter's
  // drift it keeps in +14 (read while its emitter's slot holds a live
  // emitter, else the copy from before).
  bool drift_of(uint32_t p, std::vector<field_value>* writes) {
    const uint32_t e = peek32(p + 44);
    uint32_t kept = peek8(p + 14);
    if ((peek8(e) & 1) && peek8(e + 2) == 33 && peek8(e + 3) == 0) {
      kept = peek32(e + 24) != 0 ? 1 : 0;
      writes->push_back({14, 1, kept});
    }
    return kept != 0;
  }
  std::vector<uint32_t> releases() { return args_of("func_80031988"); }

  uint32_t made = 0, random = 0;
  bool pool_free = true;

  using calls_t = std::vector<port_test::expected_call>;
  // An emitter call's calls: the particle and its five random words (life,
  // x, z, cell, next counter) when the counter held 7.
  calls_t emit_calls(uint32_t counter) const {
    if (counter != 7) return {};
    calls_t out = {{"func_80031618", {}}};
    if (pool_free) out.insert(out.end(), 5, {"rand", {}});
    return out;
  }
  // One step of a particle on a copy of its bytes, as the game plays it:
  // made visible on its first step, drifting by its emitter (the drift word
  // kept in +14 while the emitter's slot holds a live emitter), its life
  // and grey down by one, its size and height by their steps.
  void particle_step(std::vector<uint8_t>& b) {
    const auto g16 = [&](uint32_t o) { return int32_t(int16_t(b[o] | b[o + 1] << 8)); };
    const auto s16 = [&](uint32_t o, int32_t v) {
      b[o] = uint8_t(v);
      b[o + 1] = uint8_t(v >> 8);
    };
    const auto s32 = [&](uint32_t o, uint32_t v) {
      for (uint32_t i = 0; i < 4; ++i) b[o + i] = uint8_t(v >> (8 * i));
    };
    if (b[8] == 2 || b[8] > 2) return;
    if (b[8] == 0) {
      b[8] = 1;
      b[0] |= 2;
    }
    const uint32_t e = uint32_t(b[44]) | b[45] << 8 | b[46] << 16 | uint32_t(b[47]) << 24;
    if ((peek8(e) & 1) && peek8(e + 2) == 33 && peek8(e + 3) == 0) b[14] = peek32(e + 24) != 0 ? 1 : 0;
    if (b[14]) s16(28, g16(28) - 2);
    const uint32_t h = b[13];
    b[13] = uint8_t(h - 1);
    if (h == 1) {
      b[8] = 2;
      b[13] = 0;
      s32(24, 0x2E000000);
    } else {
      s32(24, 0x2E000000 + uint32_t(int8_t(h - 1)) * 0x010101);
    }
    s16(36, g16(36) + int8_t(b[15]));
    s16(30, g16(30) + g16(40));
  }
  // The particle the emitter e makes now, over the allocator's header,
  // with the stand-in's rand: its life, place, texture, size, growth, its
  // emitter and vertical word, then its pre-run steps.
  std::vector<field_value> new_particle(uint32_t e, uint32_t p) {
    const std::vector<uint8_t> before = bytes(p, 72);
    std::vector<uint8_t> b = before;
    const auto put = [&](uint32_t o, uint32_t width, uint32_t v) {
      for (uint32_t i = 0; i < width; ++i) b[o + i] = uint8_t(v >> (8 * i));
    };
    put(2, 2, 289);
    put(4, 4, 0x30000);
    for (uint32_t o = 8; o < 20; ++o) b[o] = 0;
    b[0] = 1;
    b[12] = 0;
    b[6] = uint8_t(peek8(e + 6));
    b[13] = uint8_t((((random * 2) & 0x0E) | 0x40) - peek8(e + 13));
    put(28, 2, peek16(e + 28) + (random & 15));
    put(30, 2, peek16(e + 30));
    put(20, 4, 0x3D48004E);
    put(32, 2, peek16(e + 32) + (random & 15));
    b[35] = 0;
    b[34] = uint8_t(((random << 5) & 0x60) + 32);
    put(36, 2, uint32_t(int8_t(peek8(e + 14))));
    b[15] = uint8_t(peek8(e + 15));
    put(44, 4, e);
    put(40, 4, peek32(e + 40));
    for (uint32_t n = peek16(e + 38); n > 0; --n) particle_step(b);
    std::vector<field_value> out;
    for (uint32_t i = 0; i < 72; ++i)
      if (b[i] != before[i]) out.push_back({i, 1, b[i]});
    return out;
  }
  // One call of the emitter's step: its calls and its whole effect on it
  // and on the particle it makes.
  void expect_emit(uint32_t e) {
    const uint32_t c = peek8(e + 11);
    expect_calls(emit_calls(c));
    if (c == 7 && pool_free) {
      expect_effect(e, {{11, 1, random & 3}, {38, 2, 0}});
      expect_effect(kParticles + 72 * made, new_particle(e, kParticles + 72 * made));
    } else {
      expect_effect(e, {{11, 1, (c + 1) & 0xFF}});
    }
  }
  // One step of a particle as the game plays it.
  void expect_particle_step(uint32_t p) {
    const uint32_t state = peek8(p + 8);
    if (state == 2) {
      expect_calls({{"func_80031988", {p}}});
      expect_effect(p, {});
      return;
    }
    std::vector<field_value> writes;
    if (state == 0) writes.insert(writes.end(), {{8, 1, 1}, {0, 1, peek8(p) | 2u}});
    if (drift_of(p, &writes)) writes.push_back({28, 2, uint16_t(peek16(p + 28) - 2)});
    const uint32_t h = peek8(p + 13);
    if (h == 1) {
      writes.insert(writes.end(), {{8, 1, 2}, {13, 1, 0}, {24, 4, 0x2E000000}});
    } else {
      writes.insert(writes.end(), {{13, 1, (h - 1) & 0xFF},
                                   {24, 4, 0x2E000000 + uint32_t(int8_t(h - 1)) * 0x010101}});
    }
    writes.insert(writes.end(), {{36, 2, uint16_t(peek16(p + 36) + int8_t(peek8(p + 15)))},
                                 {30, 2, uint16_t(peek16(p + 30) + peek16(p + 40))}});
    expect_calls({});
    expect_effect(p, writes);
  }
  // One step of a screen piece as the game plays it; `room` when
  // the frame's area still holds its 40 bytes.
  void expect_piece_step(uint32_t piece, bool room = true) {
    const uint32_t state = peek8(piece + 8);
    if (state == 1) {
      expect_calls({{"func_80031988", {piece}}});
      expect_effect(piece, {});
      return;
    }
    const int16_t x = int16_t(peek16(piece + 28) + peek16(piece + 40));
    const uint32_t speed = peek32(piece + 44) + peek32(piece + 48);
    const uint16_t angle = uint16_t(peek16(piece + 38) + 128);
    const int16_t y = int16_t(peek16(piece + 30) + (int32_t(speed) >> 4));
    std::vector<field_value> writes = {{28, 2, uint16_t(x)}, {44, 4, speed}, {38, 2, angle},
                                       {30, 2, uint16_t(y)}};
    calls_t calls;
    // The packet: a grey textured square of the cell turned about the
    // piece's point, linked at the head of ordering-table entry 1.
    std::vector<field_value> packet, next, entry;
    if (x > 352 || y > 272) {
      writes.push_back({8, 1, 1});
    } else if (room) {
      const uint32_t m = peek32(kPrimNext), cell = kPieceCells + 4 * peek8(piece + 12);
      const uint32_t u = peek8(cell), v = peek8(cell + 1), w = peek8(cell + 2), h = peek8(cell + 3);
      const uint32_t ot = peek32(kBufferEnv) + 116, link = peek32(ot);
      packet = {{0, 4, 9u << 24 | (link & 0xFFFFFF)}, {4, 4, 0x2C808080}, {14, 2, 0x3E40}, {22, 2, 7}};
      const uint32_t turns[] = {0, 1024, 3072, 2048};
      const uint32_t uvs[4][2] = {{u, v}, {u + w, v}, {u, v + h}, {u + w, v + h}};
      for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t a = (angle + turns[k]) & 0xFFFF;
        calls.insert(calls.end(), {{"rcos", {a}}, {"rsin", {a}}});
        const int32_t cx = x + ((matrix_standins::trig(a, true) * int32_t(w)) >> 13);
        const int32_t cy = y + ((matrix_standins::trig(a, false) * int32_t(h)) >> 13);
        packet.insert(packet.end(), {{8 + 8 * k, 2, uint32_t(cx) & 0xFFFF}, {10 + 8 * k, 2, uint32_t(cy) & 0xFFFF},
                                     {12 + 8 * k, 1, uvs[k][0] & 0xFF}, {13 + 8 * k, 1, uvs[k][1] & 0xFF}});
      }
      next = {{0, 4, m + 40}};
      entry = {{0, 4, (link & 0xFF000000) | (m & 0xFFFFFF)}};
      expect_effect(m, 40, packet);
    }
    expect_effect(kPrimNext, 4, next);
    expect_effect(peek32(kBufferEnv) + 116, 4, entry);
    expect_calls(calls);
    expect_effect(piece, writes);
  }
};

// The class routine by subtype: an emitter in state 2 is released and runs
// nothing else; a subtype other than 0, 1 and 2 does nothing.
TEST_F(St1aSmokeTest, TheClassRoutineReleasesAnEmitterInStateTwoAndSkipsOtherKinds) {
  poke8(kEmitter + 8, 2);
  expect_calls({{"func_80031988", {kEmitter}}});
  call(kMain, kEmitter);
  for (uint8_t subtype : {3, 200}) {
    SCOPED_TRACE(int(subtype));
    expect_unchanged(
        kEmitter, 72, [&] { put_fields(kEmitter, {{0, 1, 1}, {2, 1, 33}, {3, 1, subtype}}); }, {},
        [&] { call(kMain, kEmitter); });
  }
}

// The spawners: an emitter from a position of three halfwords with its
// pre-run of eight counts made at once (one particle, which runs the
// pre-run); a screen piece; nothing from a full pool.
TEST_F(St1aSmokeTest, TheSpawnersSetUpAnEmitterAndAScreenPiece) {
  constexpr uint32_t kPos = 0x801B0000;
  put_svector(kPos, 300, -193, 1500);
  // The emitter, then its eight pre-run counts: the eighth makes a particle.
  calls_t calls = {{"func_80031618", {}}};
  for (const auto& c : emit_calls(7)) calls.push_back(c);
  expect_calls(calls);
  // The emitter over the allocator's header: drift word 1, class 33
  // subtype 0, flags 1, growth 1, start size 10, the place, not kept
  // through rooms, vertical word -3; its eight pre-run counts leave the
  // counter at rand & 3 and the pre-run count 0.
  expect_effect(particle(0), merged({handed(), {{24, 4, 1}, {2, 2, 33}, {0, 1, 1}, {15, 1, 1},
                                                  {14, 1, 10}, {12, 2, 0}, {28, 2, 300},
                                                  {30, 2, uint16_t(-193)}, {32, 2, 1500}, {38, 2, 0},
                                                  {6, 1, 3}, {40, 4, uint32_t(-3)}, {11, 1, 0}}}));
  // Its particle (rand 0): life 64, at the emitter's point, cell 32, size
  // 10 growing 1, then stepped eight times by the pre-run: shown, drifting
  // (the drift word kept), 2 a step toward -x, life and grey 56, size 18,
  // 8 steps of -3 up.
  expect_effect(particle(1), merged({handed(), {{2, 2, 289}, {0, 1, 3}, {12, 1, 0}, {6, 1, 3},
                                                  {8, 1, 1}, {13, 1, 56}, {14, 1, 1},
                                                  {28, 2, 300 - 16}, {30, 2, uint16_t(-193 - 24)},
                                                  {20, 4, 0x3D48004E}, {24, 4, 0x2E383838},
                                                  {32, 2, 1500}, {35, 1, 0}, {34, 1, 32}, {36, 2, 18},
                                                  {15, 1, 1}, {44, 4, particle(0)}, {40, 4, uint32_t(-3)}}}));
  const uint32_t e = call(kBurstSpawn, kPos, 10, 1, 8, uint32_t(-3), 0, 1);
  ASSERT_EQ(e, particle(0));
  EXPECT_EQ(made, 2u) << "the eighth count made a particle";
  EXPECT_EQ(peek8(e), 1u);
  EXPECT_EQ(peek16(e + 2), 33u);
  EXPECT_EQ(peek8(e + 6) & 0x20, 0u) << "not kept through rooms";
  EXPECT_EQ(peek8(e + 14), 10u);
  EXPECT_EQ(peek8(e + 15), 1u);
  EXPECT_EQ(peek32(e + 24), 1u);
  expect_svector(e + 28, 300, -193, 1500);
  EXPECT_EQ(peek16(e + 38), 0u) << "the particle took the pre-run";
  EXPECT_EQ(peek32(e + 40), 0xFFFFFFFDu);
  EXPECT_EQ(peek16(particle(1) + 2), 289u);
  EXPECT_EQ(peek32(particle(1) + 44), e);

  expect_calls({{"func_80031618", {}}});
  // The piece over the allocator's header: its screen place, cell 3,
  // flags 1, speeds and acceleration, class 33 subtype 2, angle 0.
  expect_effect(particle(2), merged({handed(), {{28, 2, uint16_t(-20)}, {12, 1, 3}, {0, 1, 1},
                                                  {40, 4, 6}, {30, 2, 40}, {2, 2, 545}, {48, 4, 4},
                                                  {44, 4, uint32_t(-32)}, {38, 2, 0}}}));
  const uint32_t p = call(kPieceSpawn, uint32_t(-20), 40, 3, 6, uint32_t(-32), 4);
  ASSERT_EQ(p, particle(2));
  EXPECT_EQ(peek8(p), 1u);
  EXPECT_EQ(peek16(p + 2), 545u);
  EXPECT_EQ(peek8(p + 12), 3u);
  EXPECT_EQ(peek_s16(p + 28), -20);
  EXPECT_EQ(peek_s16(p + 30), 40);
  EXPECT_EQ(peek32(p + 40), 6u);
  EXPECT_EQ(peek32(p + 44), 0xFFFFFFE0u);
  EXPECT_EQ(peek32(p + 48), 4u);

  pool_free = false;
  expect_calls({{"func_80031618", {}}});
  EXPECT_EQ(call(kBurstSpawn, kPos, 10, 1, 8, uint32_t(-3), 1, 0), 0u);
  expect_calls({{"func_80031618", {}}});
  EXPECT_EQ(call(kPieceSpawn, 0, 0, 0, 0, 0, 0), 0u);
}

// Counter 0: the eighth call makes the particle, placed and coloured from
// the emitter, and the next counter from rand & 3.
TEST_F(St1aSmokeTest, ANewEmitterEmitsAtItsEighthCall) {
  random = 0x25;
  for (int i = 0; i < 7; ++i) {
    expect_emit(kEmitter);
    call(kMain, kEmitter);
  }
  EXPECT_EQ(made, 0u);
  expect_emit(kEmitter);
  call(kMain, kEmitter);
  ASSERT_EQ(made, 1u);
  const uint32_t p = particle(0);
  EXPECT_EQ(peek16(p + 2), 289u);
  EXPECT_EQ(peek8(p), 1u);
  EXPECT_EQ(peek8(p + 6), 0x23u);
  EXPECT_EQ(peek8(p + 13), 0x4Au);  // (0x4A & 0x0E) | 0x40
  expect_svector(p + 28, 505, -100, 705);
  EXPECT_EQ(peek32(p + 20), 0x3D48004Eu);
  EXPECT_EQ(peek8(p + 34), 64u);
  EXPECT_EQ(peek8(p + 35), 0u);
  EXPECT_EQ(peek_s16(p + 36), 24);
  EXPECT_EQ(peek8(p + 15), 3u);
  EXPECT_EQ(peek32(p + 44), kEmitter);
  EXPECT_EQ(peek_s32(p + 40), -6);
  EXPECT_EQ(peek8(p + 8), 0u);
  EXPECT_EQ(peek8(kEmitter + 11), 1u);
}

// Twenty pre-run calls as the spawner makes them: two particles when the
// next counter is 0, three when it is 3; only the first is stepped twenty
// times, the pre-run count cleared at its emission.
TEST_F(St1aSmokeTest, APreRunOfTwentyMakesTwoOrThreeParticles) {
  const struct {
    uint32_t random, particles;
  } cases[] = {{0x10, 2}, {0x13, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.random);
    made = 0;
    random = c.random;
    poke8(kEmitter + 11, 0);
    poke16(kEmitter + 38, 20);
    for (int i = 0; i < 20; ++i) {
      expect_emit(kEmitter);
      call(kEmitStep, kEmitter);
    }
    EXPECT_EQ(made, c.particles);
    EXPECT_EQ(peek16(kEmitter + 38), 0u);
    const uint32_t life = ((c.random * 2) & 0x0E) | 0x40;
    EXPECT_EQ(peek8(particle(0) + 13), life - 20);
    EXPECT_EQ(peek_s16(particle(0) + 30), -100 - 6 * 20);
    EXPECT_EQ(peek_s16(particle(0) + 36), 24 + 3 * 20);
    EXPECT_EQ(peek8(particle(0) + 8), 1u);
    EXPECT_EQ(peek8(particle(0)) & 2, 2u);
    EXPECT_EQ(peek8(particle(1) + 8), 0u);
    EXPECT_EQ(peek8(particle(1) + 13), life);
  }
}

// A reduction of 10 gives lives of 54 to 68.
TEST_F(St1aSmokeTest, TheEmittersReductionShortensTheLives) {
  poke8(kEmitter + 13, 10);
  for (uint32_t r : {0u, 7u}) {
    made = 0;
    random = r;
    poke8(kEmitter + 11, 7);
    expect_emit(kEmitter);
    call(kEmitStep, kEmitter);
    EXPECT_EQ(peek8(particle(0) + 13), r == 0 ? 54u : 68u);
  }
}

// With the pool full the counter goes on from 8; the next try comes 256
// calls later.
TEST_F(St1aSmokeTest, AFullPoolLeavesTheEmitterWaiting256Calls) {
  pool_free = false;
  poke8(kEmitter + 11, 7);
  expect_emit(kEmitter);
  call(kEmitStep, kEmitter);
  EXPECT_EQ(peek8(kEmitter + 11), 8u);
  pool_free = true;
  for (int i = 0; i < 255; ++i) {
    expect_emit(kEmitter);
    call(kEmitStep, kEmitter);
  }
  EXPECT_EQ(made, 0u);
  expect_emit(kEmitter);
  call(kEmitStep, kEmitter);
  EXPECT_EQ(made, 1u);
}

// The grey follows the life; the step that starts at life 1 finishes the
// particle with colour 0x2E000000; the next call releases it. A pre-run
// count of 0 steps nothing.
TEST_F(St1aSmokeTest, AParticlesLastColourAndRelease) {
  random = 0;
  poke8(kEmitter + 11, 7);
  expect_emit(kEmitter);
  call(kEmitStep, kEmitter);
  const uint32_t p = particle(0);
  EXPECT_EQ(peek8(p + 8), 0u);
  EXPECT_EQ(peek8(p), 1u);
  poke8(p + 13, 3);
  expect_particle_step(p);
  call(kMain, p);
  EXPECT_EQ(peek32(p + 24), 0x2E020202u);
  expect_particle_step(p);
  call(kMain, p);
  EXPECT_EQ(peek32(p + 24), 0x2E010101u);
  expect_particle_step(p);
  call(kMain, p);
  EXPECT_EQ(peek32(p + 24), 0x2E000000u);
  EXPECT_EQ(peek8(p + 8), 2u);
  EXPECT_EQ(peek8(p + 13), 0u);
  EXPECT_TRUE(releases().empty());
  expect_particle_step(p);
  call(kMain, p);
  EXPECT_EQ(releases(), std::vector<uint32_t>{p});
}

// A particle drifts 2 toward -x while its emitter's drift word is set; once
// the emitter's slot holds no live emitter it keeps the last value read.
TEST_F(St1aSmokeTest, ParticlesDriftByTheirEmitterAndKeepItsLastWord) {
  poke32(kEmitter + 24, 1);
  poke8(kEmitter + 11, 7);
  expect_emit(kEmitter);
  call(kEmitStep, kEmitter);
  const uint32_t p = particle(0);
  poke8(p + 13, 60);
  const int32_t x0 = peek_s16(p + 28);
  // The particle's frames: their calls and whole effects (the drift as
  // the emitter's slot holds it when the frame starts; the kept word is
  // checked by the positions below).
  const auto step = [&](int32_t drift) {
    const std::vector<uint8_t> b = bytes(p, 72);
    std::vector<field_value> writes = {{13, 1, uint32_t(b[13] - 1)},
                                       {24, 4, 0x2E000000 + uint32_t(b[13] - 1) * 0x010101},
                                       {36, 2, uint16_t(peek16(p + 36) + int8_t(b[15]))},
                                       {30, 2, uint16_t(peek16(p + 30) + peek16(p + 40))},
                                       {28, 2, uint16_t(peek16(p + 28) - drift)}};
    EXPECT_EQ(drift_of(p, &writes), drift != 0);
    if (b[8] == 0) writes.insert(writes.end(), {{8, 1, 1}, {0, 1, b[0] | 2u}});
    expect_calls({});
    expect_effect(p, writes);
    call(kStep, p);
  };
  step(2);
  EXPECT_EQ(peek_s16(p + 28), x0 - 2);
  poke8(kEmitter, 0);       // released
  poke32(kEmitter + 24, 0);
  step(2);
  EXPECT_EQ(peek_s16(p + 28), x0 - 4);
  poke8(kEmitter, 1);       // the slot taken by a particle
  poke16(kEmitter + 2, 289);
  step(2);
  EXPECT_EQ(peek_s16(p + 28), x0 - 6);
  poke16(kEmitter + 2, 33);  // an emitter without drift
  step(0);
  step(0);
  EXPECT_EQ(peek_s16(p + 28), x0 - 6);
  poke16(kEmitter + 2, 0x0321);  // a subtype of 3 does nothing
  fill(kEmitter + 8, 4, 0);
  const auto before = bytes(kEmitter, 72);
  expect_calls({});
  expect_effect(kEmitter, {});
  call(kMain, kEmitter);
  EXPECT_EQ(bytes(kEmitter, 72), before);
}

class St1aPieceTest : public St1aSmokeTest {
 protected:
  St1aPieceTest() {
    // The frame's primitive memory: the next-primitive word, the packets of
    // area 0 from +0x100 and its last 40 bytes, and the ordering-table entry
    // of the buffer's environment record.
    also_writes(kPrimNext, 4);
    also_writes(kArea0 + 0x100, 0x400);
    also_writes(kArea0 + kAreaBytes - 40, 40);
    also_writes(kEnv + 116, 4);
    put_words(kPrimAreas, {kArea0, kArea0 + kAreaBytes, kArea0 + 2 * kAreaBytes,
                           kArea0 + 3 * kAreaBytes});
    poke32(kPrimNext, kArea0 + 0x100);
    fill_pattern(kArea0 + 0x100, 0x400);
    poke32(kBufferEnv, kEnv);
    poke32(kEnv + 112 + 4, 0x04123456);
    fill(kPiece, 72, 0);
    poke8(kPiece, 1);
    poke16(kPiece + 2, 545);
    poke8(kPiece + 12, 2);
    put_words(kPieceCells + 8, {0x10204060});  // u 0x60, v 0x40, w 0x20, h 0x10
    poke16(kPiece + 38, uint32_t(-128));
  }
};

// A speed word of 131 falls 8 pixels; the piece turns an eighth of a
// quarter, its packet a grey POLY_FT4 of the cell turned about its point,
// linked at the head of entry 1.
TEST_F(St1aPieceTest, APieceFliesTurnsAndLinksItsPacket) {
  put_svector(kPiece + 28, 100, 50, 0);
  poke32(kPiece + 40, 0xFFFF0005);  // the low halfword: 5 a frame
  poke32(kPiece + 44, 131 - 3);
  poke32(kPiece + 48, 3);
  expect_piece_step(kPiece);
  call(kMain, kPiece);
  EXPECT_EQ(peek_s16(kPiece + 28), 105);
  EXPECT_EQ(peek_s16(kPiece + 30), 58);
  EXPECT_EQ(peek_s32(kPiece + 44), 131);
  EXPECT_EQ(peek_s16(kPiece + 38), 0);
  const uint32_t p = kArea0 + 0x100;
  // The packet's pad halfwords (+30, +38) keep what the memory held.
  EXPECT_EQ(words(p, 10), (std::vector<uint32_t>{0x09123456, 0x2C808080, 0x003A0079, 0x3E404060,
                                                  0x00420069, 0x00074080, 0x00320069,
                                                  (pattern_word_at(28) & 0xFFFF0000) | 0x5060,
                                                  0x003A0059, (pattern_word_at(36) & 0xFFFF0000) | 0x5080}));
  EXPECT_EQ(peek32(kEnv + 112 + 4), 0x04000000 | (p & 0xFFFFFF));
  EXPECT_EQ(peek32(kPrimNext), p + 40);
}

// y 272 is still drawn; y 273 finishes the piece without drawing, and the
// next call releases it. x 353 also finishes it. Through the class routine
// and through the piece's own step row alike.
TEST_F(St1aPieceTest, TheScreensEdgesFinishAPiece) {
  const struct {
    int32_t x, y;
    bool drawn;
  } cases[] = {{100, 272, true}, {100, 273, false}, {352, 100, true}, {353, 100, false}};
  for (const uint32_t entry : {kMain, kPieceStep}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << entry << std::dec << ": " << c.x << ", " << c.y);
      import_calls.clear();
      poke32(kPrimNext, kArea0 + 0x100);
      poke8(kPiece + 8, 0);
      put_svector(kPiece + 28, c.x, c.y, 0);
      expect_piece_step(kPiece);
      call(entry, kPiece);
      EXPECT_EQ(peek32(kPrimNext), kArea0 + 0x100 + (c.drawn ? 40 : 0));
      EXPECT_EQ(peek8(kPiece + 8), c.drawn ? 0u : 1u);
      if (!c.drawn) {
        expect_piece_step(kPiece);
        call(entry, kPiece);
        EXPECT_EQ(releases(), std::vector<uint32_t>{kPiece});
      }
    }
  }
}

// With 39 bytes left in the frame's area the piece is not drawn and keeps
// flying; with 40 it is.
TEST_F(St1aPieceTest, APieceThatNoLongerFitsIsNotDrawn) {
  const struct {
    uint32_t left;
    bool drawn;
  } cases[] = {{39, false}, {40, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left);
    const uint32_t next = kArea0 + kAreaBytes - c.left;
    poke32(kPrimNext, next);
    fill(next, c.left, 0xEE);
    put_svector(kPiece + 28, 100, 50, 0);
    poke32(kPiece + 40, 4);
    expect_piece_step(kPiece, c.drawn);
    call(kMain, kPiece);
    EXPECT_EQ(peek_s16(kPiece + 28), 104);
    EXPECT_EQ(peek8(kPiece + 8), 0u);
    EXPECT_EQ(peek32(kPrimNext), c.drawn ? next + 40 : next);
    EXPECT_EQ(peek8(next + 7), c.drawn ? 0x2Cu : 0xEEu);
  }
}

}  // namespace st1a_smoke_test
