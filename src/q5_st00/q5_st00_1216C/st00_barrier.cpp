// Stage 00's barrier generators: the 80-byte works that register a hit
// volume, save the texture and vertex data they change, and topple with
// their effects when destroyed.
#include "src/q5_st00/prelude.h"
#include "src/q5_st00/st00_barrier.h"

#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/map_cell_states.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/imports.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"

namespace q5_st00 {
namespace {

// The 80-byte work.
constexpr field<uint8_t> kFlags{0};
constexpr field<uint8_t> kSparkCount{9};
constexpr field<uint8_t> kHitPoints{10};  // the generator's
constexpr field<uint8_t> kShift{10};      // the shimmering barrier's texture shift
constexpr field<uint8_t> kCount{11};
constexpr field<uint32_t> kOwnRecord{12};
constexpr field<uint32_t> kExamine{16};
constexpr field<uint32_t> kModel{20};
constexpr uint32_t kMatrix = 24;
constexpr field<uint32_t> kNewRecord{44};
constexpr field<uint32_t> kFall{48};  // fall direction, 4096 a turn
constexpr uint32_t kPos = 56;
constexpr field<int16_t> kX{56}, kY{58}, kZ{60};
constexpr field<uint32_t> kColour{64};
constexpr field<uint32_t> kCell{68};
constexpr field<uint32_t> kHum{72};

// Subtype bits.
constexpr uint8_t kBarrierBit = 0x80, kFacingBits = 0x60, kRecordBit = 0x01;
constexpr uint8_t kGeneratorFlagBits = 0x1F, kSwapCellBits = 0x4F, kDataIdBits = 0x0F;
constexpr uint8_t kHumBit = 0x40;
constexpr uint32_t kFacingShift = 5;
constexpr uint8_t kSavesData = 0x81, kShimmers = 0xA0;

constexpr uint8_t kSetupFlags = 0x06, kBarrierFlag = 0x40;
constexpr uint8_t kGeneratorRuns = 1, kBarrierRuns = 5, kReleased = 9;
constexpr uint8_t kFullHitPoints = 100;
constexpr uint32_t kFlagOne = 1544, kFlagTwo = 1545, kFlagExamined = 1550, kFlagNoExamine = 1565;
constexpr uint32_t kGeneratorKey = 0, kBarrierKey = 1;
constexpr uint32_t kGeneratorExamine = 0x8011CD14, kBarrierExamine = 0x8011CD20;
constexpr uint32_t kDataIds = 0x8011CD0C;
constexpr uint32_t kNeutral = 0x808080, kBarrierColour = 0x02808080;
constexpr uint32_t kSparkColour = 0xFFC080, kFlashColour = 0xFFFFFF;
constexpr int16_t kEighth = 512, kGeneratorLift = 32;

// The generators' hit records and the saved texture and vertex data.
constexpr uint32_t kHitRecords = 0x80122620, kHitRecordBytes = 16;
constexpr field<uint32_t> kHitWord{0};
constexpr field<int16_t> kHitX{8}, kHitZ{12}, kHitUndirected{14};
constexpr uint32_t kDamageMask = 0xFFFFFF, kToppleKind = 0x20000000;
constexpr uint32_t kSavedUv = 0x8012256C, kSavedHeights = 0x801225EC;
constexpr uint32_t kUvEntries = 16, kUvBytes = 8, kUvPolygon = 0x10000;
constexpr uint32_t kVertices = 25, kVertexBytes = 8, kVertexY = 2;
constexpr uint32_t kModelList = 112, kModelVertices = 36;
constexpr uint8_t kShiftStep = 2, kShiftWrap = 64;
constexpr uint32_t kJitter = 7;
constexpr int32_t kJitterCentre = 4;


constexpr uint32_t kSoundSpark = 284, kSoundHit = 160, kSoundDown = 162;
constexpr uint32_t kSoundHum = 282, kSoundDimHum = 283;
constexpr uint32_t kHumEvery = 25, kDimHumEvery = 31;
constexpr uint32_t kColourSpread = 63, kDimSpread = 31, kGrey = 0x10101;
constexpr uint32_t kColourBase = 0x2404040, kDimBase = 0x2101010;
constexpr uint32_t kFadeStep = 0x80808, kFadeTop = 0x2000000;

// The hit volume the generator registers.
constexpr int16_t kVolumeLift = 40;
constexpr uint32_t kVolumeSize = 80, kVolumeFlags = 0x8000;
constexpr uint32_t kVolumeKind = 0x4000000, kVolumeMask = 0x800000;
constexpr uint32_t kDrawKindModel = 5, kDrawNoKey = 0xFFFFFFFF;

// The topple's effects.
constexpr uint8_t kToppleFrames = 16, kPauseFrames = 8, kFadeFrames = 8;
constexpr int32_t kToppleCurve = 16, kUnitSquared = 0x1000000;
constexpr uint16_t kDustClass = 0x0283, kBlastClass = 0x8280;
constexpr uint8_t kDustFlags = 1, kBlastFlags = 5;
constexpr int16_t kEffectLift = 16;
constexpr int32_t kBlastReach = 25;
constexpr field<uint16_t> kFxClass{2};
constexpr field<uint8_t> kFxFlags{0};
constexpr field<int16_t> kFxX{28}, kFxY{30}, kFxZ{32};

// Frame-local scratch.
constexpr uint32_t kLocalKey = 0;
constexpr uint32_t kLocalPos = 8;
constexpr uint32_t kLocalScale = kLocalPos + kapu::kSvectorSize;
constexpr uint32_t kLocalUv = kLocalScale + kapu::kVectorSize;
constexpr uint32_t kFrameBytes = kLocalUv + kUvBytes;

uint8_t subtype(module_instance* m, uint32_t work) { return guest_rec{m, work}.get(kapu::kObjSubtype); }

uint32_t hit_record(module_instance* m, uint32_t work) {
  return kHitRecords + kHitRecordBytes * (subtype(m, work) & kRecordBit);
}

uint32_t generator_flag(module_instance* m, uint32_t work) {
  return (subtype(m, work) & kGeneratorFlagBits) != 0 ? kFlagTwo : kFlagOne;
}

uint32_t facing(module_instance* m, uint32_t work) {
  return uint32_t(subtype(m, work) & kFacingBits) << kFacingShift;
}

uint32_t cell_word(module_instance* m, uint32_t work) {
  return kapu::map_cell(guest_rec{m, work}.get(kCell)) + kapu::kCellDataWord.offset;
}

// The vertex array of the bound model.
uint32_t vertices(module_instance* m, uint32_t work) {
  const uint32_t model = load_u32(m, guest_rec{m, work}.get(kModel) + kModelList);
  return load_u32(m, model + kModelVertices);
}

void next_state(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::kObjState, uint8_t(w.get(kapu::kObjState) + 1));
}

uint8_t count_down(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const uint8_t c = w.get(kCount);
  w.set(kCount, uint8_t(c - 1));
  return c;
}

void save_model_data(module_instance* m, uint32_t work) {
  const uint32_t holder = guest_rec{m, work}.get(kModel);
  for (uint32_t i = 0; i < kUvEntries; ++i) {
    const uint32_t e = func_8002D22C(m, holder, kUvPolygon | i);
    for (uint32_t k = 0; k < kUvBytes; k += 4)
      store_u32(m, kSavedUv + kUvBytes * i + k, load_u32(m, e + k));
  }
  const uint32_t v = vertices(m, work);
  for (uint32_t i = 0; i < kVertices; ++i)
    port::store_u16(m, kSavedHeights + 2 * i, port::load_u16(m, v + kVertexBytes * i + kVertexY));
}

// The shimmer: the saved texture shifted along u, the saved heights
// jittered by -3..4.
void shimmer(module_instance* m, uint32_t work, uint32_t frame) {
  guest_rec w{m, work};
  uint8_t s = uint8_t(w.get(kShift) + kShiftStep);
  if (s == kShiftWrap) s = 0;
  w.set(kShift, s);
  const uint32_t uv = frame + kLocalUv;
  for (uint32_t i = 0; i < kUvEntries; ++i) {
    for (uint32_t k = 0; k < kUvBytes; ++k) {
      const uint8_t b = port::load_u8(m, kSavedUv + kUvBytes * i + k);
      store_u8(m, uv + k, (k % 2 == 0) ? uint8_t(b + s) : b);
    }
    func_8002D27C(m, w.get(kModel), kUvPolygon + i, uv);
  }
  const uint32_t v = vertices(m, work);
  for (uint32_t i = 0; i < kVertices; ++i) {
    const int32_t h = port::load_s16(m, kSavedHeights + 2 * i) - int32_t(rand(m) & kJitter) +
                      kJitterCentre;
    port::store_u16(m, v + kVertexBytes * i + kVertexY, uint32_t(h));
  }
}

// An effect `along` units (as a shift of the fall's sine and cosine) down
// the fall, 16 up.
void topple_effect(module_instance* m, uint32_t work, int32_t shift) {
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return;
  guest_rec e{m, fx}, w{m, work};
  e.set(kFxClass, kDustClass);
  e.set(kFxFlags, kDustFlags);
  int32_t dx = 0, dz = 0;
  if (shift != 0) {
    dx = int32_t(rsin(m, w.get(kFall))) >> shift;
    dz = int32_t(rcos(m, w.get(kFall))) >> shift;
  }
  e.set(kFxX, int16_t(w.get(kX) - dx));
  e.set(kFxY, int16_t(w.get(kY) - kEffectLift));
  e.set(kFxZ, int16_t(w.get(kZ) - dz));
}
constexpr int32_t kAtTheBase = 0, kAt64 = 6, kAt128 = 5;

}  // namespace

