#include "src/q5_st0e/prelude.h"
#include "src/q5_st0e/st0e_lamp.h"

#include "src/kapu_vex.exe/code_8002E7A8/map_cell_states.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0e {
namespace {

// ---- lamps -----------------------------------------------------------------

constexpr uint32_t kLampBehaviours = 0x801106BC;  // stage data

constexpr field<uint8_t> kPhase{10};
constexpr field<uint8_t> kTimer{11};
constexpr field<uint16_t> kLampFlag{52};
constexpr field<uint32_t> kStateWord{8};
constexpr field<uint16_t> kBehaviourPhase{kapu::kObjBehaviour.offset};
constexpr uint32_t kLampAngles = 44;
constexpr int32_t kLampScale = 512;
constexpr uint32_t kLitFrames = 2, kDarkFrames = 128;

struct lamp {
  uint32_t flag, lit;
};
const lamp& lamp_of(uint32_t number) {
  static constexpr lamp kGreen{1541, 0x2C108010}, kYellow{1542, 0x2C108080}, kRed{1540, 0x2C101080};
  return number == 0 ? kGreen : number == 1 ? kYellow : kRed;
}
uint32_t lit_colour(module_instance* m, uint32_t work) {
  return lamp_of(port::load_u8(m, work + kWorkPlaceParam.offset)).lit;
}

constexpr uint32_t kLampScaleVec = 0;
constexpr uint32_t kLampFrameBytes = 16;

// ---- curtains ----------------------------------------------------------------

constexpr uint32_t kUvSave = 0x80110CF4;      // rows of 128 bytes by variant
constexpr uint32_t kHeightSave = 0x80110F42;  // rows of 50 bytes by variant
constexpr uint32_t kDataIdWord = 0x80110698;
constexpr uint32_t kUvRow = 128, kHeightRow = 50;
constexpr uint32_t kQuads = 16, kVertices = 25;
constexpr uint32_t kQuad0 = 0x10000;  // model 0, part 1, group 0
constexpr uint32_t kUvBytes = 8;

constexpr field<uint32_t> kMapData{12};
constexpr field<uint32_t> kModelRecord{20};
constexpr field<uint32_t> kDataBlock{44};
constexpr field<uint16_t> kCurtainTurn{48};
constexpr field<uint32_t> kSwitched{52};
constexpr field<uint32_t> kMapRecord{68};
constexpr uint32_t kModelList = 112;    // model record: its models
constexpr uint32_t kModelVertices = 36;  // model: its group-0 vertices
constexpr uint32_t kVertexBytes = 8;

constexpr uint32_t kColourAlive = 0x02808080, kColourDark = 0x02000000;
constexpr uint32_t kFlagSaved = 1581;
constexpr uint32_t kHumFrames = 24;
constexpr uint32_t kPhaseWrap = 0xC0;  // bits 6 and 7
constexpr uint32_t kPuzzleFlags[] = {1540, 1541, 1542};
using kapu::kPl0Pos;  // the player's x
constexpr int32_t kFacingEdge = -8479;
constexpr int16_t kSwitchPoint[3] = {-8448, -3201, 5376};
constexpr uint32_t kSwitchGrid = 0;
constexpr uint32_t kSwitchedData = 0x70202, kUnswitchedData = 0x71202;
constexpr uint32_t kSwitchVariant = 2;

struct curtain {
  uint32_t flag, hum;
};
curtain curtain_of(uint32_t variant) {
  return variant == 1 ? curtain{1540, 285} : variant == 2 ? curtain{1542, 283} : curtain{1541, 282};
}
uint32_t v_shift(uint32_t variant) { return (variant * 16 - 16) & 0xFF; }

bool all_puzzle_flags(module_instance* m) {
  for (uint32_t f : kPuzzleFlags)
    if (!Sce_flag_test(m, f)) return false;
  return true;
}

// Curtain frames: the point of the map switch, or the 8 bytes of a quad's
// coordinates, then the angles.
constexpr uint32_t kCurtainLocal = 0;
constexpr uint32_t kCurtainRot = 8;
constexpr uint32_t kCurtainFrameBytes = 16;

void switch_map(module_instance* m, uint32_t point, uint32_t data) {
  for (int i = 0; i < 3; ++i) port::store_u16(m, point + 2 * i, uint32_t(kSwitchPoint[i]));
  func_8003AC9C(m, func_80048D08(m, kSwitchGrid, point), data);
}

uint32_t vertex_list(module_instance* m, uint32_t work) {
  const uint32_t model = load_u32(m, load_u32(m, work + kModelRecord.offset) + kModelList);
  return load_u32(m, model + kModelVertices);
}

}  // namespace

