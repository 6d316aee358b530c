// The beast's frame and damage: ignored and kind-less hits, lethal hits
// outside the scene hold or during the spit, the one-frame flash, the next
// action, its end and replacement, the arena and wall tests and the
// homing start.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_beast_test {

// The beast's record is 1444 bytes long and this one sits one record past the base. The
// expectations below address it by byte offset, so a change in layout means revisiting the offsets
// throughout the file.
constexpr uint32_t kWork = 0x800C3580 + 1444;
constexpr uint32_t kLeft = 0x8009F108 + 960 * 5;
constexpr uint32_t kClassTable = 0x80180000, kClassRow = 0x80180100;
constexpr uint32_t kFrame = 0x80117290, kDamage = 0x80118B2C, kMain = 0x8011710C,
                   kInit = 0x80117160, kArenaTest = 0x80118884, kWallTest = 0x80118708;
constexpr uint32_t kAction = 0x80170000;

class St06BeastTest : public st06_fixture::St06Test {
 protected:
  // Builds a beast in the middle of the approach: action 6, life 50 and flags 0x0026. Tests then
  // change only the bytes they care about, so a new default here shifts the expected values of
  // many cases.
  St06BeastTest() {
    poke32(0x8009884C, kClassTable);
    // Entry 40 has to match the class number stored at +2 below, since that is how the row with
    // life, stagger and limb damage is found.
    poke32(kClassTable + 4 * 40, kClassRow);
    put_words(kClassRow + 8, {0x00020C03});  // life 3 x 32, stagger 12, limbs 2
    seed_beast(kWork, 96);
    poke8(kWork + 2, 40);
    // This byte comes back as the fifth argument of the volume calls and the last argument of the
    // wall probe, which is why 21 appears in those expectations.
    poke8(kWork + 1, 21);
    // The state table, indexed by the byte at +8: 0 runs the set-up and 1 runs the frame. The
    // class routine at kMain dispatches through it.
    put_words(0x80125884, {kInit, kFrame});
    for (uint32_t i = 0; i < 7; ++i) poke32(0x80125890 + 4 * i, kAction);
    put_words(0x801258C0, {0x00000000, 0x00040004});  // cells 0..3 both ways
    record({"Sound_call2", "func_8005D4C0", "func_80032488", "func_800322A8",
            "func_80033A28", "func_8003346C", "func_8002CA10", "func_800341BC",
            "func_8004B414", "func_8003187C", "func_8005D6E8", "func_8002F9C4",
            "func_80036478", "func_80048C60", "func_8003B360", "func_8002FFC4"});
    answer_import("rand", [](const port_test::import_call&) { return 7u; });
    // Both answers read the members when the call happens, so a test can change `held` or `left`
    // after construction without installing a new answer.
    answer_import("func_80042208", [this](const port_test::import_call&) { return held; });
    answer_import("func_80031418", [this](const port_test::import_call&) { return left; });
    answer_import("func_80031198", [](const port_test::import_call&) { return 900u; });
    // 0x0026 is bit 1 (body volume), bit 2 (damage handler runs) and bit 5 (animation runs). Bit
    // 0, which marks the action as finished, starts clear.
    poke16(kWork + 1088, 0x0026);
    // Life is 50 and not the full 96, so a hit of 5 leaves 45, one of 12 leaves 38 and one of 64
    // is lethal.
    poke16(kWork + 110, 50);
    poke8(kWork + 9, 6);
  }
  uint32_t flags() { return peek16(kWork + 1088); }
  using calls = std::vector<port_test::expected_call>;
  // Calls are listed in the order they must happen. Fields are offset, width in bytes and value
  // after the frame.
  struct frame_statement {
    calls made;
    std::vector<field_value> fields;
  };
  // What one frame makes and changes, as the game plays it, with the
  // action (a stand-in) changing `action_fields` and the damage handler
  // finding no hit: the colour, the last animation, the frame's start
  // copies, the random word, the HUD mode, the homing start outside the
  // arena (when the home cell's map record answers `home`), the action,
  // the next action when it has finished (`end_calls` when the death fall
  // ends the beast), the timers, the model, the velocity, the shadow, the
  // volumes and the map collision.
  frame_statement frame_model(std::vector<field_value> action_fields = {}, uint32_t home = 0,
                              calls end_calls = {}) {
    // Everything is worked out from the memory as it stands before the frame, so the model must be
    // built before the routine is called. Built afterwards, it would compare the result with
    // itself.
    const std::vector<uint8_t> b = bytes(kWork, 1444);
    // Reads an unsigned little-endian half from the snapshot. Signed quantities such as the
    // position and heading need the int16_t cast at the place of use.
    auto h = [&](uint32_t off) { return uint32_t(b[off]) | uint32_t(b[off + 1]) << 8; };
    frame_statement st;
    st.made = {{"rand"}, {"func_8005D4C0"}};
    std::vector<field_value>& f = st.fields;
    f = start_copies(b);
    f.push_back({350, 2, 0x4210});
    // The old animation number goes to +173 before the action runs, which lets the frame notice
    // further down that the action picked another one.
    f.push_back({173, 1, b[172]});
    f.push_back({1090, 2, 7});
    uint32_t flags = h(1088);
    // With no hit the handler still drops bits 8 and 11, the marks of an earlier hit: 0x0926
    // becomes 0x0026. This comes before the action, so the action sees the cleared flags.
    if (flags & 4) flags &= 0xF6FF;  // the damage handler, no hit word
    uint32_t homing = h(1102);
    if (!(flags & 0x400)) {
      // Cells are 512 units wide, so 5000 gives cell 9. A negative coordinate turns into a huge
      // unsigned number, so the one comparison with 4 catches both sides of the arena.
      const uint32_t cx = uint32_t(int16_t(h(20)) >> 9), cz = uint32_t(int16_t(h(24)) >> 9);
      if (cx >= 4 || cz >= 4) {
        // The home cell is looked up on each frame spent outside while bit 10 is off, even when
        // the answer is 0 and homing does not start.
        st.made.push_back({"func_8003B360", {peek32(kWork + 1228)}});
        if (home != 0) {
          // Kept in a local because the countdown further down must see the new value: a homing
          // start of 180 is stored as 179 in the same frame.
          homing = 180;
          flags |= 0x400;
        }
      }
    }
    st.made.push_back({peek32(0x80125890 + 4 * b[9]), {kWork}});
    uint32_t anim = b[172];
    for (const field_value& a : action_fields) {
      f.push_back(a);
      // What the action writes to the flags or the animation number steers the rest of the frame,
      // so those two values are carried forward instead of being taken from the snapshot.
      if (a.offset == 1088) flags = a.value;
      if (a.offset == 172) anim = a.value;
    }
    if (flags & 1) {
      const uint32_t state = b[9];
      // Action 0 repeats itself, actions 1 and 6 hand over to the number waiting at +13, and the
      // others return to the approach, 6. Action 4 never uses this value, because it ends the
      // beast and leaves +9 alone.
      const uint32_t next = state == 0 ? 0 : (state == 1 || state == 6) ? b[13] : 6;
      if (state == 4) {
        st.made.insert(st.made.end(), end_calls.begin(), end_calls.end());
      } else {
        f.push_back({9, 1, next});
      }
      // The two step bytes at +10 and +11 restart with the next action, and bit 0 is dropped so
      // that the new action is not taken as finished on its first frame.
      f.push_back({10, 2, 0});
      flags &= ~1u;
    }
    for (const uint32_t t : {1100u, 1098u, 1218u}) {
      // The timers stop at 0. Without the test a timer at 0 would wrap to 0xFFFF.
      if (h(t) != 0) f.push_back({t, 2, h(t) - 1});
    }
    if (homing != 0) f.push_back({1102, 2, homing - 1});
    f.push_back({1088, 2, flags});
    if (flags & 0x20) {
      // An unchanged number means one more tick of the running animation. A changed one, such as 4
      // to 9, starts the new animation from 0 instead.
      if (anim == b[172]) {
        st.made.push_back({"func_80032488", {kWork}});
      } else {
        st.made.push_back({"func_800322A8", {kWork, anim, 0}});
      }
    } else {
      st.made.push_back({"func_80033A28", {kWork}});
      st.made.push_back({"func_8003346C", {kWork}});
    }
    // The velocity is cleared after the model is posed, so a speed set by the action lasts for
    // this frame only.
    f.push_back({68, 2, 0});
    f.push_back({70, 2, 0});
    f.push_back({72, 2, 0});
    if (b[0] & 2) st.made.push_back({"func_8002CA10", {kWork + 20, 128, 512, uint32_t(int16_t(h(86)))}});
    if (b[0] & 1) {
      if (flags & 0x02) {
        f.push_back({1104, 4, peek32(kWork + 20)});
        f.push_back({1108, 4, peek32(kWork + 24)});
        st.made.push_back({"func_800341BC", {kWork + 1104, 160, 0, 0x8000, b[1], kWork + 1112,
                                             0x04080000, 0, 0}});
      }
      // The limb at +1192 is registered before the one at +1176, and the call list depends on that
      // order. In the three volumes the hit word lies eight bytes after the point.
      if (flags & 0x40) {
        f.push_back({1192, 4, peek32(kWork + 464)});
        f.push_back({1196, 4, peek32(kWork + 468)});
        st.made.push_back({"func_800341BC", {kWork + 1192, 96, 0, 0x8000, b[1], kWork + 1200,
                                             0x05000002, 0, 128}});
      }
      if (flags & 0x80) {
        f.push_back({1176, 4, peek32(kWork + 424)});
        f.push_back({1180, 4, peek32(kWork + 428)});
        st.made.push_back({"func_800341BC", {kWork + 1176, 96, 0, 0x8000, b[1], kWork + 1184,
                                             0x05000002, 0, 128}});
      }
    }
    st.made.push_back({"func_8004B414", {kWork}});
    f.push_back({1208, 4, 0});
    return st;
  }
  // Calls the frame routine directly, not through the class routine, so the three hit words are
  // not cleared afterwards and are missing from the expected fields.
  void frame(std::vector<field_value> action_fields = {}, uint32_t home = 0,
             calls end_calls = {}) {
    const frame_statement st = frame_model(action_fields, home, end_calls);
    expect_calls(st.made);
    expect_effect(kWork, st.fields);
    call(kFrame, kWork);
  }
  std::vector<uint32_t> sounds() { return args_of("Sound_call2"); }

