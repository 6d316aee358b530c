// The common talking character's frame, run on every stage's copy (stage
// 08's frame routines too): the
// nearness square, the start-up by class and placement, the switch into
// talking and the frame's animation, shadow and contact entry.
#include "tests/stage_common/npc_copies.h"
#include "tests/support/walker_fixture.h"

namespace npc_test {

namespace {

using namespace port_test::walker;
using port_test::WalkerTest;

using npc_copies::kNpcCopies;
using npc_copies::npc_copy;

// Stage 08's townspeople: only the frame's routines of the set (start-up,
// frame, nearness square, talk check) and the tables they read.
const npc_copy kSt08Frame{&q5_st08::kModule,
                          {{"Npc_init", {0x80102BD0}},
                           {"Npc_main", {0x80102D90}},
                           {"Npc_player_near", {0x801054FC}},
                           {"Npc_talk_check", {0x80105354}}},
                          0x80113880, 0x80113318, 0x80113868,
                          0, 0, 0, 0, 0, 0,
                          0, {0, 0, 0, 0}, {0, 0, 0, 0, 0},
                          false};

// Every copy of the set, then stage 08's frame.
std::vector<const npc_copy*> frame_copies() {
  std::vector<const npc_copy*> out;
  for (const npc_copy& c : kNpcCopies) out.push_back(&c);
  out.push_back(&kSt08Frame);
  return out;
}

std::vector<const port::module_def*> frame_modules() {
  std::vector<const port::module_def*> out = npc_copies::npc_modules();
  out.push_back(&q5_st08::kModule);
  return out;
}

class NpcTest : public WalkerTest {
 protected:
  NpcTest() : WalkerTest(frame_modules()) {}

  // Loads the copy and names its rows for the case.
  void use(const npc_copy& c) {
    load(c.module);
    import_calls.clear();
    address_calls.clear();
    copy = &c;
    init_at = c.at("Npc_init");
    main_at = c.at("Npc_main");
    near_at = c.at("Npc_player_near");
    talk_check_at = c.at("Npc_talk_check");
    behaviours_at = c.behaviours;
    shadow_rows_at = c.shadow_rows;
  }
  const npc_copy* copy = nullptr;
  uint32_t init_at = 0, main_at = 0, near_at = 0, talk_check_at = 0, behaviours_at = 0, shadow_rows_at = 0;

