// The beast of the city hall square: the fields of its 1444-byte work, its
// control flags, its actions and the stage data its routines read.
#pragma once

#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st06 {

// Gives the beast's routines one shared view of its work: typed fields at fixed byte offsets, flag
// bits, action numbers and the addresses of the stage tables. The frame and the actions work
// together through these fields: an action raises kFlagDone and the frame moves on to the
// following one, while the frame's timers and hit bits steer the actions. Several names cover the
// same bytes at different widths, so clearing the wide one clears the narrow ones too.
uint32_t St06_beast_wall_ahead(module_instance* m, uint32_t work);

namespace beast {

using port::field;

constexpr uint32_t kClassRoutines = 0x80125884;  // by +8: set-up, frame
constexpr uint32_t kActions = 0x80125890;        // by +9
constexpr uint32_t kShapeRec = 0x801258AC;
constexpr uint32_t kHomePoint = 0x801258B8;
// St06_beast_outside_arena shifts a position right by 9, so a cell is 512 units wide: x 1300 is
// cell 2. Its unsigned compare also puts cells below the origin outside.
constexpr uint32_t kArena = 0x801258C0;  // i16 cells: x origin, z origin, x extent, z extent

constexpr field<uint8_t> kLifeUnits{8};      // of the class row, x 32
constexpr field<uint8_t> kStaggerLimit{9};
constexpr field<uint8_t> kLimbDamage{10};

constexpr field<uint8_t> kAction = kapu::kObjBehaviour;
constexpr field<int8_t> kStartFrame{12};
// The same byte as kStartFrame, read unsigned; in the spat object it is the signal the spit waits
// for.
constexpr field<uint8_t> kStartParam{12};
constexpr field<uint8_t> kNextAction{13};
constexpr field<int16_t> kLife = stage_common::kWorkHitPoints;
constexpr field<int16_t> kLifeMax = stage_common::kWorkStartHitPoints;
constexpr field<int16_t> kLifeBefore{178};
constexpr field<uint16_t> kFlags{1088};
constexpr field<int16_t> kRandom{1090};
// Covers +1092 to +1099, so the set-up's clearing takes in kCounter and kStagger.
constexpr uint32_t kCounterBlock = 1092;  // 8 bytes
constexpr field<int16_t> kStagger{1098};
constexpr field<int16_t> kPause{1100};
constexpr field<int16_t> kHoming{1102};
constexpr uint32_t kBodyPoint = 1104;
constexpr field<uint32_t> kBodyHit{1112};
// The top byte of kBodyHit, so 0x20 here is 0x20000000 in the word, one of the kHitKinds bits.
constexpr field<uint8_t> kBodyHitTop{1115};
constexpr uint32_t kHitRecord = 1128;
constexpr uint32_t kAimPoint = 1144, kAimPos16 = 1152, kAimPos16Z = 1160;
constexpr uint32_t kLimbBPoint = 1176;
constexpr field<uint32_t> kLimbBHit{1184};
constexpr uint32_t kLimbAPoint = 1192;
constexpr field<uint32_t> kLimbAHit{1200};
constexpr field<uint32_t> kMapContact{1208};
constexpr field<uint32_t> kWallHit{1212};
constexpr field<uint32_t> kWallWord{1216};  // contact frames and the lockout
constexpr field<int16_t> kWallContact{1216};
constexpr field<int16_t> kWallLockout{1218};
constexpr field<uint32_t> kSpitObject{1220};
constexpr field<int16_t> kSpits{1224};
constexpr field<int16_t> kCounter{1092};
constexpr field<int16_t> kSpeed{76};
constexpr field<int16_t> kLift{78};
constexpr field<uint8_t> kContactByte{1209};
constexpr uint32_t kTargetPoint = 1168;
constexpr field<uint8_t> kWallDamage{11};  // of the class row
constexpr field<uint32_t> kSpitWord{1224};
constexpr field<uint32_t> kHomeCell{1228};

// kFlagHitNow is two bits, 0x0800 and 0x0100, set together by a hit that costs life and cleared
// again when the damage check next starts.
constexpr uint16_t kFlagDone = 0x0001, kFlagBody = 0x0002, kFlagDamage = 0x0004,
                   kFlagStaggers = 0x0008, kFlagAnimate = 0x0020, kFlagLimbA = 0x0040,
                   kFlagLimbB = 0x0080, kFlagHitNow = 0x0900, kFlagHoming = 0x0400;
constexpr uint16_t kStartFlags = 0x0026;

// The numbers index the kActions table at four bytes each, so enum and table must keep the same
// order.
enum : uint8_t { kActionIdle = 0, kActionLeap = 1, kActionSpit = 2, kActionVolley = 3,
                 kActionDeath = 4, kActionRam = 5, kActionApproach = 6 };
constexpr uint32_t kStartStateWord = 0x00000601;  // routine 1, action 6

constexpr uint16_t kColourNormal = 0x4210, kColourHit = 0x7FFF;
constexpr int16_t kScaleNormal = 512;
constexpr int16_t kHomingFrames = 180;
constexpr uint32_t kShadowSize = 128, kShadowScale = 512;
constexpr int32_t kHitRecordHeight = -96;

constexpr uint32_t kBodySize = 160, kLimbSize = 96, kVolumeMask = 0x8000;
constexpr uint32_t kBodyKind = 0x04080000, kLimbKind = 0x05000000, kLimbSource = 128;

constexpr uint32_t kHitDamage = 0x00FFFFFF, kHitKinds = 0x38000000;
constexpr uint8_t kTopHeavy = 0x20;
constexpr uint32_t kSoundIgnored = 163, kSoundHit = 160, kSoundStagger = 162;

constexpr int32_t kWallReach = 2048;

// The object that takes the beast's place.
constexpr uint8_t kLeftParam = 255, kLeftFlags = 1;
constexpr uint16_t kLeftClass = 47;
constexpr int32_t kLeftDrop = 0x800000;  // 128 units, 16.16
constexpr int16_t kLeftFaceX = -2873, kLeftFaceY = -1, kLeftFaceZ = -6538;

// The class row of the beast's class.
inline uint32_t class_row(module_instance* m, uint32_t work) {
  // Two loads: first the table's address, then the row's address at four bytes per class, so class
  // 3 reads at +12.
  return port::load_u32(m, port::load_u32(m, kapu::kClassRecords1444) +
                               4 * port::guest_rec{m, work}.get(kapu::kObjClass));
}

}  // namespace beast
}  // namespace q5_st06