  uint32_t held = 1;
  uint32_t left = kLeft;
};

// A hit word holds the damage in its low 24 bits and the kind in bits 27 to 29. Bit 27 gives sound
// 160, bit 28 is silent, bit 29 gives 162, and damage without a kind gives only 163.
TEST_F(St06BeastTest, DamageByHitWordKindActionAndSceneHold) {
  struct row {
    uint32_t hit;
    uint8_t action;
    uint32_t held;
    uint16_t flags;
    int32_t life;
    uint8_t action_after;
    std::vector<uint32_t> sounds;
    uint16_t colour;
  };
  const std::vector<row> rows = {
      {0x18000000, 6, 1, 0x0026, 50, 6, {}, 0x1111},        // no damage: ignored
      {0x00000005, 6, 1, 0x0026, 50, 6, {163}, 0x1111},     // no kind
      {0x08000005, 6, 1, 0x0026, 45, 6, {160}, 0x7FFF},
      {0x10000005, 6, 1, 0x002E, 45, 6, {}, 0x7FFF},        // stagger builds up
      {0x2000000C, 6, 1, 0x002E, 38, 6, {162}, 0x7FFF},     // heavy: staggers
      {0x08000040, 6, 1, 0x0026, 0, 4, {160}, 0x7FFF},      // lethal
      {0x08000040, 2, 1, 0x0026, 1, 2, {160}, 0x7FFF},      // lethal during the spit
      {0x08000040, 6, 0, 0x0026, 1, 6, {160}, 0x7FFF},      // the player not held
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.hit);
    import_calls.clear();
    // An arbitrary colour, so that a row with an ignored hit can show that the colour was left
    // alone.
    poke16(kWork + 350, 0x1111);
    poke16(kWork + 110, 50);
    // The 0x10000005 row starts with a stagger count of 1 and must end at 1 + 5 = 6. The heavy row
    // starts at 0 and adds 12, which reaches the class row's 12, so the count is back at 0.
    poke16(kWork + 1098, r.hit == 0x10000005 ? 1 : 0);
    poke16(kWork + 1088, r.flags);
    poke8(kWork + 9, r.action);
    poke32(kWork + 1112, r.hit);
    held = r.held;
    // A hit with damage and a kind: the pause cleared, the life noted and
    // taken, the hit flags; death only outside the spit with the player
    // held, else a life of 1; the stagger builds while flag bit 3 is set.
    calls made;
    std::vector<field_value> fields;
    const bool damaging = (r.hit & 0xFFFFFF) != 0 && (r.hit & 0x38000000) != 0;
    // A life of exactly 0 counts as lethal. The rows with 0x40 take 64 from 50, which gives -14.
    const bool lethal = damaging && 50 - int32_t(r.hit & 0xFFFFFF) <= 0;
    if ((r.hit & 0xFFFFFF) != 0 && !damaging) made.push_back({"Sound_call2", {163, kWork + 20}});
    uint32_t f = r.flags & 0xF6FF;
    if (damaging) {
      // A damaging hit sets bits 8 and 11 and also drops bit 10, the homing mark, so 0x0026
      // becomes 0x0926. A beast on its way home therefore stops homing when it is hurt.
      f = (f & 0xF2FF) | 0x0900;
      fields = {{1100, 2, 0}, {178, 2, 50}, {350, 2, 0x7FFF}};
      // The hold is asked for only when the hit is lethal and the beast is not in action 2. During
      // the spit the life goes to 1 without the question, so an extra call there fails the row.
      if (lethal && r.action != 2) made.push_back({"func_80042208"});
      if (r.action_after == 4) {
        f &= 0xFFF3;
        // Offset 178 is listed a second time: the old life 50 is noted first and then death sets
        // it to 0. The later entry is the one that stands.
        fields.insert(fields.end(), {{178, 2, 0}, {10, 2, 0}, {9, 1, 4}});
      }
      fields.push_back({110, 2, uint32_t(r.life)});
      if (r.flags & 0x08) {
        fields.push_back({1098, 2, r.hit == 0x10000005 ? 6u : 0u});
      }
      for (const uint32_t id : r.sounds) made.push_back({"Sound_call2", {id, kWork + 20}});
    }
    fields.push_back({1088, 2, f});
    expect_calls(made);
    expect_effect(kWork, fields);
    // The handler returns 1 in these rows, ignored hits included, so the result does not tell
    // whether damage was taken.
    EXPECT_EQ(call(kDamage, kWork), 1u);
    EXPECT_EQ(peek_s16(kWork + 110), r.life);
    EXPECT_EQ(peek8(kWork + 9), r.action_after);
    EXPECT_EQ(sounds(), r.sounds);
    EXPECT_EQ(peek16(kWork + 350), r.colour);
  }
}

