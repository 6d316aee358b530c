// The synthetic disc's data files: combined files of chunks (pictures,
// palettes, raw data and code, sound banks) in the game's formats.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "tests/support/synthetic_disc/synthetic_disc_parts.h"
#include "tests/support/synthetic_disc/synthetic_player.h"
#include "tests/support/synthetic_disc/synthetic_stage_kit.h"
#include "tests/support/synthetic_disc/synthetic_weapons.h"
#include "tests/support/synthetic_disc/synthetic_world_map.h"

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
// The palette buffer's lines (256 colours each); the title's first line,
// 496, is the buffer's line 16.
constexpr uint32_t kClutLineBytes = 512;
constexpr uint32_t kTitleClutLine = 496 - 480;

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
  // The title's colour tables (the logo's line 496, the labels' 497, the
  // backdrop's 498) into the palette buffer and its upload copy, each time
  // the title is loaded: a stage may have put tables of its own on those
  // lines (stage 1's band uses line 496) and marked colours
  // semi-transparent.
  std::vector<uint8_t> lines(3 * kClutLineBytes, 0);
  auto put = [&](uint32_t line, uint32_t entry, uint16_t colour) {
    lines[kClutLineBytes * line + 2 * entry] = uint8_t(colour);
    lines[kClutLineBytes * line + 2 * entry + 1] = uint8_t(colour >> 8);
  };
  for (auto [line, seed] : {std::pair{0u, kLogoSeed}, std::pair{2u, kBackdropSeed}}) {
    const std::vector<uint16_t> clut = clut_of(seed);
    for (uint32_t k = 0; k < 256; ++k) put(line, k, clut[k]);
  }
  for (auto [entry, colour] : {std::pair{1u, kPromptColour}, std::pair{18u, kMenuColour},
                               std::pair{34u, kMenuHighlightColour}})
    put(1, entry, colour);
  for (uint32_t buffer : {kClutWorking, kClutUpload})
    w.raw(buffer + kClutLineBytes * kTitleClutLine, lines);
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

// The pause menu's backdrop texture (4-bit, every texel colour 1) and its
// colour table.
void menu_backdrop(chunk_writer& w) {
  for (int half = 0; half < 2; ++half)
    w.header({kChunkSmallImage, 0, 0, kMenuBackdropX, kMenuBackdropY + 32 * half, 16, 32},
             std::vector<uint8_t>(16 * 32 * 2, 0x11));
  std::vector<uint8_t> clut(32, 0);
  clut[2] = uint8_t(kMenuBackdropColour);
  clut[3] = uint8_t(kMenuBackdropColour >> 8);
  w.header({kChunkSmallImage, 0, 0, kMenuBackdropClutX, kMenuBackdropClutY, 16, 1}, clut);
}

// The common start-up file: the sound bank and the pause menu's backdrop.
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
  menu_backdrop(w);
  w.end();
  return {kFileCommonStart, w.bytes()};
}

// The in-game file, which the world map's end reloads: the pause menu's
// backdrop, over which the map's pages lie.
game_file in_game_file() {
  chunk_writer w;
  menu_backdrop(w);
  w.end();
  return {kFileInGame, w.bytes()};
}

// The audio file: its sectors are written as interleaved audio.
game_file xa_file() { return {kFileXa, std::vector<uint8_t>(kXaSectors * kSector, 0), true}; }

// The game-over picture: 4-bit texels two to a byte (the chunk's picture
// is 128 bytes wide), and its colour table into the palette buffer's line
// 496 and its upload copy.
constexpr int kGameOverWidth = 256, kGameOverHeight = 128, kGameOverBlock = 64;
constexpr int kGameOverSeed = 29;
uint8_t game_over_index(int u, int v) { return uint8_t(1 + u / kGameOverBlock + 4 * (v / kGameOverBlock)); }
game_file game_over_file() {
  chunk_writer w;
  w.picture(320, 256, kGameOverWidth / 2, kGameOverHeight, [](int x, int y) {
    return uint8_t(game_over_index(2 * x, y) | game_over_index(2 * x + 1, y) << 4);
  });
  std::vector<uint8_t> line(32, 0);
  for (int k = 1; k < 16; ++k) {
    const uint16_t c = block_colour(k, kGameOverSeed);
    line[2 * k] = uint8_t(c);
    line[2 * k + 1] = uint8_t(c >> 8);
  }
  for (uint32_t buffer : {kClutWorking, kClutUpload}) w.raw(buffer + kClutLineBytes * kTitleClutLine, line);
  w.end();
  return {kFileGameOver, w.bytes()};
}

game_file end_only_file(uint32_t number) {
  chunk_writer w;
  w.end();
  return {number, w.bytes()};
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


std::vector<game_file> game_files() {
  const std::vector<game_file> stage0 = stage00_files();
  const std::vector<game_file> stage1 = stage01_files();
  std::vector<game_file> files = {title_file(), game_over_file(), common_start_file(), text_file(),
                                  stage0[0],    stage0[1],           stage1[0],
                                  stage1[1],    player_file(),       end_only_file(kFilePlayer + 1),
                                  xa_file(),    field_file(),        menu_overlay_file(),
                                  in_game_file()};
  // Then the special weapons' modules.
  const std::vector<game_file> weapons = weapon_files();
  files.insert(files.end(), weapons.begin(), weapons.end());
  // Then the world map's pages.
  const std::vector<game_file> map = world_map_files();
  files.insert(files.end(), map.begin(), map.end());
  // Then the stages built with the stage kit.
  for (const stage_builder& b : stage_builders()) {
    const std::vector<game_file> own = b.files();
    files.insert(files.end(), own.begin(), own.end());
  }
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

namespace synthetic {

uint16_t game_over_colour(int u, int v) {
  return build::block_colour(build::game_over_index(u, v), build::kGameOverSeed);
}

}  // namespace synthetic
