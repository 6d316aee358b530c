// The synthetic disc's builder, shared between its source files: the
// main executable's addresses that its tables, library stand-ins and data
// files name, the game files, and the pieces that more than one of them
// uses. Tests include synthetic_disc.h instead.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "tests/support/synthetic_disc/synthetic_disc.h"

namespace synthetic::build {

// The executable's code ends here (its library routines lie above the
// compiled game code); the stand-ins' bodies sit in a free stretch of the
// library's range, each library entry jumping to its body.
constexpr uint32_t kCodeEnd = 0x80080000;
constexpr uint32_t kBodies = 0x80078000;
constexpr uint32_t kBodiesEnd = 0x8007A000;
constexpr uint32_t kSineTable = 0x80020000;  // 4096 x i16, in the compiled code's range
constexpr uint32_t kRandSeed = kBodiesEnd - 4;
constexpr uint32_t kVagBase = kBodiesEnd - 8;  // sound memory of the bank's waveforms
constexpr uint32_t kVagNext = kBodiesEnd - 12; // where the next body part goes
// A second free stretch of the library's range (after the drawing
// environment's builder at 0x8007E1A8): the geometry library.
constexpr uint32_t kGeomBodies = 0x8007E200;
constexpr uint32_t kGeomBodiesEnd = 0x8007FB00;
// The geometry library's tables and work matrices, in the compiled code's
// range: the arctangent by ratio (1025 x i16, angle of i / 1024), a
// product's staging matrix and four matrices of a rotation's build.
constexpr uint32_t kAtanTable = 0x80023000;
constexpr uint32_t kGeomWork = 0x80023900;
constexpr uint32_t kSpuRegisters = 0x1F801C00;
constexpr uint8_t kSoundBankNumber = 1;
// Lists of the synthetic executable's own that the tables point at (in
// the compiled code's range, which nothing runs from).
constexpr uint32_t kOwnLists = 0x80022000;
constexpr uint32_t kTitleClassRoutines = kOwnLists;          // class 0 of the title's works
constexpr uint32_t kNoMotionLists = kOwnLists + 0x100;        // 16 words 0: no list per subtype
constexpr uint32_t kStageFileIds = kOwnLists + 0x200;         // 8 i16 per stage
constexpr uint32_t kEmptySprites = kOwnLists + 0x300;         // one sprite of no size, the end
constexpr uint32_t kClipFiles = kOwnLists + 0x400;            // group 0: file by index
constexpr uint32_t kClipDirectory = kOwnLists + 0x410;        // group 0: clips by index
constexpr uint32_t kClipRecords = kOwnLists + 0x420;          // index 0: {start, end} by clip

// Tables of the main executable read by the compiled code.
constexpr uint32_t kPrimAreas = 0x800806EC;       // 2 selectors x 2 buffers
constexpr uint32_t kFirstTaskSteps = 0x80080894;
constexpr uint32_t kModeHandlers = 0x80080950;
constexpr uint32_t kDiscFiles = 0x80082CD0;
constexpr uint32_t kDiscFileBytes = 12;
constexpr uint32_t kClipFileLists = 0x80088F9C;    // by group: its file list
constexpr uint32_t kClipDirectories = 0x80088EF8;  // by group: its clip directory
constexpr uint32_t kClutRects = 0x80097A28;        // lines 240-255, then 496-511
constexpr uint32_t kClutWorking = 0x800AD168;      // VRAM lines 240-255, 496-511; 512 bytes each
constexpr uint32_t kClutUpload = 0x800B1168;
constexpr uint32_t kCdHandlers = 0x80087680;       // by request command 0..7
constexpr uint32_t kCdSubCommands = 0x80087670;    // by sub-command 0..3
constexpr uint32_t kFadeModes = 0x80082140;        // fade task routine by mode 0..2
constexpr uint32_t kFadeDirections = 0x80097A44;   // i16 by type >> 3
constexpr uint32_t kFadeSpeeds = 0x80097A48;       // i16 by type & 3
constexpr uint32_t kWipeSteps = 0x800821E0;        // 6 kinds x 4 step indices
constexpr uint32_t kWipeRoutines = 0x800821BC;     // 9 step routines
constexpr uint32_t kSoundDefs = 0x8008241C;        // 4 bytes per sound id, to the handlers
constexpr uint32_t kSoundHandlers = 0x80082C64;    // by bits 7-6 of a definition
constexpr uint32_t kSemitonesUp = 0x80082C70;      // 12 x 16.16
constexpr uint32_t kSemitonesDown = 0x80082CA0;
constexpr uint32_t kSubModes = 0x80082114;         // in-game sub-mode handlers
constexpr uint32_t kStageFileLists = 0x800893BC;   // per stage: its i16 file ids
constexpr uint32_t kStageSetups = 0x80089714;      // per stage: set-up routine
constexpr uint32_t kRoomSetups = 0x80089790;       // per stage: room set-up routine
constexpr uint32_t kStageHooks = 0x8008980C;       // per stage: hook routine
constexpr uint32_t kStageEventChecks = 0x80088FA8; // per stage: event check routine
constexpr uint32_t kHudRoutines = 0x8008D7B4;      // life (3), weapon (1), gauge (1)
constexpr uint32_t kLogoRoutines = 0x8008DD64;     // logo drawers by routine number
constexpr uint32_t kLogoKinds = 0x8008ECDC;        // 256 x {routine, -, page, -, sprites}
constexpr uint32_t kMenuStates = 0x8008DBB0;       // pause menu handler per state 0-8
constexpr uint32_t kPlayerModes = 0x80089F94;      // the player's mode routines 0-3
constexpr uint32_t kPlayerActions = 0x80089FA4;    // action routine per state 0-20
constexpr uint32_t kPlayerControls = 0x80089FF8;   // control routine per state 0-20
constexpr uint32_t kPlayerStates = 21;
constexpr uint32_t kButtonRows = 0x8008A04C;       // 32-byte rows of button masks
constexpr uint32_t kPlayerFiles = 0x80089200;      // i16 by stagger 0-1, then by ability
constexpr uint32_t kClassTable960 = 0x800808A4;     // the title's class table
constexpr uint32_t kMotionStates = 0x80082104;      // motion objects' state routines
constexpr uint32_t kMotionScenes = 0x800820E0;      // 9 scenes: list per subtype

// Routines of the executable the tables name.
constexpr uint32_t kGameStartStep = 0x8001326C;
constexpr uint32_t kGameEntry = 0x800133D8;
constexpr uint32_t kGameModeNop = 0x80013418;
constexpr uint32_t kPl00StateReset = 0x8003C7B0;
constexpr uint32_t kPad1Held = 0x800C0C26;
constexpr uint32_t kEnvHold = 0x80098A8C;
constexpr uint32_t kModeScenePrepare = 0x800135DC;
constexpr uint32_t kDemoPlayStart = 0x80013578;
constexpr uint32_t kTitleStartMode = 0x800136B8;
constexpr uint32_t kTitleMenuMode = 0x8001389C;
constexpr uint32_t kTitleLoadMode = 0x80013CA0;
constexpr uint32_t kTitleMessageMode = 0x80013E0C;

// The frame's primitive memory: two buffers per selector, both selectors
// the same (clear of the stage's loaded data below 0x801A0000).
constexpr uint32_t kPrimBuffers[4] = {0x801A0000, 0x801B0000, 0x801A0000, 0x801B0000};

// The first sector of the game's data files on the disc (after the file
// system).
constexpr uint32_t kDataFirstSector = 1000;

// The map cell table the rooms' cells are loaded to (12-byte records).
constexpr uint32_t kMapCells = 0x8015C000;

// The flat-square room of both stages (synthetic_room.cpp): its map data at
// the default flat-square model set (the set, its model, the room's flat
// texture table and environment record), texture cell 0 of page 29 and
// stage 0's colour tables in VRAM.
constexpr uint32_t kRoomMapData = 0x80194000;
constexpr uint32_t kRoomMapBytes = 0x300;
constexpr uint32_t kRoomTextures = kRoomMapData + 0x100;   // 32 x 8 bytes
constexpr uint32_t kRoomEnvRecord = kRoomMapData + 0x200;  // 40 bytes
constexpr int32_t kRoomTextureX = 832, kRoomTextureY = 256, kRoomTextureWidth = 8;
constexpr int32_t kRoomClutX = 256, kRoomClutY = 500, kRoomClutWidth = 48;
constexpr uint32_t kFarLimits = 0x80097C78;     // 3 words, then 3 more
std::vector<uint8_t> room_map_data();
std::vector<uint8_t> room_texture();
std::vector<uint8_t> room_cluts();
void add_room_tables(memory_image& image);

// Where the text system's data file puts the card screens' messages.
constexpr uint32_t kTextData = 0x801C0000;

// ---- The game's data files ----

constexpr int kSector = 2048;
// The stage's resource table (loaded data): an i32 count, then 16-byte
// entries {pool kind, class, subtype, -, model data, pose block, motion}.
constexpr uint32_t kStageResources = 0x8016C000;

struct game_file {
  uint32_t number;
  std::vector<uint8_t> bytes;  // whole sectors
  bool xa = false;             // interleaved audio: as many XA sectors as `bytes` has sectors
};

// A combined file of raw chunks and small pictures (the compiled stages'
// data files).
class combined {
 public:
  void raw(uint32_t destination, const std::vector<uint8_t>& data) {
    const int sectors = int((data.size() + kSector - 1) / kSector);
    header({kRaw, int32_t(data.size()), 1 + sectors, int32_t(destination)});
    for (int i = 0; i < sectors; ++i) {
      size_t at = bytes_.size();
      bytes_.resize(at + kSector, 0);
      size_t n = std::min<size_t>(kSector, data.size() - size_t(i) * kSector);
      memcpy(bytes_.data() + at, data.data() + size_t(i) * kSector, n);
    }
  }
  void small_image(int x, int y, int width, int height, const std::vector<uint8_t>& pixels) {
    header({kSmallImage, 0, 0, x, y, width, height}, pixels);
  }
  std::vector<uint8_t> end() {
    header({kEnd});
    return bytes_;
  }

