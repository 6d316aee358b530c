#include "src/q5_st17/prelude.h"
#include "src/q5_st17/st17_flashes.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/event_stage_start.h"

namespace q5_st17 {
namespace {

// The sprite record every one of these works carries for the 72-byte
// pool's sprite pass: texture word, primitive word (command and grey),
// position, texture cell and size.
constexpr field<uint32_t> kSprTexture{20};
constexpr field<uint32_t> kSprPrim{24};
constexpr field<int16_t> kSprX{28}, kSprY{30}, kSprZ{32};
constexpr uint32_t kSprCell = 34;
constexpr field<uint16_t> kSprCellWord{34};
constexpr field<int16_t> kSprSize{36};
constexpr uint32_t kDrawnBit = 0x02;

// Copies cell `cell` of a table of {u, v} byte pairs into the sprite.
void set_cell(module_instance* m, uint32_t work, uint32_t table, uint32_t cell) {
  port::store_u16(m, work + kSprCell, port::load_u16(m, table + 2 * cell));
}

void set_drawn(guest_rec& w, bool on) {
  const uint32_t flags = w.get(kapu::kObjFlags);
  w.set(kapu::kObjFlags, on ? (flags | kDrawnBit) : (flags & ~kDrawnBit));
}

// The puff: its cells, texture, starting grey and growth.
constexpr uint32_t kPuffCells = 0x8011C264;
constexpr uint32_t kPuffCellCount = 6;
constexpr uint32_t kPuffTexture = 0x3D48000E;
constexpr uint32_t kPuffPrim = 0x2E808080;
constexpr uint32_t kPuffFade = 0x080808;
constexpr int16_t kPuffStartSize = 96;
constexpr int32_t kPuffLastAge = 11;
constexpr field<int8_t> kPuffAge{12};
constexpr field<uint8_t> kPuffCellNo{13};

// The emitters: their age, the source point they read, and the common
// blast they drop every fifth frame.
constexpr field<int8_t> kEmitterAge{14};
constexpr field<uint32_t> kEmitterSource{68};
constexpr int32_t kDropEvery = 5;
constexpr uint8_t kBlastFlags = 5;
constexpr uint16_t kBlastClass = 0x4180;
constexpr field<uint8_t> kBlastMode{13};
constexpr uint32_t kBlastPos = 56;
constexpr field<int16_t> kBlastX{56}, kBlastY{58}, kBlastZ{60};

// The joint flash: its cells, texture and grey words, cell timer, target
// slot and joint, and state timer; the target's joint points and
// matrices; the joint offsets in overlay data.
constexpr uint32_t kJointCells = 0x8011C270;
constexpr uint32_t kJointOffsets = 0x8011C2A0;
constexpr uint32_t kJointSetupTexture = 0x3D080029;
constexpr uint32_t kJointSetupPrim = 0x2E404040;
constexpr uint32_t kJointTexture = 0x3D480009;
constexpr uint32_t kJointPrim = 0x2E808080;
constexpr int16_t kJointStartSize = 48;
constexpr field<uint8_t> kJointTarget{12};
constexpr field<int8_t> kJointNo{13};
constexpr field<uint8_t> kJointCellTimer{14};
constexpr field<uint8_t> kJointCellNo{15};
constexpr field<uint16_t> kJointCellTimerWord{14};
constexpr field<int32_t> kJointTimer{40};
constexpr uint32_t kJointCellFrames = 2;
constexpr uint32_t kJointLastCell = 11;
constexpr int32_t kJointDelayStep = 10;
constexpr int32_t kJointDelayBase = 160;
constexpr int32_t kScreenFlashFrames = 4;
constexpr uint8_t kKeepBit = 0x20;
constexpr uint32_t kTargetJoints = 384;
constexpr uint32_t kTargetMatrices = 488;
constexpr uint32_t kJointPointBytes = 8;
constexpr uint32_t kMatrixBytes = 32;
enum joint_state : uint32_t { kJointWait = 1, kJointScreen = 2, kJointAnim = 3, kJointEnd = 4 };

// The screen flash: a grey of (level << 5) added over the whole picture
// (blending mode 1).
constexpr uint32_t kFlashLevelShift = 5;
constexpr uint32_t kAddBlend = 1;

// The spark burst: its delay, flash, parent and sparks.
constexpr field<uint8_t> kBurstParam{11};
constexpr field<uint8_t> kBurstParent{12};
constexpr field<uint8_t> kBurstCounter{13};
constexpr field<int8_t> kBurstAge{13};
constexpr field<int8_t> kBurstFlashLeft{14};
constexpr field<int8_t> kBurstStep{15};
constexpr uint32_t kBurstDirs = 40;
constexpr uint32_t kBurstSparks = 12;
constexpr uint32_t kBurstTexture = 0x3D08002E;
constexpr uint32_t kBurstPrim = 0x2EC0C0C0;
constexpr uint16_t kBurstCellWord = 0x60E0;
constexpr int8_t kBurstFlashFrames = 16;
constexpr uint32_t kBurstDelayStep = 6, kBurstDelayBase = 8;
constexpr uint32_t kBurstFlashGrey = 0x0C0C0C;
constexpr int32_t kBurstDrift = 10;
constexpr int16_t kBurstGrow = 8;
constexpr uint32_t kPrimCommand = 0x2E000000;
constexpr uint32_t kGrey = 0x010101;
enum burst_state : uint32_t { kBurstWait = 1, kBurstFlash = 2, kBurstFade = 3 };
// The big cut of the event timeline shows larger bursts further out.
using kapu::kEventTimelineCuts;  // its first byte is the big cut
constexpr uint32_t kBigCut = 7;
struct burst_shape {
  int16_t size;
  uint32_t azimuth_mask, azimuth_base;
  int32_t elevation_base, factor, shift;
};
constexpr burst_shape kBigBurst{100, 0x7C0, 0, 1536, 25, 6};
constexpr burst_shape kBurst{50, 0x3C0, 0x400, 1664, 75, 8};
constexpr uint32_t kAzimuthShift = 6;
constexpr uint32_t kElevationStep = 128;
constexpr uint32_t kSoundSpark = 164, kSoundSparkAlt = 165;
// A spark sprite: command and grey, point, cells, half-size.
constexpr field<uint32_t> kSparkColour{4}, kSparkXY{8}, kSparkClutUV{12}, kSparkZ{16},
    kSparkPageUV{20}, kSparkSize{24}, kSparkUV2{28}, kSparkFlags{32}, kSparkUV3{36};
constexpr uint32_t kSparkClutWord = 0x3D480040, kSparkPageWord = 0x004E005F,
                   kSparkUV2Word = 0x1F40, kSparkUV3Word = 0x1F5F;
constexpr int32_t kSparkGreyStep = 6;
constexpr int32_t kSparkRadius = 100, kSparkSizeBase = 80, kSparkBigCutSize = 50;
constexpr uint32_t kAngleIndexShift = 7;

int32_t rs(module_instance* m, int32_t a) { return int32_t(rsin(m, uint32_t(a))); }
int32_t rc(module_instance* m, int32_t a) { return int32_t(rcos(m, uint32_t(a))); }

// One blast at the emitter's source point, moved by `offset`(r) where r is
// drawn after the blast is set up.
template <typename Offset>
void emit(module_instance* m, uint32_t work, int32_t last_age, Offset offset) {
  guest_rec w{m, work};
  const int32_t n = w.get(kEmitterAge);
  if (n % kDropEvery == 0) {
    const uint32_t blast = func_80031618(m);
    if (blast != 0) {
      guest_rec b{m, blast};
      b.set(kapu::kObjFlags, kBlastFlags);
      b.set(kapu::kObjClassSubtype, kBlastClass);
      b.set(kBlastMode, 2);
      const uint32_t source = w.get(kEmitterSource);
      store_u32(m, blast + kBlastPos, load_u32(m, source));
      store_u32(m, blast + kBlastPos + 4, load_u32(m, source + 4));
      const uint32_t r = rand(m);
      int32_t dx, dy, dz;
      offset(r, dx, dy, dz);
      b.set(kBlastX, int16_t(b.get(kBlastX) + dx));
      b.set(kBlastY, int16_t(b.get(kBlastY) + dy));
      b.set(kBlastZ, int16_t(b.get(kBlastZ) + dz));
    }
  }
  w.set(kEmitterAge, int8_t(n + 1));
  if (n == last_age) func_80031988(m, work);
}

constexpr int32_t bit(uint32_t r, uint32_t n) { return (r >> n) & 1; }
constexpr int32_t spread9(uint32_t r, uint32_t shift) { return int32_t((r >> shift) & 0x1FF); }
constexpr int32_t spread8(uint32_t r, uint32_t shift) { return int32_t((r >> shift) & 0xFF); }
constexpr int32_t signed_spread(uint32_t r, uint32_t sign_bit, uint32_t shift) {
  return bit(r, sign_bit) ? spread9(r, shift) : -spread9(r, shift);
}
constexpr int32_t kSideX = 768, kSideY = 384, kSideZ = 256, kAboveY = 1024, kBehindZ = 640;
constexpr int32_t kLastAge = 40, kLastAgeBehind = 50;

// The side emitters' y and z: around the point, in 8 and 5 bits.
void side_yz(uint32_t r, int32_t& dy, int32_t& dz) {
  const int32_t b = spread8(r, 6);
  dy = bit(r, 4) ? kSideY - b : b - kSideY;
  const int32_t f = int32_t(r >> 10);
  dz = bit(r, 8) ? kSideZ - f : f - kSideZ;
}

}  // namespace

// The smoke puff's frame: set up on its first call, then a cell every two
// frames, rising, drifting in z, growing and fading; released after twelve
// frames.
uint32_t St17_puff_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  int32_t age = 0;
  if (w.get(kapu::kObjState) == 0) {
    w.set(kSprTexture, kPuffTexture);
    w.set(kSprPrim, kPuffPrim);
    set_drawn(w, true);
    set_cell(m, work, kPuffCells, 0);
    w.set(kSprSize, kPuffStartSize);
    w.set(kPuffAge, 0);
    w.set(kapu::kObjState, 1);
  } else {
    age = w.get(kPuffAge);
    if (age > kPuffLastAge) {
      func_80031988(m, work);
      return 0;
    }
  }
  const uint32_t cell = uint32_t(age >> 1) % kPuffCellCount;
  w.set(kPuffCellNo, uint8_t(cell));
  set_cell(m, work, kPuffCells, cell);
  w.set(kSprY, int16_t(w.get(kSprY) - int32_t((rand(m) & 7) + 6)));
  w.set(kPuffAge, int8_t(age + 1));
  w.set(kSprSize, int16_t(w.get(kSprSize) + 2));
  w.set(kSprPrim, w.get(kSprPrim) - kPuffFade);
  w.set(kSprZ, int16_t(w.get(kSprZ) + int32_t((rand(m) & 7) + 12)));
  return 0;
}

