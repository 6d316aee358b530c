// The menu overlay's core: start-up and the per-frame step machine, the
// opening, the first question, leaving, returning and re-equipping, and the
// scene's per-frame drawing, run compiled on a loaded image with its tables
// seeded, the text status word and the sound queue as the game keeps them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "port/core/binding/imports.h"
#include "port/core/binding/overlays.h"
#include "port/core/binding/interp_hook.h"
#include "src/overlay_modules.h"
#include "tests/q5_sup/menu_effects.h"
#include "tests/support/overlay_harness.h"

namespace menu_core_test {

// Entries of the overlay.
constexpr uint32_t kStart = 0x801D8130;
constexpr uint32_t kFrame = 0x801D816C;
constexpr uint32_t kStepOpen = 0x801D81B0;
constexpr uint32_t kStepAsk = 0x801D82DC;
constexpr uint32_t kStepLeave = 0x801D8390;
constexpr uint32_t kStepReturn = 0x801D8448;
constexpr uint32_t kDraw = 0x801D8490;
constexpr uint32_t kStepReequip = 0x801DBD78;
// Routines of the overlay the core reaches by address.
constexpr uint32_t kHomeMain = 0x801D8824;
constexpr uint32_t kSaveMain = 0x801DB8F8;

// The overlay's memory.
constexpr uint32_t kStepWord = 0x801DC208;
constexpr uint32_t kReturnHalf = 0x801DC210;
constexpr uint32_t kView = 0x801DC214;
constexpr uint32_t kReturnByte = 0x801DC2A8;
constexpr uint32_t kStepTable = 0x801DC174;
constexpr uint32_t kChoiceSteps = 0x801DC190;
constexpr uint32_t kActorATable = 0x801DC19C;
constexpr uint32_t kActorBTable = 0x801DC1A8;
constexpr uint32_t kStageIndex = 0x801DC138;
constexpr uint32_t kPlaceTable = 0x801DC0E8;
constexpr uint32_t kActorA = 0x801EE000;
constexpr uint32_t kActorB = 0x801EE800;
constexpr uint32_t kBank = 0x801E4000;

// The main executable's words.
constexpr uint32_t kTextStatus = 0x80098A58;
constexpr uint32_t kStageRoom = 0x800C1B60;
constexpr uint32_t kVolumeFade = 0x80098788;
constexpr uint32_t kSceFlags = 0x800BE378;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kBufferEnvPtr = 0x80098934;
constexpr uint32_t kBufferNumber = 0x1F800000;
constexpr uint32_t kBufferRecord = 0x80120000;  // the frame's buffer record
constexpr uint32_t kSceneOts = 0x800A4D40;
constexpr uint32_t kGuestStack = 0x80434830, kGuestStackEnd = 0x80444830;

constexpr uint32_t kTextRunning = 0x88000000;  // a script runs in window 0

using menu_effects::writes;

class MenuCoreTest : public menu_effects::MenuEffects<port_test::OverlayTest> {
 protected:
  MenuCoreTest() : MenuEffects({&q5_sup::kModule}) {
    also_writes(0x801DC208, 0xA4);  // Menu_work, the overlay's work area
    also_writes(0x801EE000, 960);  // actor A's work
    also_writes(0x801EE800, 960);  // actor B's work
    also_writes(0x801EF000, 0x1000);  // the panel's 80-byte model records and their spare space
    // The draw splices the scene's ordering table (the first word of each
    // buffer's) behind the menus at the buffer record's entry +128.
    also_writes(0x800A4D40, 4);
    also_writes(0x800A4D40 + 0x4000, 4);
    also_writes(0x80120000 + 128, 4);
    load(&q5_sup::kModule);
    for (const char* name : {"func_8001B314", "func_80028F90", "func_8001F5E4", "func_80037594",
                             "func_80023728"})
      answer_import(name, [](const port_test::import_call&) { return 0u; });
    answer_import("MojiTaskExec", [this](const port_test::import_call&) {
      poke32(kTextStatus, kTextRunning);
      return 1u;
    });
    answer_import("Sound_call", [](const port_test::import_call&) { return 0u; });
    put_words(kStepTable, {kStepOpen, kStepAsk, 0x801D0002, kHomeMain, kStepLeave, 0x801D0005,
                           kStepReturn});
    poke32(kBufferEnvPtr, kBufferRecord);
  }
  void set_flag(uint32_t n, bool on) {
    const uint32_t byte = kSceFlags + n / 8, bit = 0x80u >> (n % 8);
    poke8(byte, on ? (peek8(byte) | bit) : (peek8(byte) & ~bit));
  }
  bool flag_set(uint32_t n) { return (peek8(kSceFlags + n / 8) & (0x80u >> (n % 8))) != 0; }
  // A frame runs the routine of the step table by the step byte (from the
  // table as the case seeded it; past its seven words, the words after it),
  // whose whole effect is `w`.
  int32_t frame(const writes& w = {}) {
    expect_writes(w);
    expect_calls({{peek32(kStepTable + 4 * peek8(kStepWord)), {}}});
    return int32_t(int16_t(call(kFrame)));
  }
  // A frame of a step that ends with the scene's draw.
  int32_t drawn_frame(const writes& w = {}) { return frame(w + splice_writes()); }
  // Start-up clears the panel's records and the menu's work through their
  // last words.
  void start() {
    expect_writes(start_writes());
    expect_calls({{"func_800177CC", {0x801EF000, 0x801EFFFC}},
                  {"func_800177CC", {0x801DC208, 0x801DC2A8}}});
    call(kStart);
  }
  // The opening's first frame: state 1, both actors' headers, the home view
  // (the fourth word left), the player at `place`.
  writes opening_writes(const writes& place) {
    return writes{{kStepWord + 1, 1, 1},
                  {kActorA, 4, 0x00112003},
                  {kActorA + 4, 4, 0x30000},
                  {kActorA + 8, 4, 0},
                  {kActorB, 4, 0x00052003},
                  {kActorB + 4, 4, 0x30000},
                  {kActorB + 8, 4, 0},
                  {kView, 4, 64},
                  {kView + 4, 4, uint32_t(-150)},
                  {kView + 8, 4, 0},
                  {kView + 16, 4, 384},
                  {kView + 20, 4, 0},
                  {kView + 24, 4, 128}} +
           place;
  }
  size_t background_draws() { return calls_of("func_80023728").size(); }
  // The player's position and heading.
  std::vector<int32_t> player_place() {
    return {peek_s16(kPlayer + 20), peek_s16(kPlayer + 22), peek_s16(kPlayer + 24),
            peek_s16(kPlayer + 86)};
  }
  std::vector<uint32_t> calls_at(uint32_t address) {
    std::vector<uint32_t> firsts;
    for (const port_test::address_call& c : address_calls)
      if (c.address == address) firsts.push_back(c.args.w[0]);
    return firsts;
  }
  std::vector<uint32_t> messages() {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("MojiTaskExec")) {
      EXPECT_EQ(c.args[0], 0u);
      EXPECT_EQ(c.args[1], kBank);
      out.push_back(c.args[2]);
    }
    return out;
  }
};

