#include "src/stage_common/event_stage_start.h"

#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace stage_common {

using port::load_u8;
using port::store_u16;

namespace {

// The stage's event: its flag, set once by the stage (the room work's step
// byte remembers it), and the event table of {i16 flag, u8 event, pad}
// records ended by flag -1.
constexpr uint32_t kFlagStageEvent = 1536;
constexpr uint32_t kOnceByte = kapu::kRoomHookWork + kapu::kRoomHookStep.offset;
constexpr uint32_t kEventTable = 0x80106C28;
constexpr uint32_t kEventRecBytes = 4;
constexpr field<int16_t> kEventRecFlag{0};
constexpr field<uint8_t> kEventRecEvent{2};
constexpr int32_t kEventTableEnd = -1;

constexpr uint32_t kThisStage = 2;
constexpr uint16_t kNoFades = 0xFFFF;

// The tint: a semi-transparent tile over the whole picture and the draw
// mode before it, both at the head of ordering-table entry +116.
constexpr uint32_t kPrimBytes = 40;
constexpr uint32_t kTintOtEntry = 116;
constexpr field<uint8_t> kTileLength{3};
constexpr field<uint8_t> kTileR{4};
constexpr field<uint8_t> kTileG{5};
constexpr field<uint8_t> kTileB{6};
constexpr field<uint8_t> kTileCode{7};
constexpr field<int16_t> kTileX{8};
constexpr field<int16_t> kTileY{10};
constexpr field<int16_t> kTileW{12};
constexpr field<int16_t> kTileH{14};
constexpr uint8_t kTileWords = 3;
constexpr uint8_t kTileSemiTransparent = 0x62;
constexpr uint32_t kTintPageX = 15;  // the draw mode's texture page: x page 15, y page 0
constexpr uint32_t kBlendShift = 5;

// Links the packet at p at the head of the ordering-table entry, keeping
// the packet's own length byte and the entry's.
void link_head(module_instance* m, uint32_t entry, uint32_t p) {
  const uint32_t head = load_u32(m, entry);
  store_u32(m, p, (load_u32(m, p) & kapu::kTagLenMask) | (head & kapu::kTagLinkMask));
  store_u32(m, entry, (head & kapu::kTagLenMask) | (p & kapu::kTagLinkMask));
}

}  // namespace

// Sets the stage's event flag and counts the once-only byte up (it wraps
// at 256).
uint32_t Event_stage_flag_set(module_instance* m) {
  fn_frame f(m);
  Sce_flag_on(m, kFlagStageEvent);
  store_u8(m, kOnceByte, uint8_t(load_u8(m, kOnceByte) + 1));
  return 0;
}

// The stage's frame routine: flag 1536 set once, then the event of the
// table's first set flag started.
uint32_t Event_stage_starter(module_instance* m) {
  fn_frame f(m);
  if (load_u8(m, kOnceByte) == 0) {
    Sce_flag_on(m, kFlagStageEvent);
    store_u8(m, kOnceByte, uint8_t(load_u8(m, kOnceByte) + 1));
  }
  // QUIRK: a table without its -1 end runs on into the data after it.
  for (uint32_t rec = kEventTable;; rec += kEventRecBytes) {
    guest_rec t{m, rec};
    const int32_t flag = t.get(kEventRecFlag);
    if (flag == kEventTableEnd) break;
    if (Sce_flag_test(m, uint32_t(flag)) != 0) {
      func_8001DDE4(m, t.get(kEventRecEvent));
      break;
    }
  }
  return 0;
}

// Asks for an immediate change to a room of this stage: no files, no
// fades, the player at the origin facing 0.
uint32_t Event_stage_room_switch(module_instance* m, uint32_t room) {
  fn_frame f(m);
  guest_rec req{m, kapu::kStageChangeReq};
  req.set(kapu::kScrRequest, uint8_t(kapu::kScrRequestRoomChange));
  req.set(kapu::kScrStage, uint8_t(kThisStage));
  req.set(kapu::kScrRoom, uint8_t(room));
  store_u32(m, kapu::kStageChangeReq + kapu::kScrTarget, 0);  // x and y in one store
  req.set(kapu::kScrTargetZ, 0);
  req.set(kapu::kScrFacingAfter, 0);
  req.set(kapu::kScrKeepPlace, 0);
  req.set(kapu::kScrFades, kNoFades);
  return 0;
}

// Tints the whole picture with (r, g, b) in blending mode `mode`: a tile
// and its draw mode taken from the frame's primitive memory; the draw mode
// goes first.
uint32_t Event_stage_screen_tint(module_instance* m, uint32_t r, uint32_t g, uint32_t b, uint32_t mode) {
  fn_frame f(m);
  const uint32_t p = load_u32(m, kapu::kPrimNext);
  guest_rec tile{m, p};
  tile.set(kTileG, uint8_t(g));
  tile.set(kTileX, 0);
  tile.set(kTileY, 0);
  tile.set(kTileW, int16_t(kapu::kScreenW));
  tile.set(kTileH, int16_t(kapu::kScreenH));
  tile.set(kTileCode, kTileSemiTransparent);
  tile.set(kTileB, uint8_t(b));
  tile.set(kTileR, uint8_t(r));
  tile.set(kTileLength, kTileWords);
  const uint32_t draw_mode = p + kPrimBytes;
  store_u32(m, kapu::kPrimNext, draw_mode);
  SetDrawMode(m, draw_mode, 0, 0, mode << kBlendShift | kTintPageX, 0);
  store_u32(m, kapu::kPrimNext, draw_mode + kPrimBytes);
  const uint32_t entry = load_u32(m, kapu::kCurBufferEnv) + kTintOtEntry;
  link_head(m, entry, p);
  link_head(m, entry, draw_mode);
  return 0;
}

}  // namespace stage_common