// The emitter above the point: blasts up to 511 either side in x and z,
// 769 to 1024 below in y.
uint32_t St17_fx41_emitter_ypos(module_instance* m, uint32_t work) {
  fn_frame f(m);
  emit(m, work, kLastAge, [](uint32_t r, int32_t& dx, int32_t& dy, int32_t& dz) {
    dx = signed_spread(r, 0, 2);
    dy = kAboveY - spread8(r, 8);
    dz = signed_spread(r, 4, 6);
  });
  return 0;
}

// The emitter on the -x side: x from -1279 to -513.
uint32_t St17_fx41_emitter_xneg(module_instance* m, uint32_t work) {
  fn_frame f(m);
  emit(m, work, kLastAge, [](uint32_t r, int32_t& dx, int32_t& dy, int32_t& dz) {
    dx = bit(r, 0) ? spread8(r, 2) - kSideX : -kSideX - spread9(r, 2);
    side_yz(r, dy, dz);
  });
  return 0;
}

// The emitter on the +x side: x from 513 to 1279.
uint32_t St17_fx41_emitter_xpos(module_instance* m, uint32_t work) {
  fn_frame f(m);
  emit(m, work, kLastAge, [](uint32_t r, int32_t& dx, int32_t& dy, int32_t& dz) {
    dx = bit(r, 0) ? kSideX - spread8(r, 2) : kSideX + spread9(r, 2);
    side_yz(r, dy, dz);
  });
  return 0;
}

