// The synthetic disc's save and load path: the card screens' data in the
// main executable (their routine tables, texts, file names and the save
// file's title and icon), the text system's data file with the card
// screens' messages, the executable's own save sealer and verifier (small
// MIPS routines with the disc's mixing constants); and the message-script
// pieces and combined files the hub's file shares (synthetic_scripts.h).
#include <cstring>
#include <stdexcept>
#include <string>

#include "tests/support/synthetic_disc/synthetic_disc_parts.h"
#include "tests/support/synthetic_disc/synthetic_menu.h"
#include "tests/support/synthetic_disc/synthetic_stage15.h"
#include "tests/support/synthetic_disc/synthetic_scripts.h"

namespace synthetic::build {
using namespace mips_asm;

namespace {

// ---- Message scripts ----

// The handler tables and the operand-skip handlers of the commands whose
// work is all on the other side.
constexpr uint32_t kRunHandlers = 0x8008A91C;
constexpr uint32_t kDrawHandlers = 0x8008AAC4;
constexpr uint32_t kDrawSkip1 = 0x800542FC, kDrawSkip2 = 0x80054310, kDrawSkip3 = 0x80054324,
                   kDrawSkip7 = 0x80054374, kCmdSkip1 = 0x800543B0;

// Words of the executable naming each message, the window the card
// screens (or the pause menu) open it in, and the message.
struct message {
  uint32_t word;
  uint8_t window;
  std::vector<uint8_t> script;
};
std::vector<message> card_messages() {
  const std::vector<std::string> slots = {"SLOT1", "SLOT2", "SLOT3", "SLOT4", "SLOT5", "BACK"};
  return {
      {0x8008CAEC, 0, shown_text("SAVE")},
      {0x8008CB40, 0, shown_text("LOAD")},
      {0x8008CAF8, 1, shown_text("CARD1")},
      {0x8008CAFC, 1, shown_text("CARD2")},
      {0x8008CAF0, 1, shown_text("SAVE TO")},
      {0x8008CB44, 1, shown_text("LOAD FROM")},
      {0x8008CAF4, 2, menu_text("", {"CARD1", "CARD2", "LEAVE"})},
      {0x8008CB48, 2, menu_text("", {"CARD1", "CARD2", "LEAVE"})},
      {0x8008CB04, 2, prompt_text("NO CARD")},
      {0x8008CB08, 2, prompt_text("CARD FULL")},
      {0x8008CADC, 2, prompt_text("CARD FULL")},
      {0x8008CB10, 2, menu_text("FORMAT", {"YES", "NO"})},
      {0x8008CB5C, 2, prompt_text("NOT FORMATTED")},
      {0x8008CB14, 2, shown_text("FORMATTING")},
      {0x8008CB18, 2, prompt_text("FORMATTED")},
      {0x8008CB1C, 2, prompt_text("FORMAT FAILED")},
      {0x8008CAD8, 2, prompt_text("NO SAVED GAME")},
      {0x8008CB00, 2, shown_text("READING")},
      {0x8008CB38, 2, prompt_text("DAMAGED")},
      {0x8008CB20, 2, menu_text("", slots)},
      {0x8008CB24, 2, shown_text("SLOT")},
      {0x8008CB28, 3, menu_text("SAVE", {"YES", "NO"})},
      {0x8008CB4C, 3, menu_text("LOAD", {"YES", "NO"})},
      {0x8008CB2C, 3, shown_text("SAVING")},
      {0x8008CB50, 3, shown_text("LOADING")},
      {0x8008CB30, 3, prompt_text("SAVED")},
      {0x8008CB34, 3, prompt_text("SAVE FAILED")},
      {0x8008CB54, 3, prompt_text("LOADED")},
      {0x8008CB58, 3, prompt_text("LOAD FAILED")},
      // The pause menu's top menu (its title only: the disc's menu has no
      // pages to choose).
      {0x8008CB94, 0, shown_text("MENU")},
      // Stage 0x15's play-time screen.
      {0x8008CE90, 0, shown_text(kStage15TimeText)},
  };
}


// Where each message lands in the text file's data.
std::vector<std::pair<uint32_t, uint32_t>> message_places(std::vector<uint8_t>* data) {
  std::vector<std::pair<uint32_t, uint32_t>> places;
  for (const message& m : card_messages()) {
    places.push_back({m.word, kTextData + uint32_t(data->size())});
    const std::vector<uint8_t> layout = window_layout(kCardWindows[m.window]);
    data->insert(data->end(), layout.begin(), layout.end());
    data->insert(data->end(), m.script.begin(), m.script.end());
  }
  return places;
}

// ---- The window font and frames ----

// The window font: glyph c is the 12 x 12 cell at column c % 21, row c / 21
// of the 4-bit page at VRAM (960, 256); every glyph but the space fills
// its cell's texels 1-9 across and 1-10 down with colour 1 + c % 15 of the
// font's colour table, which lies at VRAM (480, 500), clear of the
// stages' colour tables on that line.
constexpr int kFontPageX = 960, kFontPageY = 256;
constexpr int kFontClutX = 480, kFontClutY = 500;
constexpr uint32_t kFontClutId = uint32_t(kFontClutY) << 6 | uint32_t(kFontClutX) >> 4;
constexpr int kGlyphCell = 12, kGlyphColumns = 21, kGlyphCodes = 132;
constexpr uint32_t kGlyphAdvance = 0x8008AE7C;  // pen advance by glyph code
constexpr uint32_t kGlyphCluts = 0x80097F30;    // colour table id by window colour
constexpr uint32_t kWindowColours = 16;
// The frame style: its open/close, draw and third routines, the colour
// set by style, the sets' two fill colours, the edges' grey levels.
constexpr uint32_t kStyleOpen = 0x8008AAC0, kStyleDraw = 0x8008AAE4;
constexpr uint32_t kStyleColourSets = 0x8008AF18;
constexpr uint32_t kFrameFills = 0x80097F6C, kFrameEdgeGreys = 0x80097F78;
constexpr uint32_t kFrameSetAtOnce = 0x8005AB78, kFrameDraw = 0x8005ACA8;

std::vector<uint16_t> font_clut() {
  std::vector<uint16_t> c(16, 0);
  for (int k = 1; k < 16; ++k) c[size_t(k)] = rgb15(2 * k + 1, 31 - 2 * k, 10 + k);
  return c;
}

uint8_t font_texel(int u, int v) {
  const int code = (v / kGlyphCell) * kGlyphColumns + u / kGlyphCell;
  const int cu = u % kGlyphCell, cv = v % kGlyphCell;
  if (u >= kGlyphColumns * kGlyphCell || code >= kGlyphCodes || code == ' ') return 0;
  return cu >= 1 && cu <= 9 && cv >= 1 && cv <= 10 ? uint8_t(1 + code % 15) : 0;
}

void add_window_tables(memory_image& image) {
  for (uint32_t c = 0; c < kGlyphCodes; ++c) image.put8(kGlyphAdvance + c, kGlyphCell);
  for (uint32_t k = 0; k < kWindowColours; ++k) image.put16(kGlyphCluts + 2 * k, kFontClutId);
  image.put32(kStyleOpen + 4 * kCardFrameStyle, kFrameSetAtOnce);
  image.put32(kStyleDraw + 4 * kCardFrameStyle, kFrameDraw);
  image.put8(kStyleColourSets + kCardFrameStyle, 0);
  image.put_bytes(kFrameFills, {kCardFrameFill[0], kCardFrameFill[1], kCardFrameFill[2], 0, 0, 0});
  image.put_bytes(kFrameEdgeGreys, std::vector<uint8_t>(16, kCardFrameEdgeGrey));
}

// ---- The card screens' data in the executable ----

constexpr uint32_t kCardModes = 0x8008FD10;
constexpr uint32_t kCardHandlers = 0x8008FD20;
constexpr uint32_t kNameLines = 0x8008D168, kTimeLines = 0x8008D184;
constexpr uint32_t kStageNames = 0x8008CE94;
constexpr uint32_t kNoRoomName = 0x80097FAC, kDamagedName = 0x80097FC0, kEmptyTime = 0x80097FFC;
constexpr uint32_t kDigitGlyphs = 0x8008D028;
constexpr uint32_t kDigitChars = 0x80098124;
constexpr uint32_t kPlayTime = 0x80097FD4, kSecondTime = 0x80097FF4;
constexpr uint32_t kSaveNames = 0x800980AC;
constexpr uint32_t kCardPrefixes = 0x8008FA5C;
constexpr uint32_t kSaveTitle = 0x8008FA64;
constexpr uint32_t kSaveIcon = 0x8008F9BC, kSaveIconColours = 0x8008FA3C;
// The executable's own strings and text lines (in the compiled code's
// range, which nothing runs from).
constexpr uint32_t kCardStrings = kOwnLists + 0x600;
constexpr uint32_t kLineTexts = kOwnLists + 0x700;  // 6 x 16: glyph, -, 13-byte name
constexpr uint32_t kTimeTexts = kOwnLists + 0x780;  // 6 x 8

constexpr uint32_t kSaveSealEntry = 0x80065384;
constexpr uint32_t kSaveVerifyEntry = 0x80065E08;
constexpr uint32_t kSaveBuffer = 0x800B5DB0;
constexpr uint32_t kRand = 0x8007FE50;
// A free stretch of the library's range: the sealer and verifier.
constexpr uint32_t kSealBodies = 0x8007D000;
constexpr uint32_t kSealBodiesEnd = 0x8007DE00;
// Their tables: per region {first word, last word, seed offset}, the
// eighteen check constants, then per cross word and region pair {seed
// offset, check offsets of the pair}, and the two final constants.
constexpr uint32_t kSealTables = kOwnLists + 0x800;
constexpr uint32_t kSealTablesEnd = kSealTables + 0x120;

void put_text(memory_image& image, uint32_t at, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) image.put8(at + uint32_t(i), uint8_t(text[i]));
}

// The executable's own lists that this file fills must be free.
void claim(const memory_image& image, uint32_t first, uint32_t end, uint32_t free_word) {
  for (uint32_t a = first; a < end; a += 4)
    if (image.get32(a) != free_word)
      throw std::logic_error("synthetic executable: the card screens' stretch is taken");
}

void add_card_tables(memory_image& image) {
  claim(image, kCardStrings, kSealTablesEnd, brk(1));
  add_window_tables(image);
  image.put_words(kCardModes, {0x80066664, 0x800666D8, 0x80066714, 0x80066750});
  image.put_words(kCardHandlers, {0x80066764, 0x8006689C, 0x80066D60, 0x80066E48, 0x80066F40,
                                  0x80067174, 0x8006779C});
  for (const handler_pair& h : script_handlers()) {
    image.put32(kRunHandlers + 4 * h.code, h.run);
    image.put32(kDrawHandlers + 4 * h.code, h.draw);
  }
  std::vector<uint8_t> data;
  for (auto [word, script] : message_places(&data)) image.put32(word, script);

  for (uint32_t i = 0; i < 6; ++i) {
    image.put32(kNameLines + 4 * i, kLineTexts + 16 * i + 2);
    image.put32(kTimeLines + 4 * i, kTimeTexts + 8 * i);
  }
  for (uint32_t stage = 0; stage < kCardStageNames; ++stage)
    put_text(image, kStageNames + 13 * stage, card_stage_name(stage));
  put_text(image, kNoRoomName, "NO ROOM      ");
  put_text(image, kDamagedName, "DAMAGED      ");
  put_text(image, kEmptyTime, "--:--:--");
  put_text(image, kPlayTime, "00:00:00");
  put_text(image, kSecondTime, "00:00:00");
  for (uint32_t d = 0; d < 10; ++d) {
    image.put8(kDigitGlyphs + d, '0' + d);
    image.put16(kDigitChars + 2 * d, 0x824F + d);  // the card title's two-byte digits
  }
  uint32_t at = kCardStrings;
  auto string = [&](const std::string& s) {
    put_text(image, at, s);
    image.put8(at + uint32_t(s.size()), 0);
    uint32_t here = at;
    at += 24;
    return here;
  };
  image.put_words(kCardPrefixes, {string("bu00:"), string("bu10:")});
  for (uint32_t i = 0; i < 5; ++i) image.put32(kSaveNames + 4 * i, string(kCardSaveName + std::to_string(i + 1)));
  // The save file's title: 32 two-byte characters (digits at 16, 18-19,
  // 21-22, 24-25), its icon and colours.
  for (uint32_t c = 0; c < 32; ++c) image.put16(kSaveTitle + 2 * c, 0x8140);  // two-byte space
  for (uint32_t i = 0; i < 128; ++i) image.put8(kSaveIcon + i, uint8_t(0x12 + i));
  for (uint32_t i = 0; i < 16; ++i) image.put16(kSaveIconColours + 2 * i, rgb15(int(2 * i), 8, 31 - int(2 * i)));
}

// ---- The save sealer and verifier ----

struct seal_region {
  uint32_t first, last, seed;
};
constexpr seal_region kSealRegions[6] = {{0, 91, 0x170},    {96, 107, 0x1B0},   {112, 123, 0x1F0},
                                         {128, 219, 0x370}, {224, 1867, 0x1D30}, {1872, 1975, 0x1EE0}};
// Cross word k (0-2): the seed region paired with the check pairs (1, 2),
// (3, 4), (5, 6).
constexpr uint32_t kCrossSeeds[3][3] = {{1, 3, 5}, {2, 4, 6}, {1, 2, 3}};

void add_seal(memory_image& image) {
  // Tables.
  uint32_t t = kSealTables;
  for (const seal_region& r : kSealRegions) {
    image.put_words(t, {r.first, r.last, r.seed});
    t += 12;
  }
  const uint32_t constants = t;
  for (uint32_t r = 0; r < 6; ++r)
    for (uint32_t k = 0; k < 3; ++k) image.put32(constants + 4 * (3 * r + k), kSealConstants[3 * r + k]);
  const uint32_t cross = constants + 4 * 18;
  for (uint32_t k = 0; k < 3; ++k)
    for (uint32_t p = 0; p < 3; ++p) {
      const uint32_t seed_region = kCrossSeeds[k][p] - 1, a = 2 * p, b = 2 * p + 1;
      image.put_words(cross + 12 * (3 * k + p), {kSealRegions[seed_region].seed,
                                                 kSealRegions[a].seed + 4 + 4 * k,
                                                 kSealRegions[b].seed + 4 + 4 * k});
    }
  const uint32_t finals = cross + 12 * 9;
  image.put_words(finals, {kSealConstants[18], kSealConstants[19]});
  if (finals + 8 > kSealTablesEnd) throw std::length_error("synthetic executable: seal tables too long");
  claim(image, kSealBodies, kSealBodiesEnd, brk(1));

  // s7 = 0 writes the seal's words, 1 compares them (s6 = 3 on a
  // difference); s5 = the block.
  code c(kSealBodies);
  // The sealer: six seeds, then the checks.
  const uint32_t seal_at = c.here();
  c.label("seal") << addiu(sp, sp, -48) << sw(ra, 40, sp) << sw(s0, 16, sp) << sw(s1, 20, sp)
                  << sw(s2, 24, sp) << sw(s5, 28, sp) << sw(s6, 32, sp) << sw(s7, 36, sp)
                  << li(s5, kSaveBuffer) << li(s0, kSealTables) << addiu(s1, zero, 6);
  c.label("seed") << jal(kRand) << nop << sll(s2, v0, 16) << jal(kRand) << nop << or_(s2, s2, v0)
                  << lw(t0, 8, s0) << addu(t0, t0, s5) << sw(s2, 0, t0) << addiu(s1, s1, -1);
  c.to(bne(s1, zero, 0), "seed") << addiu(s0, s0, 12);
  c.to(jal(0), "checks") << move(s7, zero);
  c.to(beq(zero, zero, 0), "leave") << nop;
  // The verifier: the same checks compared.
  const uint32_t verify_at = c.here();
  c.label("verify") << addiu(sp, sp, -48) << sw(ra, 40, sp) << sw(s0, 16, sp) << sw(s1, 20, sp)
                    << sw(s2, 24, sp) << sw(s5, 28, sp) << sw(s6, 32, sp) << sw(s7, 36, sp)
                    << li(s5, kSaveBuffer);
  c.to(jal(0), "checks") << addiu(s7, zero, 1);
  c.label("leave") << move(v0, s6) << lw(ra, 40, sp) << lw(s0, 16, sp) << lw(s1, 20, sp)
                   << lw(s2, 24, sp) << lw(s5, 28, sp) << lw(s6, 32, sp) << lw(s7, 36, sp)
                   << jr(ra) << addiu(sp, sp, 48);

  // checks: the three checks of each region, the cross words and the
  // final word, written or compared.
  c.label("checks") << move(t8, ra) << move(s6, zero) << li(s0, kSealTables) << li(s1, constants)
                    << addiu(s2, zero, 6);
  c.label("region") << lw(a1, 0, s0) << lw(a2, 4, s0) << lw(t7, 8, s0) << addu(t7, t7, s5)
                    << lw(a3, 0, t7);
  // Sums over words first..last: v0 rotated, v1 odd, t9 even.
  c << move(v0, zero) << move(v1, zero) << move(t9, zero) << sll(t0, a1, 2) << addu(t0, t0, s5);
  c.label("word") << lw(t1, 0, t0) << sll(t2, t1, 16) << srl(t3, t1, 16) << or_(t2, t2, t3)
                  << addu(v0, v0, t2) << addu(t2, a3, a1) << xor_(t2, t2, t1) << andi(t3, a1, 1);
  c.to(beq(t3, zero, 0), "even") << nop;
  c.to(beq(zero, zero, 0), "next") << addu(v1, v1, t2);
  c.label("even") << addu(t9, t9, t2);
  c.label("next") << addiu(a1, a1, 1) << slt(t3, a2, a1);
  c.to(beq(t3, zero, 0), "word") << addiu(t0, t0, 4);
  // The checks: sum + (seed XOR constant).
  c << lw(t1, 0, s1) << xor_(t1, t1, a3) << addu(t1, t1, v0) << addiu(t0, t7, 4);
  c.to(jal(0), "put") << nop;
  c << lw(t1, 4, s1) << xor_(t1, t1, a3) << addu(t1, t1, v1) << addiu(t0, t7, 8);
  c.to(jal(0), "put") << nop;
  c << lw(t1, 8, s1) << xor_(t1, t1, a3) << addu(t1, t1, t9) << addiu(t0, t7, 12);
  c.to(jal(0), "put") << nop;
  c << addiu(s1, s1, 12) << addiu(s2, s2, -1);
  c.to(bne(s2, zero, 0), "region") << addiu(s0, s0, 12);
  // Cross words: for each, over the three pairs: seed XOR (check a + check b).
  c << li(s0, cross) << li(s1, kSaveBuffer + 0x1EF4) << addiu(s2, zero, 3);
  c.label("cross") << move(t1, zero) << addiu(t6, zero, 3);
  c.label("pair") << lw(t2, 0, s0) << addu(t2, t2, s5) << lw(t2, 0, t2) << lw(t3, 4, s0)
                  << addu(t3, t3, s5) << lw(t3, 0, t3) << lw(t4, 8, s0) << addu(t4, t4, s5)
                  << lw(t4, 0, t4) << addu(t3, t3, t4) << xor_(t2, t2, t3) << addu(t1, t1, t2)
                  << addiu(t6, t6, -1);
  c.to(bne(t6, zero, 0), "pair") << addiu(s0, s0, 12);
  c << move(t0, s1);
  c.to(jal(0), "put") << nop;
  c << addiu(s2, s2, -1);
  c.to(bne(s2, zero, 0), "cross") << addiu(s1, s1, 4);
  // Final word: (X2 XOR F1) + NOT X1 + (X3 XOR F2).
  c << li(t0, kSaveBuffer + 0x1EF4) << lw(t2, 0, t0) << lw(t3, 4, t0) << lw(t4, 8, t0)
    << li(t5, finals) << lw(t6, 0, t5) << lw(t7, 4, t5) << xor_(t3, t3, t6) << nor(t2, t2, zero)
    << addu(t1, t3, t2) << xor_(t4, t4, t7) << addu(t1, t1, t4) << addiu(t0, t0, -4);
  c.to(jal(0), "put") << nop;
  c << jr(t8) << nop;
  // put: the word t1 at t0, or its comparison.
  c.label("put");
  c.to(bne(s7, zero, 0), "compare") << nop;
  c << jr(ra) << sw(t1, 0, t0);
  c.label("compare") << lw(t2, 0, t0) << nop;
  c.to(beq(t2, t1, 0), "same") << nop;
  c << addiu(s6, zero, 3);
  c.label("same") << jr(ra) << nop;
  if (!c.complete() || c.here() > kSealBodiesEnd) throw std::length_error("synthetic executable: sealer too long");
  image.put(c);
  image.put_words(kSaveSealEntry, {j(seal_at), nop});
  image.put_words(kSaveVerifyEntry, {j(verify_at), nop});
}

}  // namespace

