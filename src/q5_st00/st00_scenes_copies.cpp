// q5_st00's three scenes: their set-ups, the opening's step call, and the
// script steps with several cues, as cue lists (frame, what, cast slot,
// field, value).
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st00/st00_scenes.h"

namespace q5_st00 {
namespace {

using namespace stage_common;
using k = cue_kind;

// Cast work fields the cues write.
constexpr uint32_t kFlags = 0, kX = 28, kY = 32, kZ = 36, kShade = 56, kColourWord = 64;
// Byte offsets inside a cast work, used as a cue's `at`. The cue's kind must match the field's
// width: the heading and the colour at 350 are written as halfwords, +11, +12 and +296 as bytes.
constexpr uint32_t kHeading = 86, kColour = 350, kB11 = 11, kB12 = 12, kSwitch296 = 296;
// 0x4210 holds 16 in each of its three 5-bit fields, as 0x808080 holds 128 in each of its three
// bytes.
constexpr int32_t kNeutral = 0x808080, kNeutral15 = 0x4210, kDrawn = 2;
// The first event work of the pool: its subtype.
constexpr uint32_t kFirstEveSubtype = kapu::kPoolEveWork.base + kapu::kObjSubtype.offset;

// Leaves `fx` null, so a work72 cue must not be built with it: act dereferences that pointer.
constexpr scene_cue cue(int32_t frame, cue_kind kind, uint8_t slot, uint32_t at, int32_t value) {
  return {frame, kind, slot, at, value, nullptr};
}
// The `at` of 0 is unused, since a state cue always writes the state and step fields.
constexpr scene_cue state(int32_t frame, uint8_t slot, int32_t x) {
  return cue(frame, k::state, slot, 0, x);
}
// `at` is a full guest address here, and only the low byte of the value is stored.
constexpr scene_cue var(int32_t frame, uint32_t at, int32_t value) {
  return cue(frame, k::var_byte, 0, at, value);
}
// `fx` is held by address, so it must name a constant that lives as long as the list.
constexpr scene_cue work72(int32_t frame, const scene_work72& fx) {
  return {frame, k::work72, 0, 0, 0, &fx};
}

// The fifteen subtype bytes from 0x8011B378 match the spawn records one to one, so `count` governs
// both tables.
constexpr scene_setup kOpeningSetup{0x8011AF4C, 0x8011B2E8, 0x8011AE0C, 0x8011AE20, 15, 0x8011B378};
// Two 20-byte records from 0x8011BB14 end at 0x8011BB3C, where this scene's camera path begins.
constexpr scene_setup kDefeatSetup{0x8011BB3C, 0x8011BE44, 0, 0x8011BB14, 2, 0};
constexpr scene_setup kClosingSetup{0x8011B4B4, 0x8011BA4C, 0, 0x8011B388, 14, 0};
// A guest address called with the point and five more arguments, not a table to read.
constexpr defeat_bursts kBursts{0x80116D60};

// The step must still be running on frame 465 for its last cue to fire; the tint and colours are
// all set on frame 0.
constexpr scene_cue kOpeningA[] = {
    var(0, kSt00TintOn, 1), var(0, kSt00TintRed, 64), var(0, kSt00TintGreen, 64),
    var(0, kSt00TintBlue, 64), var(0, kSt00TintMode, 2), cue(0, k::half, 0, kColour, kNeutral15),
    cue(0, k::word, 3, kColourWord, kNeutral), state(425, 0, 6), state(465, 3, 2)};
// Turns the tint off but leaves its colour and mode bytes as they were.
constexpr scene_cue kOpeningB[] = {
    var(0, kSt00TintOn, 0), cue(0, k::word, 0, kX, 0), cue(0, k::half, 0, kHeading, 2048),
    state(0, 0, 1), state(0, 3, 0), cue(0, k::half, 3, kShade, 0),
    cue(0, k::word, 3, kColourWord, kNeutral)};
constexpr scene_cue kOpeningE[] = {
    state(0, 0, 2), cue(0, k::word, 0, kX, 0), cue(0, k::word, 0, kY, int32_t(0xFEF00000)),
    cue(0, k::word, 0, kZ, 0x0D590000), state(20, 0, 0)};
// Sits 16 units from the set-up's glow on both x and z, with subtype 1 in place of 0. It is made
// 96 frames into its step and is not stored in a cast slot.
constexpr scene_work72 kSecondGlow{16, -404, 3568, 2, 0, 0, 2, 1};
constexpr scene_cue kOpeningF[] = {state(30, 0, 3), work72(96, kSecondGlow)};
// The cue on frame 120 writes the subtype of the pool's first event work by address, whichever
// work is there. The last cue changes slot 2's state without restarting its step.
constexpr scene_cue kOpeningG[] = {
    state(0, 0, 4), var(120, kFirstEveSubtype, 1), state(210, 0, 5), state(310, 0, 7),
    cue(370, k::state_only, 2, 0, 1)};
// 0x500000 is 80.0 in 16.16, added to the current y rather than replacing it.
constexpr scene_cue kOpeningH[] = {state(50, 0, 8), cue(50, k::word_add, 0, kY, 0x500000)};
constexpr scene_cue kOpeningI[] = {state(60, 2, 2)};
constexpr scene_cue kOpeningJ[] = {
    cue(0, k::eve_work, 0, 0, 0x0302), cue(0, k::eve_work, 0, 0, 0x0303),
    cue(0, k::eve_work, 0, 0, 0x0400), state(26, 8, 1), state(33, 9, 1), state(40, 7, 1),
    state(49, 0, 9), var(49, kSt00CamShake, 1)};
// Clears just the drawn bit of slot 2's flags; its active bit and the rest are kept.
constexpr scene_cue kOpeningK[] = {cue(0, k::flags_clear, 2, kFlags, kDrawn), state(0, 0, 10)};
constexpr scene_cue kOpeningL[] = {
    cue(0, k::word, 0, kX, 0), cue(0, k::word, 0, kY, 0), state(0, 0, 11),
    cue(0, k::half, 0, kHeading, 0), state(1, 4, 1), state(13, 5, 1), state(25, 6, 1),
    state(68, 3, 3)};
// Moves slot 0 by 200.0 along z from wherever it stands, so the result depends on the steps before
// it.
constexpr scene_cue kOpeningN[] = {state(0, 0, 12), cue(0, k::word_add, 0, kZ, 0xC80000)};

// Byte +296 of slot 1 becomes 12 here and 13 in kDefeatF.
constexpr scene_cue kDefeatC[] = {cue(35, k::byte, 1, kSwitch296, 12)};
constexpr scene_work72 kDefeatFlash{-256, -728, -880, 5, 0, 2, 5, kKeepSubtype};
// The release cue reuses two fields: `at` is the address of the first burst word and `value` the
// number of words, five.
constexpr scene_cue kDefeatE[] = {
    state(0, 1, 0), state(0, 0, 0), cue(0, k::release, 0, kSt00BurstWords, kSt00Bursts),
    work72(60, kDefeatFlash)};
// The last cue's 64 and 128 are the two arguments of Obj_work_flag_change, not an offset and a
// value to store.
constexpr scene_cue kDefeatF[] = {
    state(0, 1, 2), cue(0, k::byte, 1, kSwitch296, 13), cue(0, k::flag_change, 0, 64, 128)};

// 0x2108 holds 8 in each 5-bit field, half of kNeutral15. Slots 3 and 2 change together, their
// byte +12 going to 1 on frame 330 and 2 on frame 495.
constexpr scene_cue kClosingA[] = {
    cue(0, k::half, 0, kColour, 0x2108), cue(330, k::byte, 3, kB12, 1),
    cue(330, k::byte, 2, kB12, 1), state(430, 0, 1), cue(440, k::byte, 0, kB11, 1),
    cue(495, k::byte, 3, kB12, 2), cue(495, k::byte, 2, kB12, 2), state(537, 0, 2)};
constexpr scene_cue kClosingB[] = {
    cue(0, k::flags_set, 1, kFlags, kDrawn), state(0, 0, 3), cue(130, k::byte, 3, kB12, 1),
    cue(130, k::byte, 2, kB12, 1)};
constexpr scene_cue kClosingE[] = {
    cue(0, k::half, 1, kColour, kNeutral15), cue(0, k::word, 1, kX, 0x01F40000),
    cue(0, k::word, 1, kY, int32_t(0xE3FF0000)), cue(0, k::word, 1, kZ, 0x01800000)};
// kKeepSubtype makes the work keep the subtype it has when it comes from the pool.
constexpr scene_work72 kClosingFlash{500, -7504, 236, 5, 0, 2, 5, kKeepSubtype};
constexpr scene_cue kClosingF[] = {work72(0, kClosingFlash)};
constexpr scene_cue kClosingH[] = {
    state(0, 0, 7), cue(0, k::half, 0, kHeading, 2048), state(45, 1, 1)};
// 0xFC200000 is -992.0: the upper half 0xFC20 is -992 as a signed halfword.
constexpr scene_cue kClosingI[] = {
    state(0, 0, 8), cue(0, k::word, 0, kZ, int32_t(0xFC200000)), state(0, 1, 0)};
// Slot 1 spends 60 step frames in state 3, then returns to state 0 at its first step.
constexpr scene_cue kClosingK[] = {state(0, 1, 3), cue(0, k::word, 1, kZ, 0), state(60, 1, 0)};
constexpr scene_cue kClosingM[] = {state(0, 0, 10), cue(0, k::word, 0, kZ, int32_t(0xFC380000))};
// All three cues share frame 60; slot 4 gets its drawn bit before its state is set, because
// same-frame cues run in list order.
constexpr scene_cue kClosingN[] = {
    state(60, 0, 11), cue(60, k::flags_set, 4, kFlags, kDrawn), cue(60, k::state_only, 4, 0, 1)};
constexpr scene_cue kClosingO[] = {cue(0, k::word, 1, kZ, int32_t(0xFE400000))};
// Moves slot 4 straight to step 2 of its present state, where a state cue would have sent it back
// to step 0.
constexpr scene_cue kClosingQ[] = {state(0, 1, 0), cue(0, k::step_only, 4, 0, 2)};

// Each entry points at its array and does not copy it, so the arrays above must keep static
// storage.
constexpr scene_cues kStepOpeningA = cue_list(kOpeningA), kStepOpeningB = cue_list(kOpeningB),
                     kStepOpeningE = cue_list(kOpeningE), kStepOpeningF = cue_list(kOpeningF),
                     kStepOpeningG = cue_list(kOpeningG), kStepOpeningH = cue_list(kOpeningH),
                     kStepOpeningI = cue_list(kOpeningI), kStepOpeningJ = cue_list(kOpeningJ),
                     kStepOpeningK = cue_list(kOpeningK), kStepOpeningL = cue_list(kOpeningL),
                     kStepOpeningN = cue_list(kOpeningN), kStepDefeatC = cue_list(kDefeatC),
                     kStepDefeatE = cue_list(kDefeatE), kStepDefeatF = cue_list(kDefeatF),
                     kStepClosingA = cue_list(kClosingA), kStepClosingB = cue_list(kClosingB),
                     kStepClosingE = cue_list(kClosingE), kStepClosingF = cue_list(kClosingF),
                     kStepClosingH = cue_list(kClosingH), kStepClosingI = cue_list(kClosingI),
                     kStepClosingK = cue_list(kClosingK), kStepClosingM = cue_list(kClosingM),
                     kStepClosingN = cue_list(kClosingN), kStepClosingO = cue_list(kClosingO),
                     kStepClosingQ = cue_list(kClosingQ);

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

// A step's address and its list must stay on the same row: a swapped list would still compile,
// since all of them have the type scene_cues.
PORT_GAME_FILE(st00_scenes_copies,
    PORT_LIB_FN(0x80100738, St00_step_cues, kStepOpeningA),
    PORT_LIB_FN(0x801007F0, St00_step_cues, kStepOpeningB),
    PORT_LIB_FN(0x801008D4, St00_step_cues, kStepOpeningE),
    PORT_LIB_FN(0x80100920, St00_step_cues, kStepOpeningF),
    PORT_LIB_FN(0x801009B0, St00_step_cues, kStepOpeningG),
    PORT_LIB_FN(0x80100A3C, St00_step_cues, kStepOpeningH),
    PORT_LIB_FN(0x80100A70, St00_step_cues, kStepOpeningI),
    PORT_LIB_FN(0x80100A94, St00_step_cues, kStepOpeningJ),
    PORT_LIB_FN(0x80100BE8, St00_step_cues, kStepOpeningK),
    PORT_LIB_FN(0x80100C30, St00_step_cues, kStepOpeningL),
    PORT_LIB_FN(0x80100D34, St00_step_cues, kStepOpeningN),
    PORT_FN(0x80100D6C, St00_opening_step_o),
    PORT_LIB_FN(0x80100EFC, St00_opening_setup, kOpeningSetup),
    PORT_FN(0x8010102C, St00_opening_step_call),
    PORT_LIB_FN(0x80101364, St00_step_cues, kStepClosingA),
    PORT_LIB_FN(0x8010141C, St00_step_cues, kStepClosingB),
    PORT_LIB_FN(0x801014EC, St00_step_cues, kStepClosingE),
    PORT_LIB_FN(0x80101528, St00_step_cues, kStepClosingF),
    PORT_LIB_FN(0x801015C8, St00_step_cues, kStepClosingH),
    PORT_LIB_FN(0x80101620, St00_step_cues, kStepClosingI),
    PORT_LIB_FN(0x801016B0, St00_step_cues, kStepClosingK),
    PORT_FN(0x801016EC, St00_closing_step_l),
    PORT_LIB_FN(0x80101764, St00_step_cues, kStepClosingM),
    PORT_LIB_FN(0x80101794, St00_step_cues, kStepClosingN),
    PORT_LIB_FN(0x801017E8, St00_step_cues, kStepClosingO),
    PORT_LIB_FN(0x80101844, St00_step_cues, kStepClosingQ),
    PORT_LIB_FN(0x80101888, St00_closing_setup, kClosingSetup),
    PORT_LIB_FN(0x80101B9C, St00_defeat_step_b, kBursts),
    PORT_LIB_FN(0x80101D88, St00_step_cues, kStepDefeatC),
    PORT_LIB_FN(0x80101DE4, St00_step_cues, kStepDefeatE),
    PORT_LIB_FN(0x80101EF0, St00_step_cues, kStepDefeatF),
    PORT_LIB_FN(0x80101F7C, St00_defeat_setup, kDefeatSetup))