// The emitter behind the point (-z), living 50 frames.
uint32_t St17_fx41_emitter_zneg(module_instance* m, uint32_t work) {
  fn_frame f(m);
  emit(m, work, kLastAgeBehind, [](uint32_t r, int32_t& dx, int32_t& dy, int32_t& dz) {
    dx = signed_spread(r, 0, 2);
    dy = signed_spread(r, 4, 6);
    dz = spread8(r, 8) - kBehindZ;
  });
  return 0;
}

// The joint flash's set-up: its sprite at the target's joint (the joint's
// offset turned by the joint's matrix) and its delay, ten frames a joint.
uint32_t St17_joint_flash_init(module_instance* m, uint32_t work) {
  constexpr uint32_t kLocalMatrix = 0, kLocalIn = kMatrixBytes, kLocalOut = kLocalIn + 8;
  fn_frame f(m, kLocalOut + 16);
  guest_rec w{m, work};
  w.set(kapu::kObjStateWord, kJointWait);
  w.set(kSprTexture, kJointSetupTexture);
  w.set(kSprPrim, kJointSetupPrim);
  w.set(kJointCellTimerWord, kJointCellFrames);
  w.set(kapu::kObjRunFlags, uint8_t(w.get(kapu::kObjRunFlags) | kKeepBit));
  set_cell(m, work, kJointCells, 0);
  w.set(kSprSize, kJointStartSize);
  const uint32_t target = func_80036294(m, w.get(kJointTarget));
  const int32_t j = w.get(kJointNo);
  const uint32_t matrix = target + kTargetMatrices + kMatrixBytes * uint32_t(j);
  for (uint32_t i = 0; i < kMatrixBytes; i += 4)
    store_u32(m, f.local(kLocalMatrix + i), load_u32(m, matrix + i));
  const uint32_t offset = kJointOffsets + 4 * uint32_t(j);
  guest_rec in{m, f.local(kLocalIn)};
  in.set(kapu::kSvX, port::load_s16(m, offset));
  in.set(kapu::kSvY, int16_t(0));
  in.set(kapu::kSvZ, port::load_s16(m, offset + 2));
  ApplyMatrix(m, f.local(kLocalMatrix), in.addr, f.local(kLocalOut));
  guest_rec out{m, f.local(kLocalOut)};
  w.set(kJointTimer, j * kJointDelayStep + kJointDelayBase);
  const uint32_t point = target + kTargetJoints + kJointPointBytes * uint32_t(j);
  w.set(kSprZ, int16_t(out.get(kapu::kVecZ) + port::load_s16(m, point + 4)));
  w.set(kSprY, int16_t(out.get(kapu::kVecY) + port::load_s16(m, point + 2)));
  w.set(kSprX, int16_t(out.get(kapu::kVecX) + port::load_s16(m, point)));
  return 0;
}