// State 0: identity matrix, drawn, its model and neutral colour; its flag by
// lamp number (+5), then its first frame at once.
uint32_t Switch_lamp_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  work80_matrix_reset(m, work);  // the angles +44..+48 and words to +55 cleared too
  work80_setup_flags(m, work);
  func_8002F9C4(m, work, 0);
  w.set(kW80Colour, kW80ColourPlain);
  w.set(kStateWord, 1);
  w.set(kLampFlag, lamp_of(w.get(kWorkPlaceParam)).flag);
  Switch_lamp_main(m, work);
  return 0;
}

// State 1: the behaviour, then the matrix at an eighth of the model's size.
uint32_t Switch_lamp_main(module_instance* m, uint32_t work) {
  fn_frame f(m, kLampFrameBytes);
  run_state(m, kLampBehaviours, work, kObjBehaviour.offset);
  RotMatrixYXZ(m, work + kLampAngles, work + kW80Matrix);
  const uint32_t v = f.local(kLampScaleVec);
  store_u32(m, v, kLampScale);
  store_u32(m, v + 4, kLampScale);
  store_u32(m, v + 8, kLampScale);
  ScaleMatrix(m, work + kW80Matrix, v);
  return 0;
}

// Behaviour 0: lit when its flag is set; else 3 frames in its colour and
// 129 neutral.
uint32_t Switch_lamp_blink(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (Sce_flag_test(m, w.get(kLampFlag))) {
    w.set(kObjBehaviour, 1);
    w.set(kW80Colour, lit_colour(m, work));
    return 0;
  }
  if (const uint32_t t = w.get(kTimer)) {
    w.set(kTimer, t - 1);
    return 0;
  }
  if (w.get(kPhase) == 0) {
    w.set(kPhase, 1);
    w.set(kTimer, kLitFrames);
    w.set(kW80Colour, lit_colour(m, work));
  } else {
    w.set(kPhase, 0);
    w.set(kTimer, kDarkFrames);
    w.set(kW80Colour, kW80ColourPlain);
  }
  return 0;
}

// Behaviour 1: back to blinking when its flag clears, colour kept.
uint32_t Switch_lamp_lit(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (Sce_flag_test(m, w.get(kLampFlag))) return 0;
  w.set(kTimer, 0);
  w.set(kBehaviourPhase, 0);
  return 0;
}

// State 0: drawn with the variant's model; its coordinates restored from
// the save table once flag 1581 says they were saved (the variant-3
// curtain sets it), then saved with its vertex heights; the map record and
// data block under it; running from the next frame.
uint32_t Shimmer_curtain_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t v = w.get(kapu::kObjSubtype);
  w.set(kCurtainTurn, 1024);
  port::store_u16(m, work + kapu::kObjPrevPos + 6, 0);
  store_u32(m, work + kapu::kObjPrevPos16X.offset, 0);
  work80_setup_flags(m, work);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  w.set(kW80Colour, kColourAlive);
  const uint32_t model = load_u32(m, work + kModelRecord.offset);
  const uint32_t uv_row = kUvSave + v * kUvRow;
  if (Sce_flag_test(m, kFlagSaved))
    for (uint32_t i = 0; i < kQuads; ++i) func_8002D27C(m, model, kQuad0 + i, uv_row + kUvBytes * i);
  if (v == 3) Sce_flag_on(m, kFlagSaved);
  for (uint32_t i = 0; i < kQuads; ++i) {
    const uint32_t quad = func_8002D22C(m, model, kQuad0 + i);
    copy8(m, quad, uv_row + kUvBytes * i);
  }
  const uint32_t vertices = vertex_list(m, work);
  const uint32_t height_row = kHeightSave + v * kHeightRow;
  for (uint32_t k = 0; k < kVertices; ++k)
    port::store_u16(m, height_row + 2 * k, port::load_u16(m, vertices + kVertexBytes * k + 2));
  w.set(kPhase, v_shift(v));
  const uint32_t record = func_80048C60(m, work + kW80Pos);
  w.set(kMapRecord, record);
  w.set(kMapData, load_u32(m, kapu::kMapCells + 12 * record + 8));
  w.set(kDataBlock, func_8003AC24(m, load_u32(m, kDataIdWord)));
  w.set(kTimer, 0);
  w.set(kObjStateBehaviour, 1);
  return 0;
}

