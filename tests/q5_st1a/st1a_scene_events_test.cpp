// The main gate ruins' events A and B and the boss event: set-up, the skip
// rules of each script runner and the wrap-up with its room change.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/q5_st1a/st1a_scene_fixture.h"

namespace st1a_scene_events_test {

using namespace st1a_scene_fixture;

constexpr uint32_t kEventADispatch = 0x80100DC0;
constexpr uint32_t kEventAStart = 0x80100DFC;
constexpr uint32_t kEventARun = 0x80100FC4;
constexpr uint32_t kEventAEnd = 0x801010E8;
constexpr uint32_t kEventBStart = 0x80103448;
constexpr uint32_t kEventBRun = 0x8010358C;
constexpr uint32_t kEventBEnd = 0x801036F4;
constexpr uint32_t kBossDispatch = 0x801039A0;
constexpr uint32_t kBossRun = 0x80104CE8;
constexpr uint32_t kBossEnd = 0x80104EC8;
constexpr uint32_t kBossBegin = 0x80104BAC;
constexpr uint32_t kRoomSwitch = 0x80103B34;
constexpr uint32_t kClass19Place = 0x8011BC80;
// Event B keeps its skip state in this word and the boss event in kBossFlags. The run phases test
// and set bits in the low byte, while the start phases clear and the end phases read the whole
// word, so the checks on "no bit at all" cover all 32 bits.
constexpr uint32_t kSkipWordB = 0x801396FC;
constexpr uint32_t kBossFlags = 0x80139710;
// Event A's start stores the cell number here and that cell's halfword in kSavedHalf; its end
// phase reads both back to undo the map change after a skip.
constexpr uint32_t kSavedCell = 0x801396F4;
constexpr uint32_t kSavedHalf = 0x801396F8;

class St1aSceneEventsTest : public St1aSceneTest {
 protected:
  // What the stand-ins answer: the player's hold and the skip button.
  uint32_t hold = 0, skip_held = 0, cell = 0, queue_busy = 0;
  uint32_t reading = 0;
  void answer_reading(uint32_t v) { answer_as("func_8001D878", reading, v); }
  void answer_queue(uint32_t v) { answer_as("Cd_read_sync2", queue_busy, v); }
  void answer_hold(uint32_t v) { answer_as("func_80042238", hold, v); }
  void answer_skip(uint32_t v) { answer_as("func_8001DE84", skip_held, v); }