// The delay: the screen flash follows when it runs out.
uint32_t St17_joint_flash_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t t = w.get(kJointTimer);
  w.set(kJointTimer, t - 1);
  if (t == 1) {
    w.set(kJointTimer, kScreenFlashFrames);
    w.set(kapu::kObjState, kJointScreen);
  }
  return 0;
}

// Four frames of screen flash, levels 4 to 1; the burst sprite shows from
// the last.
uint32_t St17_joint_flash_screen(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  St17_screen_flash_draw(m, uint32_t(w.get(kJointTimer)) & 0xFF);
  const int32_t t = w.get(kJointTimer);
  w.set(kJointTimer, t - 1);
  if (t == 1) {
    w.set(kapu::kObjState, kJointAnim);
    set_drawn(w, true);
  }
  return 0;
}

// The burst sprite: a cell every two frames, growing by one a frame; full
// grey from cell 2 on.
uint32_t St17_joint_flash_anim(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t t = w.get(kJointCellTimer);
  w.set(kJointCellTimer, uint8_t(t - 1));
  if (t == 1) {
    w.set(kJointCellTimer, kJointCellFrames);
    const uint32_t g = w.get(kJointCellNo);
    const uint32_t d = (g + 1) & 0xFF;
    w.set(kJointCellNo, uint8_t(d));
    set_cell(m, work, kJointCells, d);
    if (g == 1) w.set(kSprPrim, kJointPrim);
    w.set(kSprTexture, kJointTexture);
  }
  w.set(kSprSize, int16_t(w.get(kSprSize) + 1));
  if (w.get(kJointCellNo) == kJointLastCell) w.set(kapu::kObjState, kJointEnd);
  return 0;
}

// The last cell's two frames; then the work is released.
uint32_t St17_joint_flash_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t t = w.get(kJointCellTimer);
  w.set(kJointCellTimer, uint8_t(t - 1));
  if (t == 1) func_80031988(m, work);
  return 0;
}