// Start-up clears the panel's records and the menu's work through their
// last words, and nothing around them.
TEST_F(MenuCoreTest, StartUpClearsThePanelRecordsAndTheWork) {
  fill(0x801EF000, 0x1000, 0xA5);
  fill(kStepWord, 0xA4, 0xA5);
  port_test::guard_bytes g = guard({{0x801EF000, 0x1000}, {kStepWord, 0xA4}}, 16, 0x3C);
  start();  // states the clear of both
  EXPECT_EQ(bytes(0x801EF000, 0x1000), std::vector<uint8_t>(0x1000, 0));
  EXPECT_EQ(bytes(kStepWord, 0xA4), std::vector<uint8_t>(0xA4, 0));
  EXPECT_TRUE(g.intact());
}

// The first frame after start-up opens: both actors' headers, the opening
// view, the player at the record of the stage (signed bytes both), the upper
// voices keyed off; it hands back 0 and waits in state 1.
TEST_F(MenuCoreTest, TheFirstFrameOpensTheSceneAndReturnsZero) {
  fill(kStepWord, 0xA4, 0x77);
  start();
  poke16(kStageRoom, 0x0285);           // stage 0x85: index -123
  poke8(kStageIndex - 123, 0xF9);       // record -7
  put_words(kPlaceTable - 56, {0xFFEC000A, 0x0400001E});  // x 10, y -20, z 30, facing 1024
  fill_pattern(kView, 28);              // a store of 0 shows
  poke32(kView + 12, 0x12345678);       // the word the view does not read
  fill_pattern(kActorA, 12);
  fill_pattern(kActorB, 12);
  fill_pattern(kPlayer, 1524);
  EXPECT_EQ(frame(opening_writes(place_writes(10, -20, 30, 1024))), 0);
  EXPECT_EQ(peek32(kStepWord), 0x0100u) << "step 0, state 1";
  EXPECT_EQ(words(kActorA, 3), (std::vector<uint32_t>{0x00112003, 0x30000, 0}));
  EXPECT_EQ(words(kActorB, 3), (std::vector<uint32_t>{0x00052003, 0x30000, 0}));
  EXPECT_EQ(words(kView, 7),
            (std::vector<uint32_t>{64, uint32_t(-150), 0, 0x12345678, 384, 0, 128}));
  EXPECT_EQ(player_place(), (std::vector<int32_t>{10, -20, 30, 1024}));
  EXPECT_EQ(calls_of("func_8001B314").size(), 1u);
  EXPECT_EQ(background_draws(), 0u) << "the opening draws nothing";
  EXPECT_TRUE(calls_of("Sound_call").empty());
}