  // Event A's phases as the game plays them, on an overlay of
  // memory: their calls and their whole effects on the event state and
  // the map cells.
  struct model : memory_model<St1aSceneEventsTest> {
  };
  // Predicts one frame of a phase routine from the current memory, states that prediction as the
  // expected effects and calls, then runs the real routine against it. The peek calls read real
  // memory, the md.r calls read it with the model's own writes on top.
  void run_model(uint32_t routine) {
    model md{{this}};
    // Read once, before any modelled write. A branch that stores a new sub-phase therefore doesn't
    // run the next one in the same frame, which is why most phases need one run_model per
    // sub-phase.
    const uint32_t sub = peek8(kEvSubPhase);
    if (routine == kEventAStart) {
      if (sub == 0) {
        md.rec({"func_80042238", {kPlayer}});
        if (hold != 0) {
          md.rec({"Obj_work_flag_change", {350, 128}});
          // Bit 7 blocks a skip from the first frame of the event. The run phase acts on bit 0
          // only once bit 7 has been cleared.
          md.w8(kEvSkip, 128);
          md.rec({"func_80048C60", {0x8012F708}});
          // The cell under the map point and its record's halfword +2.
          md.w16(kSavedCell, cell);
          // Map records are 12 bytes long. Cell 5 gives 0x8015C000 + 60 + 2 = 0x8015C03E. The
          // value has to be saved here, before the scene plays, for the end phase to put back.
          md.w16(kSavedHalf, md.r16(0x8015C000 + 12 * cell + 2));
          md.w16(kPlayer + 8, 3);
          md.w8(kEvSubPhase, 1);
        }
      }
      if (sub == 1) {
        md.rec({"func_8001F580", {188, 1, 1}});
        md.w8(kEvSubPhase, 2);
      }
      // Sub-phase 1 goes straight on into the set-up after its load, so both happen in one frame.
      // Entering at sub-phase 2 does the same set-up without loading file 188 again.
      if (sub == 1 || sub == 2) {
        md.rec({"func_8001E6C0", {0, 0, 0}});
        md.w32(0x800BC7F0, 0x8012EB4C);
        md.w32(kEv + 12, 0);
        md.w32(kEvScript, 0x8012F580);
        md.scripted_placement(0, -1, 0, 48);
        md.rec({"func_8001EAE8", {0x8012E958}});
        // One little-endian word store sets four bytes: +4, the phase, becomes 1 and +5 to +7
        // become 0. It also replaces the sub-phase 2 stored a few lines above.
        md.w32(kEv + 4, 1);
        md.rec({"func_8001EC0C", {}});
        md.rec({"func_8001F070", {}});
      }
    } else if (routine == kEventARun) {
      if (sub <= 3) {
        // The end of the script is tested before the step call, so the frame that sees cut 255
        // runs no step. It still makes the camera call below.
        if (sub == 3 && peek8(kEvCutA) == 255) {
          md.w8(kEvSubPhase, 0);
          md.w8(kEvPhase, md.r8(kEvPhase) + 1);
        } else {
          // The step routine's address is the second word of the entry that kEvScript points at,
          // and it gets the event state as its argument.
          md.rec({md.r32(md.r32(kEvScript) + 4), {kEv}});
          const uint32_t skip = md.r8(kEvSkip);
          // Only bit 0 without bit 7 counts: 0x01 passes, 0x81 is held back. The test comes before
          // the button is read further down, so a press is acted on in a later frame at the
          // earliest.
          if ((sub == 1 || sub == 3) && (skip & 1) && !(skip & 0x80)) {
            md.rec({"func_80017C30", {8}});
            // The halfword covers bytes +4 and +5, giving phase 2 and sub-phase 0 in one store.
            md.w16(kEv + 4, 2);
          }
        }
        md.rec({"func_8001EC0C", {}});
      }
      // This tail lies outside the sub-phase test, so the button is read and the timers run even
      // in a sub-phase past the script's last one.
      md.rec({"func_8001DE84", {}});
      if (skip_held != 0) md.w8(kEvSkip, md.r8(kEvSkip) | 1);
      md.rec({"func_8001F070", {}});
    } else if (routine == kEventAEnd) {
      // While the fade is running nothing is called or written, and the phase simply comes back
      // next frame.
      if (sub == 0 && peek16(kFadeRunning) == 0) {
        md.rec({"Obj_work_flag_change", {342, 128}});
        md.scripted_placement(0, -1, 2048, 0);
        md.w16(0x800B5318, 0);
        md.player_flags(2, 0);
        md.rec({"func_8003697C", {0}});
        md.w8(0x800A395C, 1);
        md.rec({"func_80039820", {}});
        md.rec({"func_8001D494", {0, 1, 0}});
        // Only a skipped scene gets its cell put back; a scene that played to its end keeps the
        // halfword the map holds by then. For cell 7 the store goes to 0x8015C000 + 84 + 2 =
        // 0x8015C056.
        if (md.r8(kEvSkip) & 1) {
          const uint32_t c = peek16(kSavedCell);
          md.w16(0x8015C000 + 12 * c + 2, peek16(kSavedHalf));
          md.rec({"func_8003AC9C", {c, 0x31500}});
        }
        md.rec({"func_80042314", {kPlayer}});
        md.w8(kEvSubPhase, 1);
      } else if (sub == 1) {
        // Room 1 with the full change: request 2, fade-out 1, no fade-in.
        md.stage_request(2, 1, 0, -1, 2048, 2048, 1, 255);
        md.rec({"Sound_call", {45, 0, 0}});
        // Byte 0 of the event state going to 0 is what ends the event, so it is the last store of
        // the phase.
        md.w8(kEv, 0);
      }
    } else if (routine == kEventBStart) {
      if (sub == 0) {
        md.rec({"Sound_call", {46, 1, 0}});
        md.player_flags(0, 2);
        md.rec({"Obj_work_flag_change", {382, 128}});
        md.rec({"func_8001E6C0", {0, 0, 0}});
        // The room change is requested in the first frame, before the player's hold is asked for
        // in sub-phase 1.
        md.room_switch(2, 0, 0, 0, 0);
        md.rec({"func_8001F1DC", {}});
        md.w32(0x800BC7F0, 0x8012F894);
        md.w32(kEv + 12, 0);
        md.w32(kEvScript, 0x8012FE48);
        md.rec({"func_8001EAE8", {0x8012F7A4}});
        md.w8(kEvSubPhase, 1);
      } else if (sub == 1) {
        md.rec({"func_80042238", {kPlayer}});
        if (hold != 0) {
          md.rec({"Obj_work_flag_change", {256, 128}});
          md.w8(kEvSubPhase, 2);
        }
      } else if (sub == 2) {
        // The skip word is cleared only in the last start frame, so whatever it held before the
        // event can't skip the script.
        md.w32(kSkipWordB, 0);
        md.w8(kEv + 7, 0);
        // A halfword at the odd offset +5 clears the sub-phase and byte +6 together. With +7
        // cleared above, the run phase starts from zeroes.
        md.w16(kEv + 5, 0);
        md.w8(kEvPhase, md.r8(kEvPhase) + 1);
      }
      // These two calls close each frame of the start phase, including the frames that wait for
      // the hold.
      md.rec({"func_8001EC0C", {}});
      md.rec({"func_8001F070", {}});
    } else if (routine == kEventBRun) {
      const auto end = [&] {
        md.w8(kEvSubPhase, 0);
        md.w8(kEvPhase, md.r8(kEvPhase) + 1);
      };
      const auto step_call = [&] { md.rec({md.r32(md.r32(kEvScript) + 4), {kEv}}); };
      // Masking with 0x81 tests the request and the block together: 0x01 gives true, while 0x00,
      // 0x80 and 0x81 give false. The byte is read anew at each use, after the step call.
      const auto allowed = [&] { return (md.r8(kSkipWordB) & 0x81) == 0x01; };
      if (sub == 0) {
        step_call();
        if (allowed()) {
          // Bit 1 records that the skip came in sub-phase 0, turning 0x01 into 0x03. The end phase
          // needs it to know that it must request file 19 itself and wait for the read.
          md.w8(kSkipWordB, md.r8(kSkipWordB) | 2);
          md.rec({"func_80017C30", {8}});
          end();
        }
        md.rec({"func_8001EC0C", {}});
      } else if (sub == 1) {
        // No skip test here: a request made in this sub-phase stays in bit 0 and is honoured in
        // sub-phase 2.
        step_call();
        md.rec({"func_8001EC0C", {}});
      } else if (sub == 2) {
        if (peek8(kEvCutA) == 255) {
          end();
        } else {
          step_call();
          if (allowed()) {
            md.rec({"func_80017C30", {8}});
            end();
          }
        }
        // The camera call sits inside each branch and not in the common tail, so a sub-phase above
        // 2 makes none.
        md.rec({"func_8001EC0C", {}});
      }
      md.rec({"func_8001DE84", {}});
      if (skip_held != 0) md.w8(kSkipWordB, md.r8(kSkipWordB) | 1);
      md.rec({"func_8001F070", {}});
    } else if (routine == kEventBEnd) {
      const uint32_t skip = md.r32(kSkipWordB);
      if (sub == 0 && peek16(kFadeRunning) == 0) {
        md.scripted_placement(0, -1, 0, 0);
        for (uint32_t k = 0; k < 4; ++k) md.w8(0x800BBA90 + 56 * k, 0);  // background records 0..3 off
        md.w16(0x800B5318, 0);
        md.rec({"func_8001D494", {0, 1, 0}});
        // After an early skip the work flag is changed first and the file requested second, both
        // in this frame. On the other path the flag change waits for sub-phase 3.
        if (skip & 2) {
          md.rec({"Obj_work_flag_change", {382, 128}});
          md.rec({"Cd_read_comb", {19}});
        }
        md.w8(kEvSubPhase, 1);
      } else if (sub == 1) {
        // Sub-phase 2 exists only to wait for the disc, so it is passed over when no read was
        // requested: skip word 0x03 goes to 2, 0x01 goes to 3.
        md.w8(kEvSubPhase, (skip & 2) ? 2 : 3);
      } else if (sub == 2) {
        md.rec({"Cd_read_sync2", {}});
        if (queue_busy == 0) md.w8(kEvSubPhase, 3);
      } else if (sub == 3) {
        md.player_flags(3, 0);
        // The opposite condition to the one in sub-phase 0, so the end phase makes this call
        // exactly once on either path.
        if (!(skip & 2)) md.rec({"Obj_work_flag_change", {382, 128}});
        md.rec({"func_8003697C", {0}});
        md.w8(0x800A395C, 1);
        md.rec({"func_80039820", {}});
        // Any bit of the word is enough here, even 0x80 alone. Only a word of 0 leaves the call
        // out.
        if (skip != 0) md.rec({"func_80017C30", {0}});
        // The room request has to be in place before the call below that asks for a free work; a
        // test reads the request block at that very moment.
        md.room_switch(15, 0, -1, 0, 2048);
        md.rec({"func_80031498", {}});  // the stand-ins give no work
        md.rec({"func_80042314", {kPlayer}});
        md.w8(kEv, 0);
      }
    } else if (routine == kBossBegin) {
      if (sub == 0) {
        md.w8(0x800B5320, 0);  // the in-use weapon
        md.player_flags(0, 2);
        md.rec({"Obj_work_flag_change", {0x7E, 0x80}});
        md.rec({"func_8001E6C0", {0, 0, 0}});
        md.room_switch(15, 0, 0, 0, 0);
        md.w32(0x800BC7F0, 0x8012FFB4);
        md.w32(kEv + 12, 0);
        md.w32(kEvScript, 0x80130000);
        md.rec({"func_8001EAE8", {0x8012FF64}});
        md.w8(kEvSubPhase, 1);
      } else if (sub == 1) {
        md.rec({"func_80042238", {kPlayer}});
        // Without the hold the sub-phase stays at 1 and the question is asked again next frame.
        if (hold != 0) md.w8(kEvSubPhase, 2);
      } else if (sub == 2) {
        md.w32(kBossFlags, 0);
        // Sent once, as the phase is left. The run phase's sub-phase 0 then polls func_8001D878
        // until it answers non-zero.
        md.rec({"func_8001D58C", {0x20010021}});
        md.w8(kEv + 7, 0);
        md.w8(kEv + 5, 0);
        md.w8(kEv + 6, 0);
        md.w8(kEvPhase, 1);
      }
      md.rec({"func_8001EC0C", {}});
      md.rec({"func_8001F070", {}});
    } else if (routine == kBossRun) {
      const auto ok = [&] { return (md.r8(kBossFlags) & 0x81) == 0x01; };
      const auto step_call = [&] { md.rec({md.r32(md.r32(kEvScript) + 4), {kEv}}); };
      // Unlike event B's lambda, this one stores phase 2 as a fixed value instead of adding 1 to
      // the current phase.
      const auto leave = [&] {
        md.w8(kEvSubPhase, 0);
        md.w8(kEvPhase, 2);
      };
      if (sub == 0) {
        md.rec({"func_8001EC0C", {}});
        md.rec({"func_8001D878", {}});
        // Any non-zero answer starts the scene. Until then the script pointer and the sub-phase
        // stay as they are, and only the camera, the button and the timers go on.
        if (reading != 0) {
          md.rec({"func_8001F1DC", {}});
          md.w32(0x800BC7F0, 0x80130010);
          // Lifts the block but keeps the other bits, so a button press stored during the wait
          // survives: 0x81 becomes 0x01 and the first skip test of sub-phase 1 honours it.
          md.w8(kBossFlags, md.r8(kBossFlags) & 0x7F);
          md.w32(kEvScript, 0x80130498);
          md.w8(kEvSubPhase, 1);
        }
      } else if (sub == 1 || sub == 3) {
        if (sub == 3 && peek8(kEvCutA) == 0xFF) {
          leave();
        } else {
          step_call();
          if (ok()) {
            // Only a skip in sub-phase 1 sets bit 1. The end phase then requests file 191 and
            // waits for it; a skip in sub-phase 3 leaves the bit clear and needs no read.
            if (sub == 1) md.w8(kBossFlags, md.r8(kBossFlags) | 2);
            md.rec({"func_80017C30", {8}});
            md.rec({"Obj_work_flag_change", {0x17E, 0x80}});
            leave();
          }
        }
        md.rec({"func_8001EC0C", {}});
      } else if (sub == 2) {
        step_call();
        md.rec({"func_8001EC0C", {}});
      }
      md.rec({"func_8001DE84", {}});
      if (skip_held != 0) md.w8(kBossFlags, md.r8(kBossFlags) | 1);
      md.rec({"func_8001F070", {}});
    } else if (routine == kBossEnd) {
      const uint32_t flags = md.r32(kBossFlags);
      if (sub == 0 && peek16(kFadeRunning) == 0) {
        md.scripted_placement(0, -1, 0, 0);
        md.w16(0x800B5318, 0);
        md.player_flags(3, 0);
        md.rec({"func_8001D494", {0, 1, 0}});
        if (flags & 2) md.rec({"Cd_read_comb", {191}});
        md.w8(kEvSubPhase, 1);
      } else if (sub == 1) {
        // The flags come from the whole word read on entry. With bit 1 set the phase goes through
        // the wait in sub-phase 2, otherwise it goes directly to the wrap-up in 3.
        md.w8(kEvSubPhase, (flags & 2) ? 2 : 3);
      } else if (sub == 2) {
        md.rec({"Cd_read_sync2", {}});
        if (queue_busy == 0) md.w8(kEvSubPhase, 3);
      } else if (sub == 3) {
        // With bit 1 set the run phase has already made this call while leaving sub-phase 1, so it
        // isn't made again.
        if (!(flags & 2)) md.rec({"Obj_work_flag_change", {0x17E, 0x80}});
        md.rec({"func_8003697C", {0}});
        md.w8(0x800A395C, 1);
        md.rec({"func_80039820", {}});
        if (flags != 0) md.rec({"func_80017C30", {0}});
        md.room_switch(15, 0, -1, 0, 2048);
        // The data word is the outer loop, so both rooms get 0x40A00 before either gets 0x40B00.
        for (uint32_t data : {0x40A00u, 0x40B00u})
          for (uint32_t room : {2u, 15u}) {
            md.rec({"func_80048D08", {room}});
            // The first argument is left open, so the prediction fixes the data word and the order
            // of the calls but not the cell.
            md.rec({"func_8003AC9C", {port_test::any_word, data}});
          }
        md.rec({"func_80031498", {}});  // the stand-ins give no work
        // With no free work to put there, slot 31 must end up as 0 and not keep its old pointer.
        md.w32(cast_slot(31), 0);
        md.rec({"Sound_call", {47, 1, 0}});
        md.rec({"func_80042314", {kPlayer}});
        md.w8(kEv, 0);
      }
    }
    // Each stated record gets an expectation, even one the model left alone, so a store the model
    // didn't predict inside these areas fails the test. Both the effects and the calls have to be
    // stated before the routine is called.
    for (const auto& [area, n] : stated_records()) {
      expect_effect(area, n, md.changed_in<field_value>(area, n));
    }
    expect_calls(md.calls);
    call(routine, kEv);
  }
};

TEST_F(St1aSceneEventsTest, DispatchersCallThePhaseOfByte4FromTheirTables) {
  // The two tables hold different addresses, so a dispatcher reading the wrong table shows up.
  // Phase 2 takes the third word, 0x80172008, and phase 1 the second, 0x80173004.
  put_words(0x8012E94C, {0x80172000, 0x80172004, 0x80172008});
  put_words(0x8012FED8, {0x80173000, 0x80173004, 0x80173008});
  set_phase(2, 0);
  expect_calls({{0x80172008u, {kEv}}});
  expect_effect(kEv, 168, {});
  call(kEventADispatch, kEv);
  set_phase(1, 0);
  expect_calls({{0x80173004u, {kEv}}});
  expect_effect(kEv, 168, {});
  call(kBossDispatch, kEv);
  // The list keeps the calls of both dispatchers, in the order they were made.
  ASSERT_EQ(address_calls.size(), 2u);
  EXPECT_EQ(address_calls[0].address, 0x80172008u);
  EXPECT_EQ(address_calls[1].address, 0x80173004u);
  EXPECT_EQ(address_calls[1].args[0], kEv);
}

TEST_F(St1aSceneEventsTest, EventAStartHoldsThePlayerSavesTheCellAndArmsTheScriptInTwoFrames) {
  run_model(kEventAStart);
  EXPECT_EQ(phase(), (std::vector<uint32_t>{0, 0})) << "waits for the player's hold";
  EXPECT_TRUE(calls_of("Obj_work_flag_change").empty());

  answer_hold(1);
  answer_as("func_80048C60", cell, 5);
  // A recognisable value in cell 5's halfword shows that the saved copy comes from the record of
  // the cell that was answered.
  poke16(0x8015C000 + 12 * 5 + 2, 0x1234);
  run_model(kEventAStart);
  EXPECT_EQ(args_of("Obj_work_flag_change"), std::vector<uint32_t>{350});
  EXPECT_EQ(args_of("Obj_work_flag_change", 1), std::vector<uint32_t>{128});
  EXPECT_EQ(args_of("func_80048C60"), std::vector<uint32_t>{0x8012F708});
  EXPECT_EQ(peek8(kEvSkip), 0x80u);
  EXPECT_EQ(peek16(kSavedCell), 5u);
  EXPECT_EQ(peek16(kSavedHalf), 0x1234u);
  EXPECT_EQ(peek16(kPlayer + 8), 3u);
  EXPECT_EQ(phase(), (std::vector<uint32_t>{0, 1}));

  // Sub-phase 1 loads file 188 and sets the scene up in the same frame.
  run_model(kEventAStart);
  EXPECT_EQ(args_of("func_8001F580"), std::vector<uint32_t>{188});
  EXPECT_EQ(peek32(0x800BC7F0), 0x8012EB4Cu);
  EXPECT_EQ(peek32(kEvScript), 0x8012F580u);
  EXPECT_EQ(args_of("func_8001EAE8"), std::vector<uint32_t>{0x8012E958});
  EXPECT_EQ(peek32(kEv + 4), 1u) << "phase 1, sub-phase 0, +6 and +7 cleared";
  // Byte +8 still holds the 3 stored in the frame before, and byte +9 now reads 1.
  EXPECT_EQ(peek16(kPlayer + 8), 0x0103u);
  // Positions are 16.16 fixed point, so -1 reads as -65536.
  EXPECT_EQ(peek_s32(kPlayer + 1068), -65536);
  EXPECT_EQ(peek16(kPlayer + 1090), 2048u);
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
  EXPECT_EQ(peek8(kPlayer + 189) & 0x10, 0x10u);
  EXPECT_EQ(import_order({"func_8001EC0C", "func_8001F070"}),
            (std::vector<std::string>{"func_8001EC0C", "func_8001F070"}));
}

TEST_F(St1aSceneEventsTest, EventASkipIsBlockedByBit7ThenHonouredOnceCleared) {
  answer_skip(1);
  set_phase(1, 1);
  poke8(kEvSkip, 0x80);
  run_model(kEventARun);
  EXPECT_EQ(peek8(kEvSkip), 0x81u) << "the request waits in bit 0";
  EXPECT_EQ(phase(), (std::vector<uint32_t>{1, 1}));
  EXPECT_TRUE(calls_of("func_80017C30").empty());

  poke8(kEvSkip, 0x01);  // a step routine clears bit 7
  run_model(kEventARun);
  EXPECT_EQ(phase(), (std::vector<uint32_t>{2, 0}));
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{8});
  // One step for each of the two frames: the frame that honours the skip still runs its step
  // first.
  EXPECT_EQ(step_calls(), 2u);
}