// Drawn and bound at its facing; a generator whose flag is set (a barrier
// with both) is released. The generator is an eighth size, 32 up, with its
// hit points; the 0x81 barrier saves the shared model's texture and heights
// for the shimmering one; a swapping barrier keeps its cell's records.
uint32_t St00_barrier_init(module_instance* m, uint32_t work) {
  fn_frame f(m, kFrameBytes);
  const uint32_t frame = f.local(0);
  guest_rec w{m, work};
  w.set(kFlags, uint8_t(w.get(kFlags) | kSetupFlags));
  const uint8_t sub = w.get(kapu::kObjSubtype);
  const bool barrier = (sub & kBarrierBit) != 0;
  uint32_t key;
  if (barrier) {
    if (Sce_flag_test(m, kFlagOne) != 0 && Sce_flag_test(m, kFlagTwo) != 0) {
      func_80031A4C(m, work);
      return 0;
    }
    key = kBarrierKey;
    w.set(kExamine, kBarrierExamine);
    w.set(kColour, kBarrierColour);
  } else {
    if (Sce_flag_test(m, generator_flag(m, work)) != 0) {
      func_80031A4C(m, work);
      return 0;
    }
    w.set(kSparkCount, 0);
    key = kGeneratorKey;
    w.set(kExamine, kGeneratorExamine);
    w.set(kColour, kNeutral);
  }
  store_u32(m, frame + kLocalKey, key);
  func_8002F9C4(m, work, frame + kLocalKey);
  kapu::matrix_set_identity(m, work + kMatrix);
  if (!barrier) {
    for (uint32_t d = 0; d < 3; ++d) w.set(kapu::mat_entry(d, d).within(kMatrix), kEighth);
    w.set(kY, int16_t(w.get(kY) - kGeneratorLift));
  }
  RotMatrixY(m, facing(m, work), work + kMatrix);
  port::clear_bytes(m, hit_record(m, work), kHitRecordBytes);
  if (barrier) {
    if (sub == kSavesData) save_model_data(m, work);
    w.set(kapu::kObjState, kBarrierRuns);
    w.set(kShift, 0);
    w.set(kFlags, uint8_t(w.get(kFlags) | kBarrierFlag));
    if ((sub & kSwapCellBits) != 0) {
      w.set(kCell, func_80048C60(m, work + kPos));
      w.set(kOwnRecord, load_u32(m, cell_word(m, work)));
      w.set(kNewRecord, func_8003AC24(m, load_u32(m, kDataIds + 4 * (sub & kDataIdBits))));
    }
  } else {
    w.set(kHitPoints, kFullHitPoints);
    w.set(kapu::kObjState, kGeneratorRuns);
  }
  w.set(kHum, (rand(m) & 7) * 3);
  return 0;
}