// In state 1 the opening waits for the music's volume fade, then moves to
// the next step with the opening sound, whose parameter block {1, 0} stays
// in place after the step has returned (the queue reads it later).
TEST_F(MenuCoreTest, TheOpeningWaitsForTheVolumeFadeThenPlaysItsSound) {
  start();
  frame(opening_writes(place_writes(0, 0, 0, 0)));  // stage 0: record 0, all zeros
  poke8(kVolumeFade, 1);
  EXPECT_EQ(frame(), 0);
  EXPECT_EQ(peek32(kStepWord), 0x0100u);
  EXPECT_TRUE(calls_of("Sound_call").empty());
  poke8(kVolumeFade, 0);
  EXPECT_EQ(frame({{kStepWord, 1, 1}, {kStepWord + 1, 1, 0}}), 0);
  EXPECT_EQ(peek32(kStepWord), 0x0001u) << "step 1, state 0";
  const std::vector<port_test::import_call> sounds = calls_of("Sound_call");
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].args[0], 43u);
  const uint32_t block = sounds[0].args[1];
  EXPECT_FALSE(block >= kGuestStack && block < kGuestStackEnd) << "not a frame of the guest stack";
  start();
  EXPECT_EQ(words(block, 2), (std::vector<uint32_t>{1, 0}));
}

// The first question: with flag 36 it is skipped once (flag cleared, step
// word 5, no text) and the next frame runs step 5; otherwise it is asked and
// the answer picks the next step word once the text has ended.
TEST_F(MenuCoreTest, TheFirstQuestionIsSkippedOnFlag36OrItsAnswerPicksTheStep) {
  put_words(kChoiceSteps, {0x0103, 0x0004, 0x0206});
  poke32(kStepWord, 0x0001);
  set_flag(36, true);
  EXPECT_EQ(drawn_frame({{kSceFlags + 4, 1, 0}, {kStepWord, 4, 5}}), 0);
  EXPECT_FALSE(flag_set(36));
  EXPECT_EQ(peek32(kStepWord), 5u);
  EXPECT_TRUE(messages().empty());
  frame();
  EXPECT_EQ(calls_at(0x801D0005).size(), 1u) << "step 5 ran the next frame";

  poke32(kStepWord, 0x0001);
  poke32(kTextStatus, 0x00000002);  // the previous answer, nothing running
  drawn_frame(writes{{kStepWord + 1, 1, 1}} + text_running());
  EXPECT_EQ(messages(), std::vector<uint32_t>{1});
  EXPECT_EQ(peek32(kStepWord), 0x0101u) << "waits while the text runs";
  poke32(kTextStatus, 0x00000002);
  drawn_frame({{kStepWord, 4, 0x0206}});
  EXPECT_EQ(peek32(kStepWord), 0x0206u) << "answer 2";
  EXPECT_EQ(background_draws(), 3u) << "the scene drew in every frame of the step";
}