// ---- Message scripts and files shared with the hub ----

const std::vector<handler_pair>& script_handlers() {
  static const std::vector<handler_pair> handlers = {
      {kCmdWait, 0x80054700, kDrawSkip3},      {kCmdClose, 0x80054450, kDrawSkip3},
      {kCmdWaitWindow, 0x80054804, kDrawSkip2}, {kCmdWaitButton, 0x80055688, kDrawSkip1},
      {kCmdSpeed, 0x800546B0, kDrawSkip3},     {kCmdItem, 0x80054BB4, 0x80054BEC},
      {kCmdChoice, 0x80054E54, 0x80055304},    {kCmdGridItem, 0x80058788, 0x800587F8},
      {kCmdGridChoice, 0x80058AEC, kDrawSkip1}, {kCmdGeometry, 0x80054798, kDrawSkip7},
      {kCmdStyle, 0x80054ADC, kDrawSkip3},     {kCmdNewline, 0x8005457C, 0x8005459C},
      {kCmdBlank, kCmdSkip1, kDrawSkip1}};
  return handlers;
}

void glyphs(std::vector<uint8_t>& s, const std::string& text) {
  for (char ch : text) s.push_back(uint8_t(ch));
}
void hold(std::vector<uint8_t>& s) { s.insert(s.end(), {kCmdWait, 0xFF, 0x7F}); }
std::vector<uint8_t> shown_text(const std::string& text) {
  std::vector<uint8_t> s;
  glyphs(s, text);
  hold(s);
  return s;
}
std::vector<uint8_t> prompt_text(const std::string& text) {
  std::vector<uint8_t> s;
  glyphs(s, text);
  s.push_back(kCmdWaitButton);
  hold(s);
  return s;
}
std::vector<uint8_t> menu_body(const std::string& text, const std::vector<std::string>& items,
                               uint8_t first) {
  std::vector<uint8_t> s;
  glyphs(s, text);
  const uint8_t last = uint8_t(items.size() - 1);
  for (uint8_t k = 0; k <= last; ++k) {
    if (k || !text.empty()) s.push_back(kCmdNewline);
    const uint8_t up = k ? k - 1 : 0, down = k < last ? k + 1 : last;
    s.insert(s.end(), {kCmdItem, 0, uint8_t(up << 4 | down), kCmdBlank});
    glyphs(s, items[k]);
  }
  s.insert(s.end(), {kCmdChoice, first});
  s.insert(s.end(), items.size(), 0xFF);
  return s;
}
std::vector<uint8_t> menu_text(const std::string& text, const std::vector<std::string>& items) {
  std::vector<uint8_t> s = menu_body(text, items, 0);
  hold(s);
  return s;
}
std::vector<uint8_t> window_layout(const card_window& w) {
  return {kCmdGeometry, uint8_t(w.x),       uint8_t(w.x >> 8), uint8_t(w.y),
          uint8_t(w.y >> 8), uint8_t(w.cols), uint8_t(w.rows), kCmdStyle,
          kCardFrameStyle,   uint8_t(kCardFrameMargin)};
}