TEST_F(St06BeastTest, LethalHitClearsTheDamageAndStaggerFlags) {
  // Starts with bit 3 set as well, so both flags must be seen to go: 0x002E gains 0x0900 and loses
  // 0x000C, which gives 0x0922. With bit 2 off, later frames no longer run the damage handler.
  poke16(kWork + 1088, 0x002E);
  poke32(kWork + 1112, 0x08000100);
  // The player held for the scene: the beast dies (action 4, life and its
  // copy 0), sound 160, the hit's colour.
  expect_calls({{"func_80042208"}, {"Sound_call2", {160, kWork + 20}}});
  expect_effect(kWork, {{9, 1, 4}, {10, 2, 0}, {110, 2, 0}, {178, 2, 0}, {350, 2, 0x7FFF},
                        {1088, 2, 0x0922}, {1100, 2, 0}});
  call(kDamage, kWork);
  EXPECT_EQ(flags(), 0x0922u);
  EXPECT_EQ(peek_s16(kWork + 178), 0);
}

TEST_F(St06BeastTest, FlashLastsOneFrame) {
  poke8(kWork + 8, 1);
  poke32(kWork + 1112, 0x08000005);
  // The frame routine through the class table (its own calls are the
  // frame's cases'), then the three hit words cleared.
  std::vector<uint8_t> before = bytes(kWork, 1444);
  std::vector<field_value> f = start_copies(before);
  // The frame first puts the resting colour 0x4210 in place and the damage handler then writes
  // 0x7FFF over it, so the flash survives this frame. In the other order it would never be seen.
  f.insert(f.end(), {{173, 1, before[172]}, {1090, 2, 7}, {1100, 2, 0}, {178, 2, 50},
                     {110, 2, 45}, {1088, 2, 0x0926}, {350, 2, 0x7FFF}, {68, 2, 0}, {70, 2, 0},
                     {72, 2, 0}, {1208, 4, 0}, {1112, 4, 0}, {1184, 4, 0}, {1200, 4, 0}});
  if (before[0] & 1) {
    f.push_back({1104, 4, peek32(kWork + 20)});
    f.push_back({1108, 4, peek32(kWork + 24)});
  }
  expect_calls({{kFrame, {kWork}}});
  expect_effect(kWork, f);
  call(kMain, kWork);
  EXPECT_EQ(peek16(kWork + 350), 0x7FFFu);
  EXPECT_EQ(peek32(kWork + 1112), 0u);
  // A fresh snapshot is needed because the start copies now come from the state the first frame
  // left. The hit word is 0 by now, so the handler finds nothing, the flags fall back to 0x0026
  // and the life stays as it is.
  before = bytes(kWork, 1444);
  f = start_copies(before);
  f.insert(f.end(), {{173, 1, before[172]}, {350, 2, 0x4210}, {1088, 2, 0x0026},
                     {1090, 2, 7}, {68, 2, 0}, {70, 2, 0}, {72, 2, 0}, {1208, 4, 0}});
  expect_calls({{kFrame, {kWork}}});
  expect_effect(kWork, f);
  call(kMain, kWork);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
}

