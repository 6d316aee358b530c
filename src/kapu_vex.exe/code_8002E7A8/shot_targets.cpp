// The player's shots: the target step that picks, among the frame's hit
// volumes, the one nearest the screen's centre for each fire request, and
// the spawn of a new shot work in the 268-byte pool, starting at the firing
// weapon's joint point and, when it has a target, following the target's hit
// record as a receiver.
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/hit_list.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/kapu_vex.h"

namespace kapu {
namespace {

// Player fields of the two weapon slots.
constexpr port::field<uint8_t> kPlWeaponSlot1{368};
constexpr port::field<uint8_t> kPlWeaponSlot0{369};
constexpr uint32_t kPlSlot1Start = 968;  // joint point of part 4
constexpr uint32_t kPlSlot0Start = 992;  // joint point of part 7
constexpr uint32_t kPlWeaponEnergy = 1274;  // + 8 per weapon id
constexpr uint32_t kPlWeaponRecSize = 8;
constexpr uint32_t kEnergyUnlimited = 0x7FFF;
// Weapons that never spend energy.
constexpr uint32_t kFreeWeapons[4] = {4, 7, 12, 13};
// The Weapon_info byte that gives the shot work's class.
constexpr port::field<uint8_t> kWiShotClass{7};

// Shot work fields.
constexpr port::field<uint8_t> kShotFollows{3};  // 128 while following a target
constexpr uint32_t kShotFollowing = 128;
constexpr port::field<uint8_t> kShotOwnerSlot{12};
constexpr port::field<uint8_t> kShotReceiver{13};
constexpr port::field<int16_t> kShotWeaponSlot{26};
constexpr port::field<int16_t> kShotHeading{100};

// Inline-assembly site records of this file.
constexpr uint32_t kSiteViewLoad = kAsmSitesBase + 16 * 670;
constexpr uint32_t kSitePlayerLoad = kAsmSitesBase + 16 * (670 + 1);
constexpr uint32_t kSitePlayerWait = kAsmSitesBase + 16 * (670 + 2);
constexpr uint32_t kSitePlayerProject = kAsmSitesBase + 16 * (670 + 3);
constexpr uint32_t kSitePlayerDepth = kAsmSitesBase + 16 * (670 + 4);
constexpr uint32_t kSiteTargetLoad = kAsmSitesBase + 16 * (670 + 5);
constexpr uint32_t kSiteTargetWait = kAsmSitesBase + 16 * (670 + 6);
constexpr uint32_t kSiteTargetProject = kAsmSitesBase + 16 * (670 + 7);
constexpr uint32_t kSiteTargetDepth = kAsmSitesBase + 16 * (670 + 8);
constexpr uint32_t kSiteTargetScreen = kAsmSitesBase + 16 * (670 + 9);

// Player fields of the target step.
constexpr port::field<uint8_t> kPlActive{0};  // bit 0: may target and fire
constexpr uint32_t kPlActiveBit = 1;
constexpr uint32_t kPlPosition = 20;
constexpr port::field<uint8_t> kPlFireRequests{372};
constexpr uint32_t kFireSlot0 = 0x20;
constexpr uint32_t kFireSlot1 = 0x10;
constexpr port::field<uint8_t> kPlWindowRow{1336};  // the row while slot 1 holds weapon 8
constexpr uint32_t kWindowRowWeapon = 8;

// Shot_target_window: 12-byte rows of game data.
constexpr uint32_t kShotTargetWindow = 0x8008994C;
constexpr uint32_t kWindowRowSize = 12;
constexpr port::field<int16_t> kWinDepthLimit{0};
constexpr port::field<int16_t> kWinXLow{2};
constexpr port::field<int16_t> kWinXHigh{4};
constexpr port::field<int16_t> kWinYLow{6};
constexpr port::field<int16_t> kWinYHigh{8};

// The centre window of slot 0's target.
constexpr int32_t kNearDepthMargin = 50;  // a target lies this far beyond the player
constexpr int32_t kCentreDepthMax = 1279;
constexpr uint32_t kCentreXLow = 130;  // exclusive
constexpr uint32_t kCentreXHigh = 190;  // exclusive
constexpr int32_t kCentreYLow = 1;
constexpr int32_t kCentreYHigh = 239;
constexpr int32_t kScreenCentreX = 160;
constexpr int32_t kNoBestX = 0x7FFFFFFF;

// Frame: the operand word, the two depths, the screen position and a point.
constexpr uint32_t kOperand = 0;
constexpr uint32_t kPlayerDepth = 4;
constexpr uint32_t kDepth = 8;
constexpr uint32_t kScreen = 12;
constexpr uint32_t kPoint = 16;  // 8 bytes
constexpr uint32_t kStepFrameBytes = 24;

void gte(module_instance* m, fn_frame& f, uint32_t site, uint32_t operand = 0) {
  store_u32(m, f.local(kOperand), operand);
  port_asm_run(m, site, f.local(kOperand));
}

int32_t centre_distance(int32_t x) {
  int32_t d = int32_t(uint32_t(x) - uint32_t(kScreenCentreX));
  return d < 0 ? -d : d;
}

bool spends_energy(uint32_t weapon) {
  for (uint32_t w : kFreeWeapons)
    if (w == weapon) return false;
  return true;
}

}  // namespace

// The player's targets of the frame: projects every volume of the hit list
// that the player may aim at and picks, beyond the player's own depth, the
// one nearest the screen's horizontal centre within the centre window (slot
// 0) and within the weapon's window (slot 1); then fires each requested slot.
uint32_t Pl_shot_target_step(module_instance* m) {
  fn_frame f(m, kStepFrameBytes);
  Hit_receiver_points_clear(m);
  guest_rec p{m, kPl00Work};
  uint32_t row = p.get(kPlWeaponSlot1) == kWindowRowWeapon ? p.get(kPlWindowRow) : 0;
  if ((p.get(kPlActive) & kPlActiveBit) == 0) return 0;
  gte(m, f, kSiteViewLoad, kViewMatrix);
  gte(m, f, kSitePlayerLoad, kPl00Work + kPlPosition);
  gte(m, f, kSitePlayerWait);
  gte(m, f, kSitePlayerProject);
  gte(m, f, kSitePlayerDepth, f.local(kPlayerDepth));
  int32_t near = int32_t(load_u32(m, f.local(kPlayerDepth))) + kNearDepthMargin;
  int32_t a = -1, b = -1;
  uint32_t n = load_u32(m, kHitCount);
  if (n != 0) {
    guest_rec win{m, kShotTargetWindow + kWindowRowSize * row};
    uint32_t types = load_u8(m, kHitTypeMatrix + kHitRowPlayer0);
    int32_t best_a = kNoBestX, best_b = kNoBestX;
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t entry = kHitList + kHitEntrySize * i;
      guest_rec e{m, entry};
      uint32_t type = e.get(kHitFlags) >> kHitTypeShift;
      if ((types & (0x80u >> type)) == 0) continue;
      uint32_t point = entry;
      if (e.get(kHitFlagsHigh) & kHitSegBitsHigh) {
        guest_rec e2{m, entry + kHitEntrySize}, mid{m, f.local(kPoint)};
        mid.set(kSvX, (int32_t(e.get(kHitX)) + e2.get(kHitX)) >> 1);
        mid.set(kSvY, (int32_t(e.get(kHitY)) + e2.get(kHitY)) >> 1);
        mid.set(kSvZ, (int32_t(e.get(kHitZ)) + e2.get(kHitZ)) >> 1);
        mid.set(kSvPad, 0);
        point = mid.addr;
        ++i;  // the segment's second entry: the one fired at
      }
      uint32_t record = (e.get(kHitLink) & kLinkRecordMask) | kHitRecordBase;
      if (load_u8(m, record + kHitRecTargetFlags.offset) & kNotATarget) continue;
      gte(m, f, kSiteTargetLoad, point);
      gte(m, f, kSiteTargetWait);
      gte(m, f, kSiteTargetProject);
      gte(m, f, kSiteTargetDepth, f.local(kDepth));
      gte(m, f, kSiteTargetScreen, f.local(kScreen));
      int32_t r = int32_t(load_u32(m, f.local(kDepth)));
      if (r <= near) continue;
      uint32_t ux = load_u16(m, f.local(kScreen));
      int32_t x = int16_t(ux), y = int16_t(load_u16(m, f.local(kScreen) + 2));
      if (r <= kCentreDepthMax && ux > kCentreXLow && ux < kCentreXHigh && y >= kCentreYLow &&
          y <= kCentreYHigh && centre_distance(int32_t(ux)) < centre_distance(best_a)) {
        a = int32_t(i);
        best_a = int32_t(ux);
      }
      if (r < win.get(kWinDepthLimit) && x > win.get(kWinXLow) && x < win.get(kWinXHigh) &&
          y > win.get(kWinYLow) && y < win.get(kWinYHigh) &&
          centre_distance(x) < centre_distance(best_b)) {
        b = int32_t(i);
        best_b = x;
      }
    }
  }
  if (p.get(kPlFireRequests) & kFireSlot0) Pl_shot_spawn(m, kPl00Work, a, 0);
  if (p.get(kPlFireRequests) & kFireSlot1) Pl_shot_spawn(m, kPl00Work, b, 1);
  return 0;
}

