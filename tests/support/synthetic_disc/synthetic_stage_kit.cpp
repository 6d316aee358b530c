/*
 * Builds the parts stages are assembled from: overlay images whose code range holds only break
 * words, the tables compiled stage code reads, the executable's entries for a stage, and the room
 * file with its maps, box models and colours. A stage makes its overlay image first, lays tables
 * and lists over it with the put functions, and wraps it as a game file. The put functions write
 * at addresses the caller chooses, and several return where the next data can go. The
 * tour_room_file class gathers rooms and actors in memory images that share one resource count and
 * one list of laid grids, and finish packs them, so all adding comes before it.
 */
#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "tests/support/synthetic_disc/synthetic_menu.h"
#include "tests/support/synthetic_disc/synthetic_weapons.h"

namespace synthetic::build {
using namespace mips_asm;

namespace {

// The break code of a stage's code range: the stage (bits 10-14) and the
// word's index (bits 0-9), in a block of codes no other image of the disc
// uses.
constexpr uint32_t kStageBreaks = 0xD0000;
// A break hit at run time tells which stage's routine was called without compiled code behind it.
// Word 2 of stage 0x1D gives code 0xD0000 | 0x7400 | 2 = 0xD7402. The index has ten bits, so the
// codes repeat every 4096 bytes of the overlay.
constexpr uint32_t stage_break(uint32_t stage, uint32_t word) {
  return brk(kStageBreaks | (stage & 0x1F) << 10 | (word & 0x3FF));
}

constexpr uint32_t kFileListBytes = 32;  // 16 i16: the overlay, then a room file by room
constexpr uint32_t kMaxRooms = 15;
constexpr uint32_t kStages = 32;
constexpr uint32_t kEventRoutines = 0x80089024;  // by event number
// The stages' file-id lists, in a free stretch of the compiled code's
// range (nothing runs from there).
constexpr uint32_t kTourFileLists = 0x80024000;

// The tour grid: 16 x 16 flat squares around the tour place, map cell 1
// three squares ahead of it (as stage 0's room 1 has them), and around the
// squares the room's bounds (put_room_rim), as around every grid the kit
// lays.
constexpr uint32_t kRoomMaps = 0x80164000;
constexpr uint32_t kRoomMapRecords = 0x80164004;  // 8 bytes a room: x0, z0, width, depth, grid
constexpr uint32_t kGridSize = tour_room_file::kTourGridSize;
// Squares are 512 wide and counted from -32768, so any 16-bit coordinate gives a number from 0 to
// 127. kWallX = 2816 gives (2816 + 32768) / 512 = 69, the square from 2560 to 3071 with 2816 at
// its centre.
constexpr uint32_t square_of(int32_t c) { return uint32_t((c + 32512 + 256) / 512); }
// The tour place lies in the ninth of the sixteen squares: eight lie before it on each axis and
// seven after.
constexpr uint32_t kGridX = square_of(kTourX) - kGridSize / 2;
constexpr uint32_t kGridZ = square_of(kTourZ) - kGridSize / 2;
constexpr uint16_t kFlatSquare = 0x8000;
constexpr int16_t kWallX = 2816, kWallZ = -6400;
constexpr uint32_t kCellBytes = 12;
constexpr uint32_t kCellEventGroups = 4, kCellCollisionGroups = 8;
constexpr uint32_t kNoGroups = 0x80164640;  // an empty group list, 16 bytes
// The wide tour room's floor.
constexpr uint32_t kWideGridX = square_of(kWideFloorX) - kWideFloorSquares / 2;
constexpr uint32_t kWideGridZ = square_of(kWideFloorZ) - kWideFloorSquares / 2;
// A grid reaching out from the tour grid to hold another place.
constexpr uint32_t kReachSquares = 48 * 48, kReachMargin = 4;
// The room file's grids, each with its bounds' data after it, one after
// the other from past the wall cell's data to the end of the maps' stretch.
// Rooms on the same squares share one grid.
constexpr uint32_t kGrids = 0x80164800;
// Room for the grids is 0x1B80 = 7040 bytes. A tour grid with its ring takes 18 * 18 * 2 = 648 of
// them plus its bounds' data; a 48 x 48 one takes 5000.
constexpr uint32_t kRoomMapsBytes = 0x2380;
static_assert(kWallCellData + 0xB0 <= kGrids, "the grids after the wall cell's data and model");
// The map cell table: row 1 the wall, from row 2 each grid's bounds.
constexpr uint16_t kFirstRimCell = kWallCellNumber + 1;
// Each grid has a row of its own in the map cell table, which the constructor sizes by this
// number.
constexpr uint32_t kMaxGrids = 6;

// Resource entries from +4, 16 bytes each; each box actor's records in a
// stretch of its own from kActors.
constexpr uint32_t kResourceEntryBytes = 16;
constexpr uint32_t kMaxActors = 8;
constexpr uint32_t kResourceTableBytes = 0x200;  // the count and 31 entries
constexpr uint32_t kActors = kStageResources + kResourceTableBytes;
constexpr uint32_t kActorBytes = 0x400;
constexpr uint32_t kResourceBytes = kResourceTableBytes + kMaxActors * kActorBytes;
// Within an actor's stretch: the model set (its part table at +16, a
// model by distance at +112), the model (its parts from +20), the box's
// quads and corners, the pose block (part offsets, then a pose list by
// animation), the pose list, the frame record, the motions (a first frame
// record by animation) and the pose (every angle 0).
constexpr uint32_t kSet = 0x000, kModel = 0x080, kQuads = 0x0C0, kVertices = 0x160;
// The offsets are packed: 32 motion words from 0x240 end exactly at kPose, and eight corners of 8
// bytes from 0x160 end at kPoseBlock. More animations or corners need the later offsets moved.
constexpr uint32_t kPoseBlock = 0x1A0, kPoseList = 0x230, kFrame = 0x238, kMotions = 0x240;
constexpr uint32_t kPose = 0x2C0;
constexpr uint32_t kSetPartTable = 16, kSetSlots = 112, kModelParts = 20;
constexpr uint32_t kAnimations = 32, kVertexCount = 8, kFaces = 6;
constexpr uint8_t kFrameTicks = 8, kNoFrameEvent = 0, kFrameHold = 0xFF;

// Sets one colour at entry 1 of each of three 16-entry tables lying side by side, low byte first,
// and leaves the other entries 0. Colour 0x7D00 puts 0x00 at byte 34 and 0x7D at byte 35 for the
// middle table.
std::vector<uint8_t> three_tables(uint16_t colour) {
  std::vector<uint8_t> c(size_t(kTourClutWidth) * 2, 0);
  for (uint32_t entry : {1u, 17u, 33u}) {
    c[2 * entry] = uint8_t(colour);
    c[2 * entry + 1] = uint8_t(colour >> 8);
  }
  return c;
}

}  // namespace

// Fills from the slot's start to code_end with break words, so tables must be put in afterwards
// and lie past code_end, or they replace breaks.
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
  // A sixteenth room would write into the next stage's list, which follows directly.
  if (e.rooms > kMaxRooms) throw std::invalid_argument("a stage's file list holds fifteen rooms");
  const uint32_t list = kTourFileLists + kFileListBytes * e.stage;
  // Rooms the stage lacks keep the id 0xFFFF. Stage 0x1E with two rooms has its list at
  // 0x800243C0: the overlay, its room file twice, then thirteen such ids.
  exe.fill32(list, list + kFileListBytes, 0xFFFFFFFF);
  exe.put16(list, stage_overlay_file(e.stage));
  // Every room index names the same file, since one room file holds all rooms of a stage.
  for (uint32_t r = 0; r < e.rooms; ++r) exe.put16(list + 2 + 2 * r, stage_room_file(e.stage));
  // The per-stage tables lie among other tables of the executable, which
  // the disc fills first: a stage's entry must find its word free.
  auto entry = [&](uint32_t table, uint32_t value) {
    const uint32_t at = table + 4 * e.stage;
    // A word that already holds the same value passes, so adding the same stage twice is harmless.
    if (exe.get32(at) != 0 && exe.get32(at) != value)
      throw std::logic_error("a stage's entry lies on a word another table of the executable holds");
    exe.put32(at, value);
  };
  entry(kStageFileLists, list);
  entry(kStageSetups, e.table_set);
  entry(kRoomSetups, e.room_init);
  entry(kStageEventChecks, e.frame_routine);
  entry(kStageHooks, kGameModeNop);  // runs before the overlay is in
  if (e.event_routine) add_event_routine(exe, e.event, e.event_routine);
}

