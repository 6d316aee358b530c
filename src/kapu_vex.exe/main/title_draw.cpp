// The title screen's drawing: the logo and backdrop with their gradients,
// the title 3D scene spliced into the frame, the press-start prompt and
// the title menu with its highlighted item.
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_80027678/draw_passes.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/kapu_vex.exe/main/motion_obj.h"
#include "src/kapu_vex.exe/main/obj_runners.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Functions of other subsystems reached by address.
constexpr uint32_t kTitleTarget = 0x800979DC;
constexpr uint32_t kTitleEye = 0x800979EC;

// Every packet takes a 40-byte slot of the frame's primitive memory.
constexpr uint32_t kSlotBytes = 40;

// Packet layouts: a textured quad (length 9), a gouraud quad (length 8), a
// flat quad (length 5); each corner's place by corner number.
constexpr uint32_t kFt4Words = 9;
constexpr uint32_t kG4Words = 8;
constexpr uint32_t kF4Words = 5;
constexpr uint32_t kCodeFt4 = 0x2C;      // textured, opaque
constexpr uint32_t kCodeG4 = 0x38;       // gouraud, opaque
constexpr uint32_t kCodeG4Semi = 0x3A;   // gouraud, semi-transparent
constexpr uint32_t kCodeF4Semi = 0x2A;   // flat, semi-transparent
constexpr port::field<uint8_t> kPrimR{4};
constexpr port::field<uint8_t> kPrimG{5};
constexpr port::field<uint8_t> kPrimB{6};
constexpr port::field<uint8_t> kPrimCode{7};
constexpr uint32_t kFt4CornerBytes = 8;   // xy at +8 + 8 k, uv at +12 + 8 k
constexpr uint32_t kG4CornerBytes = 8;    // rgb at +4 + 8 k, xy at +8 + 8 k
constexpr uint32_t kF4CornerBytes = 4;    // xy at +8 + 4 k
constexpr uint32_t kCornerXy = 8;
constexpr uint32_t kCornerUv = 12;
constexpr port::field<uint16_t> kFt4Clut{14};
constexpr port::field<uint16_t> kFt4Tpage{22};
constexpr uint32_t kNeutral = 128;
constexpr int32_t kScreenRight = 320;

struct corner {
  int32_t x, y;
  uint32_t u, v;
};

// Texture pages and colour tables: depth 0 4-bit, 1 8-bit.
constexpr uint32_t kDepth4 = 0;
constexpr uint32_t kDepth8 = 1;
constexpr uint32_t kDepth15 = 2;
constexpr uint32_t kPicturesX = 320;
constexpr uint32_t kPicturesY = 256;
constexpr uint32_t kBackdropX = 576;
constexpr uint32_t kLogoClutY = 496;
constexpr uint32_t kLabelClutY = 497;
constexpr uint32_t kBackdropClutY = 498;
constexpr uint32_t kBlendSubtract = 2;
constexpr uint32_t kLabelClutNormal = 16;
constexpr uint32_t kLabelClutBright = 32;
constexpr uint32_t kDifficultyClutBase = 48;
constexpr uint32_t kDifficultyClutStep = 32;
constexpr uint32_t kDifficultyClutDim = 16;

// Ordering-table entries.
constexpr int32_t kEntryBackdrop = 7;
constexpr int32_t kEntryBand = 6;
constexpr int32_t kEntryScene = 4;
constexpr int32_t kEntryText = 2;
constexpr uint32_t kLogoSceneEntry = 132;

void set_xy(module_instance* m, uint32_t a, int32_t x, int32_t y) {
  store_u16(m, a, uint32_t(x));
  store_u16(m, a + 2, uint32_t(y));
}

uint32_t slot_at(module_instance* m, uint32_t n) { return load_u32(m, kPrimNext) + kSlotBytes * n; }

// A textured quad in the slot, colour (128, 128, 128), corners top-left,
// top-right, bottom-left, bottom-right.
void textured_quad(module_instance* m, uint32_t p, uint32_t tpage, uint32_t clut, const corner (&c)[4]) {
  guest_rec q{m, p};
  prim_set_len(m, p, kFt4Words);
  q.set(kPrimR, kNeutral);
  q.set(kPrimG, kNeutral);
  q.set(kPrimB, kNeutral);
  q.set(kPrimCode, kCodeFt4);
  for (uint32_t k = 0; k < 4; ++k) {
    set_xy(m, p + kCornerXy + kFt4CornerBytes * k, c[k].x, c[k].y);
    store_u8(m, p + kCornerUv + kFt4CornerBytes * k, c[k].u);
    store_u8(m, p + kCornerUv + kFt4CornerBytes * k + 1, c[k].v);
  }
  q.set(kFt4Clut, clut);
  q.set(kFt4Tpage, tpage);
}

