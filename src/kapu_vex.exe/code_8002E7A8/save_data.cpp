// The saved game: the card file header with icon and title, the snapshot of
// the game state gathered into the save buffer, the seal over six regions
// that tells a sound file from a damaged one, and the play-time texts that
// the title and the save slot list show.
#include "src/kapu_vex.exe/code_8002E7A8/card.h"

#include "src/kapu_vex.exe/code_8002E7A8/map_cell_states.h"
#include "src/kapu_vex.exe/code_8002E7A8/save_layout.h"
#include "src/kapu_vex.exe/code_8002E7A8/status_block.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Card file header: "SC", one static icon frame, one block.
constexpr uint32_t kHeaderMagic = 0x01114353;
constexpr uint32_t kHeaderTitle = 4;
constexpr uint32_t kTitleBytes = 64;
constexpr uint32_t kHeaderGap = 68;
constexpr uint32_t kHeaderGapBytes = 28;
constexpr uint32_t kHeaderPalette = 96;
constexpr uint32_t kPaletteBytes = 32;
constexpr uint32_t kHeaderIcon = 128;
constexpr uint32_t kIconBytes = 128;
constexpr uint32_t kIconImage = 0x8008F9BC;
constexpr uint32_t kIconPalette = 0x8008FA3C;

// Title characters (two bytes each) that show the slot and the play time.
constexpr uint32_t kTitleSlotChar = 16;
constexpr uint32_t kTitleTimeChars[6] = {18, 19, 21, 22, 24, 25};
constexpr uint32_t kTitleDigitChars = 0x80098124;  // halfword per digit

// Digit values of the play time (hours tens .. seconds units).
constexpr uint32_t kPlayTimeDigits = 0x80098800;

constexpr uint32_t kFramesPerSecond = 30;
constexpr uint32_t kFramesPerMinute = 1800;
constexpr uint32_t kFramesPerHour = 108000;

// Stores the current stage's map-cell states into their stage slot.
constexpr uint32_t kAreaUnit = 32;

constexpr uint32_t kDamaged = 3;

// ---- the seal ------------------------------------------------------------------

uint32_t block_word(module_instance* m, uint32_t i) { return load_u32(m, kSaveBuffer + 4 * i); }
uint32_t at(module_instance* m, uint32_t off) { return load_u32(m, kSaveBuffer + off); }
uint32_t rot16(uint32_t w) { return w << 16 | w >> 16; }

// The three sums of region r for `seed`: rotated, odd and even.
void region_sums(module_instance* m, uint32_t r, uint32_t seed, uint32_t out[3]) {
  out[0] = out[1] = out[2] = 0;
  for (uint32_t i = kSealRegions[r].first; i <= kSealRegions[r].last; ++i) {
    uint32_t w = block_word(m, i);
    out[0] += rot16(w);
    out[(i & 1) ? 1 : 2] += (seed + i) ^ w;
  }
}

uint32_t seed_of(module_instance* m, uint32_t r) { return at(m, kSealRegions[r].seed); }
uint32_t check_of(module_instance* m, uint32_t r, uint32_t k) {
  return at(m, kSealRegions[r].seed + 4 + 4 * k);
}

// The three cross words from the stored seeds and checks.
void cross_words(module_instance* m, uint32_t x[3]) {
  auto s = [&](uint32_t n) { return seed_of(m, n - 1); };
  auto c = [&](uint32_t n, uint32_t k) { return check_of(m, n - 1, k - 1); };
  x[0] = (s(3) ^ (c(3, 1) + c(4, 1))) + (s(1) ^ (c(1, 1) + c(2, 1))) + (s(5) ^ (c(5, 1) + c(6, 1)));
  x[1] = (s(4) ^ (c(3, 2) + c(4, 2))) + (s(2) ^ (c(1, 2) + c(2, 2))) + (s(6) ^ (c(5, 2) + c(6, 2)));
  x[2] = (s(2) ^ (c(3, 3) + c(4, 3))) + (s(1) ^ (c(1, 3) + c(2, 3))) + (s(3) ^ (c(5, 3) + c(6, 3)));
}