// Leaving: the goodbye text, then 1 on every frame once it has ended.
TEST_F(MenuCoreTest, LeavingReturnsOneEveryFrameOnceItsTextHasEnded) {
  poke32(kStepWord, 0x0004);
  EXPECT_EQ(drawn_frame(writes{{kStepWord + 1, 1, 1}} + text_running()), 0);
  EXPECT_EQ(messages(), std::vector<uint32_t>{28});
  EXPECT_EQ(drawn_frame(), 0) << "the text still runs";
  poke32(kTextStatus, 0);
  EXPECT_EQ(drawn_frame({{kStepWord + 1, 1, 2}}), 0);
  EXPECT_EQ(drawn_frame({{kReturnHalf, 2, 1}}), 1);
  EXPECT_EQ(drawn_frame(), 1);
  EXPECT_EQ(messages().size(), 1u);
}

// Returning hands back the return byte, signed, once the text has ended.
TEST_F(MenuCoreTest, ReturningHandsBackTheSignedReturnByte) {
  poke32(kStepWord, 0x0006);
  poke8(kReturnByte, 0xFE);
  poke32(kTextStatus, kTextRunning);
  EXPECT_EQ(drawn_frame(), 0);
  poke32(kTextStatus, 0x00000001);
  EXPECT_EQ(drawn_frame({{kReturnHalf, 2, 0xFFFE}}), -2);
}