// Sparks now and then, flashes when hit, can be examined once, loses the
// hits' damage; out of points (or hit by a toppling kind) it falls away
// from the hit, sets its flag. Its hit volume and its drawing every frame.
// QUIRK: damage equal to the points left keeps it standing at 0.
uint32_t St00_generator_run(module_instance* m, uint32_t work) {
  fn_frame f(m, kFrameBytes);
  const uint32_t frame = f.local(0);
  guest_rec w{m, work}, rec{m, hit_record(m, work)};
  const uint32_t hit = rec.get(kHitWord);
  const uint32_t d = hit & kDamageMask;
  if (d == 0) {
    const uint8_t c = w.get(kSparkCount);
    w.set(kSparkCount, uint8_t(c - 1));
    if (c == 1) {
      w.set(kColour, kSparkColour);
      w.set(kSparkCount, uint8_t(((rand(m) << 1) & 0x10) | 2));
      Sound_call2(m, kSoundSpark, work + kPos);
    } else {
      w.set(kColour, kNeutral);
    }
  } else {
    w.set(kColour, kFlashColour);
  }
  if (load_u32(m, kapu::kPl0ExamineTarget) == work) {
    Sce_flag_on(m, kFlagExamined);
    store_u32(m, kapu::kPl0ExamineTarget, 0);
    w.set(kExamine, 0);
  }
  if (Sce_flag_test(m, kFlagNoExamine) != 0) {
    store_u32(m, kapu::kPl0ExamineTarget, 0);
    w.set(kExamine, 0);
  }
  if (int32_t(w.get(kHitPoints)) - int32_t(d) >= 0 && (hit & kToppleKind) == 0) {
    w.set(kHitPoints, uint8_t(w.get(kHitPoints) - d));
    rec.set(kHitWord, 0);
    if (d != 0) Sound_call2(m, kSoundHit, work + kPos);
  } else {
    if (rec.get(kHitUndirected) == 0)
      w.set(kFall, uint32_t(-int32_t(ratan2(m, uint32_t(int32_t(rec.get(kHitX))),
                                            uint32_t(-int32_t(rec.get(kHitZ)))))));
    w.set(kColour, kNeutral);
    w.set(kCount, kToppleFrames);
    next_state(m, work);
    Sound_call2(m, kSoundDown, work + kPos);
    Sce_flag_on(m, generator_flag(m, work));
  }
  guest_rec at{m, frame + kLocalPos};
  for (uint32_t k = 0; k < kapu::kSvectorSize; k += 4) store_u32(m, at.addr + k, load_u32(m, work + kPos + k));
  at.set(kapu::kSvY, int16_t(at.get(kapu::kSvY) - kVolumeLift));
  func_800341BC(m, at.addr, kVolumeSize, 0, kVolumeFlags, w.get(kapu::kObjSlotId), rec.addr, kVolumeKind,
                kVolumeMask, 0);
  func_80051B68(m, work, kDrawKindModel, kDrawNoKey, 0);
  return 0;
}