// The seal's twenty mixing constants are the executable's: a save must read
// as sound in the game and here alike. They are recovered once from the
// executable's own sealer, run over a zeroed save buffer.
struct seal_constants {
  bool tried = false;
  bool usable = false;
  uint32_t k[6][3] = {};
  uint32_t f1 = 0, f2 = 0;
};
seal_constants g_seal;

constexpr uint32_t kRecoveryRuns = 32;
constexpr uint32_t kSolveNodeLimit = 1u << 20;
constexpr uint32_t kProbeStep = 151;
constexpr uint32_t kProbeBase = 7;

uint32_t final_word(uint32_t f1, uint32_t f2, const uint32_t x[3]) {
  return (x[1] ^ f1) + ~x[0] + (x[2] ^ f2);
}

// Finds F1 and F2 with (x2 ^ F1) + (x3 ^ F2) = t in every run, bit by bit
// from the bottom with each run's carry; the top bit is fixed only through
// the XOR of the two, which is all the final word uses.
struct f_solver {
  const uint32_t* x2;
  const uint32_t* x3;
  const uint32_t* t;
  uint32_t runs;
  uint32_t nodes = 0;
  uint32_t f1 = 0, f2 = 0;

  bool solve(uint32_t bit, const uint8_t* carry) {
    if (++nodes > kSolveNodeLimit) return false;
    if (bit == 31) {
      uint32_t d = ((t[0] ^ x2[0] ^ x3[0]) >> 31 ^ carry[0]) & 1;
      for (uint32_t r = 1; r < runs; ++r)
        if ((((t[r] ^ x2[r] ^ x3[r]) >> 31 ^ carry[r]) & 1) != d) return false;
      f1 |= d << 31;
      return true;
    }
    for (uint32_t a = 0; a < 2; ++a) {
      for (uint32_t b = 0; b < 2; ++b) {
        uint8_t next[kRecoveryRuns];
        bool fits = true;
        for (uint32_t r = 0; r < runs && fits; ++r) {
          uint32_t p = (x2[r] >> bit & 1) ^ a, q = (x3[r] >> bit & 1) ^ b, c = carry[r];
          if (((p ^ q ^ c) & 1) != (t[r] >> bit & 1)) fits = false;
          next[r] = uint8_t((p & q) | (p & c) | (q & c));
        }
        if (!fits) continue;
        uint32_t keep1 = f1, keep2 = f2;
        f1 |= a << bit;
        f2 |= b << bit;
        if (solve(bit + 1, next)) return true;
        f1 = keep1;
        f2 = keep2;
      }
    }
    return false;
  }
};

void seal_with(module_instance* m, const seal_constants& c);

// MENDED: the recovery runs the executable's own sealer, which draws its
// seeds from the console library's generator, and fills the save buffer;
// the console's game never does this, so every random draw after the first
// load or save came out other than on the console, and a test process
// that ran the game more than once saw its draws depend on which run came
// first. The whole of main RAM is kept and put back, so the recovery
// leaves no trace the game can see
// (SaveDataTest.SealRecoveryLeavesTheGeneratorsStateAsItWas).
constexpr uint32_t kRamBase = 0x80000000, kRamWords = 0x200000 / 4;

