// The in-game loop: sub-modes through the table, commit, play time and
// sleep each frame; the soft reset; the game set-up for new and continued
// games; the stage and room entries; placing an object at a request.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/main/ingame_fixture.h"

namespace ingame_loop_test {

namespace {

using namespace ingame_test;

constexpr uint32_t kLoopAt = 0x800155A4;
constexpr uint32_t kSetupAt = 0x80015634;
constexpr uint32_t kStageEnterAt = 0x80015734;
constexpr uint32_t kRoomEnterAt = 0x80015840;
constexpr uint32_t kPlaceAt = 0x80015EE8;
constexpr uint32_t kPlayTimeTickAt = 0x80016BC0;
constexpr uint32_t kResetCheckAt = 0x80016BF4;
constexpr uint32_t kKeyOffAt = 0x8001B314;

constexpr uint32_t kSubModes = 0x80082114;
constexpr uint32_t kPlayTime = 0x800C1B1C;
constexpr uint32_t kResetHold = 0x800C1B1A;
constexpr uint32_t kMode = 0x80098AA8;
constexpr uint32_t kCardActive = 0x80098910;

class IngameLoopTest : public InGameTest {};

TEST_F(IngameLoopTest, EachFrameRunsTheSubModeThenCommitsCountsAndSleeps) {
  for (uint32_t n = 0; n < 11; ++n) poke32(kSubModes + 4 * n, 0x80123400 + 16 * n);
  fill(kStatus, 4, 0xEE);
  poke32(kPlayTime, 10799997);
  poke32(0x800987E8, 0x80000000);  // a 960-byte work allocated, pending release
  poke32(0x8009880C, 0x80000000);
  std::vector<uint32_t> times, sleeps;
  by_address = [this](const port_test::address_call& c) {
    if (c.address == 0x80123400) poke16(kStatus, 0x0203);  // set-up hands over to sub-mode 3
    return 0u;
  };
  answer_change_th(3, [&](uint32_t handle) {
    times.push_back(peek32(kPlayTime));
    sleeps.push_back(peek16(kSlot0 + 2));
    EXPECT_EQ(handle, 0xFF000000u);
  });
  call_leaving(kLoopAt);
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x80123400, 0x80123430, 0x80123430, 0x80123430}));
  for (const port_test::address_call& c : address_calls) EXPECT_EQ(c.args[0], kStatus);
  EXPECT_EQ(times, (std::vector<uint32_t>{10799998, 10799999, 10799999}));
  EXPECT_EQ(sleeps, (std::vector<uint32_t>{1, 1, 1}));
  EXPECT_EQ(peek8(0x1F800001), 2u);
  EXPECT_EQ(peek32(0x800987E8), 0u) << "the release was committed";
  EXPECT_EQ(peek16(kStatus + 2), 0u) << "the start cleared the whole word";
}

TEST_F(IngameLoopTest, PlayTimeTickStopsAtTheLimit) {
  const uint32_t cases[][2] = {{0, 1}, {10799998, 10799999}, {10799999, 10799999}, {0xFFFFFFF0, 10799999}};
  for (const auto& c : cases) {
    poke32(kPlayTime, c[0]);
    call(kPlayTimeTickAt);
    EXPECT_EQ(peek32(kPlayTime), c[1]) << c[0];
  }
}

TEST_F(IngameLoopTest, KeyOffSilencesVoices15To23) {
  call(kKeyOffAt);
  ASSERT_EQ(calls_of("SpuSetKey").size(), 1u);
  EXPECT_EQ(calls_of("SpuSetKey")[0].args[0], 0u);
  EXPECT_EQ(calls_of("SpuSetKey")[0].args[1], 0xFF8000u);
}

// Holds SELECT + START (or not) for a number of frames of Soft_reset_check.
struct Hold {
  uint32_t frames;
  bool held;
};

