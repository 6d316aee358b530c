#include "src/stage_common/particles.h"

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

// Emitter fields.
constexpr field<uint8_t> kCounter = kapu::kFxTimer;     // emission counter
constexpr field<uint8_t> kStartSize = kapu::kFxParam2;  // the particles' start size
constexpr field<uint8_t> kGrowth = kapu::kFxParam3;     // their growth a frame
constexpr field<uint16_t> kPreRun{38};                  // ages the next particle
constexpr field<uint8_t> kLifeCut = kapu::kFxParam1;    // taken from each life by some forms
constexpr field<uint32_t> kWord{40};                    // low half: vertical speed

// Particle fields.
constexpr field<uint8_t> kLife = kapu::kFxParam1;
constexpr field<int16_t> kRise{40};
constexpr field<uint32_t> kEmitter{44};

constexpr uint32_t kKindEmitter = 0;
constexpr uint32_t kKindParticle = 1;
constexpr uint32_t kModeEnded = 2;
constexpr uint32_t kKeepBit = kapu::kFxKeepThroughRooms;
constexpr uint32_t kEmitAt = 7;
constexpr uint32_t kLifeBits = 14, kLifeBase = 64;
constexpr uint32_t kSpreadMask = 15;
constexpr uint32_t kCellMask = 3, kCellStep = 32, kCellFirst = 32;
constexpr uint32_t kNextMask = 3;
constexpr uint32_t kParticleTexture = 0x3D48004E;
constexpr uint32_t kGreyCode = 0x2E000000;
constexpr uint32_t kGreyStep = 0x010101;

// The fading sprites.
constexpr field<uint8_t> kAge = kapu::kFxTimer;
constexpr field<uint8_t> kChildClass = kapu::kFxParam0;
constexpr field<uint8_t> kChildMark = kapu::kFxParam1;  // 0 spawner, 1 child
constexpr field<uint8_t> kTint = kapu::kFxParam2;
constexpr field<int8_t> kKindS{3};
constexpr uint32_t kChildFlags = 3;
constexpr uint32_t kChildU = 0xA0, kChildV = 0x60, kChildSize = 16;
constexpr uint32_t kTintWhite = 7;
constexpr uint32_t kFadeTexture = 0x3D48002E;
constexpr uint32_t kFadeTextureWhite = 0x3D48000E;
constexpr uint32_t kLifeShort = 78, kLifeLong = 240;
constexpr uint32_t kEmitEvery = 15;  // a child at every 16th age
constexpr uint32_t kSpawnerLastAge = 15;
constexpr uint32_t kFadeInAbove1 = 224;
constexpr uint32_t kFadeInAbove0 = 62;
constexpr uint32_t kFadeOutFrom0 = 32;

uint32_t free72(module_instance* m, uint32_t work) { return func_80031988(m, work); }

}  // namespace

// Creates an emitter at `pos` for particles of the given start size, growth
// and vertical word (its low half the speed a frame); `keep` keeps it
// through room changes; a positive `count` runs that many steps at once,
// the first particle aged by them. 0 when the pool is full.
uint32_t Particle_burst_spawn2(module_instance* m, const particle_tables& c, uint32_t pos,
                               uint32_t size, uint32_t growth, uint32_t count, uint32_t word,
                               uint32_t keep) {
  fn_frame f(m);
  const uint32_t e = func_80031618(m);
  if (e == 0) return 0;
  guest_rec w{m, e};
  w.set(kGrowth, growth);
  w.set(kStartSize, size);
  w.set(kapu::kFxParam0, 0);
  w.set(kapu::kObjClassSubtype, 0);
  w.set(kapu::kObjFlags, kapu::kFxAlive);
  w.set(kapu::kFxSprX, port::load_u16(m, pos));
  w.set(kapu::kFxSprY, port::load_u16(m, pos + 2));
  w.set(kPreRun, count);
  w.set(kapu::kFxSprZ, port::load_u16(m, pos + 4));
  w.set(kapu::kObjRunFlags, (w.get(kapu::kObjRunFlags) & ~kKeepBit) | (keep != 0 ? kKeepBit : 0));
  w.set(kWord, word);
  for (int32_t i = 0; i < port::sext16(count); ++i) Particle_emitter_step(m, c, e);
  return e;
}