void recover_constants(module_instance* m) {
  static uint32_t kept[kRamWords];
  for (uint32_t i = 0; i < kRamWords; ++i) kept[i] = load_u32(m, kRamBase + 4 * i);
  clear_bytes(m, kSaveBuffer, kSaveBlockBytes);

  seal_constants c;
  bool consistent = true;
  uint32_t x2[kRecoveryRuns], x3[kRecoveryRuns], t[kRecoveryRuns];
  for (uint32_t run = 0; run < kRecoveryRuns; ++run) {
    func_80065384(m);
    for (uint32_t r = 0; r < 6; ++r) {
      uint32_t seed = seed_of(m, r), sums[3];
      region_sums(m, r, seed, sums);
      for (uint32_t k = 0; k < 3; ++k) {
        uint32_t kk = (check_of(m, r, k) - sums[k]) ^ seed;
        if (run == 0) c.k[r][k] = kk;
        else if (c.k[r][k] != kk) consistent = false;
      }
    }
    uint32_t x[3];
    cross_words(m, x);
    x2[run] = x[1];
    x3[run] = x[2];
    t[run] = at(m, kBlkFinal) - ~x[0];
  }
  uint8_t carry[kRecoveryRuns] = {};
  f_solver s{x2, x3, t, kRecoveryRuns};
  bool solved = consistent && s.solve(0, carry);
  c.f1 = s.f1;
  c.f2 = s.f2;

  // The executable's own verifier must take this program's seal, over a
  // block whose words all differ so that every constant counts.
  bool accepted = false;
  if (solved) {
    for (uint32_t i = 0; i < kSaveBlockBytes; ++i)
      store_u8(m, kSaveBuffer + i, uint8_t(i * kProbeStep + kProbeBase));
    seal_with(m, c);
    accepted = func_80065E08(m) == 0;
  }
  for (uint32_t i = 0; i < kRamWords; ++i) store_u32(m, kRamBase + 4 * i, kept[i]);

  c.tried = true;
  c.usable = accepted;
  g_seal = c;
  if (!accepted)
    port_log("save: the executable's save seal could not be matched; saving and loading are off");
}

void seal_with(module_instance* m, const seal_constants& c) {
  for (uint32_t r = 0; r < 6; ++r) {
    uint32_t hi = rand(m), lo = rand(m);
    store_u32(m, kSaveBuffer + kSealRegions[r].seed, hi << 16 | lo);
  }
  for (uint32_t r = 0; r < 6; ++r) {
    uint32_t seed = seed_of(m, r), sums[3];
    region_sums(m, r, seed, sums);
    for (uint32_t k = 0; k < 3; ++k)
      store_u32(m, kSaveBuffer + kSealRegions[r].seed + 4 + 4 * k, sums[k] + (seed ^ c.k[r][k]));
  }
  uint32_t x[3];
  cross_words(m, x);
  for (uint32_t k = 0; k < 3; ++k) store_u32(m, kSaveBuffer + kBlkCross + 4 * k, x[k]);
  store_u32(m, kSaveBuffer + kBlkFinal, final_word(c.f1, c.f2, x));
}

// Writes the six digits of `frames` as glyphs into the hh:mm:ss text at
// `text`, and their values at kPlayTimeDigits when asked.
void format_time(module_instance* m, uint32_t frames, uint32_t text, bool values) {
  uint32_t s = frames / kFramesPerSecond, mn = frames / kFramesPerMinute,
           h = frames / kFramesPerHour;
  const uint32_t digits[6] = {(h % 100) / 10, h % 10, (mn % 60) / 10, mn % 10, (s % 60) / 10, s % 10};
  constexpr uint32_t kTextAt[6] = {0, 1, 3, 4, 6, 7};
  for (int i = 5; i >= 0; --i) {
    store_u8(m, text + kTextAt[i], load_u8(m, kDigitGlyphs + digits[i]));
    if (values) store_u8(m, kPlayTimeDigits + uint32_t(i), digits[i]);
  }
}

}  // namespace

bool save_seal_usable(module_instance* m) {
  if (!g_seal.tried) recover_constants(m);
  return g_seal.usable;
}

void save_seal_forget() { g_seal = seal_constants{}; }

// Writes a card file header: magic, the 64-byte title from `title`, the
// game's icon and palette.
uint32_t Save_header_build(module_instance* m, uint32_t header, uint32_t title) {
  fn_frame f(m);
  store_u32(m, header, kHeaderMagic);
  for (uint32_t i = 0; i < kTitleBytes; ++i) store_u8(m, header + kHeaderTitle + i, load_u8(m, title + i));
  clear_bytes(m, header + kHeaderGap, kHeaderGapBytes);
  for (uint32_t i = 0; i < kIconBytes; ++i) store_u8(m, header + kHeaderIcon + i, load_u8(m, kIconImage + i));
  for (uint32_t i = 0; i < kPaletteBytes; ++i)
    store_u8(m, header + kHeaderPalette + i, load_u8(m, kIconPalette + i));
  return 0;
}

