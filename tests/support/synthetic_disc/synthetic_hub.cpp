// The synthetic disc's hub: the menu overlay's file (synthetic_menu.h says
// what it holds), the executable's stat and price tables of the weapon
// panel, the field file the hub's end reloads, and the hub door's check.
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/synthetic_disc/synthetic_disc_parts.h"
#include "tests/support/synthetic_disc/synthetic_menu.h"
#include "tests/support/synthetic_disc/synthetic_scripts.h"
#include "tests/support/synthetic_disc/synthetic_stage00.h"
#include "tests/support/synthetic_disc/synthetic_weapons.h"

namespace synthetic::build {
using namespace mips_asm;

namespace {

// The compiled module's routines the tables name.
constexpr uint32_t kStepOpen = 0x801D81B0, kStepAsk = 0x801D82DC, kStepLeave = 0x801D8390,
                   kStepReturn = 0x801D8448, kHomeMain = 0x801D8824, kSaveMain = 0x801DB8F8,
                   kStepReequip = 0x801DBD78;
constexpr uint32_t kActorAInit = 0x801D85D4, kActorAAnim = 0x801D869C, kActorAIdle = 0x801D86BC;
constexpr uint32_t kActorBInit = 0x801D8704, kActorBAnim = 0x801D87CC, kActorBIdle = 0x801D881C;
// The overlay's code range, its tables and its work area.
constexpr uint32_t kCodeEnd = 0x801DBD7C;
constexpr uint32_t kRecipes = 0x801DBE90;       // {items a | b << 8 | c << 16, result - 756}
constexpr uint32_t kModelPlaces = 0x801DBF48;   // forty {x, y, z, subtype, -}
constexpr uint32_t kModelRecords = 40;
constexpr uint32_t kDescriptions = 0x801DC088;  // message by wheel entry (2 bytes each)
constexpr uint32_t kListIndexes = 0x801DC0A4;   // u16 wheel entry by weapon id
constexpr uint32_t kWeaponIds = 14;
constexpr uint32_t kWeaponList = 0x801DC0C8;    // u16 weapon id by wheel entry
constexpr uint32_t kWheelEntries = 13;
constexpr uint32_t kPlaceTable = 0x801DC0E8;    // ten {x, y, z, facing}
constexpr uint32_t kPlaceRecords = 10;
constexpr uint32_t kStageIndex = 0x801DC138;    // i8 per stage: its placement record
constexpr uint32_t kStages = 32;
constexpr uint32_t kNameLabels = 0x801DC158;    // {u, v} by wheel entry
constexpr uint32_t kStepTable = 0x801DC174;
constexpr uint32_t kChoiceSteps = 0x801DC190;   // step word by the first question's answer
constexpr uint32_t kActorATable = 0x801DC19C, kActorBTable = 0x801DC1A8;
constexpr uint32_t kKindMessages1 = 0x801DC1E4, kKindMessages4 = 0x801DC1F4;  // by wheel entry
constexpr uint32_t kWorkEnd = 0x801DC2AC;
// Steps of the step table, as the first question's answers name them.
constexpr uint32_t kLeaveStep = 2, kHomeStep = 3, kSaveStep = 4;
constexpr uint32_t kResultFlagBase = 756;
constexpr uint8_t kNoItem = 0xFF;

// The message bank: a u16 offset per message, then the scripts.
constexpr uint32_t kBank = 0x801E4000;
constexpr uint32_t kBankMessages = 160;
constexpr uint8_t kDescription = 102;
constexpr uint8_t kKindMessage1 = 154, kKindMessage4 = 158;

// The wheel's resource table (the third table models bind from): its
// entries bind every wheel model (kind 0xE0, type 0x11, subtypes 0 and 5)
// to one model of no faces.
constexpr uint32_t kWheelResources = 0x801F2000;
constexpr uint32_t kWheelModelSet = kWheelResources + 0x40;
constexpr uint32_t kWheelModel = kWheelResources + 0xC0;
constexpr uint32_t kModelSetSlots = 112;  // near, middle, far
constexpr uint32_t kWheelResourceBytes = 0x100;
constexpr uint32_t kWheelKind = 0xE0, kWheelType = 0x11, kSubtypeNotOwned = 5;

// The panel's texture page 12 (VRAM x 768, y 0, 4-bit: 2 x 8 tiles) and its
// colour tables 0x3D08 (the name labels) and 0x3D09 (everything else) on
// line 244, which the frame uploads from the palette buffer.
constexpr int kPanelPageX = 768, kPanelPageY = 0;
constexpr uint32_t kClutBuffer = 0x800AD168, kClutUploadCopy = 0x800B1168;
constexpr uint32_t kClutRowBytes = 512;
constexpr uint32_t kPanelCluts = kClutRowBytes * (244 - 240) + 2 * 128;
// Index 1 of every table on that stretch is the power shot's (line244_cluts).
enum : uint8_t { kTexelPanel = 2, kTexelGauge = 3, kTexelHighlight = 4, kTexelTop = 5, kTexelName = 4 };
constexpr uint8_t kNameLabelU = 0, kNameLabelV = 160;
constexpr uint16_t kHighlightColour = 0x7FE0, kTopLabelColour = 0x03E0;

// The executable's stat table (a 20-byte row by wheel entry: four level
// bytes by kind) and price table (a 40-byte row by wheel entry: four u16
// levels by kind).
constexpr uint32_t kStatTable = 0x8008D7E8, kStatRowBytes = 20;
constexpr uint32_t kPriceTable = 0x8008D8EC, kPriceRowBytes = 40;
constexpr uint32_t kKinds = 5, kLevels = 4;

// A hub message: placed in its window, then `body`, then its close after
// `close_after` frames (none: the window stays until the menu closes it).
constexpr int kKeepOpen = -1;
std::vector<uint8_t> hub_script(const card_window& w, const std::vector<uint8_t>& body,
                                int close_after = 0) {
  std::vector<uint8_t> s = window_layout(w);
  s.insert(s.end(), body.begin(), body.end());
  if (close_after == kKeepOpen)
    hold(s);
  else
    s.insert(s.end(), {kCmdClose, uint8_t(close_after), uint8_t(close_after >> 8)});
  return s;
}
std::vector<uint8_t> text(const std::string& t) {
  std::vector<uint8_t> s;
  glyphs(s, t);
  return s;
}
std::vector<uint8_t> menu(const std::vector<std::string>& items, uint8_t first = 0) {
  return menu_body("", items, first);
}
// A grid menu of one item a line, the decision command after it (the
// window stays on it).
std::vector<uint8_t> grid_menu(const std::vector<std::string>& items) {
  std::vector<uint8_t> s;
  const uint8_t last = uint8_t(items.size() - 1);
  for (uint8_t k = 0; k <= last; ++k) {
    if (k) s.push_back(kCmdNewline);
    const uint8_t up = k ? k - 1 : 0, down = k < last ? k + 1 : last;
    s.insert(s.end(), {kCmdGridItem, up, down, k, k, kCmdBlank});
    glyphs(s, items[k]);
  }
  s.push_back(kCmdGridChoice);
  return s;
}

std::vector<uint8_t> hub_bank() {
  std::vector<uint8_t> bank(2 * kBankMessages, 0);
  std::vector<uint32_t> offsets(kBankMessages, 0);
  auto put = [&](uint32_t message, const std::vector<uint8_t>& script) {
    offsets[message] = uint32_t(bank.size());
    bank.insert(bank.end(), script.begin(), script.end());
  };
  put(0, {kCmdClose, 0, 0});
  for (uint32_t m = 1; m < kBankMessages; ++m) offsets[m] = offsets[0];
  std::vector<uint8_t> wait_list = text("WEAPONS");
  wait_list.insert(wait_list.end(), {kCmdWaitWindow, 1});
  std::vector<uint8_t> bye = text("BYE");
  bye.insert(bye.end(), {kCmdWait, 10, 0});
  // The help line is opened again on every frame of the shop's wheel: it
  // types at once, its window's frame included.
  std::vector<uint8_t> help = {kCmdSpeed, 0, 0};
  const std::vector<uint8_t> help_layout = hub_script(kHubHelpWindow, text("TRIANGLE BACK"), kKeepOpen);
  help.insert(help.end(), help_layout.begin(), help_layout.end());
  put(kHubAskMessage, hub_script(kHubWindow, menu({"SAVE", "LEAVE", "MENU"})));
  put(2, help);
  put(5, hub_script(kHubHomeWindow, menu({"TALK", "WEAPONS", "REST", "TRAVEL", "LEAVE"})));
  std::vector<uint8_t> hello = text("HELLO");
  hello.push_back(kCmdWaitButton);
  put(10, hub_script(kHubWindow, hello));
  put(15, hub_script(kHubWindow, wait_list));
  put(16, hub_script(kHubWeaponListWindow, menu({"EQUIP", "SHOP", "BACK"})));
  put(20, hub_script(kHubWindow, menu({"REST", "BACK"})));
  put(21, hub_script(kHubWindow, text("COMBINED"), 30));
  put(23, hub_script(kHubWindow, text("RESTED"), 30));
  put(25, hub_script(kHubTravelWindow, menu({"FOREST", "CITY", "HALL", "TOWN", "NORTH", "FACTORY",
                                             "WORKS", "GATE", "BACK", "HERE"})));
  put(kHubLeaveMessage, hub_script(kHubWindow, bye));
  put(100, hub_script(kHubPanelWindow, text("EQUIP"), kKeepOpen));
  put(101, hub_script(kHubPanelWindow, text("EQUIPPED"), 30));
  put(kDescription, hub_script(kHubPanelWindow, text("POWER"), kKeepOpen));
  put(130, hub_script(kHubShopListWindow, text("SHOP"), kKeepOpen));
  put(131, hub_script(kHubPanelWindow, text("WHICH"), kKeepOpen));
  put(132, hub_script(kHubShopListWindow, grid_menu({"POWER", "SPEED", "RANGE", "SIZE", "COUNT"}),
                      kKeepOpen));
  put(133, hub_script(kHubPanelWindow, text("NO MONEY"), 30));
  put(134, hub_script(kHubPanelWindow, menu_body("BUY", {"YES", "NO"}, 0)));
  put(135, hub_script(kHubPanelWindow, text("BOUGHT"), 30));
  for (uint32_t m : {153u, 154u, 156u, 157u, 158u})
    put(m, hub_script(kHubPanelWindow, text("PRICE"), kKeepOpen));
  put(kHubSaveMessage, hub_script(kHubWindow, menu({"HINT", "SAVE", "HINT", "BACK"}, 1)));
  for (uint32_t m = 0; m < kBankMessages; ++m) {
    bank[2 * m] = uint8_t(offsets[m]);
    bank[2 * m + 1] = uint8_t(offsets[m] >> 8);
  }
  return bank;
}

// The wheel's resource table: one model set at every distance, whose model
// has one part of no polygons.
std::vector<uint8_t> wheel_resources() {
  memory_image r(kWheelResources, kWheelResourceBytes);
  r.put32(kWheelResources, 2);
  uint32_t entry = kWheelResources + 4;
  for (uint32_t subtype : {0u, kSubtypeNotOwned}) {
    r.put_words(entry, {kWheelKind | kWheelType << 8 | subtype << 16, kWheelModelSet, 0, 0});
    entry += 16;
  }
  for (uint32_t slot = 0; slot < 3; ++slot) r.put32(kWheelModelSet + kModelSetSlots + 4 * slot, kWheelModel);
  return r.bytes();
}

// The panel's texture: the three panel pieces, the gauge's cells (normal
// row and the preview's row below it), the kind highlight, a name label
// and the top level's label.
uint8_t panel_texel(int u, int v) {
  if (v < 16 && u >= 136 && u < 186) return kTexelGauge;
  if (v >= 248 && u <= 8) return kTexelHighlight;
  if (v >= kNameLabelV && v < kNameLabelV + 8 && u <= 72) return kTexelName;
  if (v >= 232 && v < 240 && u < 40) return kTexelTop;
  const bool panel = (u < 128 && v < 93) || (u >= 128 && u < 200 && v >= 24 && v < 80) ||
                     (u >= 8 && u < 58 && v >= 93 && v < 156);
  return panel ? kTexelPanel : 0;
}

memory_image overlay_image() {
  memory_image image(kMenuOverlayBase, kWorkEnd - kMenuOverlayBase);
  for (uint32_t a = kMenuOverlayBase; a < kCodeEnd; a += 4)
    image.put32(a, brk(0xC0000 | ((a - kMenuOverlayBase) >> 2 & 0xFFFF)));
  image.put_words(kStepTable, {kStepOpen, kStepAsk, kStepLeave, kHomeMain, kSaveMain, kStepReequip,
                               kStepReturn});
  image.put_words(kChoiceSteps, {kSaveStep, kLeaveStep, kHomeStep});
  image.put_words(kActorATable, {kActorAInit, kActorAAnim, kActorAIdle});
  image.put_words(kActorBTable, {kActorBInit, kActorBAnim, kActorBIdle});
  for (uint32_t stage = 0; stage < kStages; ++stage)
    image.put8(kStageIndex + stage, hub_place_of(stage));
  for (uint32_t r = 0; r < std::size(kHubPlaces) && r < kPlaceRecords; ++r) {
    const hub_place& p = kHubPlaces[r];
    image.put_words(kPlaceTable + 8 * r, {uint32_t(uint16_t(p.x)) | uint32_t(uint16_t(p.y)) << 16,
                                          uint32_t(uint16_t(p.z)) | uint32_t(uint16_t(p.facing)) << 16});
  }
  // The wheel: weapons 1-13; the equipped weapon 0 selects the power
  // shot's entry.
  for (uint32_t e = 0; e < kWheelEntries; ++e) {
    image.put16(kWeaponList + 2 * e, e + 1);
    image.put16(kDescriptions + 2 * e, kDescription);
    image.put_bytes(kNameLabels + 2 * e, {kNameLabelU, kNameLabelV});
    image.put8(kKindMessages1 + e, kKindMessage1);
    image.put8(kKindMessages4 + e, kKindMessage4);
  }
  for (uint32_t id = 1; id < kWeaponIds; ++id) image.put16(kListIndexes + 2 * id, id - 1);
  image.put16(kListIndexes, kHubWheelFirstWeapon - 1);
  // The models' places: the wheel's column left of the view's centre
  // (they have no faces).
  for (uint32_t k = 0; k < kModelRecords; ++k)
    image.put_words(kModelPlaces + 8 * k, {uint32_t(uint16_t(-40)) | uint32_t(uint16_t(-151)) << 16, 0});
  // The recipe, then the table's end.
  image.put_words(kRecipes, {kHubRecipe[0] | uint32_t(kHubRecipe[1]) << 8 | uint32_t(kNoItem) << 16,
                             kHubRecipeFlag - kResultFlagBase, kNoItem, 0});
  return image;
}

}  // namespace

game_file menu_overlay_file() {
  std::vector<uint8_t> bytes = raw_chunks({{kMenuOverlayBase, overlay_image().bytes()},
                                           {kBank, hub_bank()},
                                           {kWheelResources, wheel_resources()},
                                           {kClutBuffer + kPanelCluts, line244_cluts()},
                                           {kClutUploadCopy + kPanelCluts, line244_cluts()}});
  for (const std::vector<uint8_t>& chunk :
       {texture_chunk(kPanelPageX, kPanelPageY, 2, 8, panel_texel), end_chunk()})
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  return {kFileMenuOverlay, bytes};
}

std::vector<uint8_t> line244_cluts() {
  std::vector<uint16_t> c(48, 0);
  for (uint32_t table = 0; table < 3; ++table) c[16 * table + 1] = kWeaponColours[3];  // the power shot's ball
  c[kTexelName] = kHubNameColour;
  c[16 + kTexelPanel] = kHubPanelColour;
  c[16 + kTexelGauge] = kHubGaugeColour;
  c[16 + kTexelHighlight] = kHighlightColour;
  c[16 + kTexelTop] = kTopLabelColour;
  std::vector<uint8_t> bytes(2 * c.size());
  memcpy(bytes.data(), c.data(), bytes.size());
  return bytes;
}

void add_hub_tables(memory_image& image) {
  for (uint32_t e = 0; e < kWheelEntries; ++e)
    for (uint32_t k = 0; k < kKinds; ++k)
      for (uint32_t l = 0; l < kLevels; ++l) {
        image.put8(kStatTable + kStatRowBytes * e + kLevels * k + l, kHubStatValues[l]);
        image.put16(kPriceTable + kPriceRowBytes * e + 2 * (kLevels * k + l), kHubPrice);
      }
}

// The field files the hub's end reloads (none on this disc).
game_file field_file() { return {kFileField, end_chunk()}; }

// A hub check at `at`: all of `buttons` held in field play's running step
// sets scenario flag kHubFlag and enters the hub (in-game sub-mode 5, step
// 0). As the game's own screens are opened only from field play's running
// step (its pad requests and stage code's screen requests), the door waits
// out field play's fade-in: a travel sequence started while the fade-in
// runs has its own fade refused, so it waits for ever for the frozen
// picture that fade brings, the player held and the world running on.
code hub_check(uint32_t at, uint32_t buttons) {
  constexpr uint32_t kGameStatus = 0x800C1B10, kSceFlags = 0x800BE378;
  // The status record's sub-mode and step as one halfword (sub-mode in
  // the low byte).
  constexpr uint32_t kSubField = 3, kFieldRunningStep = 2, kSubTravel = 5;
  constexpr uint32_t kFieldRunning = kSubField | kFieldRunningStep << 8;
  constexpr uint32_t kTravelStart = kSubTravel;  // step 0
  constexpr uint32_t kFlagByte = kSceFlags + kHubFlag / 8, kFlagBit = 0x80u >> (kHubFlag % 8);
  code c(at);
  c << lui(t2, kPad1Held >> 16) << lhu(t3, int32_t(kPad1Held & 0xFFFF), t2) << andi(t3, t3, buttons)
    << xori(t3, t3, buttons);
  c.to(bne(t3, zero, 0), "done") << nop;
  c << li(t2, kGameStatus) << lhu(t3, 0, t2) << addiu(t4, zero, int32_t(kFieldRunning));
  c.to(bne(t3, t4, 0), "done") << nop;
  c << addiu(t3, zero, int32_t(kTravelStart)) << sh(t3, 0, t2) << li(t2, kFlagByte) << lbu(t3, 0, t2)
    << ori(t3, t3, kFlagBit) << sb(t3, 0, t2);
  c.label("done") << jr(ra) << nop;
  return c;
}

}  // namespace synthetic::build
