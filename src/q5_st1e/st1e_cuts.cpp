// Stage 1E's event cut routines: each one acts on the first frame of its
// script record and on a few given frames of it, switching the room and
// placing, turning, showing, hiding, freezing and steering the cast, and in
// one cut creating and later releasing the eleven props. Each routine is a
// list of frames with their actions, run by one interpreter.
#include <cstddef>
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace q5_st1e {

using namespace stage_common;

// An event's cut routine hands its record to run_cut, which picks the list entry matching the
// record's step counter and passes that entry's actions to act in order. Actions on the room, on
// the props or on the 80-byte works take effect directly; the rest write into the work that the
// record's cast table holds for the action's slot. Nothing is remembered between calls, so a cut
// depends on the counter and on what earlier cuts left in the cast: anything a list does not write
// carries over.
uint32_t Stage_change_to_1E(module_instance* m, uint32_t room);

namespace {

using port::store_u16;
using port::store_u8;

// Which operands count depends on the operation: room, props and release_80 ignore the slot, and
// show, hide, freeze, unfreeze and sub_state_up ignore the value. The lists fill an unused operand
// with 0.
enum class op : uint8_t {
  room,        // the direct switch to room `value`
  behaviour,   // halfword +9 = value: behaviour value, sub-state 0
  show,        // drawn bit set
  hide,        // drawn bit cleared
  sub_state_up,   // sub-state +10 += 1
  sub_state_set,  // sub-state +10 = value
  freeze,      // +13 = 1
  unfreeze,    // +13 = 0
  x,           // 16.16 words: value is the stored word
  y,
  z,
  heading,     // +86
  scale_x,     // +344
  scale_y,     // +346
  scale_z,     // +348
  behaviour_only,  // byte +9 alone
  variant,     // byte +14
  props,       // the eleven props created
  release_80,  // every 80-byte work released
};

// The value is unsigned, so a negative coordinate has to go through w16; a bare negative constant
// in a list would not compile.
struct action {
  op what;
  uint8_t slot;
  uint32_t value;
};

// The actions pointer only refers to its array, which therefore needs static lifetime, as the
// constexpr lists below have.
struct cut_frame {
  int32_t frame;
  const action* actions;
  size_t count;
};

// Sixteen bits wide on purpose: the low byte lands on the behaviour at +9 and the high byte on the
// sub-state at +10. Storing 4 gives behaviour 4 with sub-state 0, so a routine that does its start
// work only at sub-state 0, such as St1e_anim2_start_late, starts afresh even if the behaviour
// number is unchanged. Values must stay below 256 or they spill into the sub-state.
constexpr field<uint16_t> kBehaviourSubState{kapu::kObjBehaviour.offset};
constexpr field<uint8_t> kSubState = kapu::kObjSubState;
constexpr field<uint8_t> kFreeze{13};
constexpr field<uint8_t> kVariant{14};
constexpr uint32_t kDrawn = 2;

// The props: class 42 with subtypes 0 to 10, kept through room switches;
// released with every other 80-byte work.
constexpr uint32_t kPropCount = 11;
constexpr uint32_t kPropClass = 42;
constexpr uint8_t kKeep = 0x20;
constexpr uint32_t kPool80 = 0x100;
constexpr uint32_t kRelease = 0x80;

// Whole units to a 16.16 word, for instance -115 to 0xFF8D0000. The cast to unsigned comes first
// so that negative units shift cleanly; only -32768 to 32767 fit. A position written without it
// would be a fraction: a plain 1616 is about 0.025 units.
constexpr uint32_t w16(int32_t units) { return uint32_t(units) << 16; }

// Handles the operations that need no cast member first and returns, so they work whatever the
// slot holds. The others read the slot's work address afresh for each action, so no address is
// kept from one action to the next.
void act(module_instance* m, uint32_t e, const action& a) {
  switch (a.what) {
    // In each list that has a room switch it is the first action, so the cast is placed and shown
    // after the switch has been asked for.
    case op::room:
      Stage_change_to_1E(m, a.value);
      return;
    case op::props:
      for (uint32_t k = 0; k < kPropCount; ++k) {
        const uint32_t w = func_80031734(m);
        // A failed allocation drops just that prop. The subtype comes from k, not from a count of
        // successes, so the remaining props keep their own models and positions.
        if (w == 0) continue;
        guest_rec r{m, w};
        r.set(kapu::kObjFlags, 1);
        // Class in the low byte, subtype in the next: k = 10 gives 42 + 2560 = 0x0A2A.
        // St1e_prop_init uses the subtype both for the model and to find the 6-byte position
        // record, here the one 60 bytes into its table.
        r.set(kapu::kObjClassSubtype, kPropClass + (k << 8));
        r.set(kapu::kObjRunFlags, r.get(kapu::kObjRunFlags) | kKeep);
      }
      return;
    // The prop addresses are not stored anywhere here, so the release goes by pool, not prop by
    // prop, and takes along whatever else lives in that pool.
    case op::release_80:
      Obj_work_flag_change(m, kPool80, kRelease);
      return;
    default:
      break;
  }
  const uint32_t w = load_u32(m, e + kapu::kEvCast + 4 * a.slot);
  // MENDED: the console wrote through an empty cast slot (address 0); an
  // empty slot is left alone here (St1eCutsTest.ACutLeavesAnEmptyCastSlotAlone).
  if (w == 0) return;
  guest_rec r{m, w};
  switch (a.what) {
    case op::behaviour: r.set(kBehaviourSubState, a.value); break;
    case op::show: r.set(kapu::kObjFlags, r.get(kapu::kObjFlags) | kDrawn); break;
    case op::hide: r.set(kapu::kObjFlags, r.get(kapu::kObjFlags) & ~kDrawn); break;
    // Relative to whatever the behaviour has reached by then, unlike sub_state_set, which forces a
    // fixed step.
    case op::sub_state_up: r.set(kSubState, r.get(kSubState) + 1); break;
    case op::sub_state_set: r.set(kSubState, a.value); break;
    // In St1e_posed_actor_main a set freeze byte skips the position and animation update, but the
    // state routine still runs, so a frozen actor's behaviour can go on changing its work.
    case op::freeze: r.set(kFreeze, 1); break;
    case op::unfreeze: r.set(kFreeze, 0); break;
    case op::x: store_u32(m, w + kapu::kObjPos16X.offset, a.value); break;
    case op::y: store_u32(m, w + kapu::kObjPos16Y.offset, a.value); break;
    case op::z: store_u32(m, w + kapu::kObjPos16Z.offset, a.value); break;
    case op::heading: store_u16(m, w + kapu::kObjHeading.offset, a.value); break;
    case op::scale_x: store_u16(m, w + kapu::kObjScaleX.offset, a.value); break;
    case op::scale_y: store_u16(m, w + kapu::kObjScaleY.offset, a.value); break;
    case op::scale_z: store_u16(m, w + kapu::kObjScaleZ.offset, a.value); break;
    // Leaves the sub-state as it is, so the new behaviour carries on from the step the old one had
    // reached.
    case op::behaviour_only: store_u8(m, w + kBehaviourSubState.offset, a.value); break;
    // Only records the wish: St1e_variant_actor_run compares this byte with the bound variant at
    // +15 and binds the model again when they differ.
    case op::variant: r.set(kVariant, a.value); break;
    default: break;
  }
}

// Runs the actions of the frame the record's counter is on.
template <size_t N>
uint32_t run_cut(module_instance* m, uint32_t e, const cut_frame (&frames)[N]) {
  fn_frame f(m);
  const int32_t t = guest_rec{m, e}.get(kapu::kEvStepCount);
  // Entries match on equality alone. A counter value that is never seen has its actions skipped
  // without catching up, and a value seen on two calls runs them twice, which matters for
  // sub_state_up and props.
  for (const cut_frame& c : frames)
    if (c.frame == t)
      for (size_t i = 0; i < c.count; ++i) act(m, e, c.actions[i]);
  return 0;
}

// The list must be the array itself, since the count comes from its size; a pointer would give a
// wrong count.
#define CUT_FRAME(frame, list) {frame, list, sizeof list / sizeof list[0]}

using enum op;

constexpr action k3A0[] = {{room, 0, 3},    {x, 0, 0},    {y, 0, 0},    {behaviour, 0, 4},
                           {z, 0, w16(1616)}, {show, 0, 0}, {hide, 1, 0}, {hide, 2, 0}};
constexpr cut_frame kCut3A0[] = {CUT_FRAME(0, k3A0)};

constexpr action k43C[] = {{room, 0, 1}, {behaviour, 1, 0}, {show, 1, 0}, {behaviour, 2, 0},
                           {show, 2, 0}, {behaviour, 3, 2}, {show, 3, 0}};
constexpr action k43C_186[] = {{sub_state_up, 2, 0}};
constexpr cut_frame kCut43C[] = {CUT_FRAME(0, k43C), CUT_FRAME(186, k43C_186)};

constexpr action k4F8[] = {{behaviour, 2, 1}, {behaviour, 3, 2}};
constexpr cut_frame kCut4F8[] = {CUT_FRAME(0, k4F8)};

constexpr action k530[] = {{behaviour, 2, 2}, {behaviour, 3, 0}};
constexpr cut_frame kCut530[] = {CUT_FRAME(0, k530)};

// Raises slot 1's sub-state without setting its behaviour, so the result rests on the behaviour an
// earlier cut gave it. kCut61C and kCut720 do the same.
constexpr action k568[] = {{hide, 2, 0}, {sub_state_up, 1, 0}};
constexpr cut_frame kCut568[] = {CUT_FRAME(0, k568)};

constexpr action k5B0[] = {{behaviour, 2, 0}, {show, 2, 0}, {behaviour, 3, 2}};
constexpr action k5B0_140[] = {{sub_state_up, 2, 0}};
constexpr cut_frame kCut5B0[] = {CUT_FRAME(0, k5B0), CUT_FRAME(140, k5B0_140)};

constexpr action k61C[] = {{sub_state_up, 1, 0}, {hide, 2, 0}};
constexpr cut_frame kCut61C[] = {CUT_FRAME(0, k61C)};

constexpr action k664[] = {{behaviour, 2, 1}, {show, 2, 0}, {behaviour, 1, 1}, {behaviour, 3, 2}};
constexpr action k664_190[] = {{sub_state_up, 1, 0}};
constexpr cut_frame kCut664[] = {CUT_FRAME(0, k664), CUT_FRAME(190, k664_190)};

// No y is written, so slot 1 keeps the height it had.
constexpr action k6E0[] = {{x, 1, w16(-115)}, {behaviour, 1, 2}, {z, 1, w16(-283)}, {heading, 1, 3300}};
constexpr cut_frame kCut6E0[] = {CUT_FRAME(0, k6E0)};

constexpr action k720[] = {{behaviour, 2, 1}, {behaviour, 3, 2}};
constexpr action k720_35[] = {{sub_state_up, 1, 0}};
constexpr cut_frame kCut720[] = {CUT_FRAME(0, k720), CUT_FRAME(35, k720_35)};

constexpr action k780[] = {{behaviour, 2, 3}, {behaviour, 3, 1}};
constexpr cut_frame kCut780[] = {CUT_FRAME(0, k780)};

// Slot 0's x here is the stored word 0xEC780000 (-5000 units).
constexpr action k7B8[] = {{room, 0, 2},       {x, 0, w16(-5000)}, {behaviour, 0, 1}, {heading, 0, 0},
                           {y, 0, w16(-1650)}, {z, 0, 0},         {show, 0, 0}, {hide, 3, 0},
                           {hide, 1, 0},       {hide, 2, 0},      {props, 0, 0}};
// The one place that releases the props, so the record must still be running at frame 189 for them
// to go.
constexpr action k7B8_189[] = {{behaviour, 0, 0}, {release_80, 0, 0}};
constexpr cut_frame kCut7B8[] = {CUT_FRAME(0, k7B8), CUT_FRAME(189, k7B8_189)};

// Slots 8 and 11 are left out; kCut998 shows them, after giving slot 8 its x and heading.
constexpr action k8F0[] = {{show, 4, 0}, {show, 5, 0}, {show, 6, 0},
                           {show, 7, 0}, {show, 9, 0}, {show, 10, 0}};
constexpr cut_frame kCut8F0[] = {CUT_FRAME(0, k8F0)};

constexpr action k998[] = {{show, 11, 0}, {x, 8, w16(-3000)}, {heading, 8, 2048}, {show, 8, 0}};
constexpr action k998_210[] = {{behaviour, 11, 1}, {behaviour, 8, 1}};
constexpr cut_frame kCut998[] = {CUT_FRAME(0, k998), CUT_FRAME(210, k998_210)};

constexpr action kA14[] = {{x, 8, w16(-3620)}, {heading, 8, 1200}, {x, 0, w16(-1000)},
                           {y, 0, w16(-6000)}, {behaviour, 0, 2},        {z, 0, w16(-11000)},
                           {heading, 0, 3850}};
constexpr action kA14_89[] = {{behaviour, 0, 0}};
constexpr cut_frame kCutA14[] = {CUT_FRAME(0, kA14), CUT_FRAME(89, kA14_89)};

// Hides slots 4 to 11, the ones kCut8F0 and kCut998 show, and slot 0, then sets up slots 1 to 3
// again.
constexpr action kA90[] = {{room, 0, 1},      {hide, 4, 0},      {hide, 5, 0},  {hide, 6, 0},
                           {hide, 7, 0},      {hide, 9, 0},      {hide, 10, 0}, {hide, 8, 0},
                           {hide, 11, 0},     {hide, 0, 0},      {behaviour, 1, 3},   {x, 1, w16(-95)},
                           {y, 1, w16(-92)},  {show, 1, 0},      {behaviour, 2, 1},   {show, 2, 0},
                           {behaviour, 3, 2},       {show, 3, 0}};
// Forces step 3 of the behaviour started at frame 0, however far slot 1 has got by itself.
constexpr action kA90_120[] = {{sub_state_set, 1, 3}};
constexpr cut_frame kCutA90[] = {CUT_FRAME(0, kA90), CUT_FRAME(120, kA90_120)};

constexpr action kC2C[] = {{behaviour, 2, 4}, {behaviour, 3, 2}};
constexpr cut_frame kCutC2C[] = {CUT_FRAME(0, kC2C)};

constexpr action kC64[] = {{behaviour, 1, 4}, {x, 1, w16(-71)}, {y, 1, w16(-97)}};
constexpr cut_frame kCutC64[] = {CUT_FRAME(0, kC64)};

// Slots 2 and 3 are held for frames 0 to 59, run for 60 to 84 and are held again from 85. Slot 3
// resumes at 103, after 18 frames, and slot 2 at 105, after 20. At 113 slot 3 changes behaviour
// without restarting its sub-state and asks for variant 0.
constexpr action kC9C[] = {{freeze, 2, 0}, {behaviour, 2, 5}, {freeze, 3, 0}, {behaviour, 3, 3}};
constexpr action kC9C_60[] = {{unfreeze, 2, 0}, {unfreeze, 3, 0}};
constexpr action kC9C_85[] = {{freeze, 2, 0}, {freeze, 3, 0}};
constexpr action kC9C_103[] = {{unfreeze, 3, 0}};
constexpr action kC9C_105[] = {{unfreeze, 2, 0}};
constexpr action kC9C_113[] = {{behaviour_only, 3, 4}, {variant, 3, 0}};
constexpr cut_frame kCutC9C[] = {CUT_FRAME(0, kC9C),     CUT_FRAME(60, kC9C_60),
                                 CUT_FRAME(85, kC9C_85),   CUT_FRAME(103, kC9C_103),
                                 CUT_FRAME(105, kC9C_105), CUT_FRAME(113, kC9C_113)};

// Scale 32 is a sixteenth of the 512 that kCutE60 stores. It stays in the work until rewritten, so
// a later cut that wants slot 0 at the larger size has to set all three axes.
constexpr action kD84[] = {{room, 0, 5},  {hide, 2, 0},       {hide, 1, 0},       {hide, 3, 0},
                           {behaviour, 0, 3},   {scale_x, 0, 32},   {scale_y, 0, 32},   {x, 0, w16(-300)},
                           {y, 0, w16(-400)}, {scale_z, 0, 32}, {heading, 0, 3500}, {z, 0, 0},
                           {show, 0, 0}};
constexpr cut_frame kCutD84[] = {CUT_FRAME(0, kD84)};

// The drawn bit is not touched, so slot 0 appears only if it was already shown, as kCutD84 leaves
// it.
constexpr action kE60[] = {{room, 0, 3},     {behaviour, 0, 2},         {scale_x, 0, 512},
                           {scale_y, 0, 512}, {x, 0, 0},           {y, 0, w16(-350)},
                           {scale_z, 0, 512}, {heading, 0, 0},     {z, 0, w16(4000)}};
constexpr cut_frame kCutE60[] = {CUT_FRAME(0, kE60)};

#undef CUT_FRAME

}  // namespace

// The event's cuts, each named by its first frame's work.
uint32_t St1e_cut_room3_open(module_instance* m, uint32_t e) { return run_cut(m, e, kCut3A0); }
uint32_t St1e_cut_room1_trio(module_instance* m, uint32_t e) { return run_cut(m, e, kCut43C); }
// In the talkers names the two numbers are the behaviours given to slots 2 and 3, here 1 and 2. In
// names such as hide_2, step_1 or show_8_11 the numbers are cast slots.
uint32_t St1e_cut_talkers_1_2(module_instance* m, uint32_t e) { return run_cut(m, e, kCut4F8); }
uint32_t St1e_cut_talkers_2_0(module_instance* m, uint32_t e) { return run_cut(m, e, kCut530); }
uint32_t St1e_cut_hide_2(module_instance* m, uint32_t e) { return run_cut(m, e, kCut568); }
uint32_t St1e_cut_show_2(module_instance* m, uint32_t e) { return run_cut(m, e, kCut5B0); }
uint32_t St1e_cut_step_1(module_instance* m, uint32_t e) { return run_cut(m, e, kCut61C); }
uint32_t St1e_cut_show_2_talk_1(module_instance* m, uint32_t e) { return run_cut(m, e, kCut664); }
uint32_t St1e_cut_place_1(module_instance* m, uint32_t e) { return run_cut(m, e, kCut6E0); }
uint32_t St1e_cut_talkers_then_step(module_instance* m, uint32_t e) { return run_cut(m, e, kCut720); }
uint32_t St1e_cut_talkers_3_1(module_instance* m, uint32_t e) { return run_cut(m, e, kCut780); }
uint32_t St1e_cut_room2_props(module_instance* m, uint32_t e) { return run_cut(m, e, kCut7B8); }
uint32_t St1e_cut_show_crowd(module_instance* m, uint32_t e) { return run_cut(m, e, kCut8F0); }
uint32_t St1e_cut_show_8_11(module_instance* m, uint32_t e) { return run_cut(m, e, kCut998); }
uint32_t St1e_cut_place_8_0(module_instance* m, uint32_t e) { return run_cut(m, e, kCutA14); }
uint32_t St1e_cut_room1_return(module_instance* m, uint32_t e) { return run_cut(m, e, kCutA90); }
uint32_t St1e_cut_talkers_4_2(module_instance* m, uint32_t e) { return run_cut(m, e, kCutC2C); }
uint32_t St1e_cut_place_1_talk(module_instance* m, uint32_t e) { return run_cut(m, e, kCutC64); }
uint32_t St1e_cut_freezes(module_instance* m, uint32_t e) { return run_cut(m, e, kCutC9C); }
uint32_t St1e_cut_room5_small(module_instance* m, uint32_t e) { return run_cut(m, e, kCutD84); }
uint32_t St1e_cut_room3_restore(module_instance* m, uint32_t e) { return run_cut(m, e, kCutE60); }

}  // namespace q5_st1e

