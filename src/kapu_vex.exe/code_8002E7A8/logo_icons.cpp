// The logo routine that draws a sprite list as icons on a six-column grid,
// each icon shown, shown empty or shifted to another frame by the scenario
// flags, the life reserve counts and the player's outfit bytes.
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Game_logo fields read here.
constexpr port::field<int8_t> kLogoOtSlot{5};
constexpr port::field<uint32_t> kLogoSprites{8};

// Game_logo_sprite (16 bytes).
constexpr uint32_t kSpriteBytes = 16;
constexpr port::field<uint8_t> kSpCell{0};
constexpr port::field<uint8_t> kSpKind{1};
constexpr port::field<int16_t> kSpFlag{2};
constexpr port::field<int16_t> kSpX{4};
constexpr port::field<uint16_t> kSpY{6};
constexpr port::field<uint32_t> kSpImage{8};
constexpr port::field<uint32_t> kSpSize{12};
constexpr uint32_t kKindEnd = 0x80;
constexpr uint32_t kKindsDrawn = 14;

// The grid.
constexpr uint32_t kColumns = 6;
constexpr int32_t kCellWidth = 44, kCellHeight = 40;
constexpr int32_t kGridX = 34, kGridY = 60;

// Primitives: 40-byte slots, the draw mode first.
constexpr uint32_t kSlotBytes = 40;
constexpr uint32_t kModeLen = 2, kSpriteLen = 4;
constexpr uint32_t kDrawMode = 0xE100000C;  // texture page (768, 0), 4-bit
constexpr uint32_t kSpriteCode = 0x64808080;
constexpr uint32_t kEmptyIcon = 0x3C484080;
constexpr uint32_t kFrameStep = 8;       // u of the next frame
constexpr uint32_t kCountFrameStep = 32;  // kind 4: u per further flag

// The outfit bits (player 0's outfit bits byte).
constexpr uint32_t kOutfitBit1 = 0x02, kOutfitBit0 = 0x01;

bool flag(module_instance* m, int32_t n) { return Sce_flag_test(m, uint32_t(n)) != 0; }

// Whether the icon of `kind` is drawn, and its image word in *image.
bool icon(module_instance* m, uint32_t kind, int32_t n, uint32_t* image) {
  bool j = flag(m, n);
  uint32_t k = uint32_t(flag(m, n)) + uint32_t(flag(m, n + 1)) + uint32_t(flag(m, n + 2));
  uint32_t img = *image;
  uint32_t stock = load_u8(m, kReserveStock), capacity = load_u8(m, kReserveCapacity);
  switch (kind) {
    case 0: *image = j ? img : kEmptyIcon; return true;
    case 1: *image = k > 0 ? img : kEmptyIcon; return true;
    case 2: return k > 0;
    case 3: *image = img + kFrameStep * (k - 1); return k > 0;
    case 4: *image = k > 0 ? img + kCountFrameStep * (k - 1) : kEmptyIcon; return true;
    case 5: *image = img + kFrameStep * (stock / 10); return j && stock >= 10;
    case 6: *image = img + kFrameStep * (stock % 10); return j;
    case 7: *image = img + kFrameStep * (capacity / 10); return j && capacity >= 10;
    case 8: *image = img + kFrameStep * (capacity % 10); return j;
    case 9: return j && load_u8(m, kPl0Outfit) != 0;
    case 10: return j && (load_u8(m, kPl0OutfitBits) & kOutfitBit1);
    case 11: return j && (load_u8(m, kPl0OutfitBits) & kOutfitBit0);
    case 12: return j && load_u8(m, kPl0ArmourFlagCount) != 0;
    case 13: return j;
    default: return false;
  }
}

}  // namespace

// Draws the logo's sprite list as icons on the six-column grid.
uint32_t Game_logo_icon_grid_draw(module_instance* m, uint32_t logo) {
  fn_frame f(m);
  guest_rec lg{m, logo};
  uint32_t p = load_u32(m, kPrimNext);
  store_u32(m, p, kModeLen << 24 | ((p + kSlotBytes) & kTagLinkMask));
  store_u32(m, p + 4, kDrawMode);
  store_u32(m, p + 8, 0);
  uint32_t last = p, slot = p + kSlotBytes;
  for (uint32_t e = lg.get(kLogoSprites);; e += kSpriteBytes) {
    guest_rec sp{m, e};
    uint32_t kind = sp.get(kSpKind);
    int32_t cell = int32_t(sp.get(kSpCell));
    int32_t x = (cell % int32_t(kColumns)) * kCellWidth + sp.get(kSpX) + kGridX;
    int32_t y = (cell / int32_t(kColumns)) * kCellHeight + int32_t(sp.get(kSpY)) + kGridY;
    store_u32(m, slot, kSpriteLen << 24 | ((slot + kSlotBytes) & kTagLinkMask));
    store_u32(m, slot + 4, kSpriteCode);
    store_u32(m, slot + 8, uint32_t(y) << 16 | (uint32_t(x) & 0xFFFF));
    uint32_t image = sp.get(kSpImage);
    if (kind < kKindsDrawn && icon(m, kind, sp.get(kSpFlag), &image)) {
      store_u32(m, slot + 12, image);
      store_u32(m, slot + 16, sp.get(kSpSize));
      last = slot;
      slot += kSlotBytes;
    }
    if (load_u8(m, e + kSpriteBytes + kSpKind.offset) & kKindEnd) break;
  }
  uint32_t entry = load_u32(m, kCurBufferEnv) + kBufferEnvOt +
                   kOtEntryBytes * uint32_t(lg.get(kLogoOtSlot));
  uint32_t e = load_u32(m, entry);
  store_u32(m, last, (load_u32(m, last) & kTagLenMask) | (e & kTagLinkMask));
  store_u32(m, entry, (e & kTagLenMask) | (p & kTagLinkMask));
  store_u32(m, kPrimNext, last + kSlotBytes);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(logo_icons,
    PORT_FN(0x8006430C, Game_logo_icon_grid_draw))
