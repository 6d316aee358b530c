// The root thread: the start-up's order and writes, the two records, the
// exception event, the blank counter, the frame loop's pacing, the order of
// one frame with its holds and selector, and the end-of-frame debugger
// break through the real inline-assembly runner.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/game_harness.h"

namespace root_loop_test {

namespace {

constexpr uint32_t kMainFrameLoopAt = 0x80011C90;
constexpr uint32_t kSystemInitAt = 0x80011F04;
constexpr uint32_t kEnvDefaultSetAt = 0x800120A8;
constexpr uint32_t kEnvRecordInitAt = 0x8001215C;
constexpr uint32_t kVsyncCallbackAt = 0x800123FC;
constexpr uint32_t kEventInstallAt = 0x80012938;
constexpr uint32_t kTaskSlotInitAt = 0x80012BC4;

// The two display records are 144 bytes each and lie between the pad records: 0x800C0C48 + 2 * 144
// = 0x800C0D68, where pad 2 starts. In a record the display environment is at +0, the drawing
// environment at +20 and an ordering table of 8 words at +112.
constexpr uint32_t kEnv0 = 0x800C0C48;
constexpr uint32_t kEnv1 = 0x800C0CD8;
constexpr uint32_t kCurEnv = 0x80098934;
constexpr uint32_t kBlanks = 0x80098888;
constexpr uint32_t kEnvHold = 0x80098A8C;
constexpr uint32_t kSubmitHold = 0x80098810;
constexpr uint32_t kSelector = 0x80098864;
// Four addresses of primitive areas, picked by buffer + 2 * selector.
constexpr uint32_t kPrimAreas = 0x800806EC;
constexpr uint32_t kPrimNext = 0x1F800070;
constexpr uint32_t kDebugWord = 0x80097864;
constexpr uint32_t kCos = 0x800BAEB0;
constexpr uint32_t kSin = 0x800BBCF8;
constexpr uint32_t kSlots = 0x801F8100;

constexpr uint32_t kLogoRoutine = 0x80170000;  // logo 0's routine (synthetic)

class RootLoopTest : public port_test::GameTest {
 protected:
  // Gives the library calls of the start-up and of a frame an answer, so that the game code runs
  // on without the real libraries. The specific answers after the loop must stay after it:
  // OpenEvent is in the list too, and its handle has to replace the plain 1.
  RootLoopTest() {
    for (const char* name : {"ResetCallback", "ResetGraph", "func_80077748", "InitGeom", "func_8007B118",
                             "func_8007B138", "InitPAD", "StartPAD", "ChangeClearPAD", "SetDefDrawEnv",
                             "SetDefDispEnv", "ClearOTagR", "VSyncCallback", "OpenEvent", "EnableEvent",
                             "func_8007FF70", "func_8007FF80", "OpenTh", "ChangeTh", "DrawSync",
                             "PutDispEnv", "PutDrawEnv", "func_80017734", "DrawOTag", "LoadImage",
                             "CdSync", "CdControl", "CdControlB", "GetTPage", "SetDrawMode", "func_8006B594",
                             "SsSetTableSize", "SsSetTickMode", "SsSetSerialAttr", "SsSetSerialVol", "SpuSetEnv",
                             "SsStart",
                             // The sound system's per-frame update.
                             "CdMix", "SsSetMVol", "SsSetRVol", "SsSetReservedVoice", "SsUtSetReverbDepth",
                             "SsUtSetReverbType", "SsIsEos", "SpuSetKey", "func_80070974", "func_800721C4",
                             "func_80075AA4", "func_80075AB8", "func_80070114", "func_8007013C",
                             // The card layer's start-up.
                             "func_8007FC88", "func_8007FCE0", "_bu_init"})
      answer_import(name, [](const port_test::import_call&) { return 1u; });
    answer_import("CdInit", [](const port_test::import_call&) { return 1u; });
    // The answer carries the angle, so a table entry shows which angle it was computed from; the
    // different bases keep cosine and sine apart.
    answer_import("rcos", [](const port_test::import_call& c) { return 0x1000u + c.args[0]; });
    answer_import("rsin", [](const port_test::import_call& c) { return 0x2000u + c.args[0]; });
    answer_import("VSync", [](const port_test::import_call&) { return 7u; });
    answer_import("OpenEvent", [](const port_test::import_call&) { return 0xF1000003u; });
  }
  // The recorded calls, imports by name and calls by address as "@address".
  std::vector<std::string> names(std::initializer_list<const char*> only) {
    std::vector<std::string> out;
    for (const port_test::import_call& c : import_calls)
      for (const char* n : only)
        if (c.name == n) out.push_back(c.name);
    return out;
  }
};

TEST_F(RootLoopTest, StartUpOrderAndWrites) {
  const uint32_t kThreads = 0x80100000;
  // The kernel's pointer to its thread table. The word at +0x78 of the first thread is the one
  // that each task slot must carry at +0x44 afterwards.
  poke32(0x80000110, kThreads);
  poke32(kThreads + 0x78, 0x80097864);
  // A recognisable pattern, 0x40 to 0x63, in the 36 bytes that the start-up copies to 0x801F8000.
  for (uint32_t i = 0; i < 36; ++i) poke8(0x80080870 + i, 0x40 + i);
  fill(0x800C0C00, 0x800C148C - 0x800C0C00, 0xEE);
  // The tables have 64 halfwords, 128 bytes; these marks sit just behind them and catch a loop
  // that runs one entry too far.
  fill(kCos + 128, 4, 0x77);
  fill(kSin + 128, 4, 0x77);
  // These are nonzero beforehand, so that finding them 0 later proves a write by the start-up.
  poke8(0x800BEAD8, 0x33);
  poke8(0x800987D4, 1);
  poke8(0x800987DC, 1);
  poke32(0x80098824, 1);
  poke32(kSelector, 1);
  port_test::guard_bytes g = guard({{0x800C0C00, 0x800C148C - 0x800C0C00}}, 16, 0xEE);
  call(kSystemInitAt);

  // The card layer's start-up ends with _bu_init; the sound start-up shows
  // as its first library call, func_8006B594.
  std::vector<std::string> order = names({"ResetCallback", "CdInit", "ResetGraph", "func_80077748", "InitGeom",
                                          "func_8007B118", "func_8007B138", "func_800177CC", "InitPAD",
                                          "StartPAD", "_bu_init", "func_8006B594", "ChangeClearPAD",
                                          "SetDefDrawEnv", "VSyncCallback"});
  // The repeats are part of the expectation: func_800177CC runs three times between the geometry
  // set-up and InitPAD, and SetDefDrawEnv once for each display record.
  EXPECT_EQ(order, (std::vector<std::string>{"ResetCallback", "CdInit", "ResetGraph", "func_80077748",
                                             "InitGeom", "func_8007B118", "func_8007B138", "func_800177CC",
                                             "func_800177CC", "func_800177CC", "InitPAD", "StartPAD",
                                             "_bu_init", "func_8006B594", "ChangeClearPAD", "SetDefDrawEnv",
                                             "SetDefDrawEnv", "VSyncCallback"}));
  EXPECT_EQ(peek32(0x80098A50), 0x800B51B0u) << "the sound system started (the player listens)";
  EXPECT_EQ(calls_of("ResetGraph")[0].args[0], 3u);
  EXPECT_EQ(calls_of("func_8007B118")[0].args[0], 160u);
  EXPECT_EQ(calls_of("func_8007B118")[0].args[1], 120u);
  EXPECT_EQ(calls_of("func_8007B138")[0].args[0], 384u);
  port_test::import_call pad = calls_of("InitPAD")[0];
  // The pad driver gets the first 8 bytes of each pad record as its buffer, so the raw answer
  // lands where the pad read decodes it.
  EXPECT_EQ((std::vector<uint32_t>{pad.args[0], pad.args[1], pad.args[2], pad.args[3]}),
            (std::vector<uint32_t>{0x800C0C00, 8, 0x800C0D68, 8}));
  EXPECT_EQ(calls_of("VSyncCallback")[0].args[0], 0x800123FCu);
  EXPECT_TRUE(address_calls.empty());
  EXPECT_EQ(calls_of("_bu_init").size(), 1u) << "the card layer started";

  // The pad area is zeroed but for the start words of both pad records and
  // the clear-background bytes of the two display records lying in it.
  std::vector<uint8_t> area = bytes(0x800C0C00, 0x800C148C - 0x800C0C00);
  for (uint32_t i = 0; i < area.size(); ++i) {
    uint32_t a = 0x800C0C00 + i;
    // The start words are at +0x34 of each pad record. 0x4001 is stored as the bytes 01 40 00 00,
    // so the request latch at +0x36 starts at 0.
    bool start_word = (a >= 0x800C0C34 && a < 0x800C0C38) || (a >= 0x800C0D9C && a < 0x800C0DA0);
    // Byte +44 is the clear-background flag, +24 in the drawing environment that starts at +20.
    // The rest of the display records stays 0 here because the answered library calls write
    // nothing into them.
    bool clear_bg = a == kEnv0 + 44 || a == kEnv1 + 44;
    if (!start_word && !clear_bg) { ASSERT_EQ(area[i], 0u) << std::hex << a; }
  }
  EXPECT_EQ(peek32(0x800C0C34), 0x4001u);
  EXPECT_EQ(peek32(0x800C0D9C), 0x4001u);
  EXPECT_TRUE(g.intact());

  // The environment hold starts set, so a frame puts no environments until something clears it.
  // Buffer 0 is current, and the pace at 0x1F800001 is two blanks a frame.
  EXPECT_EQ(peek8(kEnvHold), 1u);
  EXPECT_EQ(peek32(kCurEnv), kEnv0);
  EXPECT_EQ(peek8(0x1F800000), 0u);
  EXPECT_EQ(peek8(0x1F800001), 2u);
  EXPECT_EQ(peek32(0x80098824), 0u);
  EXPECT_EQ(peek32(kSelector), 0u);
  // 64 entries in steps of 64 cover 4096, one full turn in the library's angle unit. Entry 3, for
  // example, is taken at angle 192.
  for (uint32_t k = 0; k < 64; ++k) {
    EXPECT_EQ(peek16(kCos + 2 * k), 0x1000u + 64 * k) << k;
    EXPECT_EQ(peek16(kSin + 2 * k), 0x2000u + 64 * k) << k;
  }
  EXPECT_EQ(peek32(kCos + 128), 0x77777777u) << "nothing at entry 64";
  EXPECT_EQ(peek32(kSin + 128), 0x77777777u);
  EXPECT_EQ(calls_of("rcos").size(), 64u);
  EXPECT_EQ(peek8(0x800BEAD8), 0u);
  EXPECT_EQ(peek32(0x8009893C), 0x800BEAD8u);
  EXPECT_EQ(peek8(0x800987D4), 0u);
  EXPECT_EQ(peek8(0x800987DC), 0u);

  // Task slots over the kernel's thread table.
  for (uint32_t n = 0; n < 4; ++n) {
    uint32_t s = kSlots + 128 * n;
    EXPECT_EQ(peek16(s), 0u);
    EXPECT_EQ(peek32(s + 0x0C), kThreads + 192 * (n + 1));
    EXPECT_EQ(peek32(s + 0x10), 0x801FEC00u + 0x400 * n);
    EXPECT_EQ(peek32(s + 0x44), 0x80097864u);
    EXPECT_EQ(peek32(kThreads + 192 * (n + 1) + 0x94), 0x40000404u);
    EXPECT_EQ(peek8(s + 0x70), 0u);
  }
  EXPECT_EQ(bytes(0x801F8000, 36), bytes(0x80080870, 36));
  // This word lies directly behind the four slots (4 * 128 = 0x200) and points back at the first.
  EXPECT_EQ(peek32(0x801F8300), kSlots);
}

TEST_F(RootLoopTest, TheRecordsDrawIntoOneHalfAndShowTheOther) {
  // Covers both records, 2 * 144 bytes. Whatever still reads 0xEE afterwards was not written by
  // the routine.
  fill(kEnv0, 288, 0xEE);
  call(kEnvDefaultSetAt);
  std::vector<port_test::import_call> draw = calls_of("SetDefDrawEnv"), disp = calls_of("SetDefDispEnv");
  ASSERT_EQ(draw.size(), 2u);
  ASSERT_EQ(disp.size(), 2u);
  auto args5 = [](const port_test::import_call& c) {
    return std::vector<uint32_t>{c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]};
  };
  // Arguments are the environment, x, y, width and height. Record 0 draws at y 0 and shows y 256,
  // record 1 the other way round, so the picture on screen is never the one being drawn.
  EXPECT_EQ(args5(draw[0]), (std::vector<uint32_t>{0x800C0C5C, 0, 0, 320, 240}));
  EXPECT_EQ(args5(disp[0]), (std::vector<uint32_t>{0x800C0C48, 0, 256, 320, 240}));
  EXPECT_EQ(args5(draw[1]), (std::vector<uint32_t>{0x800C0CEC, 0, 256, 320, 240}));
  EXPECT_EQ(args5(disp[1]), (std::vector<uint32_t>{0x800C0CD8, 0, 0, 320, 240}));
  std::vector<port_test::import_call> clears = calls_of("ClearOTagR");
  ASSERT_EQ(clears.size(), 2u);
  EXPECT_EQ(clears[0].args[0], kEnv0 + 112);
  EXPECT_EQ(clears[0].args[1], 8u);
  EXPECT_EQ(clears[1].args[0], kEnv1 + 112);
  for (uint32_t r : {kEnv0, kEnv1}) {
    EXPECT_EQ(peek16(r + 46), 0u);
    // Read as one word from +42: the dither and draw-on-display bytes are 0, the clear-background
    // byte at +44 is 1 and red at +45 is 0. Green and blue are the halfword at +46, so the
    // background is cleared to black.
    EXPECT_EQ(peek32(r + 42), 0x10000u);
    EXPECT_EQ(peek16(r + 10), 0u);
    EXPECT_EQ(peek16(r + 8), 0xEEEEu) << "screen x stays";
    EXPECT_EQ(peek8(r + 48), 0xEEu);
  }
}

TEST_F(RootLoopTest, TheExceptionEventIsInstalledInsideTheCriticalSection) {
  call(kEventInstallAt);
  // The order matters: opening and enabling must both fall between the two bracketing calls, and
  // enabling needs the handle that OpenEvent returned.
  EXPECT_EQ(names({"func_8007FF70", "OpenEvent", "EnableEvent", "func_8007FF80"}),
            (std::vector<std::string>{"func_8007FF70", "OpenEvent", "EnableEvent", "func_8007FF80"}));
  port_test::import_call e = calls_of("OpenEvent")[0];
  EXPECT_EQ((std::vector<uint32_t>{e.args[0], e.args[1], e.args[2], e.args[3]}),
            (std::vector<uint32_t>{0xF0000010, 0x1000, 0x1000, 0x8001246C}));
  EXPECT_EQ(peek32(0x800988D8), 0xF1000003u);
  EXPECT_EQ(calls_of("EnableEvent")[0].args[0], 0xF1000003u);
}

TEST_F(RootLoopTest, TheBlankCallbackCounts) {
  // Starts at the largest value to show that the counter simply wraps to 0. The callback makes no
  // library call.
  poke32(kBlanks, 0xFFFFFFFF);
  call(kVsyncCallbackAt);
  EXPECT_EQ(peek32(kBlanks), 0u);
  call(kVsyncCallbackAt);
  EXPECT_EQ(peek32(kBlanks), 1u);
  EXPECT_TRUE(import_calls.empty());
}

// Runs the frame loop: each idle delivers one blank (`blanks_per_idle`),
// each frame is marked by its VSync(1); `during_frame` runs inside every
// frame; the loop is left at the idle after `frames` frames.
struct loop_log {
  std::vector<char> events;  // 'i' idle, 'f' frame
};

class FrameLoopTest : public RootLoopTest {
 protected:
  // The hooks use two fixed points. after_init runs in VSyncCallback, late enough to replace the
  // pace and the holds that the start-up sets; during_frame runs in the VSync(1) of each frame.
  // Both default to an empty function, which is tested before the call.
  void run(int frames, std::function<void()> during_frame = {}, std::function<void()> after_init = {}) {
    answer_import("VSyncCallback", [this, after_init](const port_test::import_call&) {
      if (after_init) after_init();
      return 0u;
    });
    answer_import("port_vblank_idle", [this, frames](const port_test::import_call&) -> uint32_t {
      // Leaving comes before logging, so the log ends with the last frame and not with an extra
      // idle. The throw is the way out of a loop that does not return by itself.
      if (frames_seen >= frames) throw port_test::leave_loop{};
      log.push_back('i');
      // Stands in for the blank interrupt. Without this step the counter would not move and the
      // loop would wait forever.
      poke32(kBlanks, peek32(kBlanks) + 1);
      return 0;
    });
    answer_import("VSync", [this, during_frame](const port_test::import_call& c) {
      EXPECT_EQ(c.args[0], 1u);
      EXPECT_EQ(peek32(kBlanks), 0u) << "the counter starts from 0 in each frame";
      log.push_back('f');
      ++frames_seen;
      if (during_frame) during_frame();
      return 7u;
    });
    call_leaving(kMainFrameLoopAt);
  }
  // The log and the frame count outlive a run. A test that runs twice has to reset both, or the
  // second run leaves at its first idle.
  std::vector<char> log;
  int frames_seen = 0;
};

TEST_F(FrameLoopTest, PacingTwoAndFourIdleThatManyBlanksAFrame) {
  run(3);
  EXPECT_EQ(log, (std::vector<char>{'i', 'i', 'f', 'i', 'i', 'f', 'i', 'i', 'f'}));
  log.clear();
  frames_seen = 0;
  // The pace is changed after the start-up has written its 2, so each frame now waits for four
  // blanks.
  run(2, {}, [this] { poke8(0x1F800001, 4); });
  EXPECT_EQ(log, (std::vector<char>{'i', 'i', 'i', 'i', 'f', 'i', 'i', 'i', 'i', 'f'}));
}

TEST_F(FrameLoopTest, FourBlanksInsideAFrameStartTheNextAtOnce) {
  int n = 0;
  run(3, [&] {
    // The first frame ends with 4 blanks counted, more than the 2 it needs, so the second starts
    // without an idle. The counter then restarts from 0: the surplus is not carried over and the
    // third frame waits for two blanks again.
    if (n++ == 0) poke32(kBlanks, 4);
  });
  EXPECT_EQ(log, (std::vector<char>{'i', 'i', 'f', 'f', 'i', 'i', 'f'}));
}

TEST_F(FrameLoopTest, StartUpInstallsTheEventStartsTheGameTaskAndStoresResults) {
  run(1);
  // The exception screen's event (debug word 0), then the card layer's eight.
  EXPECT_EQ(calls_of("OpenEvent").size(), 9u) << "debug word 0: the exception screen is installed";
  std::vector<std::string> events = names({"OpenEvent", "ResetCallback"});
  // Only the first two matter: the exception event is opened before ResetCallback, the start-up's
  // first call. The later events would lengthen the list.
  events.resize(2);
  EXPECT_EQ(events, (std::vector<std::string>{"OpenEvent", "ResetCallback"}));
  ASSERT_EQ(calls_of("OpenTh").size(), 1u);
  EXPECT_EQ(calls_of("OpenTh")[0].args[0], 0x800131FCu);
  // 7 is the fixture's answer to VSync, so both words hold a returned value.
  EXPECT_EQ(peek32(0x800D9BD0), 7u);
  EXPECT_EQ(peek32(0x800D9BCC), 7u);
  EXPECT_EQ(peek32(0x80098A90), 1u);
  EXPECT_EQ(peek16(0x1F800002), 1u);
}

TEST_F(FrameLoopTest, OneFrameInOrder) {
  // Four different addresses, so the area found later tells which index was used.
  const uint32_t kAreas[] = {0x80180000, 0x80190000, 0x801A0000, 0x801B0000};
  put_words(kPrimAreas, {kAreas[0], kAreas[1], kAreas[2], kAreas[3]});
  // Logo 0 is up: the logo draw calls its routine last in the frame.
  poke8(0x800C3528, 1);
  poke32(0x8008DD64, kLogoRoutine);
  struct row {
    const char* name;
    uint32_t env_hold, submit_hold, selector;
  };
  const row rows[] = {{"as started (environment hold)", 1, 0, 0},
                      {"no holds", 0, 0, 0},
                      {"submission hold", 0, 1, 0},
                      {"selector 1", 0, 0, 1}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    import_calls.clear();
    address_calls.clear();
    log.clear();
    frames_seen = 0;
    size_t frame_start = 0;
    uint32_t prim_at_tasks = 0;
    answer_import("ChangeTh", [&](const port_test::import_call&) {
      // Taken at the switch to the task, because drawing steps later in the frame may move the
      // pointer on.
      prim_at_tasks = peek32(kPrimNext);
      return 1u;
    });
    run(1,
        [&] {
          // The hook runs inside the answer to VSync, whose call is already recorded; the last
          // entry is therefore the frame's first step. Everything before it is start-up.
          frame_start = import_calls.size() - 1;
          poke32(kSelector, r.selector);  // the start-up clears it
        },
        [&] {
          poke8(kEnvHold, r.env_hold);
          poke32(kSubmitHold, r.submit_hold);
        });
    // The sound system's per-frame update (run by the request drain) shows
    // as one step; the CD engine's calls are left out.
    const std::set<std::string> sound = {"SsSetMVol", "SsSetSerialVol", "CdMix", "func_80075AB8",
                                         "func_80070974", "SsSetReservedVoice", "SsUtSetReverbType",
                                         "SsUtSetReverbDepth", "func_800721C4"};
    std::vector<std::string> frame;
    for (size_t i = frame_start; i < import_calls.size(); ++i) {
      const std::string& n = import_calls[i].name;
      // The idle is dropped since the one that ends the run is recorded too. CD calls are skipped
      // before the merging below, so one in the middle of a sound update does not split it in two.
      if (n == "port_vblank_idle" || n == "CdSync" || n == "CdControl" || n == "CdControlB") continue;
      std::string step = sound.count(n) ? "sound update" : n;
      // Merges neighbouring sound calls alone; other repeats, such as the two DrawSync calls, stay
      // visible.
      if (frame.empty() || frame.back() != "sound update" || step != "sound update") frame.push_back(step);
    }
    // The two holds are independent: the environment hold removes both Put calls, the submission
    // hold removes DrawOTag, and the rest of the frame runs in the same order.
    std::vector<std::string> want = {"VSync", "DrawSync", "DrawSync", "ResetGraph"};
    if (r.env_hold == 0) want.insert(want.end(), {"PutDispEnv", "PutDrawEnv"});
    want.push_back("func_80017734");
    if (r.submit_hold == 0) want.push_back("DrawOTag");
    want.insert(want.end(), {"ClearOTagR", "ClearOTagR", "ClearOTagR", "ClearOTagR", "ChangeTh", "sound update",
                             "GetTPage", "SetDrawMode", "DrawSync", "LoadImage", "LoadImage"});  // the font layer's draw mode
    EXPECT_EQ(frame, want);
    // ClearOTagR links a table from its last entry down to its first, so drawing starts at entry
    // 7: 112 + 7 * 4 = 140.
    if (r.submit_hold == 0) { EXPECT_EQ(calls_of("DrawOTag")[0].args[0], kEnv0 + 140); }
    if (r.env_hold == 0) {
      // The frame submits record 0, the finished one, and only then flips; further down the
      // current record is already record 1.
      EXPECT_EQ(calls_of("PutDispEnv")[0].args[0], kEnv0);
      EXPECT_EQ(calls_of("PutDrawEnv")[0].args[0], kEnv0 + 20);
    }
    std::vector<port_test::import_call> clears = calls_of("ClearOTagR");
    ASSERT_GE(clears.size(), 4u);
    // The start-up clears tables as well, so the frame's own four are taken from the end. The size
    // check before keeps the iterator inside the vector.
    std::vector<port_test::import_call> last(clears.end() - 4, clears.end());
    EXPECT_EQ(last[0].args[0], kEnv1 + 112);
    EXPECT_EQ(last[0].args[1], 8u);
    EXPECT_EQ(last[1].args[0], 0x800A8D40u);
    EXPECT_EQ(last[1].args[1], 4096u);
    EXPECT_EQ(last[2].args[0], 0x8009C788u);
    EXPECT_EQ(last[2].args[1], 512u);
    EXPECT_EQ(last[3].args[0], 0x8009B648u);
    EXPECT_EQ(last[3].args[1], 512u);
    EXPECT_EQ(peek8(0x1F800000), 1u);
    EXPECT_EQ(peek32(kCurEnv), kEnv1);
    EXPECT_EQ(peek32(0x1F80003C), 0x800A8D40u);
    // After the flip the buffer is 1, so selector 0 gives area 1 (0x80190000) and selector 1 gives
    // area 3 (0x801B0000).
    EXPECT_EQ(prim_at_tasks, kAreas[1 + 2 * r.selector]) << "the tasks build into the new buffer's area";
    std::vector<port_test::import_call> loads = calls_of("LoadImage");
    EXPECT_EQ(loads[0].args[0], 0x80097A28u);
    EXPECT_EQ(loads[1].args[0], 0x80097A30u);
    std::vector<uint32_t> by_address;
    for (const port_test::address_call& c : address_calls) by_address.push_back(c.address);
    ASSERT_GE(by_address.size(), 1u);
    EXPECT_GE(calls_of("_bu_init").size(), 1u) << "the card layer started";
    // Other calls by address may come earlier; the logo routine has to be the last and gets the
    // logo's record as its argument.
    EXPECT_EQ(by_address.back(), kLogoRoutine);
    EXPECT_EQ(address_calls.back().args[0], 0x800C3528u);
  }
}

TEST_F(FrameLoopTest, ADebugWordAtFrameEndBreaksThroughTheRunner) {
  poke32(kDebugWord, 1);
  // Lets the real runner execute instead of an answer of the harness, since the message that is
  // matched comes from it.
  pass_through({"port_asm_run"});
  // The death test runs the frame in a child process, so the break does not end the test program.
  // The text is a regular expression, hence the escaped brackets.
  EXPECT_DEATH(run(1), "port_asm: break 0x400 reached \\(main.c:frame end\\)");
}

}  // namespace

}  // namespace root_loop_test