// The class routine of emitters and particles: a particle runs its mode,
// an ended emitter is freed, any other emitter makes a step.
uint32_t Particle_class_run(module_instance* m, const particle_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjSubtype) == kKindParticle) return Obj_state_dispatch(m, c.modes, work);
  if (w.get(kapu::kObjState) == kModeEnded) return free72(m, work);
  return Particle_emitter_step(m, c, work);
}

// An emitter's count: on its eighth it releases a particle up to 15 units
// beside it (life 64 to 78 less the form's cut, one of four cells) and
// returns it; a full pool releases none and the counter runs on.
uint32_t particle_birth(module_instance* m, uint32_t emitter, const particle_birth_form& form) {
  guest_rec e{m, emitter};
  const uint32_t count = e.get(kCounter);
  e.set(kCounter, count + 1);
  if (count != kEmitAt) return 0;
  const uint32_t p = func_80031618(m);
  if (p == 0) return 0;
  guest_rec w{m, p};
  if (form.class_word != 0) {
    port::store_u16(m, p + kapu::kObjClass.offset, form.class_word);
  } else {
    w.set(kapu::kObjSubtype, kKindParticle);
  }
  w.set(kapu::kObjFlags, kapu::kFxAlive);
  w.set(kapu::kFxParam0, 0);
  w.set(kapu::kObjRunFlags, e.get(kapu::kObjRunFlags));
  w.set(kLife, (((rand(m) * 2) & kLifeBits) | kLifeBase) - (form.life_cut ? e.get(kLifeCut) : 0));
  w.set(kapu::kFxSprX, uint32_t(e.get(kapu::kFxSprX)) + (rand(m) & kSpreadMask));
  w.set(kapu::kFxSprY, uint32_t(e.get(kapu::kFxSprY)));
  w.set(kapu::kFxSprTexture, kParticleTexture);
  w.set(kapu::kFxSprZ, uint32_t(e.get(kapu::kFxSprZ)) + (rand(m) & kSpreadMask));
  w.set(kapu::kFxSprV, 0);
  w.set(kapu::kFxSprU, (rand(m) & kCellMask) * kCellStep + kCellFirst);
  w.set(kapu::kFxSprHalfSize, e.get(kStartSize));
  w.set(kapu::kFxParam3, e.get(kGrowth));
  w.set(kEmitter, emitter);
  w.set(kWord, e.get(kWord));
  return p;
}

// The emitter's next count, 0 to 3 (the next particle 5 to 8 steps on).
void particle_next_count(module_instance* m, uint32_t emitter) {
  guest_rec{m, emitter}.set(kCounter, rand(m) & kNextMask);
}

// One emitter step: a particle on its eighth count, aged by the pending
// pre-run, and the next count.
uint32_t Particle_emitter_step(module_instance* m, const particle_tables& c, uint32_t emitter) {
  fn_frame f(m);
  const uint32_t p = particle_birth(m, emitter, {});
  if (p == 0) return 0;
  guest_rec e{m, emitter};
  const uint32_t age = e.get(kPreRun);
  if (age != 0) {
    for (uint32_t i = 0; i < age; ++i) Obj_state_dispatch(m, c.modes, p);
    e.set(kPreRun, 0);
  }
  particle_next_count(m, emitter);
  return 0;
}

// Particle mode 0: becomes drawn and makes its first step.
uint32_t Particle_start(module_instance* m, uint32_t particle) {
  fn_frame f(m);
  guest_rec w{m, particle};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kFxVisible);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return Particle_step(m, particle);
}