TEST_F(St1aSceneEventsTest, EventARunHonoursSkipsOnlyInSubPhases1And3AndEndsOnCut255) {
  // The request bit is set and unblocked in all rows, so sub-phases 0 and 2 show it being passed
  // over. Sub-phase 4 makes neither a step nor a camera call.
  const struct {
    uint32_t sub, cut;
    std::vector<uint32_t> after;
    size_t steps;
    size_t cameras;
  } cases[] = {
      {0, 0, {1, 0}, 1, 1}, {2, 0, {1, 2}, 1, 1}, {1, 0, {2, 0}, 1, 1},
      {3, 0, {2, 0}, 1, 1}, {3, 255, {2, 0}, 0, 1}, {4, 0, {1, 4}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sub-phase " << c.sub << " cut " << c.cut);
    reset_calls();
    set_phase(1, c.sub);
    poke8(kEvCutA, c.cut);
    poke8(kEvSkip, 0x01);
    run_model(kEventARun);
    EXPECT_EQ(phase(), c.after);
    EXPECT_EQ(step_calls(), c.steps);
    EXPECT_EQ(calls_of("func_8001EC0C").size(), c.cameras);
    EXPECT_EQ(calls_of("func_8001F070").size(), 1u);
  }
}

TEST_F(St1aSceneEventsTest, EventAEndRestoresTheCellOnlyAfterASkipAndLeavesForRoom1) {
  for (const bool skipped : {true, false}) {
    SCOPED_TRACE(skipped ? "skipped" : "played out");
    reset_calls();
    set_phase(2, 0);
    poke8(kEvSkip, skipped ? 1 : 0);
    poke16(kSavedCell, 7);
    poke16(kSavedHalf, 0x0222);
    // The map holds a third value, different from the saved one, so a restored cell (0x0222) can
    // be told from an untouched one (0x0999).
    poke16(0x8015C000 + 12 * 7 + 2, 0x0999);
    poke16(kFadeRunning, 1);
    run_model(kEventAEnd);
    EXPECT_EQ(phase(), (std::vector<uint32_t>{2, 0})) << "waits for the fade";
    poke16(kFadeRunning, 0);
    run_model(kEventAEnd);
    EXPECT_EQ(args_of("Obj_work_flag_change"), std::vector<uint32_t>{342});
    EXPECT_EQ(peek32(kPlayer + 1072), 2048u << 16);
    EXPECT_EQ(peek8(0x800A395C), 1u);
    EXPECT_EQ(args_of("func_8001D494", 1), std::vector<uint32_t>{1});
    EXPECT_EQ(peek16(0x8015C000 + 12 * 7 + 2), skipped ? 0x0222u : 0x0999u);
    EXPECT_EQ(args_of("func_8003AC9C", 1),
              skipped ? std::vector<uint32_t>{0x31500} : std::vector<uint32_t>{});
    EXPECT_EQ(args_of("func_80042314"), std::vector<uint32_t>{kPlayer});
    run_model(kEventAEnd);
    EXPECT_EQ(peek8(kRequest), 2u);
    EXPECT_EQ(peek8(0x800C356E), 0x1Au);
    EXPECT_EQ(peek8(0x800C356F), 1u);
    // Two halfwords seen as one word: x is 0 in the low half and y is -1 in the high half.
    EXPECT_EQ(peek32(0x800C3560), 0xFFFF0000u);
    EXPECT_EQ(peek16(0x800C3564), 2048u);
    EXPECT_EQ(peek16(0x800C356A), 2048u);
    EXPECT_EQ(peek8(0x800C3570), 1u);
    EXPECT_EQ(peek8(0x800C3571), 255u);
    EXPECT_EQ(args_of("Sound_call"), std::vector<uint32_t>{45});
    EXPECT_EQ(peek8(kEv), 0u);
  }
}

TEST_F(St1aSceneEventsTest, EventBStartMovesToRoom2AndArmsTheScriptAfterTheHold) {
  // Filled beforehand so that the clear in the last start frame is visible.
  poke32(kSkipWordB, 0xFF);
  run_model(kEventBStart);
  EXPECT_EQ(args_of("Sound_call"), std::vector<uint32_t>{46});
  EXPECT_EQ(args_of("Obj_work_flag_change"), std::vector<uint32_t>{382});
  EXPECT_EQ(peek8(kRequest), 255u);
  EXPECT_EQ(peek8(0x800C356F), 2u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x8012F894u);
  EXPECT_EQ(peek32(kEvScript), 0x8012FE48u);
  EXPECT_EQ(args_of("func_8001EAE8"), std::vector<uint32_t>{0x8012F7A4});
  run_model(kEventBStart);
  EXPECT_EQ(phase(), (std::vector<uint32_t>{0, 1}));
  answer_hold(1);
  run_model(kEventBStart);
  EXPECT_EQ(args_of("Obj_work_flag_change"), (std::vector<uint32_t>{382, 256}));
  run_model(kEventBStart);
  EXPECT_EQ(phase(), (std::vector<uint32_t>{1, 0}));
  EXPECT_EQ(peek32(kSkipWordB), 0u);
  // One camera call for each of the four frames, the waiting one included.
  EXPECT_EQ(calls_of("func_8001EC0C").size(), 4u);
}

TEST_F(St1aSceneEventsTest, EventBSkipTable) {
  const struct {
    uint32_t sub, cut, skip;
    std::vector<uint32_t> after;
    uint32_t skip_after;
    size_t fades, cameras;
  } cases[] = {
      {0, 0, 0x01, {2, 0}, 0x03, 1, 1},    // honoured before file 19: bit 1
      {0, 0, 0x81, {1, 0}, 0x81, 0, 1},    // blocked
      {1, 0, 0x01, {1, 1}, 0x01, 0, 1},    // never in sub-phase 1
      {2, 0, 0x01, {2, 0}, 0x01, 1, 1},    // honoured later: bit 1 stays clear
      {2, 255, 0x00, {2, 0}, 0x00, 0, 1},  // the script's end
      {3, 0, 0x01, {1, 3}, 0x01, 0, 0},    // past the script: no step, no camera
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sub-phase " << c.sub << " skip " << c.skip);
    reset_calls();
    set_phase(1, c.sub);
    poke8(kEvCutA, c.cut);
    poke32(kSkipWordB, c.skip);
    run_model(kEventBRun);
    EXPECT_EQ(phase(), c.after);
    EXPECT_EQ(peek32(kSkipWordB), c.skip_after);
    EXPECT_EQ(calls_of("func_80017C30").size(), c.fades);
    EXPECT_EQ(calls_of("func_8001EC0C").size(), c.cameras);
  }
  reset_calls();
  set_phase(1, 1);
  poke32(kSkipWordB, 0x80);
  answer_skip(1);
  run_model(kEventBRun);
  EXPECT_EQ(peek32(kSkipWordB), 0x81u) << "the button sets bit 0 in every sub-phase";
}

TEST_F(St1aSceneEventsTest, EventBEndAfterAnEarlySkipReloadsFile19AndWaitsForTheDisc) {
  set_phase(2, 0);
  poke32(kSkipWordB, 0x03);
  // The four background records start non-zero so that the test sees them switched off.
  for (uint32_t k = 0; k < 4; ++k) poke8(0x800BBA90 + 56 * k, 3);
  run_model(kEventBEnd);
  EXPECT_EQ(args_of("Obj_work_flag_change"), std::vector<uint32_t>{382});
  EXPECT_EQ(args_of("Cd_read_comb"), std::vector<uint32_t>{19});
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(peek8(0x800BBA90 + 56 * k), 0u);
  run_model(kEventBEnd);
  EXPECT_EQ(phase(), (std::vector<uint32_t>{2, 2}));
  answer_queue(1);
  run_model(kEventBEnd);
  EXPECT_EQ(phase(), (std::vector<uint32_t>{2, 2})) << "the queue is busy";
  answer_queue(0);
  run_model(kEventBEnd);
  EXPECT_EQ(phase(), (std::vector<uint32_t>{2, 3}));
  // Drops the earlier calls, so the checks below speak of the last sub-phase alone.
  reset_calls();
  run_model(kEventBEnd);
  EXPECT_TRUE(calls_of("Obj_work_flag_change").empty()) << "freed already";
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{0});
  EXPECT_EQ(peek8(kEv), 0u);
}