// Fires a shot of weapon slot `s` from the player's weapon joint, aimed at
// hit list entry `e` (-1: no target): a free receiver slot makes it follow
// the target. Spends one unit of the weapon's energy.
uint32_t Pl_shot_spawn(module_instance* m, uint32_t player, int32_t e, uint32_t s) {
  uint32_t shot = func_80031598(m);
  if (shot == 0) return 0;
  guest_rec w{m, shot}, p{m, player};
  w.set(kShotFollows, 0);
  if (e >= 0) {
    uint32_t link = load_u32(m, kHitList + kHitEntrySize * uint32_t(e) + kHitLink.offset);
    int32_t n = int32_t(Hit_receiver_claim(m, shot, (link & kLinkRecordMask) | kHitRecordBase));
    w.set(kShotReceiver, n);
    if (n >= 0) w.set(kShotFollows, kShotFollowing);
  }
  w.set(kObjFlags, 1);
  uint32_t weapon = s == 1 ? p.get(kPlWeaponSlot1) : p.get(kPlWeaponSlot0);
  guest_rec start{m, player + (s == 1 ? kPlSlot1Start : kPlSlot0Start)};
  // MENDED: the shot takes the class its weapon's Weapon_info row gives
  // (special weapon n's shots are class 128 + n, the class the shot limit
  // counts), not the weapon id: classes 0 to 25 of the class table share
  // their words with the stage hooks of stages 5 to 30, and a shot of
  // class n was never counted against its weapon's limit.
  w.set(kObjClass, guest_rec{m, kWeaponInfo + kWeaponInfoBytes * weapon}.get(kWiShotClass));
  w.set(kObjPosX, start.get(kSvX));
  w.set(kObjPosY, start.get(kSvY));
  w.set(kObjPosZ, start.get(kSvZ));
  if (spends_energy(weapon)) {
    uint32_t energy = player + kPlWeaponEnergy + kPlWeaponRecSize * weapon;
    // QUIRK: an energy of 0 is not checked and becomes -1.
    if (load_u16(m, energy) != kEnergyUnlimited) store_u16(m, energy, load_u16(m, energy) - 1);
  }
  w.set(kShotWeaponSlot, s);
  w.set(kObjPos16X, uint32_t(start.get(kSvX)) << 16);
  w.set(kObjPos16Y, uint32_t(start.get(kSvY)) << 16);
  w.set(kObjPos16Z, uint32_t(start.get(kSvZ)) << 16);
  w.set(kShotOwnerSlot, p.get(kObjSlotId));
  w.set(kShotHeading, p.get(kObjHeading));
  return 0;
}