// Particle mode 1: one frame of life (ended at 0 or when its emitter has
// been ended), growing and rising, grey by the life left.
uint32_t Particle_step(module_instance* m, uint32_t particle) {
  fn_frame f(m);
  guest_rec w{m, particle};
  uint32_t life = (w.get(kLife) - 1) & 0xFF;
  w.set(kLife, life);
  const uint32_t emitter = w.get(kEmitter);
  if (life == 0 || port::load_u8(m, emitter + kapu::kObjState.offset) == kModeEnded) {
    w.set(kLife, 0);
    w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
    life = 0;
  }
  w.set(kapu::kFxSprHalfSize, uint32_t(w.get(kapu::kFxSprHalfSize)) + w.get(kapu::kFxParam3));
  w.set(kapu::kFxSprY, uint32_t(w.get(kapu::kFxSprY) + w.get(kRise)));
  w.set(kapu::kFxSprColour, kGreyCode + uint32_t(port::sext8(life)) * kGreyStep);
  return 0;
}

// The class routine of spawners and their children: a spawner (+13 = 0)
// runs the routine of its kind, a child the routine of its mode.
uint32_t Particle_spawner_run(module_instance* m, const spawner_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kChildMark) == 0)
    return call_address(m, load_u32(m, c.kinds + 4 * w.get(kapu::kObjSubtype)), work);
  return call_address(m, load_u32(m, c.modes + 4 * w.get(kapu::kObjState)), work);
}

// The fading sprites' spawner: a child at its ages 0 and 16 (none when the
// pool is full), freed at age 16.
uint32_t Particle_fade_emit(module_instance* m, uint32_t spawner) {
  fn_frame f(m);
  guest_rec a{m, spawner};
  const uint32_t age = a.get(kAge);
  if ((age & kEmitEvery) == 0) {
    const uint32_t p = func_80031618(m);
    if (p != 0) {
      guest_rec w{m, p};
      w.set(kapu::kObjFlags, kChildFlags);
      w.set(kapu::kObjClass, a.get(kChildClass));
      w.set(kapu::kObjSubtype, a.get(kapu::kObjSubtype));
      w.set(kChildMark, 1);
      w.set(kChildClass, a.get(kChildClass));
      w.set(kTint, a.get(kTint));
      w.set(kapu::kFxSprX, uint32_t(a.get(kapu::kFxSprX)));
      w.set(kapu::kFxSprY, uint32_t(a.get(kapu::kFxSprY)));
      w.set(kapu::kFxSprU, kChildU);
      w.set(kapu::kFxSprV, kChildV);
      w.set(kapu::kFxSprHalfSize, kChildSize);
      w.set(kapu::kFxSprColour, kGreyCode);
      w.set(kapu::kFxSprTexture, a.get(kTint) == kTintWhite ? kFadeTextureWhite : kFadeTexture);
      w.set(kapu::kFxSprZ, uint32_t(a.get(kapu::kFxSprZ)));
      w.set(kapu::kFxTimer, a.get(kapu::kObjSubtype) != 0 ? kLifeLong : kLifeShort);
    }
  }
  if (age > kSpawnerLastAge) free72(m, spawner);
  a.set(kAge, age + 1);
  return 0;
}

// A fading sprite's frame: kind 1 fades in over its first 16 frames and
// stays; kind 0 fades in, holds, and fades back to black over its last 32;
// it ends (mode 1) when its life is over.
uint32_t Particle_fade_step(module_instance* m, const fade_tints& c, uint32_t child) {
  fn_frame f(m);
  guest_rec w{m, child};
  const uint32_t life = w.get(kapu::kFxTimer);
  const int32_t kind = w.get(kKindS);
  // QUIRK: the tint index is not checked against the table's length.
  const uint32_t tint = load_u32(m, c.tints + 4 * w.get(kTint));
  const uint32_t colour = w.get(kapu::kFxSprColour);
  if (kind == 1) {
    if (life > kFadeInAbove1) w.set(kapu::kFxSprColour, colour + tint * 8);
  } else if (kind == 0) {
    if (life > kFadeInAbove0) {
      w.set(kapu::kFxSprColour, colour + tint * 8);
    } else if (life <= kFadeOutFrom0) {
      w.set(kapu::kFxSprColour, colour - tint * 4);
    }
  }
  w.set(kapu::kFxTimer, life - 1);
  if (life == 1) w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

}  // namespace stage_common