  static void put(std::vector<uint8_t>& w, uint32_t off, uint32_t width, uint32_t v) {
    for (uint32_t i = 0; i < width; ++i) w[off + i] = uint8_t(v >> (8 * i));
  }
  // The start-up's stores on a work that held `w`: drawn, the size, the
  // colour word, ready to talk, the copy's record, the speeds and counters
  // cleared, home where it stands, the activation square, state 1 in the
  // placement's behaviour.
  void start_up(std::vector<uint8_t>& w, const std::vector<uint32_t>& size, uint32_t half) const {
    w[0] |= 0x02;
    put(w, 344, 2, size[0]);
    put(w, 346, 2, size[1]);
    put(w, 348, 2, size[2]);
    put(w, 350, 2, 0x4210);
    put(w, 840, 2, 2);
    put(w, 84, 2, 0);
    put(w, 16, 4, copy->data_word);
    put(w, 176, 4, 0);
    put(w, 110, 2, 0);
    put(w, 68, 2, 0);
    put(w, 848, 2, 0);
    for (uint32_t i = 0; i < 8; ++i) w[852 + i] = w[20 + i];
    put(w, 88, 2, 0);
    put(w, 72, 2, 0);
    put(w, 850, 2, uint32_t(w[86]) | uint32_t(w[87]) << 8);
    put(w, 872, 2, half);
    put(w, 10, 2, 0);
    put(w, 120, 4, 0);
    put(w, 8, 1, 1);
    put(w, 9, 1, w[13] & 7);
  }
  // A frame in the square: the colour word, the animation copy, the
  // frame's start copies, and the ground unless placement bit 5 keeps the
  // height.
  void frame(std::vector<uint8_t>& w) const {
    put(w, 350, 2, 0x4210);
    w[173] = w[172];
    for (const auto& [from, to] : {std::pair{20u, 44u}, {28u, 52u}, {84u, 92u}, {36u, 60u}})
      for (uint32_t i = 0; i < 8; ++i) w[to + i] = w[from + i];
    if (!(w[13] & 0x20)) {
      put(w, 22, 2, uint32_t(ground) & 0xFFFF);
      put(w, 32, 4, uint32_t(ground) << 16);
    }
  }
  // The nearness test's point ahead along the heading, on the test's frame.
  static port_test::expected_call near_call(uint32_t heading, uint32_t ahead) {
    return {"func_80030058", {port_test::any_word, heading, ahead * 16, 0}};
  }
  // The frame's calls after the nearness test: the behaviour, the ground,
  // the animation, the class's shadow while drawn, the contact entry.
  std::vector<port_test::expected_call> frame_calls(const std::vector<uint8_t>& w,
                                                    int32_t new_anim = -1) {
    const uint32_t cls = w[2];
    std::vector<port_test::expected_call> v = {{kRoutine, {kWork}}};
    if (!(w[13] & 0x20)) v.push_back({"func_80048E6C", {kWork}});
    if (new_anim >= 0)
      v.push_back({"func_800322A8", {kWork, uint32_t(new_anim), 0}});
    else
      v.push_back({"func_80032488", {kWork}});
    if (w[0] & 2)
      v.push_back({"func_8002C8CC", {kWork, peek32(shadow_rows_at + 12 * cls),
                                     peek32(shadow_rows_at + 12 * cls + 4),
                                     peek32(shadow_rows_at + 12 * cls + 8)}});
    const uint32_t talk = uint32_t(w[840]) | uint32_t(w[841]) << 8;
    v.push_back({"func_80051B68", {kWork, talk & 2 ? 1u : 3u, 0xFFFFFFFF, 0}});
    return v;
  }
  std::vector<port_test::expected_call> join(std::vector<port_test::expected_call> a,
                                             const std::vector<port_test::expected_call>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  // A figure at (1000, 37, -2000) facing 0 in a work full of a pattern, in
  // behaviour `behaviour` whose routine is kRoutine, addressable.
  void seed_figure(uint32_t cls, uint32_t behaviour = 0) {
    for (uint32_t i = 0; i < 960; ++i) poke8(kWork + i, uint8_t(0x4B + 29 * i));
    poke8(kWork + 2, cls);
    poke16(kWork + 86, 0);
    rec(kWork).set(port::field<int16_t>{22}, 37);
    rec(kWork).set(port::field<int16_t>{20}, 1000);
    rec(kWork).set(port::field<int16_t>{24}, uint32_t(-2000));
    poke8(kWork + 9, behaviour);
    poke16(kWork + 840, 2);
    poke16(kWork + 872, 5000);
    poke32(behaviours_at + 4 * behaviour, kRoutine);
    put_player(1000, -2000);
  }
};

// The square is half-open: an offset of +half from its centre counts, -half
// does not, on x and on z; differences wrap at 16 bits.
TEST_F(NpcTest, ThePlayerIsNearInsideAHalfOpenSquare) {
  for (const npc_copy* cp : frame_copies()) {
    const npc_copy& c = *cp;
    SCOPED_TRACE(c.module->name);
    use(c);
    struct {
      int32_t ahead, half, px, pz;
      uint32_t near;
    } cases[] = {
        {0, 5000, 1000 + 5000, -2000, 1},
        {0, 5000, 1000 - 5000, -2000, 0},
        {0, 5000, 1000 - 4999, -2000, 1},
        {0, 5000, 1000 + 5001, -2000, 0},
        {0, 5000, 1000, -2000 + 5000, 1},
        {0, 5000, 1000, -2000 - 5000, 0},
        {0, 10000, 1000 - 9999, -2000, 1},
        {0, 10000, 1000 - 10000, -2000, 0},
        {0, 100, 1000 + 100, -2000 + 100, 1},
        {0, 100, 1000 + 100, -2000 - 100, 0},
        // 64 ahead along heading 0 is 64 toward -z.
        {64, 100, 1000, -2000 - 64 - 99, 1},
        {64, 100, 1000, -2000 - 64 + 100, 1},
        {64, 100, 1000, -2000 - 64 - 100, 0},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.ahead << " " << c.half << " " << c.px << " " << c.pz);
      seed_figure(5);
      put_player(c.px, c.pz);
      expect_calls({near_call(0, uint32_t(c.ahead))});
      expect_effect(kWork, {});
      EXPECT_EQ(call(near_at, kWork, c.ahead, c.half), c.near);
    }
    // 60536 = 65536 - 5000 on x: the same as -5000, out; one more is in.
    seed_figure(5);
    rec(kWork).set(port::field<int16_t>{20}, uint32_t(-30000));
    put_player(30536, -2000);
    expect_calls({near_call(0, 0)});
    EXPECT_EQ(call(near_at, kWork, 0, 5000), 0u);
    put_player(30537, -2000);
    expect_calls({near_call(0, 0)});
    EXPECT_EQ(call(near_at, kWork, 0, 5000), 1u);
  }
}

// The start-up: sizes by class, activation range by placement bit 4, first
// behaviour from the placement, home point and heading, animation 0, then
// the first frame.
TEST_F(NpcTest, TheStartUpSizesTheFigureByClassAndRunsItsFirstFrame) {
  for (const npc_copy* cp : frame_copies()) {
    const npc_copy& c = *cp;
    SCOPED_TRACE(c.module->name);
    use(c);
    struct {
      uint32_t cls;
      uint8_t placement;
      std::vector<uint32_t> size;  // +344, +346, +348
      uint32_t half;
    } cases[] = {
        {36, 0x03, {538, 538, 538}, 5000}, {48, 0x00, {538, 538, 538}, 5000},
        {66, 0x10, {538, 538, 538}, 10000}, {68, 0x00, {538, 538, 538}, 5000},
        {83, 0x00, {538, 538, 538}, 5000}, {92, 0x00, {538, 538, 538}, 5000},
        {38, 0x00, {471, 471, 471}, 5000}, {94, 0x14, {448, 512, 384}, 10000},
        {5, 0x00, {512, 512, 512}, 5000},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.cls);
      import_calls.clear();
      address_calls.clear();
      seed_figure(c.cls, c.placement & 7);
      poke16(kWork + 840, 0);
      poke16(kWork + 872, 0);
      poke8(kWork + 13, c.placement);
      poke16(kWork + 86, 0x123);
      poke16(kWork + 22, 77);
      poke16(kWork + 26, 0x55AA);
      poke8(kWork + 3, 4);
      poke32(kWork + 16, 0xDEAD);
      ground = 60;
      // The start-up, then its frame with the player on the figure.
      std::vector<uint8_t> w = bytes(kWork, 960);
      start_up(w, c.size, c.half);
      frame(w);
      expect_calls(join({{"func_8002F9C4", {kWork, kWork + 3}}, {"func_800322A8", {kWork, 0, 0}},
                         near_call(0x123, 0)},
                        frame_calls(w)));
      call(init_at, kWork);
      EXPECT_TRUE(writes_only(kWork, w, {})) << "the start-up and its frame, whole";
      EXPECT_EQ(peek16(kWork + 344), c.size[0]);
      EXPECT_EQ(peek16(kWork + 346), c.size[1]);
      EXPECT_EQ(peek16(kWork + 348), c.size[2]);
      EXPECT_EQ(peek16(kWork + 350), 0x4210u);
      EXPECT_EQ(peek16(kWork + 872), c.half);
      EXPECT_EQ(peek8(kWork + 8), 1u);
      EXPECT_EQ(peek8(kWork + 9), c.placement & 7u);
      EXPECT_EQ(peek16(kWork + 840), 2u);
      EXPECT_EQ(peek32(kWork + 16), copy->data_word);
      EXPECT_EQ(peek16(kWork + 850), 0x123u);
      EXPECT_EQ(bytes(kWork + 852, 8), (std::vector<uint8_t>{0xE8, 0x03, 77, 0, 0x30, 0xF8, 0xAA, 0x55}));
      EXPECT_EQ(peek8(kWork) & 2, 2u);
      // The model binder gets the subtype's address; animation 0 starts; the
      // first frame runs the behaviour and follows the ground.
      ASSERT_FALSE(calls_of("func_8002F9C4").empty());
      EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], kWork + 3);
      ASSERT_FALSE(calls_of("func_800322A8").empty());
      EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 0u);
      EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
      EXPECT_EQ(peek_s16(kWork + 22), 60);
    }
  }
}

