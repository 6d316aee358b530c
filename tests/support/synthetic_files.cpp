// The synthetic disc's data files: combined files of chunks (pictures,
// palettes, raw data and code, sound banks) in the game's formats.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "tests/support/synthetic_disc_parts.h"
#include "tests/support/synthetic_player.h"

namespace synthetic::build {
using namespace mips_asm;

namespace {

constexpr int32_t kChunkEnd = -1;
constexpr int32_t kChunkRaw = 0;
constexpr int32_t kChunkImagePalette = 1;
constexpr int32_t kChunkSmallImage = 4;
constexpr int32_t kChunkSoundBank = 5;
constexpr uint32_t kBankHeaderBytes = 32 + 128 * 16 + 32;  // through tone 0 of program 0
constexpr uint32_t kBankToneRecords = 32 + 128 * 16;
constexpr uint32_t kBankSoundAddress = 0x1010;
// The pause menu's backdrop tiles: 4-bit texels (u 192-255, v 136-199) of
// the page at VRAM x 832, and colour table id 0x3E77 (x 880, y 249).
constexpr int32_t kMenuBackdropX = 880, kMenuBackdropY = 136;
constexpr int32_t kMenuBackdropClutX = 880, kMenuBackdropClutY = 249;

constexpr uint8_t kKindWork960 = 0x20;

std::vector<uint8_t> words_le(const std::vector<uint32_t>& words) {
  std::vector<uint8_t> out;
  for (uint32_t w : words)
    for (int b = 0; b < 4; ++b) out.push_back(uint8_t(w >> (8 * b)));
  return out;
}

class chunk_writer {
 public:
  // A header sector with the given words from +0 and `extra` from +256.
  void header(const std::vector<int32_t>& words, const std::vector<uint8_t>& extra = {}) {
    size_t at = bytes_.size();
    bytes_.resize(at + kSector, 0);
    for (size_t i = 0; i < words.size(); ++i)
      for (int b = 0; b < 4; ++b) bytes_[at + 4 * i + b] = uint8_t(uint32_t(words[i]) >> (8 * b));
    if (!extra.empty()) memcpy(bytes_.data() + at + 256, extra.data(), extra.size());
  }
  void sector(const std::vector<uint8_t>& data) {
    size_t at = bytes_.size();
    bytes_.resize(at + kSector, 0);
    memcpy(bytes_.data() + at, data.data(), std::min<size_t>(data.size(), kSector));
  }
  // An 8-bit picture of `width` x `height` texels at VRAM (x, y), in
  // 32 x 32 halfword tiles, without a colour table.
  void picture(int x, int y, int width, int height, uint8_t (*index)(int u, int v)) {
    const int tiles_x = width / 2 / 32, tiles_y = height / 32;
    header({kChunkImagePalette, 0, 1 + tiles_x * tiles_y, -1, 0, 0, 0, x, y, width / 2, height});
    for (int ty = 0; ty < tiles_y; ++ty)
      for (int tx = 0; tx < tiles_x; ++tx) {
        std::vector<uint8_t> tile(kSector);
        for (int row = 0; row < 32; ++row)
          for (int col = 0; col < 64; ++col) tile[64 * row + col] = index(tx * 64 + col, ty * 32 + row);
        sector(tile);
      }
  }
  // Raw data for `destination`.
  void raw(uint32_t destination, const std::vector<uint8_t>& data) {
    const int sectors = int((data.size() + kSector - 1) / kSector);
    header({kChunkRaw, int32_t(data.size()), 1 + sectors, int32_t(destination)});
    for (int i = 0; i < sectors; ++i)
      sector(std::vector<uint8_t>(data.begin() + i * kSector,
                                  data.begin() + std::min<size_t>(data.size(), (i + 1) * kSector)));
  }
  void end() { header({kChunkEnd}); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};


game_file title_file() {
  chunk_writer w;
  w.picture(320, 256, 256, 224, logo_index);
  w.picture(576, 256, 192, 160, backdrop_index);
  // The title scene's objects (class 0 of the 960-byte works) bind to an
  // empty model: no parts, no poses, no motions.
  std::vector<uint8_t> resources = words_le({1, kKindWork960, kStageResources + 0x100,
                                             kStageResources + 0x200, 0});
  resources.resize(0x300, 0);
  w.raw(kStageResources, resources);
  w.end();
  return {kFileTitle, w.bytes()};
}

// The sound bank: its header (the tone records after 32 + 128 x 16 bytes;
// tone 0 of program 0 at full volume, note on its centre, an envelope that
// starts at full level and dies away in about a fifth of a second while
// the key is held) and one body sector of waveform: 4-bit blocks of +7 and -7 in
// turn (a square wave), the last block looping to the first.
std::vector<uint8_t> sound_bank_header() {
  std::vector<uint8_t> h(kBankHeaderBytes, 0);
  uint8_t* tone = h.data() + kBankToneRecords;
  tone[2] = 127;               // volume
  tone[4] = 60;                // centre note
  tone[6] = 60;                // note
  tone[16] = 0x0F;             // attack at once, sustain level full
  tone[19] = 0x4C;             // sustain: linear decrease, rate 48
  return h;
}
std::vector<uint8_t> sound_bank_body() {
  std::vector<uint8_t> body(kSector, 0);
  for (int b = 0; b < kSector / 16; ++b) {
    uint8_t* block = body.data() + 16 * b;
    block[1] = b == 0 ? 0x04 : b == kSector / 16 - 1 ? 0x03 : 0x00;  // loop start, loop end
    memset(block + 2, b % 2 ? 0x99 : 0x77, 14);
  }
  return body;
}

// The common start-up file: the sound bank, the pause menu's backdrop
// texture (4-bit, every texel colour 1) and its colour table.
game_file common_start_file() {
  chunk_writer w;
  {
    const std::vector<uint8_t> header = sound_bank_header();
    const int header_sectors = int((header.size() + kSector - 1) / kSector);
    w.header({kChunkSoundBank, 0, 1 + header_sectors + 1, 0, kSoundBankNumber, int32_t(kBankSoundAddress),
              int32_t(header.size())});
    for (int i = 0; i < header_sectors; ++i)
      w.sector(std::vector<uint8_t>(header.begin() + i * kSector,
                                    header.begin() + std::min<size_t>(header.size(), (i + 1) * kSector)));
    w.sector(sound_bank_body());
  }
  for (int half = 0; half < 2; ++half)
    w.header({kChunkSmallImage, 0, 0, kMenuBackdropX, kMenuBackdropY + 32 * half, 16, 32},
             std::vector<uint8_t>(16 * 32 * 2, 0x11));
  std::vector<uint8_t> clut(32, 0);
  clut[2] = uint8_t(kMenuBackdropColour);
  clut[3] = uint8_t(kMenuBackdropColour >> 8);
  w.header({kChunkSmallImage, 0, 0, kMenuBackdropClutX, kMenuBackdropClutY, 16, 1}, clut);
  w.end();
  return {kFileCommonStart, w.bytes()};
}

// The audio file: its sectors are written as interleaved audio.
game_file xa_file() { return {kFileXa, std::vector<uint8_t>(kXaSectors * kSector, 0), true}; }

game_file end_only_file(uint32_t number) {
  chunk_writer w;
  w.end();
  return {number, w.bytes()};
}

// Stage n's overlay: set-up routines that count their calls in the
// overlay's own words, and the stage's number.
game_file stage_overlay_file(uint32_t stage) {
  memory_image code_image(kOverlayBase, kOverlayBytes);
  {
    // The stage set-up counts itself and lets the root loop put the two
    // display and drawing environments (the hold byte 0; its address's
    // low half is negative as an offset, so the upper half is one more).
    code c(kOverlayStageSetup);
    c << lui(t0, kOverlayBase >> 16) << lw(t1, int32_t(kOverlayMarks - kOverlayBase), t0)
      << addiu(t1, t1, 1) << sw(t1, int32_t(kOverlayMarks - kOverlayBase), t0)
      << lui(t2, (kEnvHold + 0x8000) >> 16) << jr(ra) << sb(zero, int32_t(kEnvHold & 0xFFFF), t2);
    if (c.here() > kOverlayRoomSetup) throw std::length_error("synthetic overlay: set-up too long");
    code_image.put(c);
  }
  {
    // The room set-up counts itself and makes the room's grid the current
    // one (its block in the scratchpad, with the cell table's address).
    code c(kOverlayRoomSetup);
    c << j(kOverlayRoomBody) << nop;
    code_image.put(c);
    code b(kOverlayRoomBody);
    const uint32_t x1 = kRoomGridX + kRoomGridSize, z1 = kRoomGridZ + kRoomGridSize;
    b << lui(t0, kOverlayBase >> 16) << lw(t1, int32_t(kOverlayMarks + 4 - kOverlayBase), t0)
      << addiu(t1, t1, 1) << sw(t1, int32_t(kOverlayMarks + 4 - kOverlayBase), t0)
      << lui(t0, kScratchpad >> 16) << li(t1, kRoomGridX | kRoomGridZ << 8 | x1 << 16 | z1 << 24)
      << sw(t1, 0x40, t0) << li(t1, kRoomGridSize | kRoomGridSize << 16) << sw(t1, 0x44, t0)
      << li(t1, kOverlayRoomGrid) << sw(t1, 0x48, t0) << li(t1, kMapCells) << sw(t1, 0x4C, t0)
      << j(kOverlayRoomEnv) << nop;
    code_image.put(b);
    add_room_environment(code_image);
    for (uint32_t z = 0; z < kRoomGridSize; ++z)
      for (uint32_t x = 0; x < kRoomGridSize; ++x)
        code_image.put16(kOverlayRoomGrid + 2 * (x + kRoomGridSize * z),
                         x < kRoomLowSquares ? kRoomLowSquare : kRoomRaisedSquare);
  }
  {
    // The event check counts itself and runs the room's start and the
    // clip check; while pad 1 holds L2 and no change is requested it asks
    // for stage 1, room 0 (the stage's exit, without fades); while the player waits in its set-up mode (mode byte 0) it
    // puts it into normal play.
    const int32_t mark = int32_t(kOverlayMarks + 8 - kOverlayBase);
    const int32_t held = int32_t(kPad1Held & 0xFFFF), req = int32_t(kStageChangeReq & 0xFFFF);
    code c(kOverlayEventCheck);
    c << addiu(sp, sp, -24) << sw(ra, 16, sp) << lui(t0, kOverlayBase >> 16) << lw(t1, mark, t0)
      << addiu(t1, t1, 1) << sw(t1, mark, t0) << jal(kOverlayRoomStart) << nop
      << lui(t2, kStageChangeReq >> 16)
      << lhu(t3, held, t2) << andi(t3, t3, kPadL2) << beq(t3, zero, 17) << nop
      << lbu(t4, req + 20, t2) << bne(t4, zero, 14) << nop << sh(zero, req + 8, t2)
      << sh(zero, req + 10, t2) << sh(zero, req + 12, t2) << sh(zero, req + 18, t2)
      << sb(zero, req + 21, t2) << addiu(t5, zero, 1) << sb(t5, req + 22, t2)
      << sb(zero, req + 23, t2) << addiu(t5, zero, 0xFF) << sb(t5, req + 24, t2)
      << sb(t5, req + 25, t2) << addiu(t5, zero, 2) << sb(t5, req + 20, t2)
      // normal play
      << lui(t2, kPlayerWork >> 16) << lbu(t3, int32_t((kPlayerWork & 0xFFFF) + kPlayerMode), t2)
      << bne(t3, zero, 4) << nop << lui(a0, kPlayerWork >> 16) << jal(kPl00StateReset)
      << ori(a0, a0, kPlayerWork & 0xFFFF)
      // end
      << lw(ra, 16, sp) << jr(ra) << addiu(sp, sp, 24);
    if (c.here() > kOverlayMarks) throw std::length_error("synthetic overlay: event check too long");
    code_image.put(c);
  }
  {
    // The clip check: both L1 and R1 held queue the audio file's clip,
    // once; otherwise it goes on to the hub check.
    const int32_t queued = int32_t(kOverlayMarks + 12 - kOverlayBase);
    code c(kOverlayClipCheck);
    c << lui(t2, kPad1Held >> 16) << lhu(t3, int32_t(kPad1Held & 0xFFFF), t2)
      << andi(t3, t3, kPadL1R1) << addiu(t4, zero, kPadL1R1);
    c.to(bne(t3, t4, 0), "done") << lui(t0, kOverlayBase >> 16) << lw(t1, queued, t0);
    c.to(bne(t1, zero, 0), "done") << addiu(t1, t1, 1) << sw(t1, queued, t0) << j(kQueueClip)
                                   << move(a0, zero);
    c.label("done") << j(kOverlayHubCheck) << nop;
    code_image.put(c);
  }
  add_hub_check(code_image);
  code_image.put32(kOverlayStageWord, stage);
  chunk_writer w;
  w.raw(kOverlayBase, code_image.bytes());
  w.end();
  return {kFileStageOverlay + 2 * stage, w.bytes()};
}

// Stage n's first room (both stages have the same one): its map data, the
// resource table of the hub's actors, its texture cell and colour tables.
game_file room_file(uint32_t stage) {
  chunk_writer w;
  w.raw(kRoomMapData, room_map_data());
  w.raw(kStageResources, hub_actor_resources());
  w.header({kChunkSmallImage, 0, 0, kRoomTextureX, kRoomTextureY, kRoomTextureWidth, 32}, room_texture());
  w.header({kChunkSmallImage, 0, 0, kRoomClutX, kRoomClutY, kRoomClutWidth, 1}, room_cluts());
  w.end();
  return {kFileStageOverlay + 2 * stage + 1, w.bytes()};
}

}  // namespace

// 4-bit units without filter or shift: every byte's low nibble +7 (units
// 0, 2, 4, 6), its high nibble -7 (units 1, 3, 5, 7).
std::vector<uint8_t> xa_groups() {
  std::vector<uint8_t> g(18 * 128, 0);
  for (size_t at = 0; at < g.size(); at += 128)
    std::fill(g.begin() + long(at) + 16, g.begin() + long(at) + 128, uint8_t(0x97));
  return g;
}

uint16_t rgb15(int r, int g, int b) { return uint16_t((r & 31) | (g & 31) << 5 | (b & 31) << 10); }

// Block colours: index k (never 0, which the console draws transparent).
uint16_t block_colour(int k, int seed) {
  return rgb15(3 + (k * 5 + seed) % 28, 2 + (k * 11 + seed * 3) % 29, 1 + (k * 7 + seed * 5) % 30);
}
// The logo's texels; below them (v 160 on) the 4-bit texels of the prompt
// lines (colour 1 of line 497) and, from v 200, of the menu labels (colour
// 2 of the label's 16).
uint8_t logo_index(int u, int v) {
  if (v >= kMenuTexelsV) return 0x22;
  if (v >= kPromptTexelsV) return 0x11;
  return uint8_t(1 + (u / kTitleBlock) + 8 * (v / kTitleBlock));
}
uint8_t backdrop_index(int u, int v) {
  return uint8_t(1 + (u / kTitleBlock) + 8 * (v / kTitleBlock));
}

std::vector<uint16_t> clut_of(int seed) {
  std::vector<uint16_t> c(256);
  for (int k = 0; k < 256; ++k) c[k] = k == 0 ? 0 : block_colour(k, seed);
  return c;
}


std::vector<game_file> game_files(const disc_options& options) {
  std::vector<game_file> stage0 = {stage_overlay_file(0), room_file(0)};
  std::vector<game_file> stage1 = {stage_overlay_file(1), room_file(1)};
  if (options.compiled_stage00) {
    stage0 = stage00_files();
    stage1 = stage01_files();
  }
  std::vector<game_file> files = {title_file(),
          common_start_file(),
          text_file(),
          stage0[0],
          stage0[1],
          stage1[0],
          stage1[1],
          options.compiled_stage00 ? player_file() : end_only_file(kFilePlayer),
          end_only_file(kFilePlayer + 1),
          xa_file(),
          field_file(),
          menu_overlay_file()};
  // The compiled stage's disc also holds a weapon module.
  files.insert(files.end(), stage0.begin() + 2, stage0.end());
  return files;
}

// Places the files from kDataFirstSector on and writes the file table.
std::vector<std::pair<uint32_t, const game_file*>> lay_out(memory_image& image,
                                                          const std::vector<game_file>& files) {
  std::vector<std::pair<uint32_t, const game_file*>> placed;
  uint32_t sector = kDataFirstSector;
  for (const game_file& f : files) {
    uint32_t rec = kDiscFiles + kDiscFileBytes * f.number;
    image.put32(rec, sector);
    image.put32(rec + 4, uint32_t(f.bytes.size()));
    uint32_t first = 0;
    for (int b = 0; b < 4; ++b) first |= uint32_t(f.bytes[b]) << (8 * b);
    image.put32(rec + 8, first);
    placed.push_back({sector, &f});
    sector += uint32_t(f.bytes.size() / kSector);
  }
  return placed;
}

}  // namespace synthetic::build