TEST_F(St06BeastTest, NextActionFollowsTheFinishedOne) {
  struct row {
    uint8_t action, next, after;
  };
  // The waiting number at +13 differs from the expected result in the rows that must ignore it.
  // Action 4 is left out because it ends the beast and has its own test.
  const row rows[] = {{0, 3, 0}, {1, 3, 3}, {6, 5, 5}, {2, 3, 6}, {5, 1, 6}, {3, 0, 6}};
  for (const row& r : rows) {
    SCOPED_TRACE(int(r.action));
    poke8(kWork + 9, r.action);
    poke8(kWork + 13, r.next);
    // Non-zero step bytes make their clearing visible, and 0x0027 is the usual 0x0026 with the
    // finished bit added.
    poke16(kWork + 10, 0x0303);
    poke16(kWork + 1088, 0x0027);
    frame();
    EXPECT_EQ(peek8(kWork + 9), r.after);
    EXPECT_EQ(peek16(kWork + 10), 0u);
    EXPECT_EQ(flags(), 0x0026u);
  }
}

// The frame's model and volumes: with bit 5 the animation runs (a tick,
// or a start when the action changed the number), else the model is posed
// from its frame; a drawn beast casts its shadow; a live one registers the
// body and the two limbs its flags name, each at its own point.
TEST_F(St06BeastTest, TheFramePosesTheModelAndRegistersItsVolumes) {
  // Bits 1, 6 and 7 of the flags choose the body, the limb at +1192 and the limb at +1176. In the
  // object flags bit 0 means live and bit 1 drawn, so the last case asks for three volumes but
  // gets none.
  const struct {
    uint16_t flags;
    uint8_t obj_flags, anim_after;
    std::vector<std::string> model;
    bool shadow;
    std::vector<uint32_t> volumes;  // their points
  } cases[] = {
      {0x0020, 0x03, 4, {"func_80032488"}, true, {}},
      {0x0020, 0x03, 9, {"func_800322A8"}, true, {}},
      {0x0000, 0x03, 4, {"func_80033A28", "func_8003346C"}, true, {}},
      {0x00C2, 0x01, 4, {"func_80033A28", "func_8003346C"}, false,
       {kWork + 1104, kWork + 1192, kWork + 1176}},
      {0x0080, 0x01, 4, {"func_80033A28", "func_8003346C"}, false, {kWork + 1176}},
      {0x0040, 0x01, 4, {"func_80033A28", "func_8003346C"}, false, {kWork + 1192}},
      {0x00C2, 0x02, 4, {"func_80033A28", "func_8003346C"}, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flags << " " << int(c.obj_flags) << " "
                                    << int(c.anim_after));
    import_calls.clear();
    poke8(kWork, c.obj_flags);
    poke8(kWork + 9, 0);
    poke16(kWork + 1088, c.flags);
    poke8(kWork + 172, 4);
    // Both 100 and 200 fall in cell 0, so no home lookup joins the calls. The fourth half, 0x1357,
    // shows that the point copy takes the full eight bytes and not only the three coordinates.
    put_halves(kWork + 20, {100, -30, 200, 0x1357});
    put_halves(kWork + 464, {11, 12, 13, 14});
    put_halves(kWork + 424, {21, 22, 23, 24});
    poke16(kWork + 86, 1234);
    poke16(kWork + 110, 50);
    poke32(kWork + 1112, 0x08000005);  // a damaging hit, but the damage flag is off
    by_address = [this, anim = c.anim_after](const port_test::address_call&) {
      poke8(kWork + 172, anim);
      return 0u;
    };
    frame({{172, 1, c.anim_after}});
    const std::vector<std::string> model = import_order(
        {"func_80032488", "func_800322A8", "func_80033A28", "func_8003346C"});
    EXPECT_EQ(model, c.model);
    EXPECT_EQ(peek_s16(kWork + 110), 50);
    EXPECT_EQ(calls_of(c.model[0])[0].args[0], kWork);
    if (c.model[0] == std::string("func_800322A8")) {
      EXPECT_EQ(calls_of(c.model[0])[0].args[1], 9u);
      EXPECT_EQ(calls_of(c.model[0])[0].args[2], 0u);
    }
    const auto shadow = calls_of("func_8002CA10");
    // The count is asserted before the arguments are read, since a missing call would otherwise
    // index an empty list.
    ASSERT_EQ(shadow.size(), c.shadow ? 1u : 0u);
    if (c.shadow) {
      EXPECT_EQ(shadow[0].args[0], kWork + 20);
      EXPECT_EQ(shadow[0].args[1], 128u);
      EXPECT_EQ(shadow[0].args[2], 512u);
      EXPECT_EQ(shadow[0].args[3], 1234u);
    }
    const auto volumes = calls_of("func_800341BC");
    ASSERT_EQ(volumes.size(), c.volumes.size());
    for (size_t i = 0; i < volumes.size(); ++i) {
      const auto& v = volumes[i].args;
      const uint32_t point = c.volumes[i];
      EXPECT_EQ(v[0], point);
      EXPECT_EQ(v[2], 0u);
      EXPECT_EQ(v[3], 0x8000u);
      EXPECT_EQ(v[4], 21u);
      EXPECT_EQ(v[7], 0u);
      if (point == kWork + 1104) {
        EXPECT_EQ(v[1], 160u);
        EXPECT_EQ(v[5], kWork + 1112);
        EXPECT_EQ(v[6], 0x04080000u);
        EXPECT_EQ(v[8], 0u);
        EXPECT_EQ(bytes(point, 8), bytes(kWork + 20, 8));
      } else {
        EXPECT_EQ(v[1], 96u);
        EXPECT_EQ(v[5], point == kWork + 1192 ? kWork + 1200 : kWork + 1184);
        EXPECT_EQ(v[6], 0x05000002u) << "the class row's limb damage";
        EXPECT_EQ(v[8], 128u);
        EXPECT_EQ(bytes(point, 8), bytes(point == kWork + 1192 ? kWork + 464 : kWork + 424, 8));
      }
    }
  }
}

