// Stage 17's boss, final phase: its entrance script, the pods it carries
// (268-byte works of class 2 either side) and the bob between their
// pairs.
#include "src/q5_st17/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/imports.h"
#include "src/q5_st17/st17_boss.h"

namespace q5_st17 {
namespace {

// The extension record.
constexpr uint32_t kPodSlots = 4;  // two words: left, right
constexpr field<uint16_t> kFlags{20};
constexpr field<int16_t> kFrame{24};
constexpr field<int16_t> kBob{26};
constexpr field<int16_t> kBaseY{28};
constexpr field<uint8_t> kRequests{320};
constexpr uint32_t kFlagDone = 0x001, kFlagReposition = 0x004, kFlagPart9Open = 0x080,
                   kFlagPart9Lost = 0x100;
constexpr uint8_t kRequestEntrance = 0x20, kRequestPods = 0x40;

enum final_step : uint32_t { kStart = 0, kEntrance = 1, kSpawn = 2, kWait = 3, kRest = 4 };

// The entrance's script and where it ends.
struct entrance_row {
  int16_t frame;
  int8_t y, z;
};
constexpr int8_t kKeep = 99;
constexpr entrance_row kEntranceRows[] = {
    {0, 1, 1}, {16, 0, 0}, {32, kKeep, -1}, {48, kKeep, 0}, {160, -1, kKeep}};
constexpr int32_t kEntranceFrames = 176;
constexpr int16_t kFinalY = -512, kFinalZ = 6656;

// The rest between pairs of pods; the bob.
constexpr int32_t kRestFrames = 90;
constexpr uint32_t kBobMask = 63;
constexpr uint32_t kBobShift = 6;

// The pods: 268-byte works of class 2 at the offset either side.
constexpr uint32_t kPodOffset = 0x8011BEC8;  // i16 x, y, z
constexpr uint16_t kPodClass = 2;
constexpr field<uint8_t> kPodStatus{12};
constexpr uint8_t kPodRelease = 0x80;

uint32_t pod(module_instance* m, uint32_t ext, uint32_t i) {
  return load_u32(m, ext + kPodSlots + 4 * i);
}

// The bob of steps 2 to 4: the boss and the held pods at the base height
// plus the sine; the end of the phase on a bob boundary once part 9 is
// lost.
void bob(module_instance* m, guest_rec& w, uint32_t ext) {
  guest_rec e{m, ext};
  const uint32_t k = uint32_t(e.get(kBob)) & kBobMask;
  const int32_t y = e.get(kBaseY) + port::sar(port::load_s16(m, kapu::kSinTable + 2 * k), kBobShift);
  w.set(kapu::kObjPosY, int16_t(y));
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(y) << 16));
  for (uint32_t i = 0; i < 2; ++i)
    if (const uint32_t p = pod(m, ext, i))
      guest_rec{m, p}.set(kapu::kObjPosY, int16_t(y + port::load_s16(m, kPodOffset + 2)));
  const int16_t next = int16_t(e.get(kBob) + 1);
  e.set(kBob, next);
  if ((uint32_t(next) & kBobMask) == 0 && (e.get(kFlags) & kFlagPart9Lost)) {
    for (uint32_t i = 0; i < 2; ++i)
      if (const uint32_t p = pod(m, ext, i)) func_800318D8(m, p);
    e.set(kFlags, uint16_t(e.get(kFlags) | kFlagDone));
  }
}

}  // namespace

// Phase 10: the entrance, then pairs of pods with a rest between them
// until part 9 is lost.
uint32_t St17_boss_final(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec e{m, ext};
  switch (w.get(kapu::kObjSubState)) {
    case kStart:
      e.set(kFrame, 0);
      e.set(kBob, 0);
      w.set(kapu::kObjAccelY, 0);
      w.set(kapu::kObjAccelZ, 0);
      w.set(kapu::kObjSubState, kEntrance);
      [[fallthrough]];
    case kEntrance:
      St17_boss_final_entrance(m, work, ext);
      if (w.get(kapu::kObjSubState) == kEntrance) return 0;
      break;
    case kSpawn:
      e.set(kRequests, uint8_t(e.get(kRequests) | kRequestPods));
      St17_boss_pods_spawn(m, work, ext);
      w.set(kapu::kObjSubState, kWait);
      break;
    case kWait:
      for (uint32_t i = 0; i < 2; ++i) {
        const uint32_t p = pod(m, ext, i);
        if (p != 0 && guest_rec{m, p}.get(kPodStatus) != 0) {
          e.set(kFrame, 0);
          w.set(kapu::kObjSubState, kRest);
          break;
        }
      }
      break;
    case kRest: {
      const int32_t n = e.get(kFrame);
      if (n < kRestFrames) {
        if (n == 0) {
          for (uint32_t i = 0; i < 2; ++i) {
            const uint32_t p = pod(m, ext, i);
            if (p == 0) continue;
            guest_rec pr{m, p};
            pr.set(kPodStatus, uint8_t(pr.get(kPodStatus) | kPodRelease));
            store_u32(m, ext + kPodSlots + 4 * i, 0);
          }
        }
        e.set(kFrame, int16_t(n + 1));
      } else {
        w.set(kapu::kObjSubState, kSpawn);
      }
      break;
    }
    default:
      return 0;
  }
  bob(m, w, ext);
  return 0;
}