// Unlike the per-stage entries this does not look for a free word: the last routine given for an
// event number stays.
void add_event_routine(memory_image& exe, uint32_t event, uint32_t routine) {
  exe.put32(kEventRoutines + 4 * event, routine);
}

// Returns the address of the end byte, not the one past it, so a further list put there continues
// this one. An empty list is the end byte alone.
uint32_t put_placements(memory_image& image, uint32_t at, const std::vector<placement>& list) {
  for (const placement& p : list) {
    image.put_bytes(at, std::vector<uint8_t>(kPlacementBytes, 0));
    image.put_bytes(at, {p.flags, p.pool, p.cls, p.subtype});
    image.put16(at + 4, p.routine);
    image.put8(at + 7, p.heading16);
    image.put32(at + 8, p.parameter);
    image.put16(at + 12, uint16_t(p.x));
    image.put16(at + 14, uint16_t(p.y));
    image.put16(at + 16, uint16_t(p.z));
    at += kPlacementBytes;
  }
  // The end mark stands where the next record's flags would be, so no placement may have flags
  // 0xFF.
  image.put8(at, 0xFF);
  return at;
}

// Builds both levels of the room hook's lookup for variant 0 and room 0: the variant table's first
// word points at own, whose first word is the routine. The returned address is the next free word.
uint32_t put_room_routine(memory_image& image, uint32_t lists, uint32_t own, uint32_t routine) {
  image.put32(lists, own);
  image.put32(own, routine);
  return own + 4;
}

