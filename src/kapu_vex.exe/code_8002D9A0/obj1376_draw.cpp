// The drawer of articulated objects kept in 1376-byte records: the origin
// is tested against the depth range and the screen, a model chosen by
// distance and a colour depth-cued, then each visible part is handed to the
// part emitter with its own view matrix.
#include "src/kapu_vex.exe/code_80027678/gte_blocks.h"
#include "src/kapu_vex.exe/code_80027678/model_data.h"

namespace kapu {

// The part emitter, a host-side piece of this module registered at the
// game's address 0x8002E3D0.
uint32_t Model_part_emit(module_instance* m, uint32_t part);

namespace {

// Inline-assembly site records of this file (after the debugger break's record and texts).
constexpr uint32_t kSites = kAsmSitesBase + 16 * 683;
enum block : uint32_t {
  kRotationLoad, kTranslationLoad, kOriginLoad, kOriginWait, kOriginProject, kIr0Store,
  kScreenStore, kDepthStore, kColourCue,
  kColumns,  // rotation, then three times load, rotate, store
  kPosRotation = kColumns + 10, kPosLoad, kPosRotate, kPosStore, kMatrixLoad,
  kPartIr0Load, kPartCue,
};
constexpr uint32_t site(uint32_t n) { return kSites + 16 * n; }

// Obj_work1376.
constexpr port::field<uint8_t> kW1376Flags{0};
constexpr uint32_t kW1376Drawn = 0x02;
constexpr uint32_t kW1376OriginXy = 12;
constexpr uint32_t kW1376OriginZ = 16;
constexpr port::field<uint32_t> kW1376ModelSet{128};
constexpr uint32_t kW1376Matrices = 312;   // part i at + 32 i
constexpr uint32_t kW1376PartPos = 1080;   // part i at + 8 i
constexpr port::field<uint16_t> kW1376PartColour{1086};
constexpr uint32_t kW1376PartPosStride = 8;
constexpr port::field<uint8_t> kW1376PartModel{1272};  // part i at + 4 i
constexpr port::field<int8_t> kW1376PartCount{1273};
constexpr port::field<uint8_t> kW1376PartFlags{1275};
constexpr uint32_t kW1376PartStride = 4;
constexpr uint32_t kW1376PartHidden = 0x80;
constexpr port::field<uint16_t> kW1376Colour{1374};

// The two arrays the walk visits, in its order.
constexpr uint32_t kRecords[] = {
    0x800C45A0, 0x800C4040, 0x800C3AE0, 0x800C3580, 0x800A41A8, 0x800A3C48, 0x800A36E8,
    0x800A3188, 0x800A2C28, 0x800A26C8, 0x800A2168, 0x800A1C08, 0x800A16A8, 0x800A1148,
    0x800A0BE8, 0x800A0688, 0x800A0128, 0x8009FBC8, 0x8009F668, 0x8009F108};

constexpr int32_t kNearDepth = 48;
constexpr int32_t kMiddleDepth = 700, kFarDepth = 1800;
constexpr uint32_t kBandShift = 7;
// The screen window, tested as (u16)(s - (right + 1)) >= 0xFBFF.
constexpr uint32_t kScreenRightEnd = 673, kScreenBottomEnd = 889, kScreenSpan = 0xFBFF;

// Frame.
constexpr uint32_t kScreen = 16;
constexpr uint32_t kDepth = 20;
constexpr uint32_t kMac = 24;
constexpr uint32_t kFrameBytes = 40;

}  // namespace

// Draws one 1376-byte record's model: origin tests, model by distance,
// colour, then every visible part through the part emitter.
uint32_t Obj_work1376_draw(module_instance* m, uint32_t w) {
  fn_frame f(m, kFrameBytes);
  guest_rec r{m, w};
  gte_run(m, f, site(kRotationLoad), kViewMatrix);
  gte_run(m, f, site(kTranslationLoad), kUnscaledTranslation);
  gte_run(m, f, site(kOriginLoad), w + kW1376OriginXy, w + kW1376OriginZ);
  gte_run(m, f, site(kOriginWait));
  gte_run(m, f, site(kOriginProject));
  gte_run(m, f, site(kIr0Store), kSpOriginIr0);
  gte_run(m, f, site(kScreenStore), f.local(kScreen));
  gte_run(m, f, site(kDepthStore), f.local(kDepth));
  int32_t d = load_s32(m, f.local(kDepth));
  uint32_t screen = load_u32(m, f.local(kScreen));
  if (d > int32_t(load_u16(m, kFarDistance))) return 0;
  if (d < sar(kNearDepth, load_u8(m, kViewLevel) & 31)) return 0;
  if (((screen - kScreenRightEnd) & 0xFFFF) < kScreenSpan) return 0;
  if ((((screen >> 16) - kScreenBottomEnd) & 0xFFFF) < kScreenSpan) return 0;

  store_u32(m, kSpDepthClut, load_u8(m, kDepthClutTable + ((uint32_t(d) >> kBandShift) & (kDepthBands - 1))) << 16);
  guest_rec set{m, r.get(kW1376ModelSet)};
  uint32_t slot = d > kFarDepth ? kModelSlotFar : d > kMiddleDepth ? kModelSlotMiddle : kModelSlotNear;
  store_u32(m, kSpPartRecords, set.get(model_set_slot(slot)) + kModelParts);

  int32_t n = r.get(kW1376PartCount);
  uint32_t c = r.get(kW1376Colour);
  store_u32(m, kSpColour, colour_word(c));
  gte_run(m, f, site(kColourCue), kSpColour);
  for (int32_t i = 0; i < n; ++i) {
    uint32_t ui = uint32_t(i);
    if (r.get(kW1376PartFlags.nth(ui, kW1376PartStride)) & kW1376PartHidden) continue;
    gte_run(m, f, site(kColumns), kViewMatrix);
    uint32_t matrix = w + kW1376Matrices + kMatrixSize * ui;
    for (uint32_t j = 0; j < 3; ++j) {
      gte_run(m, f, site(kColumns + 1 + 3 * j), matrix + 2 * j);
      gte_run(m, f, site(kColumns + 2 + 3 * j));
      gte_run(m, f, site(kColumns + 3 + 3 * j), kSpPartMatrix + 2 * j);
    }
    gte_run(m, f, site(kPosRotation), kViewMatrix);
    gte_run(m, f, site(kPosLoad), w + kW1376PartPos + kW1376PartPosStride * ui);
    gte_run(m, f, site(kPosRotate));
    gte_run(m, f, site(kPosStore), f.local(kMac));
    for (uint32_t j = 0; j < 3; ++j)
      store_u32(m, kSpPartMatrix + kMatTx.offset + 4 * j,
                load_u32(m, kViewMatrix + kMatTx.offset + 4 * j) + load_u32(m, f.local(kMac + 4 * j)));
    gte_run(m, f, site(kMatrixLoad), kSpPartMatrix);
    if (c == 0) {
      store_u32(m, kSpColour, colour_word(r.get(kW1376PartColour.nth(ui, kW1376PartPosStride))));
      gte_run(m, f, site(kPartIr0Load), load_u32(m, kSpOriginIr0));
      gte_run(m, f, site(kPartCue), kSpColour);
    }
    Model_part_emit(m, load_u32(m, kSpPartRecords) +
                           kModelPartSize * r.get(kW1376PartModel.nth(ui, kW1376PartStride)));
  }
  return 0;
}

// Draws every marked record of the two 1376-byte record arrays, in order.
uint32_t Obj_work1376_draw_all(module_instance* m) {
  fn_frame f(m);
  for (uint32_t w : kRecords)
    if (load_u8(m, w + kW1376Flags.offset) & kW1376Drawn) Obj_work1376_draw(m, w);
  return 0;
}

}  // namespace kapu