// One frame of the entrance: a scripted rise and approach in y and z, then
// the snap to (0, -512, 6656) that opens part 9.
uint32_t St17_boss_final_entrance(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec e{m, ext};
  const int32_t n = e.get(kFrame);
  if (n < kEntranceFrames) {
    for (const entrance_row& r : kEntranceRows) {
      if (r.frame != n) continue;
      if (r.y != kKeep) w.set(kapu::kObjAccelY, int16_t(r.y));
      if (r.z != kKeep) w.set(kapu::kObjAccelZ, int16_t(r.z));
      if (n == 0) e.set(kRequests, uint8_t(e.get(kRequests) | kRequestEntrance));
    }
    e.set(kFrame, int16_t(n + 1));
  } else {
    e.set(kFrame, 0);
    e.set(kFlags, uint16_t(e.get(kFlags) | kFlagPart9Open | kFlagReposition));
    w.set(kapu::kObjAccelY, 0);
    w.set(kapu::kObjAccelZ, 0);
    w.set(kapu::kObjSubState, uint8_t(w.get(kapu::kObjSubState) + 1));
  }
  w.set(kapu::kObjVelZ, int16_t(w.get(kapu::kObjVelZ) + w.get(kapu::kObjAccelZ)));
  w.set(kapu::kObjVelY, int16_t(w.get(kapu::kObjVelY) + w.get(kapu::kObjAccelY)));
  w.set(kapu::kObjPosZ, int16_t(w.get(kapu::kObjPosZ) + w.get(kapu::kObjVelZ)));
  w.set(kapu::kObjPosY, int16_t(w.get(kapu::kObjPosY) + w.get(kapu::kObjVelY)));
  if (e.get(kFlags) & kFlagReposition) {
    w.set(kapu::kObjPosX, 0);
    e.set(kBaseY, kFinalY);
    w.set(kapu::kObjPosY, kFinalY);
    w.set(kapu::kObjPosZ, kFinalZ);
    e.set(kFlags, uint16_t(e.get(kFlags) & ~kFlagReposition));
  }
  w.set(kapu::kObjPos16Z, int32_t(uint32_t(int32_t(w.get(kapu::kObjPosZ))) << 16));
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(int32_t(w.get(kapu::kObjPosY))) << 16));
  return 0;
}

// The two pods either side of the boss; a full pool leaves that side
// empty.
uint32_t St17_boss_pods_spawn(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  store_u32(m, ext + kPodSlots, 0);
  store_u32(m, ext + kPodSlots + 4, 0);
  const int32_t sides[] = {-1, 1};
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t p = func_80031518(m);
    if (p == 0) continue;
    store_u32(m, ext + kPodSlots + 4 * i, p);
    guest_rec pr{m, p};
    pr.set(kapu::kObjRoutine, 0);
    pr.set(kapu::kObjFlags, 1);
    pr.set(kapu::kObjParamByte1, 0);
    pr.set(kapu::kObjClassSubtype, kPodClass);
    pr.set(kapu::kObjPosX,
           int16_t(w.get(kapu::kObjPosX) + sides[i] * port::load_s16(m, kPodOffset)));
    pr.set(kapu::kObjPosY, int16_t(w.get(kapu::kObjPosY) + port::load_s16(m, kPodOffset + 2)));
    pr.set(kapu::kObjPosZ, int16_t(w.get(kapu::kObjPosZ) + port::load_s16(m, kPodOffset + 4)));
    pr.set(kapu::kObjPos16X, int32_t(uint32_t(int32_t(pr.get(kapu::kObjPosX))) << 16));
    pr.set(kapu::kObjPos16Y, int32_t(uint32_t(int32_t(pr.get(kapu::kObjPosY))) << 16));
    pr.set(kapu::kObjPos16Z, int32_t(uint32_t(int32_t(pr.get(kapu::kObjPosZ))) << 16));
  }
  return 0;
}

}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_boss_final,
    PORT_FN(0x8010DA94, St17_boss_final),
    PORT_FN(0x8010EA58, St17_boss_final_entrance),
    PORT_FN(0x8010F0D8, St17_boss_pods_spawn))
