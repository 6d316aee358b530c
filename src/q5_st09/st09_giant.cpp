#include "src/q5_st09/prelude.h"
#include "src/q5_st09/st09_giant.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_giant.h"
#include "src/stage_common/ruin_giant_part.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st09 {
namespace {

// A part work as the giant leaves it.
constexpr uint32_t kPartStartFlags = 0x25;
constexpr uint32_t kPartClass = 10;
constexpr field<uint8_t> kPartParentSlot = kapu::kObjParamByte0;
constexpr uint32_t kFirstJoint = 2, kSecondJoint = 4;
constexpr uint32_t kFirstPartFlags = 0x40;
constexpr uint32_t kFirstPartParam3Value = 1;

constexpr int32_t kModelScale = 512;
constexpr uint32_t kStartFlags = 30;  // damage, knock-back, body volume, animation by request
constexpr uint32_t kReceiverHeight = uint32_t(-96);
constexpr uint32_t kHitPointUnit = 32;
constexpr field<uint8_t> kGiantGuardMark{263};
constexpr uint32_t kGuardMark = 255;

// The arena giant: mode 4, behaviour 14, animation 1; the guarded one: mode
// 1, behaviour 0, animation 0, and its gauge.
constexpr uint32_t kArenaStart = 0x0E04;
constexpr uint32_t kGuardStart = 0x0001;
constexpr uint32_t kAnimArena = 1, kAnimGuard = 0;
constexpr uint32_t kGaugeKind = 81;
constexpr uint32_t kGaugeColour = 0x203050;

constexpr uint32_t kRowBytes = 16;

// The giant's 16-byte class row: its class's array by the subtype.
guest_rec giant_row(module_instance* m, guest_rec w) {
  const uint32_t records = load_u32(m, kapu::kClassRecords1444);
  const uint32_t array = load_u32(m, records + 4 * w.get(kapu::kObjClass));
  return guest_rec{m, array + kRowBytes * w.get(kapu::kObjSubtype)};
}

void part_setup(guest_rec p, guest_rec giant, uint32_t subtype, uint32_t joint) {
  p.set(kapu::kObjFlags, kPartStartFlags);
  p.set(kapu::kObjClass, kPartClass);
  p.set(kapu::kObjSubtype, subtype);
  p.set(kPartParentSlot, giant.get(kapu::kObjSlotId));
  p.set(kPartJoint, joint);
}

}  // namespace

// Mode 0: its two parts (a full pool gives the giant up, the release taking
// effect after the frame), its fields, 32 x the class's hit points, on the
// ground; subtype 0 starts the arena fight (mode 4) without a gauge, any
// other the guarded one (mode 1) with its gauge popup.
uint32_t St09_giant_init(module_instance* m, const st09_giant_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t first = func_80031518(m);
  w.set(kGiantPart0, first);
  if (first != 0) {
    guest_rec p{m, first};
    part_setup(p, w, 0, kFirstJoint);
    p.set(kPartFlags, kFirstPartFlags);
    p.set(kapu::kObjParamByte3, kFirstPartParam3Value);
  } else {
    func_8003187C(m, work);
  }
  const uint32_t second = func_80031518(m);
  w.set(kGiantPart1, second);
  if (second != 0) {
    guest_rec p{m, second};
    part_setup(p, w, 1, kSecondJoint);
    p.set(kPartFlags, w.get(kapu::kObjSubtype) != 0 ? 1 : 0);
  } else {
    func_8003187C(m, work);
    if (w.get(kGiantPart0) != 0) func_800318D8(m, w.get(kGiantPart0));
  }

  w.set(stage_common::kWorkFamilyWord, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  store_u32(m, work + kGiantHitWord.offset, 0);
  store_u32(m, work + kGiantHitWord.offset + 4, 0);
  store_u32(m, work + kGiantTimer.offset, 0);
  store_u32(m, work + kGiantTimer.offset + 4, 0);
  w.set(kGiantFlags, kStartFlags);
  w.set(kapu::kObjScaleX, uint32_t(kModelScale));
  w.set(kapu::kObjScaleY, uint32_t(kModelScale));
  w.set(kapu::kObjScaleZ, uint32_t(kModelScale));
  w.set(kWorkColour, 0);

  guest_rec row = giant_row(m, w);
  func_80036478(m, work + kGiantTargetRecord, uint32_t(row.get(kRowTargetKind)), kReceiverHeight);
  w.set(kWorkCollRecord, c.collision);
  w.set(kapu::kObjExamineBox, 0);
  const uint32_t hp = row.get(kRowHitPoints) * kHitPointUnit;
  w.set(kWorkHitPoints, hp);
  w.set(kWorkStartHitPoints, hp);
  w.set(kRuinPrevHitPoints, hp);

  const int32_t g = int32_t(func_80048E6C(m, work));
  w.set(kapu::kObjPosY, uint32_t(g));
  w.set(kapu::kObjPos16Y, uint32_t(g) << 16);
  if (w.get(kapu::kObjSubtype) == 0) {
    store_u32(m, work + kObjState.offset, kArenaStart);
    func_800322A8(m, work, kAnimArena, 0);
  } else {
    store_u32(m, work + kObjState.offset, kGuardStart);
    w.set(kGiantGuardMark, kGuardMark);
    func_800322A8(m, work, kAnimGuard, 0);
    func_8005D620(m, work, 0, 0, kGaugeKind, kGaugeColour);
  }
  w.set(kWorkColour, kColourNormal);
  return 0;
}

namespace {

// The giant's collision record.
constexpr st09_giant_tables kGiantSetUp{0x8011E1A4};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(st09_giant,
    PORT_LIB_FN(0x8010FD88, St09_giant_init, kGiantSetUp))