// Tilts over along its fall direction, the tilt's cosine falling with the
// square of the frames; the last frame leaves three effects along the fall.
uint32_t St00_generator_topple(module_instance* m, uint32_t work) {
  fn_frame f(m, kFrameBytes);
  const uint32_t frame = f.local(0);
  guest_rec w{m, work};
  const uint32_t mat = work + kMatrix;
  kapu::matrix_set_identity(m, mat);
  RotMatrixY(m, facing(m, work), mat);
  RotMatrixY(m, uint32_t(-int32_t(w.get(kFall))), mat);
  const int32_t k = kToppleFrames - w.get(kCount);
  const int32_t c = kapu::kFixedOne - kToppleCurve * k * k;
  const uint32_t s = SquareRoot0(m, uint32_t(kUnitSquared - c * c));
  RotMatrixX(m, ratan2(m, s, uint32_t(c)), mat);
  RotMatrixY(m, w.get(kFall), mat);
  guest_rec scale{m, frame + kLocalScale};
  scale.set(kapu::kVecX, kEighth);
  scale.set(kapu::kVecY, kEighth);
  scale.set(kapu::kVecZ, kEighth);
  ScaleMatrix(m, mat, scale.addr);
  if (count_down(m, work) != 1) return 0;
  w.set(kCount, kPauseFrames);
  next_state(m, work);
  topple_effect(m, work, kAtTheBase);
  topple_effect(m, work, kAt64);
  topple_effect(m, work, kAt128);
  return 0;
}

