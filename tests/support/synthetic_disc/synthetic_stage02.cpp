// Stage 02 of the synthetic disc: the overlay file whose tables the
// compiled q5_st02 reads (its class tables, the room start's lists and
// records by room, the event table, the event's camera path, cast and
// script, the puffs' states) and the room file of its four rooms.
#include "tests/support/synthetic_disc/synthetic_stage02.h"

#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kStage = kStage02;
constexpr uint32_t kTables = 0x801067A4;  // the code range ends where the tables begin
constexpr uint32_t kImageEnd = 0x8010A900;
constexpr uint32_t kRooms = 4;

// The module's entries: stage start (the class tables), room start, the
// frame routine (the event starter) and the event's routine.
constexpr uint32_t kTableSet = 0x80100048, kRoomInit = 0x801000B0, kEventStarter = 0x80100238;
constexpr uint32_t kEventMain = 0x80101CC0;
// The room start's tables, by room.
constexpr room_tables kRoomStart = {.placements = 0x80106940, .exits = 0x80106968,
                                    .env_records = 0x80106978, .light_indexes = 0x80106C18,
                                    .lights = 0x80106A18, .backgrounds = 0x801068E0};
// The class tables: the 960-byte works' (a routine list by class), the
// 72-byte works' and the event works' (a routine by class).
constexpr uint32_t kClassTable960 = 0x801067A4, kClassTable72 = 0x80106868;
constexpr uint32_t kClassTableEvent = 0x8010688C;
// The event table: {flag, event number} records, a flag of 0xFFFF ends it.
constexpr uint32_t kEventTable = 0x80106C28;
constexpr uint16_t kEventFlag = 1536, kEventTableEnd = 0xFFFF;
// The event's camera path, cast spawn records and script.
constexpr uint32_t kCameraPath = 0x80106C30;
constexpr uint32_t kCastSpawns = 0x80107328;
constexpr uint32_t kScript = 0x8010738C;
constexpr uint32_t kStep13 = 0x80100B6C, kStep25 = 0x80101420, kStep33 = 0x801018DC;
// The event's sound read: clip 4 of group 2.
constexpr uint32_t kEventClip = 4;

// The cast's family: the variant models, class kCastClass of the 960-byte
// works, whose class routine runs the state table's set-up and step.
constexpr uint8_t kCastClass = 5;
constexpr uint32_t kVariantModelMain = 0x80102990, kVariantModelStates = 0x80107520;
constexpr uint32_t kVariantModelInit = 0x801028C8, kVariantModelStep = 0x80102914;
// The 72-byte works: class 0 the puff emitters and puffs (their states
// start, fade, release), class 1 the scene's screen effect, which this
// script leaves alone; the event works of classes 4 and 6 the scene's
// helpers, idle here. Both run one of the module's empty routines.
constexpr uint8_t kPuffClass = 0, kScreenEffectClass = 1;
constexpr uint32_t kPuffMain = 0x801043E8, kPuffStates = 0x80107AB8;
constexpr uint32_t kPuffStart = 0x80104210, kPuffFade = 0x80104184, kPuffRelease = 0x80104244;
constexpr uint8_t kHelperClasses[] = {4, 6};
constexpr uint32_t kNopRoutine = 0x8010068C, kNopRoutine2 = 0x801066DC;

// The disc's own lists, past the stage's globals (up to 0x8010A673): the
// rooms' lists, then the cast class's routine list.
constexpr uint32_t kOwn = 0x8010A700;
constexpr uint32_t kCastRoutines = kOwn + kOwnRoomBytes;

std::vector<game_file> files() {
  memory_image image = stage_overlay_image(kStage, kTables, kImageEnd);
  for (uint32_t r = 0; r < kRooms; ++r) put_tour_room_tables(image, kRoomStart, r, kOwn);
  image.put16(kEventTable, kEventFlag);
  image.put_bytes(kEventTable + 2, {uint8_t(kStage02Event), 0});
  image.put16(kEventTable + 4, kEventTableEnd);
  image.put32(kCameraPath, kCameraPathEnd);
  std::vector<spawn_record> cast;
  for (uint8_t k = 0; k < 5; ++k) {
    const stage02_cast_member& c = kStage02Cast[k];
    cast.push_back({.slot = k, .cls = kCastClass, .parameter = c.variant, .x = c.x, .z = c.z});
  }
  put_spawn_records(image, kCastSpawns, cast);
  put_script(image, kScript,
             {{0, 0, kStage02TintFrames, kStep13}, {1, 0, kStage02ShowFrames, kStep25},
              {2, 0, kStage02LastFrames, kStep33}},
             kNopRoutine);
  put_class_row(image, kClassTable960, kCastClass, kCastRoutines, kVariantModelMain);
  image.put_words(kVariantModelStates, {kVariantModelInit, kVariantModelStep});
  image.put32(kClassTable72 + 4 * kPuffClass, kPuffMain);
  image.put32(kClassTable72 + 4 * kScreenEffectClass, kNopRoutine);
  image.put_words(kPuffStates, {kPuffStart, kPuffFade, kPuffRelease});
  for (uint8_t c : kHelperClasses) image.put32(kClassTableEvent + 4 * c, kNopRoutine2);

  tour_room_file room({kStage02NearColour, kStage02MiddleColour, kStage02FarColour,
                       kStage02WallColour});
  for (uint32_t r = 0; r < kRooms; ++r) room.add_wide_room(r);
  for (uint32_t k = 0; k < 4; ++k) {
    const stage02_cast_member& c = kStage02Cast[k == 3 ? 4 : k];
    room.add_box_actor(kPool960, kCastClass, c.variant, k, c.colour);
  }
  return {stage_overlay_game_file(kStage, image), room.finish(stage_room_file(kStage))};
}

void tables(memory_image& exe) {
  add_stage_entries(exe, {kStage, kTableSet, kRoomInit, kEventStarter, kRooms});
  add_event_routine(exe, kStage02Event, kEventMain);
  add_group2_clip(exe, kEventClip);
}

// Stage 02 plays its scene in a run of its own (tests/e2e/stage_02_test.cpp):
// it is no stop of the tour.

}  // namespace

extern const stage_builder kStage02Builder = {kStage, files, tables, nullptr};

}  // namespace synthetic::build