// State 1: alive while its flag is clear (hum every 24, texture slid by 2
// a frame, vertices quivering), dark while set; the variant-2 curtain
// switches the map while all three flags are set; turned half round while
// the player's x is at least -8479.
uint32_t Shimmer_curtain_main(module_instance* m, uint32_t work) {
  fn_frame f(m, kCurtainFrameBytes);
  guest_rec w{m, work};
  const uint32_t v = w.get(kapu::kObjSubtype);
  const curtain c = curtain_of(v);
  if (v == kSwitchVariant && !all_puzzle_flags(m) && w.get(kSwitched) != 0) {
    switch_map(m, f.local(kCurtainLocal), kUnswitchedData);
    w.set(kSwitched, 0);
  }
  if (!Sce_flag_test(m, c.flag)) {
    const uint32_t hum = w.get(kTimer) + 1;
    w.set(kTimer, hum);
    if (hum == kHumFrames) {
      Sound_call2(m, c.hum, work + kW80Pos);
      w.set(kTimer, 0);
    }
    w.set(kW80Colour, kColourAlive);
    uint32_t p = (w.get(kPhase) + 2) & 0xFF;
    if (p & kPhaseWrap) p = 0;
    w.set(kPhase, p);
    const uint32_t model = load_u32(m, work + kModelRecord.offset);
    const uint32_t uv_row = kUvSave + v * kUvRow;
    const uint32_t bytes = f.local(kCurtainLocal);
    for (uint32_t i = 0; i < kQuads; ++i) {
      for (uint32_t b = 0; b < kUvBytes; ++b) {
        const uint32_t s = port::load_u8(m, uv_row + kUvBytes * i + b);
        store_u8(m, bytes + b, (b & 1) == 0 ? s + p : s - v_shift(v));
      }
      func_8002D27C(m, model, kQuad0 + i, bytes);
    }
    const uint32_t vertices = vertex_list(m, work);
    const uint32_t height_row = kHeightSave + v * kHeightRow;
    for (uint32_t k = 0; k < kVertices; ++k) {
      const int32_t saved = port::load_s16(m, height_row + 2 * k);
      port::store_u16(m, vertices + kVertexBytes * k + 2, uint32_t(saved - int32_t(rand(m) & 7) + 4));
    }
  } else {
    w.set(kW80Colour, kColourDark);
    w.set(kTimer, 0);
    if (v == kSwitchVariant && all_puzzle_flags(m) && w.get(kSwitched) == 0) {
      w.set(kSwitched, 1);
      switch_map(m, f.local(kCurtainLocal), kSwitchedData);
    }
  }
  const uint32_t rot = f.local(kCurtainRot);
  port::store_u16(m, rot, 0);
  port::store_u16(m, rot + 2, port::load_s16(m, kPl0Pos) >= kFacingEdge ? 2048 : 0);
  port::store_u16(m, rot + 4, 0);
  RotMatrixYXZ(m, rot, work + kW80Matrix);
  return 0;
}

}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(st0e_lamp,
    PORT_FN(0x8010BCDC, Switch_lamp_init),
    PORT_FN(0x8010BD90, Switch_lamp_main),
    PORT_FN(0x8010BE24, Switch_lamp_blink),
    PORT_FN(0x8010BF34, Switch_lamp_lit),
    PORT_FN(0x8010BFB4, Shimmer_curtain_init),
    PORT_FN(0x8010C1C0, Shimmer_curtain_main))