TEST_F(St1aSceneEventsTest, EventBEndPlacesClass19AfterTheRequestAndFadesOnlyWithASkipBit) {
  // None of these values has bit 1, so no file is read. 0x80 is there to show that a lone block
  // bit still causes the closing call.
  for (const uint32_t skip : {0x00u, 0x80u, 0x01u}) {
    SCOPED_TRACE(testing::Message() << "skip word " << skip);
    reset_calls();
    set_phase(2, 0);
    // The pass before ended the event and left a request of 255, so both bytes are set back here;
    // otherwise the checks could pass on old values.
    poke8(kEv, 1);
    poke32(kSkipWordB, skip);
    poke8(kRequest, 0);
    uint32_t request_when_placed = 0;
    answer_import("func_80031498", [&](const port_test::import_call&) {
      request_when_placed = peek8(kRequest);
      return 0u;
    });
    // Three frames are enough without a read: sub-phase 0, then 1, which jumps to 3, then 3.
    for (int i = 0; i < 3; ++i) run_model(kEventBEnd);
    EXPECT_TRUE(calls_of("Cd_read_comb").empty());
    EXPECT_EQ(args_of("Obj_work_flag_change"), std::vector<uint32_t>{382});
    EXPECT_EQ(request_when_placed, 255u);
    EXPECT_EQ(peek8(0x800C356F), 15u);
    EXPECT_EQ(peek16(0x800C3570), 0xFFFFu);
    EXPECT_EQ(peek8(kPlayer) & 3, 3u);
    EXPECT_EQ(calls_of("func_80017C30").size(), skip != 0 ? 1u : 0u);
    EXPECT_EQ(peek8(kEv), 0u) << "ends even without a free work";
  }
}