// Only the one-word routine list is taken from own; the tables go to the fixed addresses they
// carry. That is why the next free word is own + 4 however many tables there are.
uint32_t put_family960(memory_image& image, uint32_t class_table, uint8_t cls, uint32_t own,
                       uint32_t top, const std::vector<routine_table>& tables) {
  put_class_row(image, class_table, cls, own, top);
  for (const routine_table& t : tables) image.put_words(t.at, t.routines);
  return own + 4;
}

placement actor960(uint8_t cls) {
  return {.pool = kPool960, .cls = cls, .x = kTourActorX, .z = kTourActorZ};
}

// The single room is room 0 and the actor uses colour table 0. The colour given here must be the
// one given to actor_stage_tour, whose expected points are made from it.
std::vector<game_file> actor_stage_files(uint32_t stage, const memory_image& image,
                                         const room_colours& colours, uint8_t cls,
                                         uint16_t colour, uint32_t rows, hub_opens hub) {
  tour_room_file room(colours);
  room.add_room(0, kTourX, kTourZ, rows);
  room.add_box_actor(kPool960, cls, 0, 0, colour);
  if (hub == hub_opens::after_travel) room.add_hub_actors();
  return {stage_overlay_game_file(stage, image), room.finish(stage_room_file(stage))};
}

stage_tour actor_stage_tour(uint8_t stage, const char* module, const room_colours& colours,
                            uint16_t colour, std::vector<uint16_t> flags) {
  return {stage, 0, module, stage_entry::continued, colours, std::move(flags),
          tour_actor_points(colour)};
}

