// A synthetic disc of Bolto Skyrift for end-to-end runs of the whole
// program: a cue sheet with a raw Mode 2 data track (an ISO 9660 file
// system from genisoimage holding SYSTEM.CNF and both executables at the
// release's sizes, then the game's data files at the sectors the main
// executable's file table names) and an audio track, both at the release's
// track sizes (sparse files).
//
// The executables are PS-X EXEs whose data carries, at their console
// addresses, the tables the compiled code reads, and whose code areas hold
// small MIPS stand-ins for the library routines that run on the
// interpreter. Every other word of the code areas is a `break`, so that a
// call the disc does not serve ends the run at once, naming its address.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/mips_asm.h"

namespace synthetic {

// The release's sizes (the import checks them; test builds set no digests).
constexpr int64_t kTrack1Bytes = 487205040;
constexpr int64_t kTrack2Bytes = 37396800;
constexpr int64_t kBootExeBytes = 305152;
constexpr int64_t kMainExeBytes = 825344;
constexpr uint32_t kExeHeaderBytes = 2048;
constexpr uint32_t kTextBase = 0x80010000;

// Names of the disc's files in its folder.
constexpr const char kCueName[] = "Bolto Skyrift (USA).cue";
constexpr const char kTrack1Name[] = "Bolto Skyrift (USA) (Track 1).bin";
constexpr const char kTrack2Name[] = "Bolto Skyrift (USA) (Track 2).bin";

// The console memory an executable's text fills, built up by address.
class memory_image {
 public:
  memory_image(uint32_t base, uint32_t bytes) : base_(base), bytes_(bytes, 0) {}
  uint32_t base() const { return base_; }
  uint32_t end() const { return base_ + uint32_t(bytes_.size()); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

  void put8(uint32_t address, uint32_t value);
  void put16(uint32_t address, uint32_t value);
  void put32(uint32_t address, uint32_t value);
  void put_words(uint32_t address, const std::vector<uint32_t>& words);
  void put_bytes(uint32_t address, const std::vector<uint8_t>& bytes);
  void put_string(uint32_t address, const std::string& text);
  void fill32(uint32_t first, uint32_t end, uint32_t word);
  void put(const mips_asm::code& c) { put_words(c.base(), c.words()); }
  uint32_t get32(uint32_t address) const;

 private:
  uint8_t* at(uint32_t address, uint32_t count);
  uint32_t base_;
  std::vector<uint8_t> bytes_;
};

// A PS-X EXE file of `file_bytes` bytes (header, then the image's text)
// starting at `pc`.
std::vector<uint8_t> psx_exe(const memory_image& image, uint32_t pc, int64_t file_bytes);

// ---- What the disc holds, for tests to check what a player sees ----

// Game file numbers (the main executable's disc file table).
constexpr uint32_t kFileTitle = 20;       // loaded by the game loop on entry
constexpr uint32_t kFileCommonStart = 29; // queued by the start-up step
constexpr uint32_t kFileText = 30;        // the text system's data
// The game-over picture (loaded by the game-over sequence): 256 x 128
// texels of 4 bits at VRAM (320, 256), drawn from (32, 56) with the colour
// table of line 496; texel (u, v) has colour index 1 + u / 64 + 4 * (v /
// 64), whose colour game_over_colour gives.
constexpr uint32_t kFileGameOver = 25;
uint16_t game_over_colour(int u, int v);
// Stage n's overlay is file 40 + 2n, its first room's file 41 + 2n.
constexpr uint32_t kFileStageOverlay = 40;
constexpr uint32_t kFilePlayer = 50;      // the player's two files: 50 and 51
// The audio file: kXaSectors interleaved-audio sectors (file 1, channel
// kXaChannel, 4-bit mono at 37,800 Hz: a square wave of full-scale steps);
// its one clip plays from its first sector up to sector kXaClipEnd. The
// clip tables name it as clip 0 of group 0 and as clips 1-3 and 30 of group
// 2, index 0: stage 0's opening scene reads clip 3 as its sound, stage 1's
// event clip 30.
constexpr uint32_t kFileXa = 60;
constexpr uint32_t kXaSectors = 16;
constexpr uint8_t kXaChannel = 1;
constexpr uint32_t kXaClipEnd = 12;

// Stage n's overlay file loads at the overlay window: the compiled q5_st00
// and q5_st01 run them (synthetic_stage00.h and synthetic_stage01.h say
// what their files hold).
constexpr uint32_t kOverlayBase = 0x80100000;

// Both stages' floors are flat squares of one texture colour, drawn raw;
// the room's depth table picks its colour table by the square's view
// depth: kRoomNearColour below 1024 (the squares drawn after the
// selection), kRoomMiddleColour below 2048, kRoomFarColour from there
// (stage 0's colours; stage 1 has its own).
constexpr uint16_t kRoomNearColour = 0x2686, kRoomMiddleColour = 0x1CF5, kRoomFarColour = 0x6144;

// Stage 0's room 1 also holds a pit behind the player's start: from world
// z kStage00PitZ toward higher z, over the room's whole width, the floor
// drops from the flat squares' ground (y -1) to a level floor at y
// kStage00PitFloor, which is not drawn.
constexpr int16_t kStage00PitZ = -3072, kStage00PitFloor = 256;

// The hub: stage 0's hub door (synthetic_menu.h) sets scenario flag
// kHubFlag and enters in-game sub-mode 5, which loads the menu overlay (file 206) at
// 0x801D8000, run by the compiled menu module (synthetic_menu.h says what
// the file holds). The field files reloaded after the hub: file 23.
constexpr uint32_t kHubFlag = 300;
constexpr uint32_t kFileField = 23;
constexpr uint32_t kFileMenuOverlay = 206;
constexpr uint32_t kMenuOverlayBase = 0x801D8000;

// The card screens: save file n (1-5) is named kCardSaveName followed by
// its digit; stage s is named card_stage_name(s) (13 characters) for the
// first kCardStageNames stages. The executable's save sealer and verifier
// mix with these twenty constants (K1.1 .. K6.3, then F1 and F2).
constexpr char kCardSaveName[] = "BOLTO-SAVE";
constexpr uint32_t kCardStageNames = 31;
inline std::string card_stage_name(uint32_t stage) {
  std::string s = "STAGE " + std::to_string(stage / 10) + std::to_string(stage % 10);
  return s + std::string(13 - s.size(), ' ');
}
constexpr uint32_t kSealConstants[20] = {
    0x13579BDF, 0x2468ACE0, 0x0F1E2D3C, 0x89ABCDEF, 0x01234567, 0xDEADBEEF, 0xCAFEBABE,
    0x8BADF00D, 0x0BADC0DE, 0x7FFFFFFF, 0x80000001, 0x55AA55AA, 0xA5A5A5A5, 0x3C3C3C3C,
    0xF00DFACE, 0x12345678, 0x9ABCDEF0, 0x0FEDCBA9, 0xC001D00D, 0x600DF00D};

// The card screens' text windows (0 title, 1 card slot, 2 message or
// list, 3 question or result): each message places its window at (x, y)
// with a text area of cols x rows cells of 12 pixels and gives it a frame
// reaching kCardFrameMargin pixels beyond it, drawn at once: a one-pixel
// edge of grey kCardFrameEdgeGrey (8 bits a channel, all four edges) and
// inside it the fill colour kCardFrameFill (8 bits a channel) laid half
// over what lies below. Glyph c is drawn as a 9 x 10 block one pixel in
// from the top left of its 12 x 12 cell, in font_colour(c) (the space is
// blank), and moves the pen 12 pixels on.
struct card_window {
  int x, y, cols, rows;
};
constexpr card_window kCardWindows[4] = {{16, 16, 6, 1}, {160, 16, 12, 1}, {16, 64, 24, 6}, {16, 176, 24, 3}};
constexpr uint8_t kCardFrameStyle = 1;
constexpr int kCardFrameMargin = 4;
constexpr uint8_t kCardFrameFill[3] = {0, 128, 248};
constexpr uint8_t kCardFrameEdgeGrey = 248;
uint16_t font_colour(uint8_t code);

// The title pictures: 8-bit textures whose texel (u, v) has the colour
// index of its 32 x 32 block; the logo's colour table line 496, the
// backdrop's line 498, both loaded through the palette working image.
constexpr int kTitleBlock = 32;
// Colour of a logo texel, and of a backdrop texel (15-bit, never 0).
uint16_t logo_colour(int u, int v);
uint16_t backdrop_colour(int u, int v);
// Below the logo in the same texture rows: the 4-bit prompt lines from v
// 160 and the menu labels from v 200, one colour each (colour table line
// 497: the prompt's colour, a label's and a highlighted label's).
constexpr int kPromptTexelsV = 160;
constexpr int kMenuTexelsV = 200;
constexpr uint16_t kPromptColour = 0x7FFF;
constexpr uint16_t kMenuColour = 0x03E0;
constexpr uint16_t kMenuHighlightColour = 0x001F;
// The pause menu's moving backdrop, one colour.
constexpr uint16_t kMenuBackdropColour = 0x4210;

// The main executable's image and file, and the boot executable's file.
memory_image main_executable_image();
std::vector<uint8_t> main_executable();
std::vector<uint8_t> boot_executable();

// Writes the disc (cue sheet and both tracks) into `folder`, which must
// exist. "" when it is written, else what went wrong.
std::string write_disc(const std::string& folder);

}  // namespace synthetic