TEST_F(St06BeastTest, EndReleasesTheBeastAndPlacesItsReplacement) {
  put_words(kWork + 28, {0x00100000, 0x00200000, 0x00300000});
  // Action 4 with the finished bit set is what triggers the end. Bit 2 is off in 0x0023, as a
  // lethal hit leaves it, so the damage handler stays out of this frame.
  poke8(kWork + 9, 4);
  poke16(kWork + 1088, 0x0023);
  // The end: released, the HUD popup removed, the replacement placed with
  // its heading toward the fixed point.
  expect_effect(kLeft, {{12, 1, 255}, {2, 2, 47}, {0, 1, 1}, {28, 4, 0x00100000},
                        {32, 4, 0x00200000u - 0x800000u}, {36, 4, 0x00300000}, {86, 2, 900}});
  frame({{1144, 2, uint16_t(-2873)}, {1146, 2, uint16_t(-1)}, {1148, 2, uint16_t(-6538)}}, 0,
        {{"func_8003187C", {kWork}},
         {"func_8005D6E8", {kWork}},
         {"func_80031418"},
         {"func_80031198", {kWork + 20, kWork + 1144}}});
  EXPECT_EQ(args_of("func_8003187C"), std::vector<uint32_t>{kWork});
  EXPECT_EQ(args_of("func_8005D6E8"), std::vector<uint32_t>{kWork});
  EXPECT_EQ(peek8(kLeft + 12), 255u);
  EXPECT_EQ(peek16(kLeft + 2), 47u);
  EXPECT_EQ(peek8(kLeft + 0), 1u);
  EXPECT_EQ(peek32(kLeft + 32), 0x00200000u - 0x800000u);
  EXPECT_EQ(peek16(kLeft + 86), 900u);
  EXPECT_EQ(peek_s16(kWork + 1144), -2873);
  EXPECT_EQ(peek_s16(kWork + 1148), -6538);
  import_calls.clear();
  // With no record to hand out, the calls stop after the request: no heading is computed. The
  // action and flags are set again because the first frame consumed the finished bit.
  left = 0;
  poke8(kWork + 9, 4);
  poke16(kWork + 1088, 0x0023);
  frame({}, 0, {{"func_8003187C", {kWork}}, {"func_8005D6E8", {kWork}}, {"func_80031418"}});
  // no free work: released all the same
  EXPECT_EQ(args_of("func_8003187C"), std::vector<uint32_t>{kWork});
}