void put_spawn_record(memory_image& image, uint32_t at, const spawn_record& r) {
  // Clearing first lets a record be written over an earlier one, as stage 0x1E does for slot 1 of
  // its cast.
  image.put_bytes(at, std::vector<uint8_t>(kSpawnRecordBytes, 0));
  // The pool is the fourth byte here but the second in a placement, and the heading is a halfword
  // at +18 instead of a byte at +7, so the two record kinds can't be swapped.
  image.put_bytes(at, {r.slot, r.cls, r.routine, r.pool, r.subtype});
  image.put32(at + 8, r.parameter);
  image.put16(at + 12, uint16_t(r.x));
  image.put16(at + 14, uint16_t(r.y));
  image.put16(at + 16, uint16_t(r.z));
  image.put16(at + 18, uint16_t(r.heading));
}

// The records carry no end mark; a reader has to take their number from the group's first word.
uint32_t put_spawn_group(memory_image& image, uint32_t group, uint32_t at,
                         const std::vector<spawn_record>& records) {
  image.put_words(group, {uint32_t(records.size()), at});
  return put_spawn_records(image, at, records);
}

uint32_t put_script(memory_image& image, uint32_t at, const std::vector<script_record>& records,
                    uint32_t end_step) {
  constexpr uint32_t kScriptRecordBytes = 8;
  constexpr uint8_t kScriptEnd = 0xFF;
  std::vector<script_record> all = records;
  // The end record is added here, so callers pass only real cuts. Two cuts take 24 bytes with it,
  // and the returned address lies past it.
  all.push_back({kScriptEnd, 0, -1, end_step});
  for (const script_record& r : all) {
    image.put_bytes(at, {r.cut, r.sub_cut});
    image.put16(at + 2, uint16_t(r.frames));
    image.put32(at + 4, r.step);
    at += kScriptRecordBytes;
  }
  return at;
}

uint32_t put_camera_shot(memory_image& image, uint32_t at, const camera_shot& shot) {
  constexpr uint32_t kCameraAim = 0x04000000, kCameraFirstPoint = 0x10000000,
                     kCameraSecondPoint = 0x15000000, kCameraEnd = 0xFFFFFFFF;
  // Puts a coordinate in the upper half of the word, as 16.16 fixed point: -2 becomes 0xFFFE0000.
  auto word = [](int16_t v) { return uint32_t(int32_t(v)) << 16; };
  image.put_words(at, {kCameraAim, kCameraFirstPoint, word(shot.at[0]), word(shot.at[1]),
                       word(shot.at[2]), kCameraSecondPoint, word(shot.from[0]),
                       word(shot.from[1]), word(shot.from[2]), kCameraEnd});
  // This is the address of the end word, the tenth, so a shot put there replaces the end and
  // carries the path on.
  return at + 36;
}

void add_scene_clip(memory_image& exe, uint32_t id) {
  // Clip records of indexes 1 to 3 in the stretch past the stages' file
  // lists (index 0's are the disc's first clip records).
  constexpr uint32_t kSceneClipRecords = kTourFileLists + kFileListBytes * kStages;
  constexpr uint32_t kClipRecordBytes = 8, kClipsAnIndex = 32, kClipIndexes = 4;
  // The id packs group, index and clip: 0x2000001D is group 2, index 0, clip 29. For 0x20010005
  // the record is clip 5 of index 1, at 0x80024400 + 40.
  const uint32_t group = id >> 28, index = id >> 16 & 0xFFF, clip = id & 0xFFFF;
  if (index >= kClipIndexes || clip >= kClipsAnIndex) throw std::invalid_argument("scene clip id");
  // All groups share one file list and one directory, so a clip added for one group is found under
  // every other added group too.
  exe.put32(kClipFileLists + 4 * group, kClipFiles);
  exe.put32(kClipDirectories + 4 * group, kClipDirectory);
  exe.put32(kClipFiles + 4 * index, kFileXa);
  const uint32_t records =
      index == 0 ? kClipRecords : kSceneClipRecords + kClipRecordBytes * kClipsAnIndex * (index - 1);
  exe.put32(kClipDirectory + 4 * index, records);
  exe.put_words(records + kClipRecordBytes * clip, {uint32_t(kXaChannel) << 24, kXaClipEnd});
}

