// The compiled stage 1 of the synthetic disc: the overlay file whose
// tables the compiled q5_st01 reads at their console addresses, the room
// file of its one room, and the executable's entries into the module.
#include "tests/support/synthetic_disc/synthetic_stage01.h"


#include "tests/support/synthetic_disc/synthetic_disc_parts.h"
#include "tests/support/synthetic_disc/synthetic_stage00.h"

namespace synthetic::build {
using namespace mips_asm;

namespace {

// The overlay image: code, then the stage's tables and the disc's own
// lists past them.
constexpr uint32_t kOverlayEnd = 0x80101200;
constexpr uint32_t kCodeRangeEnd = 0x80100A74;

// The executable's entries for stage 1: stage set-up (the class tables),
// room set-up, and the frame routine run while no event is active.
constexpr uint32_t kStageTableSet = 0x80100030;
constexpr uint32_t kStageRoomInit = 0x80100098;
constexpr uint32_t kRoomHook = 0x801001EC;
constexpr uint32_t kStageIndex = 1;

// Room 0's tables (room r at +4r, +40r for the environment record): the
// background lists, placement lists, exit words, environment records,
// texture tables (8-byte entries) by the texture index, and the room
// routines the frame routine calls.
constexpr uint32_t kBackgroundLists = 0x80100D5C;
constexpr uint32_t kPlacementLists = 0x80100D88;
constexpr uint32_t kExitWords = 0x80100DA4;
constexpr uint32_t kEnvRecords = 0x80100DA8;
constexpr uint32_t kEnvBytes = 40;
constexpr uint32_t kTextureTables = 0x80100E20;
constexpr uint32_t kTextureIndexes = 0x80100EF8;
constexpr uint32_t kRoomRoutines = 0x80100F08;
// One of the module's empty routines.
constexpr uint32_t kEmptyRoutine = 0x801002BC;
// Room 0's routine: the module's event start (the fade-in, then event
// 71 once it has finished).
constexpr uint32_t kRoom0Routine = 0x8010022C;

// Event 71, the stage's scripted event: its routine in the executable's
// event table, the spawn record of its drifting model (cast slot 0, a
// 960-byte work of class kStage01DriftClass at its start place), its
// camera path (its end at once) and its script: the backdrop step for
// kStage01ScriptFrames frames, then the end record.
constexpr uint32_t kEventRoutines = 0x80089024;  // by event number
constexpr uint32_t kEventMain = 0x8010049C;
constexpr uint32_t kSpawnRecord = 0x80100F1C;
constexpr uint32_t kSpawnBytes = 20;
constexpr uint8_t kPool960 = 0x20;
// The drifting model's class: the 960-byte works' class table (a routine
// list by class, the routine by routine index 0) names the module's class
// routine, and its behaviour table the module's empty routine and its
// drift.
constexpr uint32_t kClassTable960 = 0x80100C88;
constexpr uint32_t kDriftMain = 0x8010080C;
constexpr uint32_t kDriftBehaviours = 0x80100F8C;
constexpr uint32_t kDriftIdle = 0x801006A0, kDriftMove = 0x801006A8;
constexpr uint32_t kCameraPath = 0x80100F30;
constexpr uint32_t kCameraPathEnd = 0xFF000000;
constexpr uint32_t kScript = 0x80100F7C;
constexpr uint32_t kBackdropStep = 0x801002E4;
constexpr uint8_t kScriptEnd = 0xFF;
constexpr int16_t kStepUntilAdvanced = -1;
// The event's sound read (packed id 0x2000001E: group 2, index 0, clip 30)
// plays the audio file's clip: its record in group 2's clip directory,
// which stage 0's tables give the disc's clip records.
constexpr uint32_t kEventClip = 30;

// The event works' class table (a routine by class) and the band's state
// routines: its class routine is the module's state dispatcher, which runs
// the set-up, then the frame.
constexpr uint32_t kClassTableEvent = 0x80100CD4;
constexpr uint32_t kStateDispatch = 0x801008C0;
constexpr uint32_t kBandStates = 0x80101094;
constexpr uint32_t kBandInit = 0x801008FC, kBandMain = 0x80100920;
// The band picture's first page (4-bit texels, 64 halfwords a row) and
// its colour table at line 496, which the frame sends from the palette
// buffer (256 colours a line from line 240; line 496 the buffer's 17th)
// through its upload copy.
constexpr int32_t kBandPageX = 320, kBandPageY = 256, kBandPageWidth = 64;
constexpr uint32_t kBandPageRows = 128, kBandRowsAChunk = 8;
constexpr uint32_t kClutBuffer = 0x800AD168, kClutUploadCopy = 0x800B1168;
constexpr uint32_t kClutRowBytes = 512;
constexpr uint32_t kBandClutLine = 16;

// Lists of the disc's own, past the stage's tables.
constexpr uint32_t kNoBackground = 0x80101100;  // 11 words 0: layers left as they are
constexpr uint32_t kRoom0Placement = 0x80101140;
constexpr uint32_t kRoom0Exits = 0x801011C0;   // no exits: the list's end alone
constexpr uint32_t kDriftRoutines = 0x801011E0;
// Placement records (20 bytes): flags (0xFF ends the list), pool kind,
// class, subtype, routine, heading / 16, parameter, x, y, z, fourth.
constexpr uint32_t kPlaceBytes = 20;
constexpr uint8_t kPlaceActive = 1;
constexpr uint8_t kPoolEvent = 0xC0;
constexpr uint8_t kPlaceEnd = 0xFF;
constexpr uint16_t kExitListEnd = 0xFFFF;

// The flat-square model set's texture entry 0 and environment record of
// the first stage's room (synthetic_room.cpp), which room 0 takes with
// colour tables of its own.
constexpr uint32_t kRoomTexturesOffset = 0x100;
constexpr uint32_t kRoomEnvOffset = 0x200;
constexpr int32_t kClutX = 256, kClutY = 502, kClutWidth = 48;
constexpr uint32_t kClutId = uint32_t(kClutY) << 6 | uint32_t(kClutX) >> 4;

// The room file: room 0's map record (x0, z0, width, depth, grid) and its
// grid of flat squares.
constexpr uint32_t kRoomMapRecords = 0x80164004;
constexpr uint32_t kGrid = 0x80164100;
constexpr uint32_t kGridX = 54, kGridZ = 63;
constexpr uint32_t square_of(int32_t c) { return uint32_t((c + 32768) / 512); }

// The stage's resource table (an i32 count, then 16-byte entries {pool
// kind, class, subtype, -, model set, pose block, motions}): the drifting
// model's entry, a model set whose one part has no faces (it draws
// nothing), and one animation of one held frame showing a pose of every
// angle 0.
constexpr uint32_t kResourceBytes = 0x400;
constexpr uint32_t kDriftModelSet = kStageResources + 0x100;
constexpr uint32_t kModelSetPartTable = 16, kModelSetSlots = 112;  // near, middle, far
constexpr uint32_t kDriftModel = kStageResources + 0x180;
constexpr uint32_t kDriftPoseBlock = kStageResources + 0x200;  // part offsets 0, then a pose list by animation
constexpr uint32_t kDriftMotions = kStageResources + 0x280;     // first frame record by animation
constexpr uint32_t kDriftPoseList = kStageResources + 0x2C0;
constexpr uint32_t kDriftFrame = kStageResources + 0x2D0;
constexpr uint32_t kDriftPose = kStageResources + 0x300;      // 128 bytes, every angle 0
constexpr uint8_t kFrameTicks = 8, kNoFrameEvent = 0, kFrameHold = 0xFF;

// Map cell 1: its record in the cell table, its data (empty collision and
// event group lists, the same model at every distance) and its list-form
// model of one group of one quad, textured with the room's texture cell
// through colour tables of its own.

constexpr uint32_t kCellBytes = 12;
constexpr uint16_t kCellNumber = kWallCellNumber;
constexpr uint32_t kCellData = kWallCellData;
constexpr uint32_t kCellGroups = 0x80164640;   // empty group list, 16 bytes
constexpr uint32_t kCellEventGroups = 4, kCellCollisionGroups = 8;
constexpr int32_t kCellClutX = 256, kCellClutY = 503, kCellClutWidth = kWallCellClutWidth;
constexpr uint32_t kCellClutId = uint32_t(kCellClutY) << 6 | uint32_t(kCellClutX) >> 4;

game_file overlay_file() {
  memory_image image(kOverlayBase, kOverlayEnd - kOverlayBase);
  // The code range: breaks, each naming its word (another stage's than
  // stage 0's), so the first sixteen words are this overlay's own.
  for (uint32_t a = kOverlayBase; a < kCodeRangeEnd; a += 4)
    image.put32(a, brk(0x90000 | ((a - kOverlayBase) >> 2 & 0xFFFF)));
  image.fill32(kCodeRangeEnd, kOverlayEnd, 0);

  const std::vector<uint8_t> map = room_map_data();
  image.put32(kBackgroundLists, kNoBackground);
  image.put32(kPlacementLists, kRoom0Placement);
  image.put32(kExitWords, kRoom0Exits);
  image.put_bytes(kEnvRecords, std::vector<uint8_t>(map.begin() + kRoomEnvOffset,
                                                    map.begin() + kRoomEnvOffset + kEnvBytes));
  image.put32(kTextureIndexes, 0);
  image.put_words(kTextureTables, {kClutId << 16, 0});
  image.put32(kRoomRoutines, kRoom0Routine);
  // The demonstration hands the game back to the title, whose scene's
  // objects (class 0 of the 960-byte works) then run through this stage's
  // class table: class 0 names the title's routines.
  image.put32(kClassTable960, kTitleClassRoutines);
  image.put_bytes(kSpawnRecord, std::vector<uint8_t>(kSpawnBytes, 0));
  image.put_bytes(kSpawnRecord, {0, kStage01DriftClass, 0, kPool960, 0});
  image.put16(kSpawnRecord + 12, uint16_t(kStage01DriftX));
  image.put16(kSpawnRecord + 14, uint16_t(kStage01DriftY));
  image.put16(kSpawnRecord + 16, uint16_t(kStage01DriftZ));
  image.put32(kClassTable960 + 4 * kStage01DriftClass, kDriftRoutines);
  image.put32(kDriftRoutines, kDriftMain);
  image.put_words(kDriftBehaviours, {kDriftIdle, kDriftMove});
  image.put32(kCameraPath, kCameraPathEnd);
  image.put_bytes(kScript, {0, 0});
  image.put16(kScript + 2, kStage01ScriptFrames);
  image.put32(kScript + 4, kBackdropStep);
  image.put_bytes(kScript + 8, {kScriptEnd, 0});
  image.put16(kScript + 10, uint16_t(kStepUntilAdvanced));
  image.put32(kScript + 12, kEmptyRoutine);
  // The band, placed where the player starts (its place is not used).
  image.put8(kRoom0Placement, kPlaceActive);
  image.put_bytes(kRoom0Placement + 1, {kPoolEvent, kStage01BandClass, 0});
  image.put16(kRoom0Placement + 12, uint16_t(kStage01StartX));
  image.put16(kRoom0Placement + 14, uint16_t(kStage01StartY));
  image.put16(kRoom0Placement + 16, uint16_t(kStage01StartZ));
  image.put8(kRoom0Placement + kPlaceBytes, kPlaceEnd);
  image.put32(kClassTableEvent + 4 * kStage01BandClass, kStateDispatch);
  image.put_words(kBandStates, {kBandInit, kBandMain});
  image.put16(kRoom0Exits, kExitListEnd);
  combined c;
  c.raw(kOverlayBase, image.bytes());
  return {kFileStageOverlay + 2 * kStageIndex, c.end()};
}

game_file room_file() {
  memory_image maps(kRoomMapRecords, 0x800);
  maps.put8(kRoomMapRecords, kGridX);
  maps.put8(kRoomMapRecords + 1, kGridZ);
  maps.put8(kRoomMapRecords + 2, kStage01GridWidth);
  maps.put8(kRoomMapRecords + 3, kStage01GridDepth);
  maps.put32(kRoomMapRecords + 4, kGrid);
  for (uint32_t i = 0; i < kStage01GridWidth * kStage01GridDepth; ++i)
    maps.put16(kGrid + 2 * i, kStage00Floor);
  maps.put16(kGrid + 2 * ((square_of(kStage01CellX) - kGridX) +
                          kStage01GridWidth * (square_of(kStage01CellZ) - kGridZ)),
             kCellNumber);
  maps.put32(kCellData + kCellEventGroups, kCellGroups);
  maps.put32(kCellData + kCellCollisionGroups, kCellGroups);
  memory_image cells(kMapCells, 2 * kCellBytes);
  const std::vector<uint8_t> cell_cluts =
      put_wall_cell(maps, cells, kStage01CellX, kStage01CellZ, kCellClutId, kStage01CellColour,
                    kClutId);
  // Three tables of 16 side by side, colour 1 of each the floor's colour at
  // its depth.
  std::vector<uint8_t> cluts(kClutWidth * 2, 0);
  for (auto [entry, colour] : {std::pair{1u, kStage01NearColour}, std::pair{17u, kStage01MiddleColour},
                               std::pair{33u, kStage01FarColour}}) {
    cluts[2 * entry] = uint8_t(colour);
    cluts[2 * entry + 1] = uint8_t(colour >> 8);
  }
  memory_image resources(kStageResources, kResourceBytes);
  resources.put_words(kStageResources, {1, kPool960 | uint32_t(kStage01DriftClass) << 8, kDriftModelSet,
                                        kDriftPoseBlock, kDriftMotions});
  resources.put_bytes(kDriftModelSet + kModelSetPartTable, {0, 1, 0, 0});
  for (uint32_t slot = 0; slot < 3; ++slot)
    resources.put32(kDriftModelSet + kModelSetSlots + 4 * slot, kDriftModel);
  resources.put32(kDriftPoseBlock + 4, kDriftPoseList);
  resources.put32(kDriftMotions, kDriftFrame);
  resources.put32(kDriftPoseList, kDriftPose);
  resources.put_bytes(kDriftFrame, {0, kFrameTicks, kNoFrameEvent, kFrameHold});
  combined c;
  c.raw(kStageResources, resources.bytes());
  c.raw(kRoomMapData, room_map_data());
  c.raw(kRoomMapRecords, maps.bytes());
  c.small_image(kRoomTextureX, kRoomTextureY, kRoomTextureWidth, 32, room_texture());
  c.small_image(kClutX, kClutY, kClutWidth, 1, cluts);
  c.raw(kMapCells, cells.bytes());
  c.small_image(kCellClutX, kCellClutY, kCellClutWidth, 1, cell_cluts);
  // The band picture's first 128 rows (all the band shows for its first
  // 900 frames): the first in colour 1, the rest colour 0 (over what the
  // title's pictures left there); its colour table (colour 0 stays 0:
  // transparent).
  for (uint32_t row = 0; row < kBandPageRows; row += kBandRowsAChunk)
    c.small_image(kBandPageX, kBandPageY + int32_t(row), kBandPageWidth, kBandRowsAChunk,
                  std::vector<uint8_t>(kBandPageWidth * 2 * kBandRowsAChunk,
                                       row < kStage01BandRows ? 0x11 : 0x00));
  std::vector<uint8_t> band_clut(16 * 2, 0);
  band_clut[2] = uint8_t(kStage01BandColour);
  band_clut[3] = uint8_t(kStage01BandColour >> 8);
  for (uint32_t buffer : {kClutBuffer, kClutUploadCopy})
    c.raw(buffer + kClutRowBytes * kBandClutLine, band_clut);
  return {kFileStageOverlay + 2 * kStageIndex + 1, c.end()};
}

}  // namespace

std::vector<game_file> stage01_files() { return {overlay_file(), room_file()}; }

void add_stage01_tables(memory_image& image) {
  image.put32(kStageSetups + 4 * kStageIndex, kStageTableSet);
  image.put32(kRoomSetups + 4 * kStageIndex, kStageRoomInit);
  image.put32(kStageEventChecks + 4 * kStageIndex, kRoomHook);
  image.put32(kEventRoutines + 4 * kStage01Event, kEventMain);
  image.put_words(kClipRecords + 8 * kEventClip, {uint32_t(kXaChannel) << 24, kXaClipEnd});
}

}  // namespace synthetic::build
