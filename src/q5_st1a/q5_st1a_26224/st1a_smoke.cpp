// Stage 1A's smoke: an emitter that spawns rising particles and the screen
// pieces drawn as textured quads.
#include "src/q5_st1a/prelude.h"
#include "src/q5_st1a/st1a_smoke.h"

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/particles.h"

namespace q5_st1a {
namespace {

using kapu::kFxSprColour;
using kapu::kFxSprHalfSize;
using kapu::kFxSprTexture;
using kapu::kFxSprU;
using kapu::kFxSprV;
using kapu::kFxSprX;
using kapu::kFxSprY;
using kapu::kFxSprZ;
using kapu::kObjFlags;
using kapu::kObjState;

enum : uint32_t { kEmitter = 0, kParticle = 1, kPiece = 2 };
constexpr uint32_t kSmokeClass = 33;
constexpr uint32_t kParticleClassWord = kSmokeClass | kParticle << 8;  // 289
constexpr uint32_t kEmitterRelease = 2;
// The emitter's set-up words: the counter halfword +12 and the rise word
// +40 (its particles read the low half).
constexpr field<uint16_t> kEmitCounter{12};
constexpr field<uint32_t> kEmitRiseWord{40};
constexpr field<uint32_t> kPieceSpeedXWord{40};
using kapu::kFxParam2;

// The particle.
constexpr uint32_t kNew = 0, kLive = 1, kFinished = 2;
constexpr uint32_t kCode = 0x2E000000, kGreyUnit = 0x010101;
constexpr int16_t kDriftStep = 2;

// The screen piece.
constexpr uint32_t kPieceCells = 0x801393C0;  // 4-byte rows {u, v, w, h}, overlay data
constexpr uint32_t kPieceFlying = 0, kPieceDone = 1;
constexpr int32_t kRightEdge = 352, kBottomEdge = 272;
constexpr uint32_t kTurnStep = 128;
constexpr uint32_t kFallShift = 4;
constexpr uint32_t kPolyBytes = 40, kPolyWords = 9;
constexpr uint32_t kPolyGrey = 0x80, kPolyCode = 0x2C;
constexpr uint32_t kPolyPalette = 0x3E40, kPolyPage = 7;
constexpr uint32_t kCornerShift = 13;
constexpr int32_t kPieceOtEntry = 1;
// The POLY_FT4 packet: colour and code, then per corner x, y at +8 + 8k
// and u, v at +12 + 8k; the palette at +14, the texture page at +22.
constexpr uint32_t kPolyColour = 4, kPolyCodeByte = 7, kPolyFirstCorner = 8, kPolyCornerBytes = 8;
constexpr uint32_t kPolyPaletteAt = 14, kPolyPageAt = 22;
// Corner k's angle past the piece's, and its texel corner (0 u, 1 u + w; 0
// v, 1 v + h).
constexpr uint32_t kCornerTurn[4] = {0, 1024, 3072, 2048};
constexpr uint32_t kCornerRight[4] = {0, 1, 0, 1};
constexpr uint32_t kCornerDown[4] = {0, 0, 1, 1};

// The emitter's drift word, read while the particle's emitter slot holds a
// live emitter; otherwise the value last read.
bool drifts(module_instance* m, guest_rec p) {
  const uint32_t e = p.get(kSmokeEmitter);
  guest_rec em{m, e};
  if ((em.get(kObjFlags) & kapu::kFxAlive) != 0 && em.get(kapu::kObjClass) == kSmokeClass &&
      em.get(kapu::kObjSubtype) == kEmitter)
    p.set(kSmokeDrift, em.get(kEmitDrift) != 0 ? 1 : 0);
  return p.get(kSmokeDrift) != 0;
}

}  // namespace

// A particle's frame by its kind.
uint32_t St1a_particle_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjSubtype)) {
    case kPiece:
      St1a_screen_sprite_step(m, work);
      break;
    case kParticle:
      St1a_particle_step(m, work);
      break;
    case kEmitter:
      if (w.get(kObjState) == kEmitterRelease) {
        func_80031988(m, work);
      } else {
        Particle_emitter_step2(m, work);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Spawns a burst of particles.
uint32_t St1a_particle_burst_spawn(module_instance* m, uint32_t pos, uint32_t size,
                                   uint32_t growth, uint32_t pre_run, uint32_t rise,
                                   uint32_t keep, uint32_t drift) {
  fn_frame f(m);
  const uint32_t work = func_80031618(m);
  if (work == 0) return 0;
  guest_rec e{m, work};
  e.set(kEmitDrift, int32_t(drift));
  e.set(kapu::kObjClass, kSmokeClass);
  e.set(kapu::kObjSubtype, kEmitter);
  e.set(kObjFlags, kapu::kFxAlive);
  e.set(kSmokeGrowth, int8_t(growth));
  e.set(kFxParam2, uint8_t(size));
  e.set(kEmitCounter, 0);
  e.set(kFxSprX, int16_t(port::load_u16(m, pos)));
  e.set(kFxSprY, int16_t(port::load_u16(m, pos + 2)));
  e.set(kFxSprZ, int16_t(port::load_u16(m, pos + 4)));
  e.set(kEmitPreRun, uint16_t(pre_run));
  const uint8_t run = e.get(kapu::kObjRunFlags);
  e.set(kapu::kObjRunFlags, uint8_t(keep != 0 ? run | kapu::kFxKeepThroughRooms
                                             : run & ~kapu::kFxKeepThroughRooms));
  e.set(kEmitRiseWord, rise);
  for (int32_t n = int32_t(pre_run); n > 0; --n) Particle_emitter_step2(m, work);
  return work;
}

// Spawns a screen sprite that moves and falls.
uint32_t St1a_screen_sprite_spawn(module_instance* m, uint32_t x, uint32_t y, uint32_t cell,
                                  uint32_t speed_x, uint32_t speed_y, uint32_t fall) {
  fn_frame f(m);
  const uint32_t work = func_80031618(m);
  if (work == 0) return 0;
  guest_rec s{m, work};
  s.set(kFxSprX, int16_t(x));
  s.set(kFxSprY, int16_t(y));
  s.set(kPieceCell, uint8_t(cell));
  s.set(kObjFlags, kapu::kFxAlive);
  s.set(kapu::kObjClass, kSmokeClass);
  s.set(kapu::kObjSubtype, kPiece);
  s.set(kPieceSpeedXWord, speed_x);
  s.set(kPieceSpeedY, int32_t(speed_y));
  s.set(kPieceFall, int32_t(fall));
  s.set(kPieceAngle, 0);
  return work;
}

// QUIRK: with the pool full the counter goes on from 8 and the next try
// comes when it has wrapped to 7, 256 calls later.
uint32_t Particle_emitter_step2(module_instance* m, uint32_t emitter) {
  fn_frame f(m);
  const uint32_t particle = particle_birth(m, emitter, {kParticleClassWord, true});
  if (particle == 0) return 0;
  guest_rec e{m, emitter};
  for (uint32_t n = e.get(kEmitPreRun); n != 0; --n) St1a_particle_step(m, particle);
  e.set(kEmitPreRun, 0);
  particle_next_count(m, emitter);
  return 0;
}

// A particle's step.
uint32_t St1a_particle_step(module_instance* m, uint32_t particle) {
  fn_frame f(m);
  guest_rec p{m, particle};
  const uint32_t state = p.get(kObjState);
  if (state == kFinished) {
    func_80031988(m, particle);
    return 0;
  }
  if (state != kNew && state != kLive) return 0;
  if (state == kNew) {
    p.set(kObjState, kLive);
    p.set(kObjFlags, p.get(kObjFlags) | kapu::kFxVisible);
  }
  if (drifts(m, p)) p.set(kFxSprX, int16_t(p.get(kFxSprX) - kDriftStep));
  const uint32_t h = p.get(kSmokeLife);
  p.set(kSmokeLife, h - 1);
  if (h == 1) {
    p.set(kObjState, kFinished);
    p.set(kSmokeLife, 0);
    p.set(kFxSprColour, kCode);
  } else {
    p.set(kFxSprColour, kCode + uint32_t(int32_t(int8_t(h - 1)) * int32_t(kGreyUnit)));
  }
  p.set(kFxSprHalfSize, int16_t(p.get(kFxSprHalfSize) + p.get(kSmokeGrowth)));
  p.set(kFxSprY, int16_t(p.get(kFxSprY) + p.get(kSmokeRise)));
  return 0;
}

// MENDED: the console took the piece's 40 bytes of primitive memory without
// a test and wrote past the frame's area once it was used up; a piece that
// no longer fits is now not drawn that frame and keeps flying
// (St1aPieceTest.APieceThatNoLongerFitsIsNotDrawn).
uint32_t St1a_screen_sprite_step(module_instance* m, uint32_t piece) {
  fn_frame f(m);
  guest_rec s{m, piece};
  const uint32_t state = s.get(kObjState);
  if (state == kPieceDone) {
    func_80031988(m, piece);
    return 0;
  }
  if (state != kPieceFlying) return 0;
  const int16_t x = int16_t(s.get(kFxSprX) + s.get(kPieceSpeedX));
  s.set(kFxSprX, x);
  const uint32_t prim = load_u32(m, kapu::kPrimNext);
  s.set(kPieceSpeedY, s.get(kPieceSpeedY) + s.get(kPieceFall));
  s.set(kPieceAngle, int16_t(s.get(kPieceAngle) + int32_t(kTurnStep)));
  const int16_t y = int16_t(s.get(kFxSprY) + (s.get(kPieceSpeedY) >> kFallShift));
  s.set(kFxSprY, y);
  if (x > kRightEdge || y > kBottomEdge) {
    s.set(kObjState, kPieceDone);
    return 0;
  }
  if (kapu::prim_room(m) < kPolyBytes) return 0;
  const uint32_t cell = kPieceCells + 4 * s.get(kPieceCell);
  const uint32_t u = port::load_u8(m, cell), v = port::load_u8(m, cell + 1);
  const uint32_t cw = port::load_u8(m, cell + 2), ch = port::load_u8(m, cell + 3);
  port::store_u8(m, prim + kapu::kTagLenByte, kPolyWords);
  for (uint32_t i = 0; i < 3; ++i) port::store_u8(m, prim + kPolyColour + i, kPolyGrey);
  port::store_u8(m, prim + kPolyCodeByte, kPolyCode);
  const uint32_t a = uint32_t(s.get(kPieceAngle));
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t at = prim + kPolyFirstCorner + kPolyCornerBytes * k;
    const uint32_t turn = a + kCornerTurn[k];
    const int32_t dx = (port::sext16(rcos(m, turn)) * int32_t(cw)) >> kCornerShift;
    const int32_t dy = (port::sext16(rsin(m, turn)) * int32_t(ch)) >> kCornerShift;
    port::store_u16(m, at, uint32_t(x + dx));
    port::store_u16(m, at + 2, uint32_t(y + dy));
    port::store_u8(m, at + 4, u + cw * kCornerRight[k]);
    port::store_u8(m, at + 5, v + ch * kCornerDown[k]);
  }
  port::store_u16(m, prim + kPolyPaletteAt, kPolyPalette);
  port::store_u16(m, prim + kPolyPageAt, kPolyPage);
  kapu::ot_link(m, kapu::ot_entry(m, kPieceOtEntry), prim);
  store_u32(m, kapu::kPrimNext, prim + kPolyBytes);
  return 0;
}

}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_smoke,
    PORT_FN(0x8012ABE0, St1a_particle_step),
    PORT_FN(0x8012AD08, Particle_emitter_step2),
    PORT_FN(0x8012AE60, St1a_screen_sprite_step),
    PORT_FN(0x8012B284, St1a_particle_main),
    PORT_FN(0x8012B320, St1a_particle_burst_spawn),
    PORT_FN(0x8012B440, St1a_screen_sprite_spawn))
