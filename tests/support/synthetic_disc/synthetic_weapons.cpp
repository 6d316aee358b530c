// The twelve special weapons of the synthetic disc: each weapon's module
// file (its image at the weapon slot with its overlay data, its models,
// colour tables and sprite cells) and the executable's rows that equip,
// fire and draw it (synthetic_weapons.h says what they hold).
#include "tests/support/synthetic_disc/synthetic_weapons.h"

#include <stdexcept>

namespace synthetic::build {
using namespace mips_asm;

namespace {

// ---- The weapon slot ----

constexpr uint32_t kWeaponSlot = 0x800D8800;
constexpr uint32_t kMainEntry = 0x800D8804;
// The break code of a weapon's code range: the weapon (bits 10-13) and the
// word's index (bits 0-9), in a block of codes no other image of the disc
// uses.
constexpr uint32_t kWeaponBreaks = 0xA0000;
constexpr uint32_t weapon_break(uint32_t w, uint32_t word) {
  return brk(kWeaponBreaks | (w & 0xF) << 10 | (word & 0x3FF));
}

// The slot's free stretch past the largest module's data and below the
// frame globals: the models the weapons' works bind. A model set holds
// its one model itself: the part record at +20 (the model's parts start
// there), the box's eight corners at +40 and the near, middle and far
// model words at +112; all boxes share one list of quads.
constexpr uint32_t kModels = 0x800D9800;
constexpr uint32_t kModelsEnd = 0x800D9B00;
constexpr uint32_t kShotModel = kModels;          // the shot (the blade's own swing)
constexpr uint32_t kWaveModel = kModels + 0x80;   // the blade's wave
constexpr uint32_t kBurstModel = kModels + 0x100; // the bursts of the player's side
constexpr uint32_t kBoxQuads = kModels + 0x180;   // 12 quads of 12 bytes
constexpr uint32_t kModelPart = 20, kModelCorners = 40, kModelSlots = 112;
constexpr uint32_t kBoxCorners = 8;

// The models' colour tables: three of 16 (near, middle and far) for each
// model on palette buffer line 246, which the frame uploads to VRAM line
// 246 from its upload copy; the models take the room's texture cell of
// page 29 (every texel colour 1).
constexpr uint32_t kClutBuffer = 0x800AD168, kClutUploadCopy = 0x800B1168;
constexpr uint32_t kClutRowBytes = 512;
constexpr uint32_t kClutFirstLine = 240;
constexpr uint32_t kModelClutLine = 246;
constexpr uint32_t kClutWidth = 48;
constexpr uint32_t kShotClutX = 0, kWaveClutX = 48, kBurstClutX = 96;
constexpr uint32_t clut_id(uint32_t x, uint32_t y) { return y << 6 | x >> 4; }
constexpr uint32_t kTexturePage29 = 29;

// The sprites' colour tables: the line and column the module's sprite word
// names (0x3D08: line 244, 0x3D48: line 245, both from column 128).
constexpr uint32_t kSpriteClutX = 128;
constexpr uint32_t kPowerClutLine = 244, kSpriteClutLine = 245;
// The sprite cells: 32 x 32 cells at u 128 and 160, v 96 and 128 of the
// sprite's 4-bit texture page (page 14 at VRAM x 896; the blade's flash
// page 12 at x 768).
constexpr int32_t kPage14X = 896, kPage12X = 768;
constexpr uint8_t kCellU0 = 128, kCellU1 = 160, kCellV0 = 96, kCellV1 = 128;

// ---- The executable's rows ----

constexpr uint32_t kWeaponFileIds = 0x80089208;  // i16 by weapon id
constexpr uint32_t kStatRowWords = 0x80089EAC;   // the stat rows by weapon id
constexpr uint32_t kGrenadeRows = 0x80089C6C;    // the grenade reads its rows from here
constexpr uint32_t kStatRows = kOwnLists + 0xC00;  // 64 bytes a weapon, by id from 2
constexpr uint32_t kStatLevels = 8;
constexpr uint32_t kWeaponInfo = 0x80089A84;  // 12 bytes by weapon id
constexpr uint32_t kWeaponInfoBytes = 12;
constexpr uint32_t kShotLimits = 0x800899E0;  // 16 bytes a level, by weapon id
constexpr uint32_t kShotLimitLevels = 4;
constexpr uint32_t kArmStepsA = 0x8008A08C;   // slot A's shot sequence by weapon id
constexpr uint32_t kShotSeqStandard = 0x80042770, kShotSeqHold = 0x80042B58;
constexpr uint32_t kClassTable268b = 0x80089820;
// The pools' draw routines by (flags & 0x1C): kind 0 the sprite drawer
// (stage 0's tables give kind 1, the model record drawer, and kind 2, the
// sprite drawer again, for its blast and the basic shot).
constexpr uint32_t kDrawRoutines = 0x800898D0;
constexpr uint32_t kSpriteDraw = 0x80029C18;

// The common effect classes of the 72-byte pool.
constexpr uint32_t kClassTable72Common = 0x80089858;
// The burst (class 0x80, subtype 2: size curve 2): its growth (rate,
// acceleration) by size column, its fade size and step by column (the fade
// size past any size it reaches, so it keeps its colour), and the model
// class byte of the player's side (+14 = 1) for the model lookup.
constexpr uint32_t kBlastGrowth = 0x8008A138, kBlastCurve2Fade = 0x8008A1E8;
constexpr uint32_t kBlastCurve = 2;
constexpr int16_t kBlastRates[4] = {256, 384, 512, 512};
constexpr int16_t kBlastAcceleration = -32;
constexpr int16_t kBlastNoFade = 0x7FFF;
constexpr uint32_t kBlastModelClasses = 0x80097DE0;  // by side
constexpr uint8_t kPlayerSideBurstClass = 0x81;
// The puff (class 0x83): its class and state routines and its phase
// lengths. Its cells and colour tables are left blank (colour 0 is drawn
// transparent), so it shows nothing.
constexpr uint32_t kPuffClass = 0x83;
constexpr uint32_t kPuffMain = 0x80044C58, kPuffStates = 0x8008A258;
constexpr uint32_t kPuffInit = 0x80044C94, kPuffPhase1 = 0x80044D5C, kPuffPhase2 = 0x80044E50,
                   kPuffPhase3 = 0x80044F44, kPuffEnd = 0x80045038;
constexpr uint32_t kPuffDurations = 0x80097DE4;  // 4 bytes a row
constexpr uint8_t kPuffPhaseFrames = 2;
// The rapid shot's flash (0x85) and the laser's spark (0x8A): the shared
// release routine of the sprite effects ends them on their first frame.
constexpr uint32_t kFlashClass = 0x85, kSparkClass = 0x8A;
constexpr uint32_t kSpriteRelease = 0x8004557C;

// ---- The weapons ----

constexpr uint32_t kRapid = 2, kPower = 3, kDrill = 4, kGrenade = 5, kSpread = 6, kVacuum = 7,
                   kHoming = 8, kBlade = 9, kBigGrenade = 10, kMine = 11, kShield = 12, kLaser = 13;

// A box model's extent (model units; y grows downward).
struct box {
  int16_t x0, x1, y0, y1, z0, z1;
};

// What one weapon's file and rows hold: its module's hi address (the
// code range's end) and the image's end, its overlay data, its slot-A
// shot sequence, its sprite (the colour table's line; 0 for a weapon drawn
// as a model or not at all) and page, and its models.
struct weapon_def {
  uint32_t id;
  uint32_t hi, end;
  void (*data)(memory_image& image);
  uint32_t sequence = kShotSeqStandard;
  uint32_t sprite_line = 0;
  int32_t sprite_page_x = kPage14X;
  bool shot_model = false, wave_model = false;
  box shot = {}, wave = {};
};

// Six sprite frames over the four cells, in the 8-byte form (word u, word
// v) or the 2-byte form (u, v).
constexpr uint8_t kFrameCells[6][2] = {{kCellU0, kCellV0}, {kCellU1, kCellV0}, {kCellU0, kCellV1},
                                       {kCellU1, kCellV1}, {kCellU0, kCellV0}, {kCellU1, kCellV0}};
void put_frames8(memory_image& image, uint32_t at) {
  for (uint32_t k = 0; k < 6; ++k) image.put_words(at + 8 * k, {kFrameCells[k][0], kFrameCells[k][1]});
}
void put_frames2(memory_image& image, uint32_t at, uint32_t count) {
  for (uint32_t k = 0; k < count; ++k) image.put_bytes(at + 2 * k, {kFrameCells[k % 6][0], kFrameCells[k % 6][1]});
}
void put_collision(memory_image& image, uint32_t at, uint32_t size) { image.put_words(at, {size, size, size}); }
void put_levels32(memory_image& image, uint32_t at, uint32_t value) {
  for (uint32_t level = 0; level < kStatLevels; ++level) image.put32(at + 4 * level, value);
}
void put_levels16(memory_image& image, uint32_t at, uint32_t value) {
  for (uint32_t level = 0; level < kStatLevels; ++level) image.put16(at + 2 * level, value);
}
void put_levels8(memory_image& image, uint32_t at, uint32_t value) {
  for (uint32_t level = 0; level < kStatLevels; ++level) image.put8(at + level, value);
}

// Rapid shot: the collision sizes and the state table (start, flight).
void rapid_data(memory_image& image) {
  put_collision(image, 0x800D9008, 16);
  image.put_words(0x800D9014, {0x800D8854, 0x800D8C4C});
}
// Power shot: the collision sizes, the ball and burst sizes by stat-0
// level, the state table.
void power_data(memory_image& image) {
  put_collision(image, 0x800D8E18, 64);
  put_levels8(image, 0x800D8E24, 48);
  put_levels8(image, 0x800D8E2C, 2);
  image.put_words(0x800D8E34, {0x800D8854, 0x800D8A7C});
}
// Drill: the state table (start, drilling).
void drill_data(memory_image& image) { image.put_words(0x800D8C44, {0x800D8840, 0x800D8894}); }
// Grenade: the collision sizes, the spin frames, the state table (start,
// flight, detonate, ground, hold); the module word after it starts at 0.
void grenade_data(memory_image& image) {
  put_collision(image, 0x800D95B0, 16);
  put_frames8(image, 0x800D95BC);
  image.put_words(0x800D95EC, {0x800D8928, 0x800D8B90, 0x800D8D60, 0x800D8DF4, 0x800D8FEC});
}
// Spread shot: the collision sizes, the sprite frames, the state table.
void spread_data(memory_image& image) {
  put_collision(image, 0x800D9090, 16);
  put_frames8(image, 0x800D909C);
  image.put_words(0x800D90CC, {0x800D8854, 0x800D8A6C});
}
// Vacuum: the state table (start, pull) and the pull step by level.
void vacuum_data(memory_image& image) {
  image.put_words(0x800D8C28, {0x800D8840, 0x800D888C});
  put_levels16(image, 0x800D8C30, 16);
}
// Homing shot: the collision sizes, the speed by level (40 units a
// frame), the state table, the spark size by level and the trail's five
// colours.
void homing_data(memory_image& image) {
  put_collision(image, 0x800D90CC, 16);
  put_levels16(image, 0x800D90D8, 40);
  image.put_words(0x800D90E8, {0x800D8854, 0x800D8AE0});
  put_levels8(image, 0x800D90F0, 1);
  image.put_words(0x800D90F8, {0x00000080, 0x00000080, 0x00000080, 0x00000080, 0x00000080});
}
// Blade: the collision sizes, the wave's damage by level, the flash's six
// frames, the kind table, the three kinds' state tables, the blade's
// length factor, segment size, growth and reach size by level.
void blade_data(memory_image& image) {
  put_collision(image, 0x800D96F8, 16);
  put_levels32(image, 0x800D9704, 12);
  put_frames2(image, 0x800D9724, 6);
  image.put_words(0x800D9730, {0x800D8848, 0x800D8A5C, 0x800D8E2C});
  image.put_words(0x800D973C, {0x800D8884, 0x800D896C});
  image.put_words(0x800D9744, {0x800D8A98, 0x800D8C64, 0x800D8D68});
  image.put_words(0x800D9750, {0x800D8E68, 0x800D8EDC});
  put_levels32(image, 0x800D9758, 1);
  put_levels32(image, 0x800D9778, 16);
  put_levels32(image, 0x800D97D8, 24);
}
// Big grenade: the collision sizes, the size by level, the sprite word by
// level (colour table 0x3D48, page 14), the sprite's eight frames, the
// state table.
void big_grenade_data(memory_image& image) {
  put_collision(image, 0x800D8F04, 16);
  put_levels16(image, 0x800D8F10, 32);
  put_levels32(image, 0x800D8F20, clut_id(kSpriteClutX, kSpriteClutLine) << 16 | 14);
  put_frames2(image, 0x800D8F40, 8);
  image.put_words(0x800D8F50, {0x800D8854, 0x800D8A88});
}
// Mine: the collision sizes, the state table (start, flight, lying,
// warning), the burst size by level.
void mine_data(memory_image& image) {
  put_collision(image, 0x800D8F7C, 16);
  image.put_words(0x800D8F88, {0x800D8854, 0x800D8AAC, 0x800D8C1C, 0x800D8D14});
  put_levels8(image, 0x800D8F98, 1);
}
// Shield: the collision sizes, the model scale (1.0), the volumes' size
// and the front arc's half-width by level, the state table.
void shield_data(memory_image& image) {
  put_collision(image, 0x800D9080, 16);
  put_levels32(image, 0x800D908C, 4096);
  put_levels32(image, 0x800D90AC, 48);
  put_levels32(image, 0x800D90CC, 512);
  image.put_words(0x800D90EC, {0x800D8840, 0x800D8A88});
}
// Laser: the step length (16 units), the model length per step (64, so
// 64 steps scale the model by 1.0), the segments' radius, the beam's width
// (1.0) by level, the collision sizes, the state table.
void laser_data(memory_image& image) {
  put_levels8(image, 0x800D9258, 16);
  put_levels8(image, 0x800D9260, 64);
  put_levels32(image, 0x800D9268, 24);
  put_levels32(image, 0x800D9288, 4096);
  put_collision(image, 0x800D92A8, 8);
  image.put_words(0x800D92B4, {0x800D8840, 0x800D8988});
}

const std::vector<weapon_def>& weapons() {
  static const std::vector<weapon_def> defs = [] {
    std::vector<weapon_def> d;
    // The rapid shot's bullet: a box 32 units a side (its matrix scales by 1).
    d.push_back({kRapid, 0x800D8F0C, 0x800D901C, rapid_data});
    d.back().shot_model = true;
    d.back().shot = {-16, 16, -16, 16, -16, 16};
    d.push_back({kPower, 0x800D8D60, 0x800D8E40, power_data});
    d.back().sprite_line = kPowerClutLine;
    d.push_back({kDrill, 0x800D8AE8, 0x800D8C4C, drill_data, kShotSeqHold});
    d.push_back({kGrenade, 0x800D9578, 0x800D9604, grenade_data});
    d.back().sprite_line = kSpriteClutLine;
    d.push_back({kSpread, 0x800D8E48, 0x800D90D4, spread_data});
    d.back().sprite_line = kSpriteClutLine;
    d.push_back({kVacuum, 0x800D8C24, 0x800D8C40, vacuum_data, kShotSeqHold});
    // The homing shot: a box of 256 (its matrix scales by an eighth: 32 units).
    d.push_back({kHoming, 0x800D8F9C, 0x800D910C, homing_data});
    d.back().shot_model = true;
    d.back().shot = {-128, 128, -128, 128, -128, 128};
    // The blade: a bar 16 wide standing 40 units on the hand (the arm's
    // matrix scales it by an eighth), and its wave a box of 512 (an eighth:
    // 64 units). The flash is a sprite of page 12.
    d.push_back({kBlade, 0x800D960C, 0x800D97F8, blade_data});
    d.back().sprite_line = kSpriteClutLine;
    d.back().sprite_page_x = kPage12X;
    d.back().shot_model = d.back().wave_model = true;
    d.back().shot = {-64, 64, -320, 0, -64, 64};
    d.back().wave = {-256, 256, -256, 256, -256, 256};
    d.push_back({kBigGrenade, 0x800D8E4C, 0x800D8F58, big_grenade_data});
    d.back().sprite_line = kSpriteClutLine;
    // The mine: a box of 256 scaled by (1/8, 3/16, 1/8): 32 x 48 x 32 units.
    d.push_back({kMine, 0x800D8EF8, 0x800D8FA0, mine_data});
    d.back().shot_model = true;
    d.back().shot = {-128, 128, -128, 128, -128, 128};
    // The shield: a panel 96 wide and high and 16 deep, facing the player.
    d.push_back({kShield, 0x800D8E90, 0x800D90F4, shield_data, kShotSeqHold});
    d.back().shot_model = true;
    d.back().shot = {-48, 48, -48, 48, -8, 8};
    // The laser's beam: 24 across, 1024 long ahead of its start point; its
    // matrix scales the length by steps x 64 / 4096, so 16 units a step.
    d.push_back({kLaser, 0x800D9200, 0x800D92BC, laser_data, kShotSeqHold});
    d.back().shot_model = true;
    d.back().shot = {-12, 12, -12, 12, -1024, 0};
    for (const weapon_def& w : d)
      if (w.end > kModels) throw std::logic_error("a weapon's image runs into its models");
    return d;
  }();
  return defs;
}

// Three colour tables of 16 side by side, colour 1 of each `colour`.
std::vector<uint8_t> three_tables(uint16_t colour) {
  std::vector<uint8_t> c(kClutWidth * 2, 0);
  for (uint32_t entry : {1u, 17u, 33u}) {
    c[2 * entry] = uint8_t(colour);
    c[2 * entry + 1] = uint8_t(colour >> 8);
  }
  return c;
}

// Colour tables of palette buffer line `line` from column x: in the buffer
// and its upload copy, so that the frame's upload sends them.
void put_palette(combined& c, uint32_t line, uint32_t x, const std::vector<uint8_t>& colours) {
  for (uint32_t buffer : {kClutBuffer, kClutUploadCopy})
    c.raw(buffer + kClutRowBytes * (line - kClutFirstLine) + 2 * x, colours);
}

// A box model at `at`: its part record (no triangles, the shared quads),
// its corners (x by bit 0, z by bit 1, y by bit 2) and its model words.
void put_box(memory_image& models, uint32_t at, const box& b, uint32_t clut) {
  models.put_bytes(at + kModelPart, {0, kBoxQuadCount, kBoxCorners, 0});
  models.put_words(at + kModelPart + 4, {0, kBoxQuads, clut << 16 | kTexturePage29, at + kModelCorners});
  for (uint32_t i = 0; i < kBoxCorners; ++i) {
    models.put16(at + kModelCorners + 8 * i, uint16_t((i & 1) ? b.x1 : b.x0));
    models.put16(at + kModelCorners + 8 * i + 2, uint16_t((i & 4) ? b.y1 : b.y0));
    models.put16(at + kModelCorners + 8 * i + 4, uint16_t((i & 2) ? b.z1 : b.z0));
  }
  for (uint32_t slot = 0; slot < 3; ++slot) models.put32(at + kModelSlots + 4 * slot, at);
}

// The burst: a cube of 256 around its centre at size 1.
constexpr box kBurstBox = {-128, 128, -128, 128, -128, 128};

memory_image weapon_models(const weapon_def& w) {
  memory_image models(kModels, kModelsEnd - kModels);
  put_box_quads(models, kBoxQuads);
  if (w.shot_model) put_box(models, kShotModel, w.shot, clut_id(kShotClutX, kModelClutLine));
  if (w.wave_model) put_box(models, kWaveModel, w.wave, clut_id(kWaveClutX, kModelClutLine));
  put_box(models, kBurstModel, kBurstBox, clut_id(kBurstClutX, kModelClutLine));
  return models;
}

game_file weapon_file_of(const weapon_def& w) {
  memory_image image(kWeaponSlot, w.end - kWeaponSlot);
  for (uint32_t a = kWeaponSlot; a < w.hi; a += 4) image.put32(a, weapon_break(w.id, (a - kWeaponSlot) >> 2));
  w.data(image);
  combined c;
  c.raw(kWeaponSlot, image.bytes());
  c.raw(kModels, weapon_models(w).bytes());
  const uint16_t colour = kWeaponColours[w.id];
  put_palette(c, kModelClutLine, kShotClutX, three_tables(colour));
  put_palette(c, kModelClutLine, kWaveClutX, three_tables(colour));
  put_palette(c, kModelClutLine, kBurstClutX, three_tables(kWeaponBurstColour));
  if (w.sprite_line) {
    // Line 244's tables are shared with the hub's weapon panel, which is up
    // while the equip screen loads the power shot's file.
    put_palette(c, w.sprite_line, kSpriteClutX,
                w.sprite_line == kPowerClutLine ? line244_cluts() : three_tables(colour));
    // The four cells (u 128..191, v 96..159): 16 halfwords a row, in two
    // pictures of 32 rows.
    const std::vector<uint8_t> cells(16 * 32 * 2, 0x11);
    const int32_t x = w.sprite_page_x + kCellU0 / 4;
    c.small_image(x, kCellV0, 16, 32, cells);
    c.small_image(x, kCellV1, 16, 32, cells);
  }
  return {weapon_file(w.id), c.end()};
}

// The shots of special weapon w are of class 128 + w (the count that the
// shot limit reads), so their class table rows lie between the shot limits
// and the weapons' info.
constexpr uint8_t shot_class_of(uint32_t w) { return uint8_t(128 + w); }

uint32_t stat_rows(uint32_t w) { return w == kGrenade ? kGrenadeRows : kStatRows + 64 * (w - kFirstWeapon); }

}  // namespace

std::vector<game_file> weapon_files() {
  std::vector<game_file> files;
  for (const weapon_def& w : weapons()) files.push_back(weapon_file_of(w));
  return files;
}

void add_weapon_tables(memory_image& exe) {
  for (const weapon_def& w : weapons()) {
    const uint8_t shot_class = shot_class_of(w.id);
    exe.put16(kWeaponFileIds + 2 * w.id, weapon_file(w.id));
    exe.put32(kClassTable268b + 4 * shot_class, kMainEntry);
    // Fires on the arm animation's frame 0, no follow-up, may fire on the
    // move, the player may act and turn while it runs; the shot's class.
    exe.put_bytes(kWeaponInfo + kWeaponInfoBytes * w.id, {0, 0, 0, 0, 1, 1, 1, shot_class, 0, 0, 0, 0});
    const weapon_stats& s = kWeaponStats[w.id];
    const uint32_t rows = stat_rows(w.id);
    exe.put32(kStatRowWords + 4 * w.id, rows);
    for (uint32_t level = 0; level < kStatLevels; ++level)
      exe.put_words(rows + 8 * level, {uint32_t(uint16_t(s.stat0)) | uint32_t(uint16_t(s.stat1)) << 16,
                                       uint32_t(uint16_t(s.stat2)) | uint32_t(uint16_t(s.stat3)) << 16});
    for (uint32_t level = 0; level < kShotLimitLevels; ++level) exe.put8(kShotLimits + 16 * level + w.id, 1);
    exe.put32(kArmStepsA + 4 * w.id, w.sequence);
  }
  exe.put32(kDrawRoutines, kSpriteDraw);
  // The burst's curve 2 and the player side's model class.
  for (uint32_t k = 0; k < 4; ++k) {
    exe.put16(kBlastGrowth + 16 * kBlastCurve + 4 * k, uint16_t(kBlastRates[k]));
    exe.put16(kBlastGrowth + 16 * kBlastCurve + 4 * k + 2, uint16_t(kBlastAcceleration));
    exe.put16(kBlastCurve2Fade + 8 * k, uint16_t(kBlastNoFade));
    exe.put8(kBlastCurve2Fade + 8 * k + 2, 0);
  }
  exe.put8(kBlastModelClasses + 1, kPlayerSideBurstClass);
  exe.put32(kClassTable72Common + 4 * kPuffClass, kPuffMain);
  exe.put_words(kPuffStates, {kPuffInit, kPuffPhase1, kPuffPhase2, kPuffPhase3, kPuffEnd});
  for (uint32_t row = 0; row < 3; ++row)
    exe.put_bytes(kPuffDurations + 4 * row, std::vector<uint8_t>(4, kPuffPhaseFrames));
  for (uint32_t cls : {kFlashClass, kSparkClass}) exe.put32(kClassTable72Common + 4 * cls, kSpriteRelease);
}

uint32_t put_weapon_resources(memory_image& resources, uint32_t entry) {
  constexpr uint32_t kKindShot = 0x10, kKind72 = 0x80;
  const uint32_t any = 0;
  struct row {
    uint32_t kind, cls, subtype, model;
  };
  const row rows[] = {
      {kKindShot, kRapid, any, kShotModel},   {kKindShot, kHoming, any, kShotModel},
      {kKindShot, kBlade, 0, kShotModel},     {kKindShot, kBlade, 1, kWaveModel},
      {kKindShot, kMine, any, kShotModel},    {kKindShot, kShield, any, kShotModel},
      {kKindShot, kLaser, any, kShotModel},
      // The bursts' model types 0 and 1 (a burst on or above the ground).
      {kKind72, kPlayerSideBurstClass, 0, kBurstModel}, {kKind72, kPlayerSideBurstClass, 1, kBurstModel}};
  for (const row& r : rows) {
    const uint32_t cls = r.kind == kKindShot ? shot_class_of(r.cls) : r.cls;
    resources.put_words(entry, {r.kind | cls << 8 | r.subtype << 16, r.model, 0, 0});
    entry += 16;
  }
  return uint32_t(std::size(rows));
}

}  // namespace synthetic::build