TEST_F(St06BeastTest, ReleaseFreesTheBeastsWork) {
  expect_calls({{"func_8003187C", {kWork}}});
  // The empty list says that the release routine itself writes nothing to the record. It only
  // passes the record on.
  expect_effect(kWork, {});
  call(0x80117784, kWork);
  ASSERT_EQ(import_calls.size(), 1u);
  EXPECT_EQ(import_calls[0].name, "func_8003187C");
  EXPECT_EQ(import_calls[0].args[0], kWork);
}

TEST_F(St06BeastTest, ArenaTestComparesCellsUnsigned) {
  struct row {
    int16_t x, z;
    uint32_t outside;
  };
  // 2047 lies in cell 3, the last one inside, and 2048 in cell 4. The -1 row shows that a negative
  // coordinate counts as outside, and x and z are each tried alone.
  const row rows[] = {{0, 0, 0}, {2047, 2047, 0}, {2048, 0, 1}, {0, 2048, 1}, {-1, 0, 1}};
  for (const row& r : rows) {
    poke16(kWork + 20, uint16_t(r.x));
    poke16(kWork + 24, uint16_t(r.z));
    expect_calls({});
    expect_effect(kWork, {});
    EXPECT_EQ(call(kArenaTest, kWork), r.outside) << r.x << "," << r.z;
  }
}