TEST_F(St1aSceneEventsTest, Class19PlacementWritesTheKeptWorkOrReports1WhenThePoolIsFull) {
  expect_calls({{"func_80031498", {}}});
  EXPECT_EQ(call(kClass19Place), 1u);
  constexpr uint32_t kWork = 0x800C3580;
  // The pattern fills the whole 1444-byte work, so a field the routine sets can't be right just
  // because memory was zero.
  fill_pattern(kWork, 1444);
  // Bit 0 is set in advance to show that byte +6 is OR-ed with 0x20 and not overwritten: 0x01
  // becomes 0x21.
  poke8(kWork + 6, 0x01);
  answer("func_80031498", kWork);
  expect_calls({{"func_80031498", {}}, {"func_80030150", {kWork + 28, kWork + 20}}});
  // Routine 2, flags 1, class 19 subtype 0 at (0, -193.0, 2300.0) facing
  // 0, kept through the room change; the whole place is the converter's
  // (answered without stores here).
  expect_effect(kWork, {{0, 1, 1}, {2, 2, 19}, {4, 1, 2}, {6, 1, 0x21}, {15, 1, 1}, {28, 4, 0},
                        {32, 4, uint32_t(-193) << 16}, {36, 4, 2300u << 16}, {86, 2, 0}});
  EXPECT_EQ(call(kClass19Place), 0u);
  EXPECT_EQ(peek8(kWork + 4), 2u);
  EXPECT_EQ(peek8(kWork), 1u);
  EXPECT_EQ(peek16(kWork + 2), 19u);
  EXPECT_EQ(peek_s32(kWork + 32), -193 * 65536);
  EXPECT_EQ(peek_s32(kWork + 36), 2300 * 65536);
  EXPECT_EQ(peek8(kWork + 15), 1u);
  EXPECT_EQ(peek8(kWork + 6), 0x21u);
  EXPECT_EQ(args_of("func_80030150"), std::vector<uint32_t>{kWork + 28});
  EXPECT_EQ(args_of("func_80030150", 1), std::vector<uint32_t>{kWork + 20});
}