// A gouraud quad: the top edge black, the bottom edge in the colour.
void gradient_quad(module_instance* m, uint32_t p, uint32_t code, int32_t top, int32_t bottom,
                   uint32_t r, uint32_t g, uint32_t b) {
  prim_set_len(m, p, kG4Words);
  const int32_t ys[4] = {top, top, bottom, bottom};
  const int32_t xs[4] = {0, kScreenRight, 0, kScreenRight};
  for (uint32_t k = 0; k < 4; ++k) {
    uint32_t colour = p + 4 + kG4CornerBytes * k;
    bool lower = k >= 2;
    store_u8(m, colour + 0, lower ? r : 0);
    store_u8(m, colour + 1, lower ? g : 0);
    store_u8(m, colour + 2, lower ? b : 0);
    set_xy(m, p + kCornerXy + kG4CornerBytes * k, xs[k], ys[k]);
  }
  store_u8(m, p + kPrimCode.offset, code);
}

void add(module_instance* m, uint32_t entry, uint32_t p) { AddPrim(m, entry, p); }

uint32_t scene_ot(module_instance* m) { return kSceneOts + kSceneOtBytes * load_u8(m, kCurBufferNumber); }

}  // namespace

// The title backdrop: the logo in the 3D scene's table, the backdrop and
// its mirror, the darkening band below it and the floor gradient; then the
// title scene.
uint32_t Title_backdrop_draw(module_instance* m) {
  fn_frame f(m);
  uint32_t logo = slot_at(m, 0), left = slot_at(m, 1), right = slot_at(m, 2);
  uint32_t band = slot_at(m, 3), band_mode = slot_at(m, 4), floor = slot_at(m, 5);
  store_u32(m, kPrimNext, load_u32(m, kPrimNext) + 6 * kSlotBytes);

  textured_quad(m, logo, GetTPage(m, kDepth8, 0, kPicturesX, kPicturesY), GetClut(m, 0, kLogoClutY),
                {{32, 8, 0, 0}, {287, 8, 255, 0}, {32, 168, 0, 160}, {287, 168, 255, 160}});
  add(m, scene_ot(m) + 4 * kLogoSceneEntry, logo);
  uint32_t page = GetTPage(m, kDepth8, kBlendSubtract, kBackdropX, kPicturesY);
  uint32_t clut = GetClut(m, 0, kBackdropClutY);
  textured_quad(m, left, page, clut, {{0, 0, 0, 0}, {160, 0, 160, 0}, {0, 160, 0, 160}, {160, 160, 160, 160}});
  add(m, ot_entry(m, kEntryBackdrop), left);
  textured_quad(m, right, page, clut,
                {{160, 0, 160, 0}, {320, 0, 0, 0}, {160, 160, 160, 160}, {320, 160, 0, 160}});
  add(m, ot_entry(m, kEntryBackdrop), right);
  gradient_quad(m, band, kCodeG4Semi, 144, 160, 255, 255, 255);
  add(m, ot_entry(m, kEntryBand), band);
  SetDrawMode(m, band_mode, 0, 0, GetTPage(m, kDepth15, kBlendSubtract, 0, 0), 0);
  add(m, ot_entry(m, kEntryBand), band_mode);
  gradient_quad(m, floor, kCodeG4, 162, 240, 192, 255, 224);
  add(m, ot_entry(m, kEntryBackdrop), floor);
  Title_scene_draw(m);
  return 0;
}

// The title 3D scene: the title objects run and are drawn from the title
// camera, and the buffer's scene table is spliced into entry 4.
uint32_t Title_scene_draw(module_instance* m) {
  fn_frame f(m);
  func_800175D8(m);
  Title_obj_cycle(m, kGameMode);
  Obj_work960_exec(m);
  Camera_look_at(m, kTitleTarget, kTitleEye);
  func_800175FC(m);
  Obj_work1444_draw(m);
  uint32_t table = scene_ot(m);
  uint32_t entry = ot_entry(m, kEntryScene);
  uint32_t e = load_u32(m, entry);
  store_u32(m, table, (e & kTagLinkMask) | (load_u32(m, table) & kTagLenMask));
  store_u32(m, entry, (e & kTagLenMask) | ((table + 4 * (kSceneOtEntries - 1)) & kTagLinkMask));
  return 0;
}