TEST_F(NpcTest, AFigureWithoutSubtypeBindsItsModelWithoutOne) {
  for (const npc_copy* cp : frame_copies()) {
    const npc_copy& c = *cp;
    SCOPED_TRACE(c.module->name);
    use(c);
    seed_figure(5);
    poke8(kWork + 3, 0);
    poke8(kWork + 13, 0);  // placed in behaviour 0, whose routine the seed names
    std::vector<uint8_t> w = bytes(kWork, 960);
    start_up(w, {512, 512, 512}, w[13] & 0x10 ? 10000 : 5000);
    frame(w);
    expect_calls(join({{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 0, 0}},
                       near_call(0, 0)},
                      frame_calls(w)));
    call(init_at, kWork);
    EXPECT_TRUE(writes_only(kWork, w, {})) << "the start-up and its frame, whole";
    ASSERT_FALSE(calls_of("func_8002F9C4").empty());
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
  }
}

// Beyond the activation range the frame does nothing at all.
TEST_F(NpcTest, AFigureFarFromThePlayerStandsStill) {
  for (const npc_copy* cp : frame_copies()) {
    const npc_copy& c = *cp;
    SCOPED_TRACE(c.module->name);
    use(c);
    seed_figure(5);
    put_player(1000 - 5000, -2000);
    poke16(kWork + 848, 9);
    const std::vector<uint8_t> before = bytes(kWork, 960);
    expect_calls({near_call(0, 0)});
    expect_effect(kWork, {});
    call(main_at, kWork);
    EXPECT_TRUE(called().empty());
    EXPECT_EQ(names(), std::vector<std::string>{"func_80030058"});
    EXPECT_EQ(bytes(kWork, 960), before);
  }
}