TEST_F(St1aSceneEventsTest, RoomSwitchWritesANoFadeRequestInsideTheStage) {
  // The request block from its target: x, y, z, facing, request 255, flag
  // 0, stage 0x1A, room 11, both fade types 255.
  expect_effect(0x800C3560, 18, {{0, 2, 0xFF00}, {2, 2, 0xFFFF}, {4, 2, 300}, {10, 2, 1024},
                                 {12, 1, 255}, {13, 1, 0}, {14, 1, 0x1A}, {15, 1, 11},
                                 {16, 2, 0xFFFF}});
  // The coordinates arrive as 32-bit words but are stored as halfwords, so 0xFFFFFF00 is kept as
  // 0xFF00 and reads back as -256.
  call(kRoomSwitch, 11, 0xFFFFFF00, 0xFFFFFFFF, 300, 1024);
  EXPECT_EQ(peek8(kRequest), 255u);
  EXPECT_EQ(peek8(0x800C356E), 0x1Au);
  EXPECT_EQ(peek8(0x800C356F), 11u);
  EXPECT_EQ(peek_s16(0x800C3560), -256);
  EXPECT_EQ(peek_s16(0x800C3562), -1);
  EXPECT_EQ(peek_s16(0x800C3564), 300);
  EXPECT_EQ(peek16(0x800C356A), 1024u);
  EXPECT_EQ(peek8(0x800C356D), 0u);
  EXPECT_EQ(peek16(0x800C3570), 0xFFFFu);
}