TEST_F(St06BeastTest, LeavingTheArenaStartsHomingWhenTheHomeCellIsActive) {
  poke32(kWork + 1228, 0x55);
  poke16(kWork + 20, 5000);
  answer_import("func_8003B360", [](const port_test::import_call&) { return 1u; });
  // The second argument must agree with the answer installed above, because the model does not
  // make the lookup itself.
  frame({}, 1);
  EXPECT_EQ(flags() & 0x400, 0x400u);
  EXPECT_EQ(peek_s16(kWork + 1102), 179);  // counted down in the same frame
  EXPECT_EQ(args_of("func_8003B360"), std::vector<uint32_t>{0x55});
}

TEST_F(St06BeastTest, WallAheadOnlyForDamageableCellsAndNotDuringLockout) {
  struct row {
    int16_t lockout;
    uint32_t hit;
    int32_t attribute;
    uint32_t wall;
  };
  // Only an attribute above 0 counts as a wall, so both 0 and -1 give none. A probe that hits
  // nothing skips the attribute lookup, and a running lockout makes no calls at all.
  const row rows[] = {{0, 0x40, 2, 1}, {0, 0x40, 0, 0}, {0, 0x40, -1, 0}, {0, 0, 2, 0},
                      {3, 0x40, 2, 0}};
  const std::vector<uint32_t> pos16 = {0x01020304, 0x05060708, 0x090A0B0C};
  put_words(kWork + 28, {0x01020304, 0x05060708, 0x090A0B0C});
  for (const row& r : rows) {
    answer_import("func_80049C54", [&](const port_test::import_call&) { return r.hit; });
    answer_import("func_80037BB4", [&](const port_test::import_call&) {
      return uint32_t(r.attribute);
    });
    poke16(kWork + 1218, uint16_t(r.lockout));
    poke16(kWork + 86, 0x345);
    calls made;
    std::vector<field_value> fields;
    if (r.lockout == 0) {
      made = {{"func_8002FFC4", {kWork + 1144, kWork + 1152, 0x345, 2048, 0, 0}},
              {"func_80049C54", {kWork + 1144, kWork + 20, 0x801258AC, 21}}};
      if (r.hit != 0) made.push_back({"func_80037BB4", {r.hit}});
      // Copies 24 bytes from +20 to +1144, which takes the whole-unit position to +1144 and the
      // 16.16 one from +28 to +1152. The aim call then gets both, to push them 2048 units along
      // the heading.
      for (uint32_t k = 0; k < 24; k += 4) fields.push_back({1144 + k, 4, peek32(kWork + 20 + k)});
      // The result of the probe is stored even when it is 0, so an old hit does not linger at
      // +1212.
      fields.push_back({1212, 4, r.hit});
    }
    expect_calls(made);
    expect_effect(kWork, fields);
    EXPECT_EQ(call(kWallTest, kWork), r.wall);
  }
  // Four of the five rows reach the aim call. The calls are not cleared between rows, so they are
  // counted together here.
  EXPECT_EQ(args_of("func_8002FFC4", 3), std::vector<uint32_t>(4, 2048));
  // The aim point starts as the position (whole units and 16.16) and the
  // wall probe runs from it back to the position.
  EXPECT_EQ(args_of("func_8002FFC4", 0), std::vector<uint32_t>(4, kWork + 1144));
  EXPECT_EQ(args_of("func_8002FFC4", 1), std::vector<uint32_t>(4, kWork + 1152));
  EXPECT_EQ(args_of("func_80049C54"), std::vector<uint32_t>(4, kWork + 1144));
  EXPECT_EQ(args_of("func_80049C54", 1), std::vector<uint32_t>(4, kWork + 20));
  EXPECT_EQ(bytes(kWork + 1144, 8), bytes(kWork + 20, 8));
  EXPECT_EQ(words(kWork + 28, 3), pos16) << "the position is only read";
  EXPECT_EQ(words(kWork + 1152, 3), pos16);
}