// The addressed figure takes its class's talk behaviour at step 0, stops
// being addressable and talks; its sub-state stays.
TEST_F(NpcTest, TheTalkBehaviourFollowsTheClass) {
  for (const npc_copy* cp : frame_copies()) {
    const npc_copy& c = *cp;
    SCOPED_TRACE(c.module->name);
    use(c);
    struct {
      uint32_t cls, behaviour;
    } cases[] = {{73, 8}, {52, 6}, {17, 7}, {5, 4}, {42, 4}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.cls);
      seed_figure(c.cls, 2);
      poke8(kWork + 10, 6);
      poke8(kWork + 843, 3);
      poke16(kWork + 840, 0x0102);
      poke32(kTalkTarget, kWork);
      expect_calls({});
      expect_effect(kWork, {{9, 1, c.behaviour}, {840, 2, 0x0104}, {843, 1, 0}});
      call(talk_check_at, kWork);
      EXPECT_EQ(peek8(kWork + 9), c.behaviour);
      EXPECT_EQ(peek8(kWork + 843), 0u);
      EXPECT_EQ(peek16(kWork + 840), 0x0104u);
      EXPECT_EQ(peek8(kWork + 10), 6u);
      EXPECT_EQ(peek32(kTalkTarget), kWork) << "the talk request service clears it";
    }
  }
}

TEST_F(NpcTest, OnlyTheAddressedAndAddressableFigureTalks) {
  for (const npc_copy* cp : frame_copies()) {
    const npc_copy& c = *cp;
    SCOPED_TRACE(c.module->name);
    use(c);
    // Another work addressed: nothing changes.
    seed_figure(5, 2);
    poke32(kTalkTarget, kWork + 960);
    expect_calls({});
    expect_effect(kWork, {});
    call(talk_check_at, kWork);
    EXPECT_EQ(peek8(kWork + 9), 2u);
    EXPECT_EQ(peek16(kWork + 840), 2u);
    // Addressed while +840 bit 1 is clear: the frame ignores it.
    seed_figure(5, 2);
    poke16(kWork + 840, 0);
    poke32(kTalkTarget, kWork);
    std::vector<uint8_t> w = bytes(kWork, 960);
    frame(w);
    expect_calls(join({near_call(0, 0)}, frame_calls(w)));
    call(main_at, kWork);
    EXPECT_TRUE(writes_only(kWork, w, {})) << "the frame, whole";
    EXPECT_EQ(peek8(kWork + 9), 2u);
    EXPECT_EQ(peek16(kWork + 840), 0u);
  }
}