namespace {
// A chunk's header sector: its words, and bytes from +256.
std::vector<uint8_t> chunk_header(const std::vector<int32_t>& words,
                                  const std::vector<uint8_t>& extra = {}) {
  std::vector<uint8_t> sector(kSector, 0);
  memcpy(sector.data(), words.data(), 4 * words.size());
  if (!extra.empty()) memcpy(sector.data() + 256, extra.data(), extra.size());
  return sector;
}
}  // namespace

std::vector<uint8_t> raw_chunks(const std::vector<raw_chunk>& chunks) {
  std::vector<uint8_t> bytes;
  for (const auto& [destination, data] : chunks) {
    const uint32_t sectors = uint32_t((data.size() + kSector - 1) / kSector);
    const size_t at = bytes.size();
    bytes.resize(at + (sectors + 1) * kSector, 0);
    const uint32_t header[4] = {0, uint32_t(data.size()), 1 + sectors, destination};
    memcpy(bytes.data() + at, header, sizeof header);
    memcpy(bytes.data() + at + kSector, data.data(), data.size());
  }
  return bytes;
}
std::vector<uint8_t> end_chunk() { return chunk_header({-1}); }
game_file raw_file(uint32_t number, const std::vector<raw_chunk>& chunks) {
  std::vector<uint8_t> bytes = raw_chunks(chunks);
  const std::vector<uint8_t> end = end_chunk();
  bytes.insert(bytes.end(), end.begin(), end.end());
  return {number, bytes};
}
game_file raw_file(uint32_t number, uint32_t destination, const std::vector<uint8_t>& data) {
  return raw_file(number, {{destination, data}});
}