void add_group2_clip(memory_image& exe, uint32_t clip) { add_scene_clip(exe, 0x20000000 | clip); }

room_lists put_room_lists(memory_image& image, uint32_t at) {
  constexpr uint32_t kBackgroundWords = 11;
  const room_lists lists = {at, at + 4 * kBackgroundWords + 4, at + 0x50};
  // The clearing comes before the two end marks, which it would otherwise wipe out.
  image.put_bytes(at, std::vector<uint8_t>(kRoomListsBytes, 0));
  put_placements(image, lists.placement, {});
  image.put16(lists.exits, 0xFFFF);
  return lists;
}

// Rooms without a placement list of their own share the empty one: with three rooms and one
// address given, room 0 gets it and rooms 1 and 2 get lists.placement.
void put_room_starts(memory_image& image, const room_tables& t, uint32_t rooms,
                     const room_lists& lists, const std::vector<uint32_t>& placements) {
  for (uint32_t r = 0; r < rooms; ++r) {
    if (t.backgrounds) image.put32(t.backgrounds + 4 * r, lists.background);
    image.put32(t.placements + 4 * r, r < placements.size() ? placements[r] : lists.placement);
    image.put32(t.exits + 4 * r, lists.exits);
    image.put_bytes(t.env_records + kRoomEnvBytes * r, tour_env_record());
    image.put32(t.light_indexes + 4 * r, 0);
  }
  // One light record is enough because every room's light index is 0.
  image.put_bytes(t.lights, tour_texture_entry());
}

uint32_t put_spawn_records(memory_image& image, uint32_t at,
                           const std::vector<spawn_record>& records) {
  for (const spawn_record& r : records) {
    put_spawn_record(image, at, r);
    at += kSpawnRecordBytes;
  }
  return at;
}

void put_ruin_gunner(memory_image& image, const ruin_gunner_set& set, uint8_t cls,
                     const std::vector<uint8_t>& weights) {
  put_family960(image, set.class_table960, cls, set.routine_list, set.main,
                {set.modes, set.behaviours});
  image.put_bytes(set.weights, weights);
}

std::vector<std::pair<screen_point, uint16_t>> tour_actor_points(uint16_t colour) {
  std::vector<std::pair<screen_point, uint16_t>> points;
  for (const screen_point& p : kTourActor) points.push_back({p, colour});
  return points;
}

// Links the tables in the order the stage follows them: class to routine list, to state dispatch,
// to the states, then behaviour 0 to its idle dispatch and the four idle steps. Optional addresses
// given as 0, the release routine and the talk zone, are left unwritten.
void put_standing_npc(memory_image& image, const standing_npc& npc) {
  constexpr uint32_t kShadowRowBytes = 12, kIdleRowBytes = 16;
  constexpr uint32_t kShadowSize = 48, kShadowScale = 512;
  constexpr int16_t kZoneHalf = 128, kZoneLow = -256, kZoneHigh = 256;
  image.put32(npc.class_table + 4 * npc.cls, npc.routines);
  image.put32(npc.routines, npc.state_dispatch);
  image.put_words(npc.states, {npc.init, npc.main});
  if (npc.release) image.put32(npc.states + 8, npc.release);
  image.put32(npc.behaviours, npc.idle_dispatch);
  image.put_words(npc.idle_substates,
                  {npc.idle_steps[0], npc.idle_steps[1], npc.idle_steps[2], npc.idle_steps[3]});
  image.put_bytes(npc.idle_timers, std::vector<uint8_t>(kIdleRowBytes * npc.idle_rows, kNpcIdleFrames));
  // Shadow rows are found by class, so class 21 has its row 21 * 12 = 252 bytes into the table.
  image.put_words(npc.shadow_rows + kShadowRowBytes * npc.cls, {kShadowSize, kShadowScale, 0});
  // Two x bounds, two z bounds, the lowest and highest height difference.
  const int16_t zone[] = {-kZoneHalf, kZoneHalf, -kZoneHalf, kZoneHalf, kZoneLow, kZoneHigh};
  if (npc.talk_zone)
    for (uint32_t i = 0; i < 6; ++i) image.put16(npc.talk_zone + 2 * i, uint16_t(zone[i]));
}