using namespace kapu;

#define KEY(line) "src/kapu_vex.exe/code_8002D9A0:" #line
#define COLUMN_LOAD "lhu $12, 0(%0); lhu $13, 6(%0); lhu $14, 12(%0); mtc2 $12, $9; mtc2 $13, $10; mtc2 $14, $11"
#define COLUMN_ROTATE "nop; nop; mvmva 1, 0, 3, 3, 0"
#define COLUMN_STORE "mfc2 $12, $9; mfc2 $13, $10; mfc2 $14, $11; sh $12, 0(%0); sh $13, 6(%0); sh $14, 12(%0)"

PORT_ASM_SITES(obj1376_draw,
    PORT_ASM_SITE(site(kRotationLoad), GTE_ROTATION_LOAD, KEY(199)),
    PORT_ASM_SITE(site(kTranslationLoad), GTE_TRANSLATION_LOAD, KEY(200)),
    PORT_ASM_SITE(site(kOriginLoad), "lwc2 $0, 0(%0); lwc2 $1, 0(%1)", KEY(201)),
    PORT_ASM_SITE(site(kOriginWait), GTE_WAIT, KEY(202)),
    PORT_ASM_SITE(site(kOriginProject), "rtps", KEY(203)),
    PORT_ASM_SITE(site(kIr0Store), "swc2 $8, 0(%0)", KEY(204)),
    PORT_ASM_SITE(site(kScreenStore), "swc2 $14, 0(%0)", KEY(205)),
    PORT_ASM_SITE(site(kDepthStore), GTE_STORE_DEPTH, KEY(206)),
    PORT_ASM_SITE(site(kColourCue), GTE_CUE_IN_PLACE, KEY(231)),
    PORT_ASM_SITE(site(kColumns), GTE_ROTATION_LOAD, KEY(238)),
    PORT_ASM_SITE(site(kColumns + 1), COLUMN_LOAD, KEY(239)),
    PORT_ASM_SITE(site(kColumns + 2), COLUMN_ROTATE, KEY(240)),
    PORT_ASM_SITE(site(kColumns + 3), COLUMN_STORE, KEY(241)),
    PORT_ASM_SITE(site(kColumns + 4), COLUMN_LOAD, KEY(242)),
    PORT_ASM_SITE(site(kColumns + 5), COLUMN_ROTATE, KEY(243)),
    PORT_ASM_SITE(site(kColumns + 6), COLUMN_STORE, KEY(244)),
    PORT_ASM_SITE(site(kColumns + 7), COLUMN_LOAD, KEY(245)),
    PORT_ASM_SITE(site(kColumns + 8), COLUMN_ROTATE, KEY(246)),
    PORT_ASM_SITE(site(kColumns + 9), COLUMN_STORE, KEY(247)),
    PORT_ASM_SITE(site(kPosRotation), GTE_ROTATION_LOAD, KEY(248)),
    PORT_ASM_SITE(site(kPosLoad), GTE_LDV0, KEY(249)),
    PORT_ASM_SITE(site(kPosRotate), "nop; nop; mvmva 1, 0, 0, 3, 0", KEY(250)),
    PORT_ASM_SITE(site(kPosStore), GTE_STORE_MAC, KEY(251)),
    PORT_ASM_SITE(site(kMatrixLoad), GTE_MATRIX_LOAD, KEY(255)),
    PORT_ASM_SITE(site(kPartIr0Load), "mtc2 %0, $8", KEY(260)),
    PORT_ASM_SITE(site(kPartCue), GTE_CUE_IN_PLACE, KEY(261)))

PORT_GAME_FILE(obj1376_draw,
    PORT_FN(0x8002DE5C, Obj_work1376_draw_all),
    PORT_FN(0x8002DEEC, Obj_work1376_draw))