TEST_F(IngameLoopTest, SoftResetNeedsSixtyTwoFramesOfSelectAndStart) {
  struct Case {
    const char* name;
    uint32_t sub_mode;
    uint32_t card;
    std::vector<Hold> holds;
    bool reset;
    int32_t counter;
  };
  const Case cases[] = {
      {"61 frames", 3, 0, {{61, true}}, false, 61},
      {"62 frames", 3, 0, {{62, true}}, true, 62},
      {"40, released, 61", 3, 0, {{40, true}, {1, false}, {61, true}}, false, 61},
      {"sub-mode 6", 6, 0, {{62, true}}, false, 0x1234},
      {"sub-mode 0xFF", 0xFF, 0, {{62, true}}, false, 0x1234},
      {"sub-mode 2", 2, 0, {{62, true}}, false, 0x1234},
      {"card screen", 3, 1, {{62, true}}, false, 0x1234},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    poke8(kSubMode, c.sub_mode);
    poke16(kCardActive, c.card);
    poke16(kResetHold, c.card != 0 || c.sub_mode != 3 ? 0x1234 : 0);
    poke16(kMode, 0x0305);
    poke32(kNextEntry, 0);
    set_flag(510);
    import_calls.clear();
    for (const Hold& h : c.holds) {
      poke16(kPad1Held, h.held ? 0x0009 : 0x0008);
      for (uint32_t i = 0; i < h.frames; ++i) call(kResetCheckAt);
    }
    EXPECT_EQ(peek_s16(kResetHold), c.counter);
    if (c.reset) {
      EXPECT_EQ(peek16(kMode), 1u);
      EXPECT_FALSE(flag(510));
      EXPECT_EQ(peek32(kNextEntry), 0x80013420u);
      EXPECT_EQ(calls_of("SpuSetKey").size(), 1u);
      EXPECT_EQ(calls_of("OpenTh").size(), 1u) << "the fade task started";
    } else {
      EXPECT_EQ(peek16(kMode), 0x0305u);
      EXPECT_TRUE(flag(510));
      EXPECT_EQ(peek32(kNextEntry), 0u);
    }
  }
}

