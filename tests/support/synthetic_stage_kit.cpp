#include "tests/support/synthetic_stage_kit.h"

#include <stdexcept>

#include "tests/support/synthetic_weapons.h"

namespace synthetic::build {
using namespace mips_asm;

namespace {

// The break code of a stage's code range: the stage (bits 10-14) and the
// word's index (bits 0-9), in a block of codes no other image of the disc
// uses.
constexpr uint32_t kStageBreaks = 0xD0000;
constexpr uint32_t stage_break(uint32_t stage, uint32_t word) {
  return brk(kStageBreaks | (stage & 0x1F) << 10 | (word & 0x3FF));
}

constexpr uint32_t kFileListBytes = 16;  // 8 i16: the overlay, then a room file by room
constexpr uint32_t kMaxRooms = 7;
constexpr uint32_t kEventRoutines = 0x80089024;  // by event number
// The stages' file-id lists, in a free stretch of the compiled code's
// range (nothing runs from there).
constexpr uint32_t kTourFileLists = 0x80024000;

// The tour grid: 16 x 16 flat squares around the tour place, map cell 1
// three squares ahead of it (as stage 0's room 1 has them).
constexpr uint32_t kRoomMaps = 0x80164000;
constexpr uint32_t kRoomMapRecords = 0x80164004;  // 8 bytes a room: x0, z0, width, depth, grid
constexpr uint32_t kGrid = 0x80164100;
constexpr uint32_t kGridSize = 16;
constexpr uint32_t square_of(int32_t c) { return uint32_t((c + 32512 + 256) / 512); }
constexpr uint32_t kGridX = square_of(kTourX) - kGridSize / 2;
constexpr uint32_t kGridZ = square_of(kTourZ) - kGridSize / 2;
constexpr uint16_t kFlatSquare = 0x8000;
constexpr int16_t kWallX = 2816, kWallZ = -6400;
constexpr uint32_t kCellBytes = 12;
constexpr uint32_t kCellEventGroups = 4, kCellCollisionGroups = 8;
constexpr uint32_t kNoGroups = 0x80164640;  // an empty group list, 16 bytes

// Resource entries from +4, 16 bytes each; each box actor's records in a
// stretch of its own from kActors.
constexpr uint32_t kResourceEntryBytes = 16;
constexpr uint32_t kMaxActors = 4;
constexpr uint32_t kActors = kStageResources + 0x100;
constexpr uint32_t kActorBytes = 0x400;
constexpr uint32_t kResourceBytes = 0x100 + kMaxActors * kActorBytes;
// Within an actor's stretch: the model set (its part table at +16, a
// model by distance at +112), the model (its parts from +20), the box's
// quads and corners, the pose block (part offsets, then a pose list by
// animation), the pose list, the frame record, the motions (a first frame
// record by animation) and the pose (every angle 0).
constexpr uint32_t kSet = 0x000, kModel = 0x080, kQuads = 0x0C0, kVertices = 0x160;
constexpr uint32_t kPoseBlock = 0x1A0, kPoseList = 0x230, kFrame = 0x238, kMotions = 0x240;
constexpr uint32_t kPose = 0x2C0;
constexpr uint32_t kSetPartTable = 16, kSetSlots = 112, kModelParts = 20;
constexpr uint32_t kAnimations = 32, kVertexCount = 8, kFaces = 6;
constexpr uint8_t kFrameTicks = 8, kNoFrameEvent = 0, kFrameHold = 0xFF;

std::vector<uint8_t> three_tables(uint16_t colour) {
  std::vector<uint8_t> c(size_t(kTourClutWidth) * 2, 0);
  for (uint32_t entry : {1u, 17u, 33u}) {
    c[2 * entry] = uint8_t(colour);
    c[2 * entry + 1] = uint8_t(colour >> 8);
  }
  return c;
}

}  // namespace

memory_image stage_overlay_image(uint32_t stage, uint32_t code_end, uint32_t end) {
  if (code_end > end || code_end < kStageSlot) throw std::invalid_argument("stage image's range");
  memory_image image(kStageSlot, end - kStageSlot);
  for (uint32_t a = kStageSlot; a < code_end; a += 4) image.put32(a, stage_break(stage, (a - kStageSlot) >> 2));
  return image;
}

game_file stage_overlay_game_file(uint32_t stage, const memory_image& image) {
  combined c;
  c.raw(image.base(), image.bytes());
  return {stage_overlay_file(stage), c.end()};
}

void add_stage_entries(memory_image& exe, const stage_entries& e) {
  if (e.rooms > kMaxRooms) throw std::invalid_argument("a stage's file list holds seven rooms");
  const uint32_t list = kTourFileLists + kFileListBytes * e.stage;
  exe.fill32(list, list + kFileListBytes, 0xFFFFFFFF);
  exe.put16(list, stage_overlay_file(e.stage));
  for (uint32_t r = 0; r < e.rooms; ++r) exe.put16(list + 2 + 2 * r, stage_room_file(e.stage));
  exe.put32(kStageFileLists + 4 * e.stage, list);
  exe.put32(kStageSetups + 4 * e.stage, e.table_set);
  exe.put32(kRoomSetups + 4 * e.stage, e.room_init);
  exe.put32(kStageEventChecks + 4 * e.stage, e.frame_routine);
  exe.put32(kStageHooks + 4 * e.stage, kGameModeNop);  // runs before the overlay is in
}

void add_event_routine(memory_image& exe, uint32_t event, uint32_t routine) {
  exe.put32(kEventRoutines + 4 * event, routine);
}

uint32_t put_placements(memory_image& image, uint32_t at, const std::vector<placement>& list) {
  for (const placement& p : list) {
    image.put_bytes(at, std::vector<uint8_t>(kPlacementBytes, 0));
    image.put_bytes(at, {p.flags, p.pool, p.cls, p.subtype});
    image.put32(at + 4, p.routine);
    image.put8(at + 8, p.heading16);
    image.put8(at + 9, p.parameter);
    image.put16(at + 12, uint16_t(p.x));
    image.put16(at + 14, uint16_t(p.y));
    image.put16(at + 16, uint16_t(p.z));
    at += kPlacementBytes;
  }
  image.put8(at, 0xFF);
  return at;
}

std::vector<uint8_t> tour_env_record() {
  const std::vector<uint8_t> map = room_map_data();
  const uint32_t at = kRoomEnvRecord - kRoomMapData;
  return std::vector<uint8_t>(map.begin() + at, map.begin() + at + kRoomEnvBytes);
}

std::vector<uint8_t> tour_texture_entry() {
  std::vector<uint8_t> e(8, 0);
  e[2] = uint8_t(kTourFloorClut);
  e[3] = uint8_t(kTourFloorClut >> 8);
  return e;
}

void put_class_row(memory_image& image, uint32_t class_table, uint8_t cls, uint32_t list,
                   uint32_t routine) {
  image.put32(class_table + 4 * cls, list);
  image.put32(list, routine);
}

void put_tour_room_tables(memory_image& image, const room_tables& t, uint32_t room, uint32_t own,
                          const std::vector<placement>& cast) {
  constexpr uint32_t kBackgroundWords = 11, kMaxCast = 5;
  constexpr uint16_t kExitListEnd = 0xFFFF;
  if (cast.size() > kMaxCast) throw std::invalid_argument("five placements a tour room");
  if (t.backgrounds) {
    image.fill32(own, own + 4 * kBackgroundWords, 0);
    image.put32(t.backgrounds + 4 * room, own);
  }
  image.put32(t.placements + 4 * room, own + kOwnRoomPlacements);
  put_placements(image, own + kOwnRoomPlacements, cast);
  image.put32(t.exits + 4 * room, own + kOwnRoomExits);
  image.put16(own + kOwnRoomExits, kExitListEnd);
  image.put_bytes(t.env_records + kRoomEnvBytes * room, tour_env_record());
  image.put32(t.light_indexes + 4 * room, 0);
  image.put_bytes(t.lights, tour_texture_entry());
  if (t.minimaps) image.put32(t.minimaps + 4 * room, 0);
}

tour_room_file::tour_room_file(const room_colours& colours)
    : colours_(colours),
      maps_(kRoomMaps, 0x800),
      cells_(kMapCells, 2 * kCellBytes),
      resources_(kStageResources, kResourceBytes) {
  for (uint32_t i = 0; i < kGridSize * kGridSize; ++i) maps_.put16(kGrid + 2 * i, kFlatSquare);
  const uint32_t cell_square = (square_of(kWallX) - kGridX) + kGridSize * (square_of(kWallZ) - kGridZ);
  maps_.put16(kGrid + 2 * cell_square, kWallCellNumber);
  maps_.put32(kWallCellData + kCellEventGroups, kNoGroups);
  maps_.put32(kWallCellData + kCellCollisionGroups, kNoGroups);
  put_wall_cell(maps_, cells_, kWallX, kWallZ, kTourWallClut, colours.wall, kTourFloorClut);
  // The weapons' models come first.
  entries_ = put_weapon_resources(resources_, kStageResources + 4);
  resources_.put32(kStageResources, entries_);
}

void tour_room_file::add_room(uint32_t room, int16_t x, int16_t z) {
  const uint32_t rec = kRoomMapRecords + 8 * room;
  const uint32_t grid_x = square_of(x) - kGridSize / 2, grid_z = square_of(z) - kGridSize / 2;
  maps_.put_bytes(rec, {uint8_t(grid_x), uint8_t(grid_z), kGridSize, kGridSize});
  maps_.put32(rec + 4, kGrid);
}

void tour_room_file::add_box_actor(uint8_t pool, uint8_t cls, uint8_t subtype, uint32_t k,
                                   uint16_t colour, int16_t half_width, int16_t height) {
  if (next_ >= kMaxActors || k >= kMaxActors) throw std::invalid_argument("four actors a room file");
  const uint32_t base = kActors + kActorBytes * next_++;
  const uint32_t entry = kStageResources + 4 + kResourceEntryBytes * entries_++;
  resources_.put_words(entry, {uint32_t(pool) | uint32_t(cls) << 8 | uint32_t(subtype) << 16,
                               base + kSet, base + kPoseBlock, base + kMotions});
  resources_.put32(kStageResources, entries_);
  resources_.put_bytes(base + kSet + kSetPartTable, {0, 1, 0, 0});
  for (uint32_t slot = 0; slot < 3; ++slot) resources_.put32(base + kSet + kSetSlots + 4 * slot, base + kModel);
  const uint32_t part = base + kModel + kModelParts;
  resources_.put_bytes(part, {0, 2 * kFaces, kVertexCount, 0});
  resources_.put_words(part + 4, {0, base + kQuads, tour_actor_clut(k) << 16 | kTexturePage29,
                                  base + kVertices});
  // Corner i: x by bit 0, z by bit 1, y (the top; up is negative) by bit 2.
  for (uint32_t i = 0; i < kVertexCount; ++i) {
    const int16_t x = (i & 1) ? half_width : int16_t(-half_width);
    const int16_t z = (i & 2) ? half_width : int16_t(-half_width);
    const int16_t y = (i & 4) ? int16_t(-height) : int16_t(0);
    resources_.put16(base + kVertices + 8 * i, uint16_t(x));
    resources_.put16(base + kVertices + 8 * i + 2, uint16_t(y));
    resources_.put16(base + kVertices + 8 * i + 4, uint16_t(z));
  }
  put_box_quads(resources_, base + kQuads);
  for (uint32_t a = 0; a < kAnimations; ++a) {
    resources_.put32(base + kPoseBlock + 4 + 4 * a, base + kPoseList);
    resources_.put32(base + kMotions + 4 * a, base + kFrame);
  }
  resources_.put32(base + kPoseList, base + kPose);
  resources_.put_bytes(base + kFrame, {0, kFrameTicks, kNoFrameEvent, kFrameHold});
  actor_cluts_.push_back({k, colour});
}

game_file tour_room_file::finish(uint32_t number) {
  std::vector<uint8_t> floor(size_t(kTourClutWidth) * 2, 0);
  for (auto [entry, colour] : {std::pair{1u, colours_.near}, std::pair{17u, colours_.middle},
                               std::pair{33u, colours_.far}}) {
    floor[2 * entry] = uint8_t(colour);
    floor[2 * entry + 1] = uint8_t(colour >> 8);
  }
  combined c;
  c.raw(kStageResources, resources_.bytes());
  c.raw(kRoomMapData, room_map_data());
  c.raw(kRoomMaps, maps_.bytes());
  c.raw(kMapCells, cells_.bytes());
  c.small_image(kRoomTextureX, kRoomTextureY, kRoomTextureWidth, 32, room_texture());
  c.small_image(kTourFloorClutX, kTourClutY, kTourClutWidth, 1, floor);
  c.small_image(kTourWallClutX, kTourClutY, kTourClutWidth, 1, three_tables(colours_.wall));
  for (auto [k, colour] : actor_cluts_)
    c.small_image(kTourActorClutX + kTourClutWidth * int32_t(k), kTourClutY, kTourClutWidth, 1,
                  three_tables(colour));
  return {number, c.end()};
}

}  // namespace synthetic::build