TEST_F(St06BeastTest, SetUpStartsInTheApproachAndRunsItsFirstFrame) {
  fresh_work(kWork, 1444, true);
  poke8(kWork + 12, 0xFE);
  // The set-up's own writes and calls, then its frame as the frame's
  // description has it from the state the set-up leaves.
  const std::vector<field_value> init = {
      {0, 1, peek8(kWork) | 2u}, {100, 4, 0},   {88, 2, 0},       {84, 2, 0},
      {344, 2, 512},             {346, 2, 512}, {348, 2, 512},    {350, 2, 0x4210},
      {1112, 4, 0},              {1116, 4, 0},  {1092, 4, 0},     {1096, 4, 0},
      {1088, 2, 0x0026},         {68, 4, 0},    {72, 4, 0},       {1208, 4, 0},
      {1200, 4, 0},              {1204, 4, 0},  {1184, 4, 0},     {1188, 4, 0},
      {1224, 4, 0},              {1216, 4, 0},  {1100, 4, 0},     {1228, 4, 0},
      {120, 4, 0x801258AC},      {16, 4, 0},    {8, 4, 0x00000601}, {110, 2, 96},
      {176, 2, 96},              {178, 2, 96}};
  const std::vector<uint8_t> seeded = bytes(kWork, 1444);
  // The set-up's writes are put in place for a moment so that the frame can be modelled from them.
  // The seeded bytes then go back, because the routine under test has to do that work itself.
  put_fields(kWork, init);
  const frame_statement st = frame_model();
  for (uint32_t i = 0; i < 1444; ++i) poke8(kWork + i, seeded[i]);
  calls made = {{"func_8002F9C4", {kWork, 0}},
                {"func_80036478", {kWork + 1128, 0, uint32_t(-96)}},
                {"func_80048C60", {0x801258B8}},
                {"func_800322A8", {kWork, 0, uint32_t(-2)}}};
  // The frame's calls and fields follow the set-up's, since the first frame runs inside the
  // set-up. The word 0x00000601 at +8 means state 1, action 6 and both step bytes 0.
  made.insert(made.end(), st.made.begin(), st.made.end());
  std::vector<field_value> fields = init;
  fields.insert(fields.end(), st.fields.begin(), st.fields.end());
  expect_calls(made);
  expect_effect(kWork, fields);
  call(kInit, kWork);
  EXPECT_EQ(peek32(kWork + 8), 0x00000601u);
  EXPECT_EQ(peek_s16(kWork + 110), 96);
  EXPECT_EQ(peek32(kWork + 120), 0x801258ACu);
  EXPECT_EQ(args_of("func_800322A8", 2).front(), uint32_t(-2));
  EXPECT_EQ(args_of("func_80036478", 2), std::vector<uint32_t>{uint32_t(-96)});
  EXPECT_EQ(args_of("func_80048C60"), std::vector<uint32_t>{0x801258B8});
  // The action ran exactly once, so the set-up goes through one frame and no more.
  EXPECT_EQ(called(), std::vector<uint32_t>{kAction});
  EXPECT_EQ(words(kWork + 1184, 2), (std::vector<uint32_t>{0, 0})) << "limb B's hit words";
  EXPECT_EQ(words(kWork + 1200, 2), (std::vector<uint32_t>{0, 0})) << "limb A's hit words";
  // The class routine clears the three hit words after the state's routine.
  put_words(kWork + 1184, {0x11111111});
  put_words(kWork + 1200, {0x22222222});
  put_words(kWork + 1112, {0x33333333});
  poke8(kWork + 8, 0);
  put_words(0x80125884, {kAction});
  expect_calls({{kAction, {kWork}}});
  expect_effect(kWork, {{1184, 4, 0}, {1200, 4, 0}, {1112, 4, 0}});
  call(kMain, kWork);
  EXPECT_EQ((std::vector<uint32_t>{peek32(kWork + 1184), peek32(kWork + 1200), peek32(kWork + 1112)}),
            (std::vector<uint32_t>{0, 0, 0}));
}

}  // namespace st06_beast_test