// Re-equipping: its text, two frames, then the player at record 8 with
// weapon 11 equipped and in use, its bytes set, files queued and energy
// refilled, and step 2.
TEST_F(MenuCoreTest, ReequippingGivesWeaponElevenAndGoesToStepTwo) {
  put_words(kStepTable, {0, 0, 0, 0, 0, 0, kStepReequip});
  poke32(kStepWord, 0x0006);
  fill(kPlayer + 368, 4, 0);
  fill(kPlayer + 1102, 2, 0);
  put_words(kPlaceTable + 64, {0x00020001, 0x00040003});  // record 8: 1, 2, 3, facing 4
  drawn_frame(writes{{kStepWord + 1, 1, 1}} + text_running());
  EXPECT_EQ(messages(), std::vector<uint32_t>{30});
  poke32(kTextStatus, 0);
  drawn_frame({{kStepWord + 1, 1, 2}});
  drawn_frame({{kStepWord + 1, 1, 3}});
  EXPECT_EQ(peek32(kStepWord), 0x0306u);
  EXPECT_EQ(player_place(), (std::vector<int32_t>{0, 0, 0, 0}));
  // Weapon 11 equipped and in use, their second bytes 1, the weapon
  // selection bytes 1, step 2.
  drawn_frame(place_writes(1, 2, 3, 4) + writes{{kPlayer + 370, 1, 11},
                                                {kPlayer + 368, 1, 11},
                                                {kPlayer + 371, 1, 1},
                                                {kPlayer + 369, 1, 1},
                                                {kPlayer + 1102, 1, 1},
                                                {kPlayer + 1103, 1, 1},
                                                {kStepWord, 4, 2}});
  EXPECT_EQ(player_place(), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(bytes(kPlayer + 368, 4), (std::vector<uint8_t>{11, 1, 11, 1}));
  EXPECT_EQ(bytes(kPlayer + 1102, 2), (std::vector<uint8_t>{1, 1}));
  EXPECT_EQ(calls_of("func_8001F5E4").size(), 1u);
  EXPECT_EQ(calls_of("func_80037594").size(), 1u);
  EXPECT_EQ(peek32(kStepWord), 2u);
  EXPECT_EQ(background_draws(), 4u);
}

// The scene of a frame: each actor's routine by its state byte with its
// work, the background, both models, and the frame's 3D table spliced in at
// byte 128 of the buffer record, each word keeping its own top byte.
TEST_F(MenuCoreTest, TheDrawRunsTheActorsAndSplicesTheSceneBehindTheMenus) {
  constexpr uint32_t kRecord = kBufferRecord;
  poke8(kActorA + 8, 2);
  poke8(kActorB + 8, 1);
  put_words(kActorATable, {0x801D0100, 0x801D0104, 0x801D0108});
  put_words(kActorBTable, {0x801D0200, 0x801D0204});
  poke32(kBufferEnvPtr, kRecord);
  poke8(kBufferNumber, 1);
  poke32(kRecord + 128, 0x07123456);
  poke32(kSceneOts + 0x4000, 0x09ABCDEF);
  put_words(kView, {1, 2, 3, 4, 500, 600, 700});
  // Entry 0 of buffer 1's table takes the entry's link, the entry the
  // table's last entry (0x800A4D40 + 0x4000 + 0x3FFC).
  expect_writes({{kSceneOts + 0x4000, 4, 0x09123456}, {kRecord + 128, 4, 0x070ACD3C}});
  expect_calls({{0x801D0108u, {kActorA}},
                {0x801D0204u, {kActorB}},
                {"func_80023728", {kView, 500, 600, 700}},
                {"func_80028F90", {kActorA}},
                {"func_80028F90", {kActorB}}});
  call(kDraw);
  std::vector<uint32_t> order;
  for (const port_test::address_call& c : address_calls) order.push_back(c.address);
  EXPECT_EQ(order, (std::vector<uint32_t>{0x801D0108, 0x801D0204}));
  const std::vector<port_test::import_call> backgrounds = calls_of("func_80023728");
  ASSERT_EQ(backgrounds.size(), 1u);
  EXPECT_EQ(std::vector<uint32_t>(backgrounds[0].args.w, backgrounds[0].args.w + 4),
            (std::vector<uint32_t>{kView, 500, 600, 700}));
  EXPECT_EQ(address_calls[0].args.w[0], kActorA);
  EXPECT_EQ(address_calls[1].args.w[0], kActorB);
  const std::vector<port_test::import_call> models = calls_of("func_80028F90");
  ASSERT_EQ(models.size(), 2u);
  EXPECT_EQ(models[0].args[0], kActorA);
  EXPECT_EQ(models[1].args[0], kActorB);
  EXPECT_EQ(peek32(kSceneOts + 0x4000), 0x09123456u);
  EXPECT_EQ(peek32(kRecord + 128), 0x07000000u | ((0x800A4D40u + 0x7FFC) & 0xFFFFFF));
}

// A step byte past the seven routines reads the words after them (here the
// first answer's step word) and calls what it finds.
TEST_F(MenuCoreTest, AStepPastTheTableCallsTheWordAfterIt) {
  put_words(kChoiceSteps, {0x0203});
  poke32(kStepWord, 7);
  frame();
  EXPECT_EQ(calls_at(0x0203).size(), 1u);
}

// The game calls both entries through its import stubs: an import into the
// menu's window runs the compiled module when the loaded image is its own;
// another image, compiled overlays switched off or an address outside the
// windows go to the interpreter.
std::vector<uint32_t> g_interpreted;
uint64_t record_interpreter(uint32_t address, const uint32_t*) {
  g_interpreted.push_back(address);
  return 0x7777;
}

TEST_F(MenuCoreTest, TheGamesImportsOfTheEntriesRunTheLoadedMenuCompiled) {
  enum class way { loaded, other_image, compiled_off, outside };
  const struct {
    const char* what;
    way how;
  } cases[] = {{"the menu's image", way::loaded},
               {"another image", way::other_image},
               {"compiled overlays off", way::compiled_off},
               {"outside the windows", way::outside}};
  port_interp_set_runner(record_interpreter);
  import_set_test_responder(nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_interpreted.clear();
    if (c.how == way::compiled_off) setenv("PORT_OVERLAY_NATIVE", "0", 1);
    rebind();
    unsetenv("PORT_OVERLAY_NATIVE");
    load(&q5_sup::kModule);
    if (c.how == way::other_image) poke32(0x801D8000 + 60, 0x0BADC0DE);
    put_words(kStepTable, {0x801D0000});
    poke32(kStepWord, 0);
    poke16(kReturnHalf, 0xFFFF);
    const uint32_t address = c.how == way::outside ? 0x801F0000 : kFrame;
    const port_args none{};
    const uint32_t result = import_dispatch(ctx(), address, "func_801D816C", &none);
    if (c.how == way::loaded) {
      EXPECT_EQ(result, 0xFFFFFFFFu) << "the return halfword, signed";
      EXPECT_TRUE(g_interpreted.empty());
      EXPECT_EQ(calls_at(0x801D0000).size(), 1u);
    } else {
      EXPECT_EQ(result, 0x7777u);
      EXPECT_EQ(g_interpreted, std::vector<uint32_t>{address});
    }
    address_calls.clear();
  }
  port_interp_set_runner(nullptr);
}

}  // namespace menu_core_test