TEST_F(St1aSceneEventsTest, BossEventBeginClearsTheRoomAndRequestsTheStreamAfterTheHold) {
  poke32(kBossFlags, 0xFF);
  run_model(kBossBegin);
  EXPECT_EQ(args_of("Obj_work_flag_change"), std::vector<uint32_t>{0x7E});
  EXPECT_EQ(peek8(0x800C356F), 15u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x8012FFB4u);
  EXPECT_EQ(peek32(kEvScript), 0x80130000u);
  EXPECT_EQ(args_of("func_8001EAE8"), std::vector<uint32_t>{0x8012FF64});
  run_model(kBossBegin);
  EXPECT_EQ(phase(), (std::vector<uint32_t>{0, 1}));
  answer_hold(1);
  run_model(kBossBegin);
  run_model(kBossBegin);
  EXPECT_EQ(phase(), (std::vector<uint32_t>{1, 0}));
  EXPECT_EQ(peek32(kBossFlags), 0u);
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x20010021});
}

TEST_F(St1aSceneEventsTest, BossEventSkipTable) {
  // The skip_test column is the button's answer during the frame, while flags is the state before
  // it.
  const struct {
    uint32_t sub, cut, flags, skip_test;
    std::vector<uint32_t> after;
    uint32_t flags_after;
    size_t frees;
  } cases[] = {
      {1, 0, 0x00, 0, {1, 1}, 0x00, 0},      // unseen: the skip test refuses
      {1, 0, 0x01, 0, {2, 0}, 0x03, 1},      // skipped in sub-phase 1: bit 1
      {1, 0, 0x81, 0, {1, 1}, 0x81, 0},      // blocked
      {2, 0, 0x01, 1, {1, 2}, 0x01, 0},      // never in sub-phase 2
      {3, 0, 0x01, 0, {2, 0}, 0x01, 1},      // sub-phase 3: bit 1 stays clear
      {3, 255, 0x00, 0, {2, 0}, 0x00, 0},    // the script's end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sub-phase " << c.sub << " flags " << c.flags);
    reset_calls();
    answer_skip(c.skip_test);
    set_phase(1, c.sub);
    poke8(kEvCutA, c.cut);
    poke32(kBossFlags, c.flags);
    run_model(kBossRun);
    EXPECT_EQ(phase(), c.after);
    EXPECT_EQ(peek32(kBossFlags), c.flags_after);
    EXPECT_EQ(calls_of("Obj_work_flag_change").size(), c.frees);
    if (c.frees != 0) { EXPECT_EQ(args_of("Obj_work_flag_change"), std::vector<uint32_t>{0x17E}); }
  }
}