 private:
  static constexpr int32_t kEnd = -1, kRaw = 0, kSmallImage = 4;
  void header(const std::vector<int32_t>& words, const std::vector<uint8_t>& extra = {}) {
    size_t at = bytes_.size();
    bytes_.resize(at + kSector, 0);
    for (size_t i = 0; i < words.size(); ++i)
      for (int b = 0; b < 4; ++b) bytes_[at + 4 * i + b] = uint8_t(uint32_t(words[i]) >> (8 * b));
    if (!extra.empty()) memcpy(bytes_.data() + at + 256, extra.data(), extra.size());
  }
  std::vector<uint8_t> bytes_;
};

// One sector's 18 sound groups of the audio file.
std::vector<uint8_t> xa_groups();

// Every data file of the disc, by file number.
std::vector<game_file> game_files();

// Places the files from kDataFirstSector on and writes the file table;
// the sector of each file.
std::vector<std::pair<uint32_t, const game_file*>> lay_out(memory_image& image,
                                                          const std::vector<game_file>& files);

// The library routines the compiled code reaches through its imports and
// the interpreter, by their entries.
void add_library(memory_image& image);
// The bodies of SetDefDrawEnv and of the drawing environment's packet
// builder, which both executables carry.
std::vector<uint32_t> set_def_draw_env_body();
std::vector<uint32_t> draw_env_builder_body();

// The save and load path: the card screens' tables, texts and the save
// sealer in the executable; the text system's file (synthetic_menu.cpp).
// The hub (synthetic_hub.cpp): the menu overlay's file, the weapon panel's
// stat and price tables in the executable, the field file; the hub door's
// check (overlay code run on the interpreter).
void add_card_screens(memory_image& image);
game_file text_file();
void add_hub_tables(memory_image& image);
game_file menu_overlay_file();
// Colour tables 0x3D08-0x3D0A (VRAM x 128-175 of line 244, which the frame
// uploads from the palette buffer), brought by both the power shot's file
// and the hub's: index 1 of each the power shot's ball, index 4 of the
// first the hub's name labels, indexes 2-5 of the second its weapon
// panel's cells.
std::vector<uint8_t> line244_cluts();
game_file field_file();
mips_asm::code hub_check(uint32_t at, uint32_t buttons);

// Map cell 1 as both compiled stages' rooms hold it (synthetic_room.cpp):
// its data record at kWallCellData, whose six draw entries name one model
// (bits 0-23, bit 31 clear: the mode's first drawer); the model, one
// two-sided quad 128 high on the cell's near edge textured with the whole
// 32 x 32 texture cell of page 29 through the colour tables `clut_id`
// names, and the floor of the cell's square, one quad facing up in the
// same cell through the room floor's colour tables `floor_clut_id`; and
// its row (x, z, the model's strength, the data) in the map
// cell table. The caller writes the data record's group words. Returns the
// cell's three colour tables (kWallCellClutWidth entries), colour 1 of
// each `colour`.
constexpr uint32_t kWallCellData = 0x80164600;  // Map_cell_data, 48 bytes
constexpr uint16_t kWallCellNumber = 1;
constexpr uint32_t kWallCellClutWidth = 48;
std::vector<uint8_t> put_wall_cell(memory_image& maps, memory_image& cells, int16_t x, int16_t z,
                                   uint32_t clut_id, uint16_t colour, uint32_t floor_clut_id);

// Map cell `number`'s row in the map cell table: its origin, its strength
// and its data record (synthetic_room.cpp).
void put_cell_row(memory_image& cells, uint16_t number, int16_t x, int16_t y, int16_t z,
                  uint16_t strength, uint32_t data);

// A room's bounds (synthetic_room.cpp): the outermost ring of squares of
// the grid at `grid` (width x depth squares from square (x0, z0), as the
// room's map record names it) holds map cell `number`, a wall the player
// cannot walk into and that shows nothing. Its one group per side spans
// that side's ring squares with one solid from y -4096 down to 4096
// (below every floor the rooms have), so that the map step pushes whatever
// walks toward the ring back onto the squares it encloses; its inner faces
// lie 64 units inside those squares, so that a body stopped there stands
// on its own square's floor with room for the body's width. Writes the
// ring into the grid and the cell's row into the cell table; returns the
// cell's data, groups, polygon and model (kRoomRimBytes from `data`) for
// the room file to bring.
constexpr uint32_t kRoomRimBytes = 0xC0;
memory_image put_room_rim(memory_image& maps, memory_image& cells, uint32_t grid, uint32_t x0,
                          uint32_t z0, uint32_t width, uint32_t depth, uint16_t number,
                          uint32_t data);

// The twelve quads (12-byte entries from `at`) of a box model of eight
// corners (x by bit 0 of the corner's number, z by bit 1, y by bit 2): each
// of its six faces listed with both windings, so whatever its turn a face
// shows to the camera, the whole 32 x 32 texture cell on each.
constexpr uint32_t kBoxQuadCount = 12;
void put_box_quads(memory_image& image, uint32_t at);

// The compiled stage 0 (synthetic_stage00.cpp): its overlay and room
// files, and the executable's entries that lead into the compiled module.
std::vector<game_file> stage00_files();
void add_stage00_tables(memory_image& image);

// The compiled stage 1 (synthetic_stage01.cpp), which stage 0's examined
// exit leads to: its overlay and room files, and the executable's entries
// into the module (add_stage00_tables adds them).
std::vector<game_file> stage01_files();
void add_stage01_tables(memory_image& image);

// The world map (synthetic_world_map.cpp): its page files and the
// executable's page file and marker place tables.
std::vector<game_file> world_map_files();
void add_world_map_tables(memory_image& image);

// Colours of the title's pictures.
uint16_t rgb15(int r, int g, int b);
uint16_t block_colour(int k, int seed);
uint8_t logo_index(int u, int v);
uint8_t backdrop_index(int u, int v);
std::vector<uint16_t> clut_of(int seed);
constexpr int kLogoSeed = 1, kBackdropSeed = 17;

}  // namespace synthetic::build