// The generator pauses for its countdown, then moves on.
uint32_t St00_generator_pause(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (count_down(m, work) == 1) next_state(m, work);
  return 0;
}

// The blast 100 units along the fall, then the release.
uint32_t St00_generator_blast(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t fx = func_80031618(m);
  if (fx != 0) {
    guest_rec e{m, fx};
    e.set(kFxClass, kBlastClass);
    e.set(kFxFlags, kBlastFlags);
    const int32_t dx = int32_t(uint32_t(int32_t(rsin(m, w.get(kFall)))) * kBlastReach) >> 10;
    const int32_t dz = int32_t(uint32_t(int32_t(rcos(m, w.get(kFall)))) * kBlastReach) >> 10;
    e.set(kFxX, int16_t(w.get(kX) - dx));
    e.set(kFxY, w.get(kY));
    e.set(kFxZ, int16_t(w.get(kZ) - dz));
  }
  w.set(kapu::kObjState, kReleased);
  return 0;
}

// Shimmers (0xA0), glows and hums; one generator down dims it; both down
// give its cell the new record and start the fade.
// QUIRK: the hum counter runs on through the change to the dim hum, and a
// barrier without the hum bit never plays or resets it.
uint32_t St00_barrier_field_run(module_instance* m, uint32_t work) {
  fn_frame f(m, kFrameBytes);
  const uint32_t frame = f.local(0);
  guest_rec w{m, work};
  const uint8_t sub = w.get(kapu::kObjSubtype);
  if (sub == kShimmers) shimmer(m, work, frame);
  w.set(kHum, w.get(kHum) + 1);
  uint32_t sound, every;
  if (Sce_flag_test(m, kFlagOne) != 0 || Sce_flag_test(m, kFlagTwo) != 0) {
    if (Sce_flag_test(m, kFlagOne) != 0 && Sce_flag_test(m, kFlagTwo) != 0) {
      if ((sub & kSwapCellBits) != 0) store_u32(m, cell_word(m, work), w.get(kNewRecord));
      w.set(kCount, kFadeFrames);
      next_state(m, work);
    }
    w.set(kColour, (rand(m) & kDimSpread) * kGrey + kDimBase);
    sound = kSoundDimHum;
    every = kDimHumEvery;
  } else {
    w.set(kColour, (rand(m) & kColourSpread) * kGrey + kColourBase);
    sound = kSoundHum;
    every = kHumEvery;
  }
  if (w.get(kHum) < every) return 0;
  if ((sub & kHumBit) == 0) return 0;
  Sound_call2(m, sound, work + kPos);
  w.set(kHum, 0);
  return 0;
}

// The barrier field fades out over its countdown, then the field is gone.
uint32_t St00_barrier_field_fade(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint8_t c = count_down(m, work);
  guest_rec w{m, work};
  w.set(kColour, c * kFadeStep | kFadeTop);
  if (c == 1) w.set(kapu::kObjState, kReleased);
  return 0;
}

}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_barrier,
    PORT_FN(0x80115EAC, St00_barrier_init),
    PORT_FN(0x801161D4, St00_generator_run),
    PORT_FN(0x801164A8, St00_generator_topple),
    PORT_FN(0x80116658, St00_generator_pause),
    PORT_FN(0x8011668C, St00_generator_blast),
    PORT_FN(0x80116750, St00_barrier_field_run),
    PORT_FN(0x80116A08, St00_barrier_field_fade))
