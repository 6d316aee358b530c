#include "src/q5_st0b/prelude.h"
#include "src/q5_st0b/st0b_lake_foe.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st0b {
namespace {

using namespace lake_foe;
using kapu::kObjPos;
using kapu::kObjPos16;

// The hit records whose received word the class routine clears each frame:
// the core's, the strike's, turrets', the two outer volumes'.
constexpr uint32_t kHitWordsCleared[] = {0x418, 0x464, 0x404, 0x3F0, 0x3AC, 0x398};

constexpr uint32_t kScaleStart = 0x280;
constexpr uint32_t kFlagsAtStart = kOuterVolumes | kDamageOn | kAnimOn | kVolleyOn | kColourReset;
constexpr uint32_t kHitRecordKind = 0;
constexpr int32_t kHitRecordSize = -96;
constexpr int32_t kDepthAtStart = -1;
constexpr uint32_t kFightStateWord = 0x00000001;     // state 1, behaviour 0
constexpr uint32_t kEntranceStateWord = 0x00000103;  // state 3, behaviour 1
constexpr uint32_t kSubtypeEntrance = 0, kSubtypeFight = 1;
constexpr uint32_t kHpUnit = 32;  // the class record keeps hit points / 32

// The core: a 960-byte work of class 49.
constexpr uint32_t kCoreClass = 49;
constexpr uint32_t kCoreFlags = 1;
constexpr port::field<uint8_t> kCoreBodySlot = kapu::kObjParamByte0;  // the body's slot id

uint32_t class_record(module_instance* m, uint32_t work) {
  const uint32_t cls = guest_rec{m, work}.get(kapu::kObjClass);
  return load_u32(m, kapu::kClassRecords1444 + 4 * cls);
}

void clear8(module_instance* m, uint32_t a) {
  store_u32(m, a, 0);
  store_u32(m, a + 4, 0);
}

void set_hp(module_instance* m, uint32_t work, uint32_t volume, uint32_t hp) {
  port::store_u16(m, work + volume + kVolHp, hp);
  port::store_u16(m, work + volume + kVolHpMax, hp);
}

}  // namespace

// Runs the state's routine, then clears the received words of the six hit
// records.
uint32_t Lake_foe_class_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t state = guest_rec{m, work}.get(kapu::kObjState);
  call_address(m, load_u32(m, kStateTable + 4 * state), work);
  for (uint32_t at : kHitWordsCleared) store_u32(m, work + at, 0);
  return 0;
}

// Binds the model, sets colours, scale, flags, hit points of the body and
// its five volumes, starts the entrance (subtype 0) or the fight (subtype
// 1), makes the core and runs one fight frame. Without a free 960-byte work
// the body releases itself.
uint32_t Lake_foe_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  w.set(kapu::kObjRunFlags, w.get(kapu::kObjRunFlags) | 0x20);
  func_8002F9C4(m, work, 0);
  for (uint32_t j = 0; j < kPartCount; ++j) port::store_u16(m, work + kPartColour + 8 * j, kColourNormal);
  for (uint32_t i = 0; i < 3; ++i) port::store_u16(m, work + kScale + 2 * i, kScaleStart);
  w.set(kBodyColour, 0);

  w.set(stage_common::kWorkFamilyWord, 0);
  port::store_u16(m, work + 0x58, 0);
  port::store_u16(m, work + 0x54, 0);
  clear8(m, work + 0x44);
  w.set(kTextFlags, 0);
  w.set(kControl, kFlagsAtStart);
  w.set(kPhaseCount, 0);
  clear8(m, work + 0x384);

  func_80036478(m, work + kHitRecord, kHitRecordKind, uint32_t(kHitRecordSize));
  w.set(kTimer, 0);
  w.set(kAttached, func_80036294(m, uint32_t(w.get(kCarrierSlot))));

  for (uint32_t k = 0; k < 3; ++k) store_u32(m, work + kChannels + kChannelBytes * k, 0);
  w.set(kSetupCleared, 0);
  w.set(kBobPhase, 0);
  w.set(kFrames, 0);
  w.set(kChannelNowHalf, 0);
  clear8(m, work + kVolumes[0] + kVolHit);
  w.set(kVolleyRec, kVolleyRecords);
  w.set(kVolleyRecNext, 0);
  w.set(kWakeCount, 0);
  clear8(m, work + kVolumes[3] + kVolHit);
  clear8(m, work + kVolumes[1] + kVolHit);

  // The core takes the hit points the body held on entry (the fight's,
  // written by the entrance's start-up).
  set_hp(m, work, kVolumes[0], port::load_u16(m, work + kStartHp.offset));

  guest_rec cls{m, class_record(m, work)};
  const uint32_t inner = kHpUnit * cls.get(kClsHpInner), turret = kHpUnit * cls.get(kClsHpTurret);
  set_hp(m, work, kVolumes[1], inner);
  clear8(m, work + kVolumes[2] + kVolHit);
  clear8(m, work + kVolumes[4] + kVolHit);
  set_hp(m, work, kVolumes[3], turret);
  set_hp(m, work, kVolumes[2], inner);
  set_hp(m, work, kVolumes[4], turret);

  w.set(kRecord78, kRecord);
  w.set(kapu::kObjExamineBox, 0);
  const uint32_t hp = kHpUnit * cls.get(kClsHp);
  w.set(kHitPoints, hp);
  w.set(kStartHp, hp);
  w.set(kStartHp2, hp);

  const uint32_t subtype = w.get(kapu::kObjSubtype);
  if (subtype == kSubtypeFight) {
    w.set(kapu::kObjStateWord, kFightStateWord);
    func_800322A8(m, work, w.get(kAnim), w.get(kFrameFirst));
    w.set(kDepth, uint32_t(kDepthAtStart));
    w.set(kControl, w.get(kControl) | kFightStarted);
  } else if (subtype == kSubtypeEntrance) {
    w.set(kapu::kObjStateWord, kEntranceStateWord);
    func_800322A8(m, work, 0, 0);
    w.set(kDepth, uint32_t(kDepthAtStart));
    w.set(kTextOn, 0);
  }

  const uint32_t core = func_80031418(m);
  if (core == 0) {
    func_8003187C(m, work);
    return 0;
  }
  w.set(kCore, core);
  guest_rec c{m, core};
  c.set(kapu::kObjFlags, kCoreFlags);
  c.set(kapu::kObjRoutine, 0);
  c.set(kapu::kObjClassSubtype, kCoreClass);
  c.set(kCoreBodySlot, w.get(kapu::kObjSlotId));
  copy8(m, work + kObjPos, core + kObjPos);
  copy8(m, work + kObjPos16, core + kObjPos16);
  store_u32(m, core + kObjPos16 + 8, load_u32(m, work + kObjPos16 + 8));
  copy8(m, work + kapu::kObjAngles, core + kapu::kObjAngles);
  c.set(kBodyColour, w.get(kBodyColour));
  Lake_foe_fight_main(m, work);
  return 0;
}

// Releases the body, then the core.
uint32_t Lake_foe_remove(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_8003187C(m, work);
  func_80031824(m, guest_rec{m, work}.get(kCore));
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_lake_foe,
    PORT_FN(0x80104598, Lake_foe_class_main),
    PORT_FN(0x801045F8, Lake_foe_start),
    PORT_FN(0x801053B0, Lake_foe_remove),
    PORT_FN(0x801070B0, Lake_foe_remove2))