// The entry of the shot spawn for calls by address: five words, the last
// three being the player work, the entry index and the weapon slot.
uint32_t Pl_shot_spawn_entry(module_instance* m, uint32_t, uint32_t, uint32_t player, int32_t e,
                             uint32_t s) {
  fn_frame f(m);
  return Pl_shot_spawn(m, player, e, s);
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(shot_targets,
    PORT_FN(0x80034EB8, Pl_shot_target_step),
    PORT_FN(0x80035724, Pl_shot_spawn_entry))

#define VIEW_LOAD_TEXT                                                                          \
  "lw $12, 0(%0); lw $13, 4(%0); ctc2 $12, $0; ctc2 $13, $1;lw $12, 8(%0); lw $13, 12(%0); lw " \
  "$14, 16(%0);ctc2 $12, $2; ctc2 $13, $3; ctc2 $14, $4;lw $12, 20(%0); lw $13, 24(%0); ctc2 " \
  "$12, $5; lw $14, 28(%0);ctc2 $13, $6; ctc2 $14, $7"
#define POINT_LOAD_TEXT "lwc2 $0, 0(%0); lwc2 $1, 4(%0)"
#define DEPTH_STORE_TEXT "mfc2 $12, $19; nop; sra $12, $12, 2; sw $12, 0(%0)"

PORT_ASM_SITES(shot_targets,
    PORT_ASM_SITE(kSiteViewLoad, VIEW_LOAD_TEXT, "src/kapu_vex.exe/code_8002E7A8:3119"),
    PORT_ASM_SITE(kSitePlayerLoad, POINT_LOAD_TEXT, "src/kapu_vex.exe/code_8002E7A8:3128"),
    PORT_ASM_SITE(kSitePlayerWait, "nop; nop", "src/kapu_vex.exe/code_8002E7A8:3129"),
    PORT_ASM_SITE(kSitePlayerProject, "rtps", "src/kapu_vex.exe/code_8002E7A8:3130"),
    PORT_ASM_SITE(kSitePlayerDepth, DEPTH_STORE_TEXT, "src/kapu_vex.exe/code_8002E7A8:3131"),
    PORT_ASM_SITE(kSiteTargetLoad, POINT_LOAD_TEXT, "src/kapu_vex.exe/code_8002E7A8:3154"),
    PORT_ASM_SITE(kSiteTargetWait, "nop; nop", "src/kapu_vex.exe/code_8002E7A8:3155"),
    PORT_ASM_SITE(kSiteTargetProject, "rtps", "src/kapu_vex.exe/code_8002E7A8:3156"),
    PORT_ASM_SITE(kSiteTargetDepth, DEPTH_STORE_TEXT, "src/kapu_vex.exe/code_8002E7A8:3157"),
    PORT_ASM_SITE(kSiteTargetScreen, "swc2 $14, 0(%0)", "src/kapu_vex.exe/code_8002E7A8:3158"))