// The two lines of the press-start prompt.
uint32_t Title_prompt_draw(module_instance* m) {
  fn_frame f(m);
  uint32_t one = slot_at(m, 0), two = slot_at(m, 1);
  store_u32(m, kPrimNext, load_u32(m, kPrimNext) + 2 * kSlotBytes);
  uint32_t page = GetTPage(m, kDepth4, 0, kPicturesX, kPicturesY);
  uint32_t clut = GetClut(m, 0, kLabelClutY);
  textured_quad(m, one, page, clut, {{56, 176, 0, 160}, {264, 176, 208, 160}, {56, 192, 0, 176}, {264, 192, 208, 176}});
  add(m, ot_entry(m, kEntryText), one);
  textured_quad(m, two, page, clut, {{32, 208, 0, 176}, {288, 208, 255, 176}, {32, 232, 0, 200}, {288, 232, 255, 200}});
  add(m, ot_entry(m, kEntryText), two);
  return 0;
}

// The title menu: its three items (and the difficulty once the game has
// been completed), the one under the cursor bright, over a dark panel.
uint32_t Title_menu_draw(module_instance* m, uint32_t cursor) {
  fn_frame f(m);
  uint32_t page = GetTPage(m, kDepth4, 0, kPicturesX, kPicturesY);
  const corner items[3][4] = {
      {{104, 148, 0, 200}, {216, 148, 112, 200}, {104, 164, 0, 216}, {216, 164, 112, 216}},
      {{104, 164, 112, 200}, {216, 164, 224, 200}, {104, 180, 112, 216}, {216, 180, 224, 216}},
      {{120, 180, 0, 216}, {200, 180, 80, 216}, {120, 196, 0, 232}, {200, 196, 80, 232}},
  };
  uint32_t n = 0;
  for (uint32_t i = 0; i < 3; ++i) {
    uint32_t p = slot_at(m, n++);
    uint32_t clut = GetClut(m, cursor == i ? kLabelClutBright : kLabelClutNormal, kLabelClutY);
    textured_quad(m, p, page, clut, items[i]);
    add(m, ot_entry(m, kEntryText), p);
  }
  bool difficulty = game_status(m).get(kStatusCompletions) != 0;
  if (difficulty) {
    // The label of the current difficulty, 56, 80 or 56 pixels wide and
    // centred on x 160.
    uint32_t s = game_status(m).get(kStatusDifficulty);
    struct label {
      int32_t x0, x1;
      uint32_t u0, u1, v0, v1;
    };
    const label labels[3] = {{132, 188, 80, 136, 216, 232}, {120, 200, 136, 216, 216, 232}, {132, 188, 0, 56, 232, 248}};
    // The difficulty is 0-2; anything above draws the hardest label.
    const label& l = labels[s < 3 ? s : 2];
    uint32_t p = slot_at(m, n++);
    uint32_t x = kDifficultyClutBase + kDifficultyClutStep * s + (cursor != 3 ? kDifficultyClutDim : 0);
    textured_quad(m, p, page, GetClut(m, x, kLabelClutY),
                  {{l.x0, 196, l.u0, l.v0}, {l.x1, 196, l.u1, l.v0}, {l.x0, 212, l.u0, l.v1}, {l.x1, 212, l.u1, l.v1}});
    add(m, ot_entry(m, kEntryText), p);
  }
  uint32_t panel = slot_at(m, n++);
  int32_t bottom = difficulty ? 216 : 200;
  prim_set_len(m, panel, kF4Words);
  store_u32(m, panel + 4, kCodeF4Semi << 24);
  const int32_t xs[4] = {96, 224, 96, 224}, ys[4] = {144, 144, bottom, bottom};
  for (uint32_t k = 0; k < 4; ++k) set_xy(m, panel + kCornerXy + kF4CornerBytes * k, xs[k], ys[k]);
  add(m, ot_entry(m, kEntryText), panel);
  store_u32(m, kPrimNext, load_u32(m, kPrimNext) + n * kSlotBytes);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(title_draw,
    PORT_FN(0x800137D4, Title_scene_draw),
    PORT_FN(0x80013FB8, Title_backdrop_draw),
    PORT_FN(0x80014394, Title_prompt_draw),
    PORT_FN(0x8001456C, Title_menu_draw))