// Cuts the record out of the same map data that finish puts in every room file, so the overlay's
// environment and the file's agree.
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

// Gives one room its lists in a stretch of its own at fixed offsets from own. Two rooms of a stage
// therefore need separate stretches, while the light record is shared and simply written again
// with the same bytes.
void put_tour_room_tables(memory_image& image, const room_tables& t, uint32_t room, uint32_t own,
                          const std::vector<placement>& cast) {
  constexpr uint32_t kBackgroundWords = 11, kMaxCast = 5;
  constexpr uint16_t kExitListEnd = 0xFFFF;
  // The offsets of the lists don't move with the cast's size, hence the limit.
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
      maps_(kRoomMaps, kRoomMapsBytes),
      cells_(kMapCells, (kFirstRimCell + kMaxGrids) * kCellBytes),
      resources_(kStageResources, kResourceBytes) {
  // The wall cell's two group pointers name the empty list, so a reader following them finds no
  // groups.
  maps_.put32(kWallCellData + kCellEventGroups, kNoGroups);
  maps_.put32(kWallCellData + kCellCollisionGroups, kNoGroups);
  put_wall_cell(maps_, cells_, kWallX, kWallZ, kTourWallClut, colours.wall, kTourFloorClut);
  // The weapons' models come first.
  entries_ = put_weapon_resources(resources_, kStageResources + 4);
  // The first word counts the entries. The box actors' entries follow the weapons', and each
  // addition must store the count again.
  resources_.put32(kStageResources, entries_);
}

void tour_room_file::add_room(uint32_t room, int16_t x, int16_t z, uint32_t rows) {
  if (rows > kTourGridRows) throw std::invalid_argument("the tour grid's rows");
  const uint32_t grid_x = square_of(x) - kGridSize / 2, grid_z = square_of(z) - kGridSize / 2;
  // The wall has a fixed place in the world, so only a room on the tour grid's own squares gets
  // it; other places get plain floor.
  put_grid(room, grid_x, grid_z, kGridSize, rows, grid_x == kGridX && grid_z == kGridZ);
}

void tour_room_file::put_grid(uint32_t room, uint32_t x0, uint32_t z0, uint32_t width,
                              uint32_t depth, bool wall) {
  // The map's grid: the floor's squares and the ring of the bounds around
  // them.
  const uint32_t mx = x0 - 1, mz = z0 - 1, mw = width + 2, md = depth + 2;
  uint32_t at = 0;
  // Rooms with the same squares, size and wall share one grid, and since this comes before the
  // limit below, a room that reuses a grid is accepted even when six are laid.
  for (const laid_grid& g : grids_)
    if (g.x0 == x0 && g.z0 == z0 && g.width == width && g.depth == depth && g.wall == wall) at = g.at;
  if (!at) {
    if (grids_.size() == kMaxGrids) throw std::invalid_argument("six grids a room file");
    at = next_grid_ ? next_grid_ : kGrids;
    // The grid's halfwords are followed by its bounds' data on a word boundary. The first 16 x 16
    // grid, at 0x80164800, has 18 * 18 squares with the ring, so its bounds start at 0x80164A88.
    const uint32_t rim = (at + 2 * mw * md + 3) & ~3u;
    if (rim + kRoomRimBytes > kRoomMaps + kRoomMapsBytes)
      throw std::invalid_argument("the room file's grids and bounds");
    // Takes world square numbers, ring included. In a grid 18 wide the first floor square is one
    // row and one column in, at byte 2 * (1 + 18) = 38.
    auto square = [&](uint32_t sx, uint32_t sz) { return at + 2 * ((sx - mx) + mw * (sz - mz)); };
    for (uint32_t z = 0; z < depth; ++z)
      for (uint32_t x = 0; x < width; ++x) maps_.put16(square(x0 + x, z0 + z), kFlatSquare);
    // Must follow the floor loop, which would overwrite it. The wall's square has to lie within
    // the grid, as nothing here checks it.
    if (wall) maps_.put16(square(square_of(kWallX), square_of(kWallZ)), kWallCellNumber);
    // Read before the grid joins the list, so the first grid takes the row right after the wall's.
    const uint16_t cell = uint16_t(kFirstRimCell + grids_.size());
    maps_.put_bytes(rim, put_room_rim(maps_, cells_, at, mx, mz, mw, md, cell, rim).bytes());
    next_grid_ = rim + kRoomRimBytes;
    grids_.push_back({x0, z0, width, depth, wall, at});
  }
  const uint32_t rec = kRoomMapRecords + 8 * room;
  maps_.put_bytes(rec, {uint8_t(mx), uint8_t(mz), uint8_t(mw), uint8_t(md)});
  maps_.put32(rec + 4, at);
}

void tour_room_file::add_wide_room(uint32_t room) {
  put_grid(room, kWideGridX, kWideGridZ, kWideFloorSquares, kWideFloorSquares, true);
}

void tour_room_file::add_room_reaching(uint32_t room, int16_t x, int16_t z) {
  const uint32_t sx = square_of(x), sz = square_of(z);
  // Stretches the tour grid just far enough to keep four squares around the place on each side. A
  // place 20 squares past kGridX gives x0 = kGridX and a width of 25; one near the tour place
  // leaves the grid at 16.
  const uint32_t x0 = std::min(kGridX, sx - kReachMargin), z0 = std::min(kGridZ, sz - kReachMargin);
  const uint32_t width = std::max(kGridX + kGridSize, sx + kReachMargin + 1) - x0;
  const uint32_t depth = std::max(kGridZ + kGridSize, sz + kReachMargin + 1) - z0;
  // The limit is on the area, so a long narrow grid may exceed 48 squares on one side.
  if (width * depth > kReachSquares || reaching_)
    throw std::invalid_argument("one reaching grid of 48 x 48 squares a room file");
  put_grid(room, x0, z0, width, depth, true);
  reaching_ = true;
}

// The stretch for the model comes from a running count, while k only picks the colour table.
// Actors that should differ in colour need different k.
void tour_room_file::add_box_actor(uint8_t pool, uint8_t cls, uint8_t subtype, uint32_t k,
                                   uint16_t colour, int16_t half_width, int16_t height) {
  if (next_ >= kMaxActors || k >= kMaxActors) throw std::invalid_argument("eight actors a room file");
  const uint32_t base = kActors + kActorBytes * next_++;
  const uint32_t entry = kStageResources + 4 + kResourceEntryBytes * entries_++;
  // Weapons and actors share the table's 31 entries; one more would run into the first actor's
  // stretch.
  if (entry + kResourceEntryBytes > kActors) throw std::invalid_argument("the resource table's entries");
  resources_.put_words(entry, {uint32_t(pool) | uint32_t(cls) << 8 | uint32_t(subtype) << 16,
                               base + kSet, base + kPoseBlock, base + kMotions});
  resources_.put32(kStageResources, entries_);
  resources_.put_bytes(base + kSet + kSetPartTable, {0, 1, 0, 0});
  // All three distances name the one model, so the box looks the same near and far.
  for (uint32_t slot = 0; slot < 3; ++slot) resources_.put32(base + kSet + kSetSlots + 4 * slot, base + kModel);
  const uint32_t part = base + kModel + kModelParts;
  resources_.put_bytes(part, {0, 2 * kFaces, kVertexCount, 0});
  resources_.put_words(part + 4, {0, base + kQuads, tour_actor_clut(k) << 16 | kTexturePage29,
                                  base + kVertices});
  // Corner i: x by bit 0, z by bit 1, y (the top; up is negative) by bit 2.
  for (uint32_t i = 0; i < kVertexCount; ++i) {
    // With a half width of 32 and a height of 384, corner 5 is x 32, y -384, z -32.
    const int16_t x = (i & 1) ? half_width : int16_t(-half_width);
    const int16_t z = (i & 2) ? half_width : int16_t(-half_width);
    const int16_t y = (i & 4) ? int16_t(-height) : int16_t(0);
    resources_.put16(base + kVertices + 8 * i, uint16_t(x));
    resources_.put16(base + kVertices + 8 * i + 2, uint16_t(y));
    resources_.put16(base + kVertices + 8 * i + 4, uint16_t(z));
  }
  put_box_quads(resources_, base + kQuads);
  // Every animation leads to the same pose and the same held frame, so the actor stands still
  // whichever of the 32 its routine asks for.
  for (uint32_t a = 0; a < kAnimations; ++a) {
    resources_.put32(base + kPoseBlock + 4 + 4 * a, base + kPoseList);
    resources_.put32(base + kMotions + 4 * a, base + kFrame);
  }
  resources_.put32(base + kPoseList, base + kPose);
  resources_.put_bytes(base + kFrame, {0, kFrameTicks, kNoFrameEvent, kFrameHold});
  // The colour table itself is only written by finish.
  actor_cluts_.push_back({k, colour});
}

void tour_room_file::add_hub_actors() {
  // Takes the last colour table, so a stage with hub actors must not use k = 7 for another.
  add_box_actor(kPool960, kHubActorAClass, 0, kMaxActors - 1, kHubActorColour);
  // The second class's entry names the first's model, poses and motions.
  const uint32_t a = kStageResources + 4 + kResourceEntryBytes * (entries_ - 1);
  if (a + 2 * kResourceEntryBytes > kActors) throw std::invalid_argument("the resource table's entries");
  resources_.put_words(a + kResourceEntryBytes,
                       {uint32_t(kPool960) | uint32_t(kHubActorBClass) << 8, resources_.get32(a + 4),
                        resources_.get32(a + 8), resources_.get32(a + 12)});
  resources_.put32(kStageResources, ++entries_);
}

// Reserves a colour table without a model and returns the value that names it. A k also used by a
// box actor would put two images at the same place.
uint32_t tour_room_file::add_colours(uint32_t k, uint16_t colour) {
  if (k >= kMaxActors) throw std::invalid_argument("eight actor colour tables a room file");
  actor_cluts_.push_back({k, colour});
  return tour_actor_clut(k);
}

game_file tour_room_file::finish(uint32_t number) {
  std::vector<uint8_t> floor(size_t(kTourClutWidth) * 2, 0);
  // The floor differs from the walls and actors in having a colour for each of its three tables,
  // where three_tables repeats one.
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
  for (const auto& [address, bytes] : data_) c.raw(address, bytes);
  c.small_image(kRoomTextureX, kRoomTextureY, kRoomTextureWidth, 32, room_texture());
  c.small_image(kTourFloorClutX, kTourClutY, kTourClutWidth, 1, floor);
  c.small_image(kTourWallClutX, kTourClutY, kTourClutWidth, 1, three_tables(colours_.wall));
  // Tables lie side by side on one row, table k starting k * kTourClutWidth to the right of the
  // first.
  for (auto [k, colour] : actor_cluts_)
    c.small_image(kTourActorClutX + kTourClutWidth * int32_t(k), kTourClutY, kTourClutWidth, 1,
                  three_tables(colour));
  return {number, c.end()};
}

}  // namespace synthetic::build