// Puts the chosen save slot's number and the play time into the title.
uint32_t Save_title_digits_set(module_instance* m) {
  fn_frame f(m);
  auto put = [&](uint32_t ch, uint32_t digit) {
    store_u16(m, kSaveTitleTemplate + 2 * ch, load_u16(m, kTitleDigitChars + 2 * digit));
  };
  put(kTitleSlotChar, (load_u8(m, kSaveSlotChosen) + 1) & 0xFF);
  for (uint32_t i = 0; i < 6; ++i) put(kTitleTimeChars[i], load_u8(m, kPlayTimeDigits + i));
  return 0;
}

// Gathers the game state into the save buffer: header and title, the slot
// list's stage and time, the status and player fields and the areas.
uint32_t Save_block_build(module_instance* m) {
  fn_frame f(m);
  Save_title_digits_set(m);
  Save_header_build(m, kSaveBuffer + kBlkHeader, kSaveTitleTemplate);
  store_u8(m, kSaveBuffer + kBlkListStage, load_u8(m, kGameStatus + kGsStage));
  for (uint32_t i = 0; i < kPlayTimeTextBytes; ++i)
    store_u8(m, kSaveBuffer + kBlkListTime + i, load_u8(m, kPlayTimeText + i));
  func_8003B140(m);
  for (const save_part& p : kSaveParts) {
    if (p.area) {
      func_800176DC(m, p.live, kSaveBuffer + p.block, p.bytes / kAreaUnit);
    } else {
      for (uint32_t i = 0; i < p.bytes; ++i)
        store_u8(m, kSaveBuffer + p.block + i, load_u8(m, p.live + i));
    }
  }
  func_800176A4(m, kGameRecords, kSaveBuffer + kBlkRecords, kStatusRecordUnits);
  return 0;
}

// Seals the save buffer: fresh seeds, three checks per region, the cross
// words and the final word.
uint32_t Save_block_seal(module_instance* m) {
  fn_frame f(m);
  if (!save_seal_usable(m)) return 0;
  seal_with(m, g_seal);
  return 0;
}

// Checks the seal of the save buffer: 0 sound, 3 damaged.
uint32_t Save_block_verify(module_instance* m) {
  fn_frame f(m);
  if (!save_seal_usable(m)) return kDamaged;
  for (uint32_t r = 0; r < 6; ++r) {
    uint32_t seed = seed_of(m, r), sums[3];
    region_sums(m, r, seed, sums);
    for (uint32_t k = 0; k < 3; ++k)
      if (check_of(m, r, k) != sums[k] + (seed ^ g_seal.k[r][k])) return kDamaged;
  }
  uint32_t x[3];
  cross_words(m, x);
  for (uint32_t k = 0; k < 3; ++k)
    if (at(m, kBlkCross + 4 * k) != x[k]) return kDamaged;
  if (at(m, kBlkFinal) != final_word(g_seal.f1, g_seal.f2, x)) return kDamaged;
  return 0;
}

// Writes the play time as hh:mm:ss glyphs and as digit values.
uint32_t Play_time_format(module_instance* m) {
  fn_frame f(m);
  format_time(m, load_u32(m, kGameStatus + kGsPlayTime), kPlayTimeText, true);
  return 0;
}

// Writes the second time counter as hh:mm:ss glyphs.
uint32_t func_80067B7C(module_instance* m) {
  fn_frame f(m);
  format_time(m, load_u32(m, kGameStatus + kGsSecondTime), kSecondTimeText, false);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(save_data,
    PORT_FN(0x80064CB8, Save_header_build),
    PORT_FN(0x80065064, Save_block_build),
    PORT_FN(0x80065384, Save_block_seal),
    PORT_FN(0x80065E08, Save_block_verify),
    PORT_FN(0x800679B8, Play_time_format),
    PORT_FN(0x80067B7C, func_80067B7C),
    PORT_FN(0x80067D10, Save_title_digits_set))