TEST_F(IngameLoopTest, SoftResetClearsTheScreensState) {
  poke8(kSubMode, 4);
  poke16(kResetHold, 61);
  poke16(kPad1Held, 0x0009);
  poke8(0x1F800001, 4);
  put_words(0x800987B0, {1, 2, 3});
  poke32(0x80098914, 7);
  poke16(0x80098A70, 99);
  fill(0x800C3528, 48, 0x5A);  // the four logo records
  call(kResetCheckAt);
  EXPECT_EQ(peek8(0x1F800001), 2u);
  EXPECT_EQ(words(0x800987B0, 3), (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(peek32(0x80098914), 0u);
  EXPECT_EQ(peek16(0x80098A70), 0u);
  EXPECT_EQ(bytes(0x800C3528, 48), std::vector<uint8_t>(48, 0)) << "every logo taken down";
}

// The player, the room maps' visits and the status block are set up with
// the game: player 0's life (+0x6E) and maximum life (+0xB0), the visit
// bitmaps at 0x800BC9B8 (2560 bytes) and the fifteen 16-byte status records
// at 0x800C1B94.
constexpr uint32_t kMapVisits = 0x800BC9B8;
constexpr uint32_t kStatusBlock = 0x800C1B94;

class SetupTest : public InGameTest {
 protected:
  SetupTest() {
    fill(kStatus, 0x1B4, 0xEE);
    poke32(kStatus, 0);
    poke8(0x800C1B6B, 1);
    fill(kMapVisits, 2560, 0x5A);
    poke16(kPlayer + 0x6E, 7);
    poke16(kPlayer + 0xB0, 7);
  }
};

TEST_F(SetupTest, NewGameFadeInTypeByDemoAndStage) {
  struct Case {
    uint32_t flags;
    uint32_t stage_room;
    uint32_t fade_in;
  };
  const Case cases[] = {{0x00, 0x0000, 0xFF}, {0x00, 0x0001, 2}, {0x00, 0x0100, 2}, {0x80, 0x0001, 0xFF}};
  for (const Case& c : cases) {
    poke8(kStartFlags, c.flags);
    poke16(kStage, c.stage_room);
    poke32(kStatus, 0);
    call(kSetupAt, kStatus);
    EXPECT_EQ(peek8(kReqFadeIn), c.fade_in) << c.flags << " " << c.stage_room;
    EXPECT_EQ(peek8(kReqKeep), 1u);
  }
}

TEST_F(SetupTest, NewGameResetsTheRecordAndSetsNewGameDefaults) {
  // The status records' defaults: values of records 0-8 at 0x8008FF64, of
  // 9-14 at 0x8009813C, eight setting bytes each at 0x8008D034.
  for (uint32_t i = 0; i < 15; ++i)
    poke32(i < 9 ? 0x8008FF64 + 4 * i : 0x8009813C + 4 * (i - 9), 0x1000 + i);
  for (uint32_t i = 0; i < 120; ++i) poke8(0x8008D034 + i, 3 * i + 1);
  poke8(kStartFlags, 0);
  poke8(kReqState, 2);
  poke32(0x800823A0, 0);
  poke32(kSoundFlags, 0);
  call(kSetupAt, kStatus);
  EXPECT_EQ(peek16(kStatus), 0x0001u) << "sub-mode 1, step 0";
  EXPECT_EQ(peek8(0x800C1B93), 0u);
  EXPECT_EQ(peek8(0x800C1B91), 0u);
  EXPECT_EQ(peek32(0x800C1B78), 0xFFFFFFFFu);
  EXPECT_EQ(peek_s16(0x800C1B7C), -1);
  EXPECT_EQ(peek_s16(0x800C1B8C), 0);
  EXPECT_EQ(bytes(0x800C1B14, 8), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(bytes(0x800C1B70, 8), (std::vector<uint8_t>{128, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(peek8(0x800C1B6A), 1u);
  EXPECT_EQ(peek32(kPlayTime), 0u);
  EXPECT_EQ(peek32(0x800C1B88), 0x00FFFF00u);
  EXPECT_EQ(bytes(0x800C1B2C, 52), std::vector<uint8_t>(52, 0));
  EXPECT_EQ(bytes(0x800C1C84, 64), std::vector<uint8_t>(64, 0));
  EXPECT_EQ(peek8(kReqState), 0u);
  EXPECT_EQ(peek32(kSoundFlags), 0x800u);
  EXPECT_EQ(bytes(0x800BD3B8, 3584), std::vector<uint8_t>(3584, 0xFF)) << "new-game cell states";
  for (uint32_t f : {510u, 906u, 967u}) EXPECT_TRUE(flag(f)) << f;
  // Player, map visits and status block are set up for a new game: life 80,
  // nothing visited, every status record from its defaults.
  EXPECT_EQ(peek16(kPlayer + 0x6E), 80u);
  EXPECT_EQ(peek16(kPlayer + 0xB0), 80u);
  EXPECT_EQ(bytes(kMapVisits, 2560), std::vector<uint8_t>(2560, 0xFF));
  for (uint32_t i = 0; i < 15; ++i) {
    uint32_t rec = kStatusBlock + 16 * i;
    EXPECT_EQ(peek32(rec), 0x1000u + i) << "record " << i;
    EXPECT_EQ(bytes(rec + 4, 8), bytes(0x8008D034 + 8 * i, 8)) << "record " << i;
    EXPECT_EQ(peek32(rec + 12), 0u) << "record " << i;
  }
  EXPECT_TRUE(called().empty());
  EXPECT_EQ(words(0x80098844, 1)[0], 0x8008EDC4u);
}

TEST_F(SetupTest, ContinuedGameRestoresFromTheSaveArea) {
  poke8(kStartFlags, 0x01);
  // The save block (0x800B5DB0): play time at +0x180, the word of status
  // +0x58 (event skip at +0x5A) at +0x19C, the cell states from +0x480.
  poke32(kPlayTime, 99);
  poke32(0x800B5DB0 + 0x180, 1234);
  poke32(0x800B5DB0 + 0x19C, 0x00DD0000);
  for (uint32_t i = 0; i < 3584; ++i) poke8(0x800B6230 + i, i * 7);
  // The saved maximum life (+0x1CE), visit bitmaps (+0x1280) and status
  // records (+0x1D40).
  poke16(0x800B5F7E, 112);
  for (uint32_t i = 0; i < 2560; ++i) poke8(0x800B7030 + i, i * 5 + 3);
  for (uint32_t i = 0; i < 240; ++i) poke8(0x800B7AF0 + i, i * 11 + 2);
  call(kSetupAt, kStatus);
  EXPECT_TRUE(called().empty());
  EXPECT_EQ(peek16(kPlayer + 0x6E), 112u) << "the player's life is the save's";
  EXPECT_EQ(peek16(kPlayer + 0xB0), 112u);
  EXPECT_EQ(bytes(kMapVisits, 2560), bytes(0x800B7030, 2560)) << "the rooms' visits are the save's";
  EXPECT_EQ(bytes(kStatusBlock, 240), bytes(0x800B7AF0, 240)) << "the status records are the save's";
  EXPECT_EQ(peek32(kPlayTime), 1234u) << "the play time is the save's";
  EXPECT_EQ(peek8(0x800C1B6A), 0xDDu) << "the event skip is the save's";
  EXPECT_EQ(bytes(0x800BD3B8, 3584), bytes(0x800B6230, 3584));
}

TEST_F(SetupTest, DifficultyTablesByDifficulty) {
  const uint32_t hard[] = {0x8008F060, 0x8008F200, 0x8008F260, 0x8008F2E4};
  const uint32_t normal[] = {0x8008EDC4, 0x8008EF64, 0x8008EFC4, 0x8008F048};
  const uint32_t words_at[] = {0x80098844, 0x8009884C, 0x80098928, 0x8009892C};
  for (uint32_t d : {0u, 1u, 2u}) {
    poke8(0x800C1B6B, d);
    poke32(kStatus, 0);
    call(kSetupAt, kStatus);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(peek32(words_at[i]), d == 2 ? hard[i] : normal[i]) << d;
  }
}

class EnterTest : public InGameTest {
 protected:
  EnterTest() {
    // Stage 2's file list: overlay 40 (already loaded), room 1 file 41.
    poke32(0x800893BC + 4 * 2, 0x80120000);
    put_words(0x80120000, {0x00290028, 0x0000002A});
    poke16(0x800C1B78, 40);
    poke16(0x800C1B7A, 41);
    poke32(0x80089714 + 8, 0x80124000);
    poke32(0x80089790 + 8, 0x80125000);
    // Stage 2's hook, run before each stage and room load.
    poke32(0x8008980C + 8, 0x80126000);
    poke8(kStage, 2);
    poke8(kRoom, 0);
    poke8(0x80089F04 + 2, 0x80);
  }
};

TEST_F(EnterTest, StageEntryFlagsByStepContinueAndDifficulty) {
  struct Case {
    uint32_t step, flags, difficulty;
    std::vector<uint32_t> set;
  };
  const Case cases[] = {
      {0, 0x00, 0, {1319, 1296, 1314, 1094, 1096}},
      {0, 0x01, 0, {1319}},
      {0, 0x00, 1, {1319}},
      {1, 0x00, 0, {}},
      {2, 0x00, 0, {}},
  };
  const uint32_t all[] = {1319, 1296, 1314, 1094, 1096};
  for (const Case& c : cases) {
    fill(kFlags, 256, 0);
    poke8(kStatus, 1);
    poke8(kStep, c.step);
    poke8(kStartFlags, c.flags | 0x80);
    poke8(0x800C1B6B, c.difficulty);
    poke8(kReqKeep, 1);
    call(kStageEnterAt, kStatus);
    for (uint32_t f : all) {
      bool want = false;
      for (uint32_t s : c.set) want |= s == f;
      EXPECT_EQ(flag(f), want) << "step " << c.step << " flags " << c.flags << " flag " << f;
    }
    EXPECT_EQ(peek16(kStatus), 0x0102u);
    EXPECT_EQ(peek8(kStartFlags), 0x80u) << "the continue bit is cleared";
  }
}

TEST_F(EnterTest, StageEntryTakesTheRequestUnlessKept) {
  put_svector(kReq + 8, 100, -20, 300);
  poke16(kReq + 18, 1024);
  poke8(kReqStage, 2);
  poke8(kReqRoom, 1);
  poke8(kNextPhase, 5);
  poke8(kStep, 0);
  poke8(kReqKeep, 0);
  call(kStageEnterAt, kStatus);
  EXPECT_EQ(peek8(kRoom), 1u);
  EXPECT_EQ(peek8(kPhase), 5u);
  expect_svector(kPlayer + 20, 100, -20, 300);
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x80126000, 0x80124000})) << "the stage's hook, then its set-up";

  poke8(kReqKeep, 1);
  poke8(kReqRoom, 0);
  poke8(kStep, 0);
  call(kStageEnterAt, kStatus);
  EXPECT_EQ(peek8(kRoom), 1u) << "a kept request leaves the room";
}

// A stage load sets both status bytes +0x64 and +0x65 to 1, except in the
// stages 0x05, 0x06 and 0x15 (stage numbers are hexadecimal: stage 0x0F,
// fifteen, sets them like any other; the load once spared 0x0F and set
// them in 0x15).
TEST_F(EnterTest, StageLoadSetsTheStatusBytesExceptInStages05_06And15) {
  constexpr uint32_t kStageLoadAt = 0x8001F23C;
  constexpr uint32_t kStatusBytes = 0x800C1B74;
  struct Case {
    uint8_t stage;
    uint32_t bytes;
  };
  const Case cases[] = {{0x02, 0x0101}, {0x05, 0x0200}, {0x06, 0x0200},
                        {0x0F, 0x0101}, {0x15, 0x0200}, {0x16, 0x0101}};
  for (const Case& c : cases) {
    // Every stage's file list is stage 2's, its overlay already loaded.
    poke32(0x800893BC + 4 * c.stage, 0x80120000);
    poke32(0x80089714 + 4 * c.stage, 0x80124000);
    poke32(0x8008980C + 4 * c.stage, 0x80126000);
    poke8(kStage, c.stage);
    poke16(kStatusBytes, 0x0200);
    call(kStageLoadAt);
    EXPECT_EQ(peek16(kStatusBytes), c.bytes) << "stage " << uint32_t(c.stage);
  }
}

TEST_F(EnterTest, RoomEntryStepZeroTakesTheRoomAndStepOneDoesNot) {
  // The camera work (0x800A3958: +0 set up, +4 mode), the player's model
  // file by stagger (0x80089200, stagger 0) and a hit list holding 5.
  poke8(0x800A3958, 0xEE);
  poke8(0x800A3958 + 4, 0xEE);
  poke16(0x80089200, 50);
  poke32(0x800988E0, 5);
  std::vector<uint32_t> camera_mode_at_hook, hits_at_setup;
  by_address = [&](const port_test::address_call& c) {
    if (c.address == 0x80126000) camera_mode_at_hook.push_back(peek8(0x800A3958 + 4));
    if (c.address == 0x80125000) hits_at_setup.push_back(peek32(0x800988E0));
    return 0u;
  };
  poke8(kReqRoom, 1);
  poke8(kReqState, 3);
  poke8(kReqKeep, 0);
  poke8(kNextPhase, 4);
  poke16(kStatus, 0x0002);
  call(kRoomEnterAt, kStatus);
  EXPECT_EQ(peek8(kRoom), 1u);
  EXPECT_EQ(peek8(kPhase), 4u);
  EXPECT_EQ(peek16(kStatus), 0x0003u);
  EXPECT_EQ(peek8(kReqState), 0u);
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x80126000, 0x80125000})) << "the stage's hook, then the room's set-up";
  // The camera is reset over the player (follow mode) before the hook runs;
  // the room file, then the player's changed model file are queued; the hit
  // list is emptied after the room's set-up.
  EXPECT_EQ(camera_mode_at_hook, std::vector<uint32_t>{1});
  EXPECT_EQ(peek8(0x800A3958), 1u);
  EXPECT_EQ(queued_files(), (std::vector<uint32_t>{42, 50}));
  EXPECT_EQ(peek16(0x800C1B7A), 42u);
  EXPECT_EQ(peek16(0x800C1B80), 50u);
  EXPECT_EQ(hits_at_setup, std::vector<uint32_t>{5});
  EXPECT_EQ(peek32(0x800988E0), 0u);

  poke8(kReqRoom, 0);
  poke16(kStatus, 0x0102);
  call(kRoomEnterAt, kStatus);
  EXPECT_EQ(peek8(kRoom), 1u);
  EXPECT_EQ(peek16(kStatus), 0x0003u);

  address_calls.clear();
  poke16(kStatus, 0x0202);
  call(kRoomEnterAt, kStatus);
  EXPECT_TRUE(address_calls.empty());
  EXPECT_EQ(peek16(kStatus), 0x0202u);
}