TEST_F(St1aSceneEventsTest, BossEventRunStartsTheSceneWhenTheStreamReads) {
  set_phase(1, 0);
  // Starts with the request and the block both set, to show that only the block is lifted when the
  // stream reads.
  poke32(kBossFlags, 0x81);
  run_model(kBossRun);
  EXPECT_EQ(phase(), (std::vector<uint32_t>{1, 0}));
  answer_reading(0x20);
  run_model(kBossRun);
  EXPECT_EQ(phase(), (std::vector<uint32_t>{1, 1}));
  EXPECT_EQ(peek32(kBossFlags), 0x01u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x80130010u);
  EXPECT_EQ(peek32(kEvScript), 0x80130498u);
  EXPECT_EQ(calls_of("func_8001F1DC").size(), 1u);
  // The frame that starts the scene runs no step; the first one belongs to sub-phase 1 in the next
  // frame.
  EXPECT_EQ(step_calls(), 0u);
}

TEST_F(St1aSceneEventsTest, BossEventEndWithoutAFreeWorkEndsNormallyWithSlot31Empty) {
  set_phase(2, 0);
  poke32(kBossFlags, 0x02);
  // A stale value in the slot makes the clear visible.
  poke32(cast_slot(31), 0x12345678);
  run_model(kBossEnd);
  EXPECT_EQ(args_of("Cd_read_comb"), std::vector<uint32_t>{191});
  run_model(kBossEnd);
  EXPECT_EQ(phase(), (std::vector<uint32_t>{2, 2}));
  run_model(kBossEnd);
  EXPECT_EQ(phase(), (std::vector<uint32_t>{2, 3}));
  reset_calls();
  run_model(kBossEnd);
  EXPECT_TRUE(calls_of("Obj_work_flag_change").empty());
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{0});
  // args_of gathers the arguments in call order, which shows the rooms alternating inside each
  // data word.
  EXPECT_EQ(args_of("func_80048D08"), (std::vector<uint32_t>{2, 15, 2, 15}));
  EXPECT_EQ(args_of("func_8003AC9C", 1), (std::vector<uint32_t>{0x40A00, 0x40A00, 0x40B00, 0x40B00}));
  EXPECT_EQ(peek8(0x800C356F), 15u);
  EXPECT_EQ(peek32(cast_slot(31)), 0u);
  EXPECT_EQ(args_of("Sound_call"), std::vector<uint32_t>{47});
  EXPECT_EQ(peek8(kEv), 0u);
}

TEST_F(St1aSceneEventsTest, BossEventEndFadesInOnlyWithAFlagBitAndFreesAfterAPlayedScene) {
  for (const uint32_t flags : {0x00u, 0x80u}) {
    SCOPED_TRACE(testing::Message() << "flags " << flags);
    reset_calls();
    set_phase(2, 0);
    poke8(kEv, 1);
    poke32(kBossFlags, flags);
    for (int i = 0; i < 3; ++i) run_model(kBossEnd);
    EXPECT_TRUE(calls_of("Cd_read_comb").empty());
    EXPECT_EQ(args_of("Obj_work_flag_change"), std::vector<uint32_t>{0x17E});
    EXPECT_EQ(calls_of("func_80017C30").size(), flags != 0 ? 1u : 0u);
    EXPECT_EQ(peek8(kEv), 0u);
  }
}

// Every phase routine of the events and the gate scene's stepped steps
// stop at their last sub-phase or sub-step: one past it changes nothing of
// the event and makes only the calls every frame ends with (the camera
// path and the timers, the skip test), the cast slots empty.
TEST_F(St1aSceneEventsTest, ThePhasesPastTheirLastDoNothing) {
  // The boss event's run phase has no camera call past its last sub-phase but still reads the
  // button, so the tails need two separate lists.
  const std::vector<port_test::expected_call> camera = {{"func_8001EC0C"}, {"func_8001F070"}};
  const std::vector<port_test::expected_call> skip_timer = {{"func_8001DE84"}, {"func_8001F070"}};
  const struct {
    const char* what;
    uint32_t routine;
    uint8_t sub_phase, sub_step;
    std::vector<port_test::expected_call> calls;
  } rows[] = {
      {"event A start", kEventAStart, 3, 0, {}},
      {"event A end", kEventAEnd, 4, 0, {}},
      {"event B start", kEventBStart, 3, 0, camera},
      {"event B end", kEventBEnd, 5, 0, {}},
      {"boss event begin", kBossBegin, 4, 0, camera},
      {"boss event run", kBossRun, 4, 0, skip_timer},
      {"boss event end", kBossEnd, 4, 0, {}},
      {"gate event begin", 0x80105278, 5, 0, {{"func_8001DE84"}}},
      {"gate event end", 0x80105598, 5, 0, {}},
      {"gate opening", 0x801056D4, 0, 2, {}},
      {"gate second part", 0x80106018, 0, 4, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // Bytes five apart from their neighbours make a stray store to the event state likely to show.
    // The sub-phase, sub-step and timer are set afterwards, since the fill would otherwise
    // overwrite those that lie inside it.
    for (uint32_t i = 0; i < 168; ++i) poke8(kEv + i, uint8_t(0x31 + 5 * i));
    for (uint32_t k = 0; k < 16; ++k) poke32(cast_slot(k), 0);
    poke8(kEvSubPhase, r.sub_phase);
    poke8(kEvSubStep, r.sub_step);
    poke32(kEvTimer, 7);
    poke32(kBossFlags, 0);
    // Taken after all the set-up stores, so that the comparison covers only what the routine
    // itself changes.
    const std::vector<uint8_t> before = bytes(kEv, 168);
    expect_calls(r.calls);
    call(r.routine, kEv);
    EXPECT_EQ(bytes(kEv, 168), before);
  }
}

}  // namespace st1a_scene_events_test