std::vector<uint8_t> texture_chunk(int x, int y, int tiles_x, int tiles_y, const texel_fn& texel) {
  std::vector<uint8_t> bytes =
      chunk_header({1, 0, 1 + tiles_x * tiles_y, -1, 0, 0, 0, x, y, 32 * tiles_x, 32 * tiles_y});
  for (int ty = 0; ty < tiles_y; ++ty)
    for (int tx = 0; tx < tiles_x; ++tx) {
      std::vector<uint8_t> tile(kSector, 0);
      for (int row = 0; row < 32; ++row)
        for (int col = 0; col < 64; ++col) {
          const int u = 2 * (64 * tx + col), v = 32 * ty + row;
          tile[size_t(64 * row + col)] = uint8_t(texel(u, v) | texel(u + 1, v) << 4);
        }
      bytes.insert(bytes.end(), tile.begin(), tile.end());
    }
  return bytes;
}

std::vector<uint8_t> clut_chunk(int x, int y, const std::vector<uint16_t>& colours) {
  std::vector<uint8_t> extra(2 * colours.size());
  memcpy(extra.data(), colours.data(), extra.size());
  return chunk_header({4, 0, 0, x, y, int32_t(colours.size()), 1}, extra);
}

void add_card_screens(memory_image& image) {
  add_card_tables(image);
  add_seal(image);
}

// The text system's data: the card screens' messages, then the window
// font's page (two by three tiles) and its colour table.
game_file text_file() {
  std::vector<uint8_t> data;
  message_places(&data);
  std::vector<uint8_t> bytes = raw_chunks({{kTextData, data}});
  for (const std::vector<uint8_t>& chunk :
       {texture_chunk(kFontPageX, kFontPageY, 2, 3, font_texel),
        clut_chunk(kFontClutX, kFontClutY, font_clut()), end_chunk()})
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  return {kFileText, bytes};
}

}  // namespace synthetic::build

namespace synthetic {

uint16_t font_colour(uint8_t code) { return code == ' ' ? 0 : build::font_clut()[1 + code % 15]; }

}  // namespace synthetic