// A room entry releases every object of the room before the room's set-up:
// allocated 960-, 1444- and 80-byte works (their flag bytes 0), the
// 72-byte works of common and of stage classes, the masks emptied at once;
// then the in-use weapons by the room's permission byte: 0 puts both away,
// a positive one takes the equipped ones (the special one only while
// armed), a negative one leaves them.
TEST_F(EnterTest, RoomChangeReleasesTheRoomsObjectsAndSetsTheWeaponsInUse) {
  constexpr uint32_t kRoomChangeAt = 0x8001F3C8;
  constexpr uint32_t kWork960 = 0x8009F108, kMask960 = 0x800987E8;
  constexpr uint32_t kWork1444 = 0x800C3580, kMask1444 = 0x80098B20;
  constexpr uint32_t kWork72 = 0x800A3B40, kMask72 = 0x80098838;
  constexpr uint32_t kWork80 = 0x800BF118, kMask80 = 0x800989CC;
  constexpr uint32_t kPermission = 0x800B55FE, kArmed = 0x800B55FF;
  constexpr uint32_t kInUse = 0x800B5320, kEquipped = 0x800B5322;
  const struct {
    int8_t permission;
    uint32_t armed, in_use0, in_use1;
  } rows[] = {{0, 1, 0, 0}, {1, 1, 7, 9}, {2, 0, 0, 9}, {-1, 1, 3, 4}};
  for (const auto& r : rows) {
    SCOPED_TRACE(int(r.permission));
    poke8(kReqState, 3);
    poke8(kWork960, 0x55);
    poke8(kWork960 + 3 * 960, 0x55);
    poke32(kMask960, 0x90000000);  // slots 0 and 3
    poke8(kWork1444 + 1444, 0x55);
    poke32(kMask1444, 0x40000000);  // slot 1
    poke8(kWork72 + 2 * 72, 0x55);
    poke8(kWork72 + 2 * 72 + 2, 0x81);  // a common class
    poke8(kWork72 + 33 * 72, 0x55);
    poke8(kWork72 + 33 * 72 + 2, 0x01);  // a stage class
    put_words(kMask72, {0x20000000, 0x40000000});  // slots 2 and 33
    poke8(kWork80, 0x55);
    poke32(kMask80, 0x80000000);
    poke8(kPermission, uint8_t(r.permission));
    poke8(kArmed, r.armed);
    poke16(kInUse, 0x0403);
    poke16(kEquipped, 0x0907);
    call(kRoomChangeAt);
    EXPECT_EQ(peek32(kMask960), 0u);
    EXPECT_EQ(peek8(kWork960), 0u);
    EXPECT_EQ(peek8(kWork960 + 3 * 960), 0u);
    EXPECT_EQ(peek32(kMask1444), 0u);
    EXPECT_EQ(peek8(kWork1444 + 1444), 0u);
    EXPECT_EQ(words(kMask72, 2), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(peek32(kMask80), 0u);
    EXPECT_EQ(peek8(kWork80), 0u);
    EXPECT_EQ(peek8(kInUse), r.in_use0);
    EXPECT_EQ(peek8(kInUse + 1), r.in_use1);
  }
}

TEST_F(IngameLoopTest, PlaceAtRequestSetsPositionsFacingAndPlayerCopies) {
  const uint32_t o = 0x80110000;
  fill(o, 1100, 0xEE);
  put_svector(kReq + 8, 100, -20, 300);
  poke16(kReq + 18, 1024);
  poke8(o + 8, 3);
  call(kPlaceAt, o, kReq, 1);
  expect_svector(o + 20, 100, -20, 300);
  expect_svector(o + 44, 100, -20, 300);
  expect_vector(o + 28, 100 << 16, -20 << 16, 300 << 16);
  expect_vector(o + 52, 100 << 16, -20 << 16, 300 << 16);
  EXPECT_EQ(peek16(o + 86), 1024u);
  EXPECT_EQ(peek16(o + 94), 1024u);
  EXPECT_EQ(peek16(o + 116), 0u);
  EXPECT_EQ(bytes(o + 1080, 8), bytes(o + 20, 8));
  EXPECT_EQ(bytes(o + 1064, 8), bytes(o + 28, 8));
  EXPECT_EQ(bytes(o + 1088, 8), bytes(o + 84, 8));
  EXPECT_EQ(bytes(o + 1072, 8), bytes(o + 36, 8));

  fill(o, 1100, 0xEE);
  poke8(o + 8, 2);
  call(kPlaceAt, o, kReq, 0);
  EXPECT_EQ(peek16(o + 116), 0xEEEEu) << "flag 0 keeps +116";
  EXPECT_EQ(bytes(o + 1080, 8), std::vector<uint8_t>(8, 0xEE)) << "not player-sized";
}

}  // namespace

}  // namespace ingame_loop_test