// The behaviours only write +172: the same number continues the
// animation, a new one restarts it in the same frame.
TEST_F(NpcTest, AnEqualAnimationContinuesAndANewOneRestarts) {
  for (const npc_copy* cp : frame_copies()) {
    const npc_copy& c = *cp;
    SCOPED_TRACE(c.module->name);
    use(c);
    for (uint32_t wanted : {3u, 4u}) {
      SCOPED_TRACE(wanted);
      import_calls.clear();
      seed_figure(5);
      poke8(kWork + 172, 3);
      by_address = [this, wanted](const port_test::address_call&) {
        poke8(kWork + 172, wanted);
        return 0u;
      };
      // The frame's stores and the behaviour stand-in's animation number.
      std::vector<uint8_t> w = bytes(kWork, 960);
      frame(w);
      w[172] = uint8_t(wanted);
      expect_calls(join({near_call(0, 0)}, frame_calls(w, wanted == 3 ? -1 : int32_t(wanted))));
      call(main_at, kWork);
      EXPECT_TRUE(writes_only(kWork, w, {})) << "the frame, whole";
      EXPECT_EQ(peek8(kWork + 173), 3u);
      if (wanted == 3) {
        EXPECT_TRUE(called("func_80032488"));
        EXPECT_FALSE(called("func_800322A8"));
      } else {
        ASSERT_TRUE(called("func_800322A8"));
        EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 4u);
        EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 0u);
        EXPECT_FALSE(called("func_80032488"));
      }
    }
  }
}

// The frame's order: previous values kept, the talk check, the behaviour,
// the ground (unless placement bit 5), the shadow of the class's row while
// drawn, and the contact entry (kind 1 addressable, 3 not).
TEST_F(NpcTest, TheFrameFollowsTheGroundDropsTheClassShadowAndEntersTheContactList) {
  for (const npc_copy* cp : frame_copies()) {
    const npc_copy& c = *cp;
    SCOPED_TRACE(c.module->name);
    use(c);
    struct {
      uint8_t placement, flags;
      uint16_t talk;
      bool ground, shadow;
      uint32_t kind;
    } cases[] = {{0x00, 0x03, 2, true, true, 1},
                 {0x20, 0x03, 4, false, true, 3},
                 {0x00, 0x01, 2, true, false, 1}};
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << int(c.placement) << " " << int(c.flags) << " " << c.talk);
      import_calls.clear();
      seed_figure(7);
      poke8(kWork, c.flags);
      poke8(kWork + 13, c.placement);
      poke16(kWork + 840, c.talk);
      poke16(kWork + 22, 11);
      put_words(shadow_rows_at + 12 * 7, {0x30, 0x200, 0x7});
      ground = -40;
      for (uint32_t i = 0; i < 8; ++i) poke8(kWork + 84 + i, 0x60 + i);
      std::vector<uint8_t> w = bytes(kWork, 960);
      frame(w);
      expect_calls(join({near_call(0x6362, 0)}, frame_calls(w)));  // heading +86 as seeded
      call(main_at, kWork);
      EXPECT_TRUE(writes_only(kWork, w, {})) << "the frame, whole";
      EXPECT_EQ(bytes(kWork + 92, 8), bytes(kWork + 84, 8));
      EXPECT_EQ(peek_s16(kWork + 22), c.ground ? -40 : 11);
      if (c.ground) {
        EXPECT_EQ(peek32(kWork + 32), 0xFFD80000u);
      }
      ASSERT_EQ(calls_of("func_8002C8CC").size(), c.shadow ? 1u : 0u);
      if (c.shadow) {
        const port_test::call_words a = calls_of("func_8002C8CC")[0].args;
        EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 4), (std::vector<uint32_t>{kWork, 0x30, 0x200, 7}));
      }
      ASSERT_EQ(calls_of("func_80051B68").size(), 1u);
      const port_test::call_words e = calls_of("func_80051B68")[0].args;
      EXPECT_EQ(std::vector<uint32_t>(e.w, e.w + 4),
                (std::vector<uint32_t>{kWork, c.kind, 0xFFFFFFFF, 0}));
    }
  }
}

}  // namespace

}  // namespace npc_test