// One frame of the screen flash at `level`: grey level x 32 added over the
// whole picture.
uint32_t St17_screen_flash_draw(module_instance* m, uint32_t level) {
  fn_frame f(m);
  const uint32_t grey = (level << kFlashLevelShift) & 0xFF;
  Event_stage_screen_tint(m, grey, grey, grey, kAddBlend);
  return 0;
}

// The spark burst's set-up: its flash sprite and its delay, p x 6 + 8
// frames (8-bit).
uint32_t St17_burst_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjState, kBurstWait);
  w.set(kapu::kObjBehaviour, 0);
  w.set(kapu::kObjSubState, 0);
  w.set(kSprTexture, kBurstTexture);
  w.set(kSprPrim, kBurstPrim);
  w.set(kBurstFlashLeft, kBurstFlashFrames);
  w.set(kBurstStep, 0);
  w.set(kSprCellWord, kBurstCellWord);
  const uint32_t p = w.get(kBurstCounter);
  w.set(kBurstParam, uint8_t(p));
  // QUIRK: the delay is kept in a byte, so p = 42 waits 4 frames.
  w.set(kBurstCounter, uint8_t(p * kBurstDelayStep + kBurstDelayBase));
  return 0;
}

// The delay; when it runs out the burst shows up at a random point around
// its parent, picks its sparks' directions and may sound.
uint32_t St17_burst_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint8_t left = uint8_t(w.get(kBurstCounter) - 1);
  w.set(kBurstCounter, left);
  if (left != 0) return 0;
  w.set(kapu::kObjState, kBurstFlash);
  set_drawn(w, true);
  const burst_shape& s = port::load_u8(m, kEventTimelineCuts) == kBigCut ? kBigBurst : kBurst;
  const int32_t a = int32_t(((rand(m) << kAzimuthShift) & s.azimuth_mask) | s.azimuth_base);
  const int32_t e = s.elevation_base + int32_t(rand(m) & 7) * int32_t(kElevationStep);
  const int32_t sin_e = rs(m, e), cos_e = rc(m, e);
  w.set(kSprSize, s.size);
  guest_rec parent{m, func_80036294(m, w.get(kBurstParent))};
  const int32_t h = port::sext16(uint32_t(port::sar(uint32_t(s.factor * cos_e), uint32_t(s.shift))));
  w.set(kSprX, int16_t(parent.get(kapu::kObjPosX) + port::sar(uint32_t(rc(m, a) * h), 12)));
  w.set(kSprZ, int16_t(parent.get(kapu::kObjPosZ) + port::sar(uint32_t(h * rs(m, a)), 12)));
  w.set(kSprY, int16_t(parent.get(kapu::kObjPosY) + port::sar(uint32_t(s.factor * sin_e), uint32_t(s.shift))));
  for (uint32_t j = 0; j < kBurstSparks; ++j) {
    port::store_u8(m, work + kBurstDirs + 2 * j, rand(m) & 31);
    port::store_u8(m, work + kBurstDirs + 2 * j + 1, (rand(m) & 7) + 12);
  }
  const uint32_t r = rand(m);
  if (w.get(kBurstParam) & 1)
    Sound_call(m, (r & 1) ? kSoundSpark : kSoundSparkAlt, 0, 0);
  else if ((r & 15) == 0)
    Sound_call(m, kSoundSpark, 0, 0);
  return 0;
}

// The flash: sixteen frames of growing and dimming while the sparks
// brighten; the burst drifts in x.
uint32_t St17_burst_flash(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kSprX, int16_t(w.get(kSprX) + port::sar(uint32_t(rc(m, 0) * kBurstDrift), 12)));
  w.set(kBurstFlashLeft, int8_t(w.get(kBurstFlashLeft) - 1));
  w.set(kSprSize, int16_t(w.get(kSprSize) + kBurstGrow));
  w.set(kBurstAge, int8_t(w.get(kBurstAge) + 1));
  w.set(kBurstStep, int8_t(w.get(kBurstStep) + 1));
  w.set(kSprZ, int16_t(w.get(kSprZ) + port::sar(uint32_t(rs(m, 0) * kBurstDrift), 12)));
  w.set(kSprPrim, kPrimCommand + uint32_t(w.get(kBurstFlashLeft)) * kBurstFlashGrey);
  St17_burst_sparks_draw(m, work);
  if (w.get(kBurstFlashLeft) == 0) {
    w.set(kapu::kObjState, kBurstFade);
    set_drawn(w, false);
  }
  return 0;
}