using namespace q5_st1e;

// The last three hex digits of each address name the routine's list, so 0x801007B8 runs kCut7B8; a
// decimal suffix on an action list, as in k7B8_189, is its frame.
PORT_GAME_FILE(st1e_cuts,
    PORT_FN(0x801003A0, St1e_cut_room3_open),
    PORT_FN(0x8010043C, St1e_cut_room1_trio),
    PORT_FN(0x801004F8, St1e_cut_talkers_1_2),
    PORT_FN(0x80100530, St1e_cut_talkers_2_0),
    PORT_FN(0x80100568, St1e_cut_hide_2),
    PORT_FN(0x801005B0, St1e_cut_show_2),
    PORT_FN(0x8010061C, St1e_cut_step_1),
    PORT_FN(0x80100664, St1e_cut_show_2_talk_1),
    PORT_FN(0x801006E0, St1e_cut_place_1),
    PORT_FN(0x80100720, St1e_cut_talkers_then_step),
    PORT_FN(0x80100780, St1e_cut_talkers_3_1),
    PORT_FN(0x801007B8, St1e_cut_room2_props),
    PORT_FN(0x801008F0, St1e_cut_show_crowd),
    PORT_FN(0x80100998, St1e_cut_show_8_11),
    PORT_FN(0x80100A14, St1e_cut_place_8_0),
    PORT_FN(0x80100A90, St1e_cut_room1_return),
    PORT_FN(0x80100C2C, St1e_cut_talkers_4_2),
    PORT_FN(0x80100C64, St1e_cut_place_1_talk),
    PORT_FN(0x80100C9C, St1e_cut_freezes),
    PORT_FN(0x80100D84, St1e_cut_room5_small),
    PORT_FN(0x80100E60, St1e_cut_room3_restore))