// The sparks fade out while they fly on; the work is released when they are
// dark.
uint32_t St17_burst_fade(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kSprX, int16_t(w.get(kSprX) + port::sar(uint32_t(rc(m, 0) * kBurstDrift), 12)));
  w.set(kBurstAge, int8_t(w.get(kBurstAge) + 1));
  w.set(kBurstStep, int8_t(w.get(kBurstStep) - 1));
  w.set(kSprZ, int16_t(w.get(kSprZ) + port::sar(uint32_t(rs(m, 0) * kBurstDrift), 12)));
  St17_burst_sparks_draw(m, work);
  if (w.get(kBurstStep) == 0) func_80031988(m, work);
  return 0;
}

// The twelve sparks on their directions, further out as the burst ages.
uint32_t St17_burst_sparks_draw(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  for (uint32_t j = 0; j < kBurstSparks; ++j) {
    const int32_t a = int32_t(port::load_u8(m, work + kBurstDirs + 2 * j) << kAngleIndexShift);
    const int32_t e = int32_t(port::load_u8(m, work + kBurstDirs + 2 * j + 1) << kAngleIndexShift);
    const int32_t age = w.get(kBurstAge);
    const int32_t radius = age * 2 + kSparkRadius;
    const int32_t h = port::sar(uint32_t(rc(m, e) * radius * 16), 16);
    const uint32_t prim = func_8002D464(m);
    // MENDED: with the frame's sprite records used up the console filled
    // the record at 0 over low memory; that spark is skipped and the rest
    // are drawn (St17FlashesTest.SparksSkipASpriteWithNoRecordLeft).
    if (prim == 0) continue;
    const uint32_t x = uint32_t(w.get(kSprX) + port::sar(uint32_t(rc(m, a) * h), 12)) & 0xFFFF;
    const uint32_t y = uint32_t(w.get(kSprY) + port::sar(uint32_t(rs(m, e) * radius), 12)) & 0xFFFF;
    const int32_t z = port::sext16(uint32_t(w.get(kSprZ) + port::sar(uint32_t(rs(m, a) * h), 12)));
    int32_t size = age + kSparkSizeBase;
    if (port::load_u8(m, kEventTimelineCuts) == kBigCut) size += kSparkBigCutSize;
    guest_rec s{m, prim};
    s.set(kSparkColour, kPrimCommand + (uint32_t(kSparkGreyStep * w.get(kBurstStep)) & 0xFF) * kGrey);
    s.set(kSparkXY, x | y << 16);
    s.set(kSparkClutUV, kSparkClutWord);
    s.set(kSparkZ, uint32_t(z));
    s.set(kSparkPageUV, kSparkPageWord);
    s.set(kSparkSize, uint32_t(size));
    s.set(kSparkUV2, kSparkUV2Word);
    s.set(kSparkFlags, 0);
    s.set(kSparkUV3, kSparkUV3Word);
  }
  return 0;
}

}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_flashes,
    PORT_FN(0x801130C4, St17_puff_step),
    PORT_FN(0x80113234, St17_fx41_emitter_ypos),
    PORT_FN(0x8011338C, St17_fx41_emitter_xneg),
    PORT_FN(0x80113528, St17_fx41_emitter_xpos),
    PORT_FN(0x801136C4, St17_fx41_emitter_zneg),
    PORT_FN(0x80113894, St17_joint_flash_init),
    PORT_FN(0x80113A70, St17_joint_flash_wait),
    PORT_FN(0x80113A9C, St17_joint_flash_screen),
    PORT_FN(0x80113AF4, St17_joint_flash_anim),
    PORT_FN(0x80113BA4, St17_joint_flash_end),
    PORT_FN(0x80113C1C, St17_burst_init),
    PORT_FN(0x80113C84, St17_burst_wait),
    PORT_FN(0x80113EC8, St17_burst_flash),
    PORT_FN(0x80113FBC, St17_burst_fade),
    PORT_FN(0x80114060, St17_burst_sparks_draw),
    PORT_FN(0x80114250, St17_screen_flash_draw))
