// Stage 1D's guarded attachments and their holder: only the weak point
// hurts, and only unguarded; the owner shares the damage and flashes; the
// stagger piles up; exact 0 hit points is not a wreck; the owner's command
// bits pick the pose; a missing attachment is slot 255.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1d/st1d_fixture.h"

namespace st1d_attachment_test {

constexpr uint32_t kAct = 0x8010AF10, kPose = 0x8010B5D4, kHolderInit = 0x8010CDE4;
constexpr uint32_t kWork = 0x80150000, kOwner = 0x80151000, kHolder = 0x80152000;
constexpr uint32_t kOwnerSlot = 0x41, kHolderSlot = 0x22, kWorkSlot = 0x23;
constexpr uint32_t kClassTable = 0x80160000, kClassRec = 0x80160400;
constexpr uint32_t kRoutine = 0x801E0100;

// The act's four hit volumes in order: the move along the facing (speed,
// side), the radius, the hit record and the last word.
struct volume {
  int32_t speed, side;
  uint32_t radius, record, last;
};
constexpr volume kVolumes[] = {{-800, 0, 200, 800, 128},
                               {-3840, 2080, 70, 816, 128},
                               {-3840, -2080, 70, 824, 128},
                               {-3840, 0, 70, 808, 0}};

class St1dAttachmentTest : public st1d_fixture::St1dTest {
 protected:
  St1dAttachmentTest() {
    // The attachment, its owner and its holder: 960-byte works, handed by
    // the slot lookup or as the call's word.
    declare_work(kWork, 960);
    declare_work(kOwner, 960);
    declare_work(kHolder, 960);
    record({"Sound_call2", "func_80032538", "func_80033598", "func_8002FFC4", "func_80032304",
            "func_800322A8", "func_8002F9C4"});
    answer_import("func_800341BC", [](const port_test::import_call&) { return 1u; });
    answer_import("func_80036294", [](const port_test::import_call& c) {
      switch (c.args[0]) {
        case kOwnerSlot: return kOwner;
        case kHolderSlot: return kHolder;
        case kWorkSlot: return kWork;
      }
      return 0u;
    });
    by_address = [](const port_test::address_call&) { return 0u; };
    put_words(0x80114D5C, {kRoutine, kRoutine, kRoutine});
    // The three over what their works held (the pattern). The attachment as
    // the carrier's set-up and its own leave it: alive, class 0x48, the
    // first (k 0), mode 1 in behaviour and sub-state 0, facing 0, hit kind 0,
    // animation numbers 0, its parts 0 and 7 off the origin, no hit this
    // frame; the owner's flags clear.
    fill_pattern(kWork, 960);
    fill_pattern(kOwner, 1444);
    fill_pattern(kHolder, 960);
    as_allocated(kWork, true);
    put_words(kWork, {0x00480003 | kWorkSlot << 8, 0x00030000, 1});
    poke16(kWork + 86, 0);
    poke8(kWork + 115, 0);
    put_halves(kWork + 172, {0});
    put_halves(kWork + 384, {0x0123, -0x0045, 0x0067});
    put_halves(kWork + 440, {-0x0210, 0x0031, 0x0402});
    for (uint32_t r : {800u, 808u, 816u, 824u}) poke32(kWork + r, 0);
    poke16(kWork + 842, 0);  // no stagger left
    root_matrix_of(0);
    poke8(kOwner + 12, 0);
    poke8(kWork + 1, kWorkSlot);
    poke8(kWork + 2, 0x48);
    poke8(kWork + 12, kOwnerSlot);
    poke8(kWork + 13, kHolderSlot);
    poke16(kWork + 110, 100);
    poke16(kOwner + 110, 1000);
    poke8(kOwner + 13, kWorkSlot);
    poke8(kHolder + 13, kWorkSlot);
    poke32(0x80098844, kClassTable);
    poke32(kClassTable + 4 * 0x48, kClassRec);
    poke8(kClassRec + 9, 20);  // stagger threshold
  }
  // The attachment's root matrix as the last frame left it: the carrier's
  // part matrix of attachment k.
  void root_matrix_of(uint32_t k) {
    for (uint32_t i = 0; i < 32; ++i) poke8(kWork + 352 + i, peek8(kHolder + 520 + 32 * k + i));
  }
  // A frame's scratch vector as the last hit volume leaves it: part 7 raised
  // by 120, in 16.16; with the case's other fields.
  static std::vector<field_value> with_scratch(std::vector<field_value> f) {
    f.insert(f.end(), {{776, 4, uint32_t(-0x0210) << 16}, {780, 4, uint32_t(0x0031 + 120) << 16},
                       {784, 4, uint32_t(0x0402) << 16}});
    return f;
  }
  std::vector<uint32_t> sounds() { return args_of("Sound_call2"); }
  // The carrier's set-up with the slot ids its two attachments got (255:
  // none): shown, model bound, animation 0, scale 512, colour, mode 1, the
  // slot ids named to the owner too.
  void holder_init(uint32_t first, uint32_t second) {
    expect_calls({{"func_8002F9C4", {kHolder, 0}},
                  {"func_800322A8", {kHolder, 0, 0}},
                  {"func_80031418"},
                  {"func_80031418"},
                  {"func_80036294", {kOwnerSlot}}});
    expect_effect(kHolder, {{0, 1, uint32_t(peek8(kHolder) | 2)}, {84, 2, 0}, {88, 2, 0},
                            {172, 1, 0}, {120, 4, 0}, {344, 2, 512}, {346, 2, 512},
                            {348, 2, 512}, {350, 2, 0x4210}, {13, 1, first}, {14, 1, second},
                            {8, 1, 1}});
    expect_effect(kOwner, {{13, 1, first}, {14, 1, second}});
    call(kHolderInit, kHolder);
  }
  void hit(uint32_t record, uint32_t damage) { poke32(kWork + record, damage); }
  // The act's calls in a frame of the first attachment that is not wrecked:
  // its owner and carrier looked up, the sounds at its position, the
  // behaviour routine, the animation tick and the part build on the
  // carrier's part 1 matrix (twice at the owner's double rate), then the
  // four hit volumes, each moved along the heading from the scratch vector.
  std::vector<port_test::expected_call> act_calls(const std::vector<uint32_t>& sounds,
                                                  bool twice = false, uint32_t heading = 0,
                                                  uint32_t kind = 0x04080000) {
    std::vector<port_test::expected_call> out{{"func_80036294", {kOwnerSlot}},
                                              {"func_80036294", {kHolderSlot}}};
    for (uint32_t id : sounds) out.push_back({"Sound_call2", {id, kWork + 20}});
    out.push_back({kRoutine, {kWork}});
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
      out.push_back({"func_80032538", {kWork}});
      out.push_back({"func_80033598", {kWork, kHolder + 520}});
    }
    for (const auto& v : kVolumes) {
      out.push_back({"func_8002FFC4", {kWork + 792, kWork + 776, heading, uint32_t(v.speed), 0,
                                       uint32_t(v.side)}});
      out.push_back({"func_800341BC", {kWork + 792, v.radius, 0, 0x8000, kWorkSlot,
                                       kWork + v.record, kind, 0, v.last}});
    }
    return out;
  }
};

TEST_F(St1dAttachmentTest, OnlyTheWeakPointHurtsAndOnlyUnguarded) {
  const struct {
    uint32_t record;
    bool guarded;
    int32_t hp;
    std::vector<uint32_t> sounds;
  } cases[] = {
      {808, false, 90, {160}},  {800, false, 100, {163}}, {816, false, 100, {163}},
      {824, false, 100, {163}}, {808, true, 100, {163}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.record << (c.guarded ? " guarded" : ""));
    import_calls.clear();
    poke16(kWork + 110, 100);
    poke16(kOwner + 110, 1000);
    poke16(kWork + 842, 0);
    poke8(kOwner + 15, 0);
    poke8(kWork + 14, c.guarded ? 0x02 : 0x00);
    hit(c.record, 0x38000000 | 10);
    expect_calls(act_calls(c.sounds));
    // The scratch vector left with the last volume's: part 7 (at 0) raised
    // by 120; behaviour 0 from command bit 6.
    std::vector<field_value> own = with_scratch({{9, 1, 0}});
    std::vector<field_value> owner{};
    if (c.hp != 100) {
      // The weak point's 10: the hit points shared, the stagger counted
      // (below the threshold of 20), the flash, the owner's flash counter.
      own.insert(own.end(), {{178, 2, 100}, {110, 2, 90}, {842, 2, 10}, {350, 2, 0x7FFF}});
      owner = {{178, 2, 1000}, {110, 2, 990}, {15, 1, 1}};
    }
    expect_effect(kWork, own);
    expect_effect(kOwner, owner);
    expect_effect(kHolder, {});
    call(kAct, kWork);
    EXPECT_EQ(peek_s16(kWork + 110), c.hp);
    EXPECT_EQ(peek_s16(kOwner + 110), 1000 - (100 - c.hp));
    EXPECT_EQ(sounds(), c.sounds);
    hit(c.record, 0);
  }
}

TEST_F(St1dAttachmentTest, AGuardedAttachmentFlashesForTheOwnerOrDeflectsEachHit) {
  const struct {
    uint32_t flash;
    std::vector<uint32_t> sounds;
    uint32_t colour, flash_after;
  } cases[] = {{0, {163, 163}, 0x0000, 0}, {2, {}, 0x7FFF, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flash);
    import_calls.clear();
    poke16(kWork + 350, 0);
    poke8(kWork + 14, 0x02);
    poke8(kOwner + 15, c.flash);
    hit(800, 5);
    hit(824, 7);
    expect_calls(act_calls(c.sounds));
    if (c.flash)
      expect_effect(kWork, with_scratch({{9, 1, 0}, {350, 2, 0x7FFF}}));
    else
      expect_effect(kWork, with_scratch({{9, 1, 0}}));
    expect_effect(kOwner, c.flash ? std::vector<field_value>{{15, 1, c.flash_after}}
                                  : std::vector<field_value>{});
    expect_effect(kHolder, {});
    call(kAct, kWork);
    EXPECT_EQ(sounds(), c.sounds);
    EXPECT_EQ(peek16(kWork + 350), c.colour);
    EXPECT_EQ(peek8(kOwner + 15), c.flash_after);
    EXPECT_EQ(peek_s16(kWork + 110), 100);
  }
}

TEST_F(St1dAttachmentTest, DamageToExactlyZeroDoesNotWreck) {
  const struct {
    uint32_t k, damage;
    int32_t hp;
    uint32_t sub_state, flash, slot;
    int32_t owner_before;
  } cases[] = {{0, 100, 0, 0, 1, kWorkSlot, 1000},
               {0, 101, -1, 2, 1, 255, 900},
               {1, 101, -1, 2, 2, 255, 799}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.k << " " << c.damage);
    poke8(kWork + 3, c.k);
    root_matrix_of(c.k);
    poke8(kWork + 9, 0);
    poke16(kWork + 110, 100);
    poke8(kOwner + 13 + c.k, kWorkSlot);
    poke8(kHolder + 13 + c.k, kWorkSlot);
    hit(808, c.damage);
    const uint32_t owner_after = uint16_t(c.owner_before - int32_t(c.damage));
    std::vector<field_value> owner{{178, 2, uint16_t(c.owner_before)}, {110, 2, owner_after},
                                   {15, 1, c.flash}};
    if (c.sub_state == 2) {
      // Wrecked: the wreck timer, behaviour 2, the slot gone from the owner
      // and the carrier; the wreck routine runs, the last root matrix is
      // kept and no volume is registered.
      expect_calls({{"func_80036294", {kOwnerSlot}},
                    {"func_80036294", {kHolderSlot}},
                    {kRoutine, {kWork}},
                    {"func_80032538", {kWork}},
                    {"func_80033598", {kWork, kWork + 352}}});
      expect_effect(kWork, {{178, 2, 100}, {110, 2, uint16_t(c.hp)}, {848, 1, 60}, {9, 1, 2},
                            {350, 2, 0x7FFF}});
      owner.push_back({13 + c.k, 1, 255});
      expect_effect(kHolder, {{13 + c.k, 1, 255}});
    } else {
      // Exactly 0 stands; the 100 passes the stagger threshold of 20.
      expect_calls(act_calls({162}));
      expect_effect(kWork, with_scratch({{178, 2, 100}, {110, 2, 0}, {842, 2, 0}, {350, 2, 0x7FFF},
                                         {9, 1, 0}}));
      owner.push_back({12, 1, 0x40});
      expect_effect(kHolder, {});
    }
    expect_effect(kOwner, owner);
    call(kAct, kWork);
    EXPECT_EQ(peek_s16(kWork + 110), c.hp);
    EXPECT_EQ(peek8(kWork + 9), c.sub_state);
    EXPECT_EQ(peek8(kOwner + 15), c.flash);
    EXPECT_EQ(peek8(kOwner + 13 + c.k), c.slot);
    EXPECT_EQ(peek8(kHolder + 13 + c.k), c.slot);
    EXPECT_EQ(peek16(kWork + 350), 0x7FFFu);
    if (c.sub_state == 2) {
      EXPECT_EQ(peek8(kWork + 848), 60u);
    }
  }
}

TEST_F(St1dAttachmentTest, TheStaggerPilesUpAndDecays) {
  hit(808, 15);
  expect_calls(act_calls({160}));
  expect_effect(kWork, with_scratch({{178, 2, 100}, {110, 2, 85}, {842, 2, 15}, {350, 2, 0x7FFF},
                                     {9, 1, 0}}));
  expect_effect(kOwner, {{178, 2, 1000}, {110, 2, 985}, {15, 1, 1}});
  expect_effect(kHolder, {});
  call(kAct, kWork);
  EXPECT_EQ(peek16(kWork + 842), 15u);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{160});
  hit(808, 0);
  expect_calls(act_calls({}));
  expect_effect(kWork, {{842, 2, 14}});
  expect_effect(kOwner, {});
  expect_effect(kHolder, {});
  call(kAct, kWork);  // 14
  hit(808, 15);
  expect_calls(act_calls({162}));
  expect_effect(kWork, {{842, 2, 0}, {178, 2, 85}, {110, 2, 70}, {350, 2, 0x7FFF}});
  expect_effect(kOwner, {{178, 2, 985}, {110, 2, 970}, {15, 1, 1}, {12, 1, 0x40}});
  expect_effect(kHolder, {});
  call(kAct, kWork);  // 13 + 15 = 28
  EXPECT_EQ(peek16(kWork + 842), 0u);
  EXPECT_EQ(peek8(kOwner + 12) & 0x40, 0x40u);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{160, 162}));
  // Both sounds play at the attachment's own position.
  EXPECT_EQ(args_of("Sound_call2", 1), (std::vector<uint32_t>{kWork + 20, kWork + 20}));
}

// Each frame of the act registers the four hit volumes in order: the part
// position raised on y as a 16.16 vector, moved along the facing (its low 12
// bits) by the volume's speed and side, then the volume at the moved centre
// with its radius, the own slot, its hit record, the kind (byte +115 OR
// 0x04080000) and its last word.
TEST_F(St1dAttachmentTest, TheActRegistersItsFourHitVolumesInOrder) {
  put_halves(kWork + 384, {0x0123, -0x0045, 0x0067});
  put_halves(kWork + 440, {-0x0210, 0x0031, 0x0402});
  poke16(kWork + 86, 0x1A34);
  poke8(kWork + 115, 0x05);
  record({"func_800341BC"});
  expect_calls(act_calls({}, false, 0xA34, 0x04080005));
  expect_effect(kWork, {{776, 4, uint32_t(-0x0210) << 16},
                        {780, 4, uint32_t(0x0031 + 120) << 16},
                        {784, 4, uint32_t(0x0402) << 16},
                        {9, 1, 0}});
  expect_effect(kOwner, {});
  expect_effect(kHolder, {});
  call(kAct, kWork);
  const auto moves = calls_of("func_8002FFC4");
  const auto volumes = calls_of("func_800341BC");
  ASSERT_EQ(moves.size(), 4u);
  ASSERT_EQ(volumes.size(), 4u);
  const auto& order = kVolumes;
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(moves[i].args[0], kWork + 792);
    EXPECT_EQ(moves[i].args[1], kWork + 776);
    EXPECT_EQ(moves[i].args[2], 0xA34u);
    EXPECT_EQ(moves[i].args[3], uint32_t(order[i].speed));
    EXPECT_EQ(moves[i].args[4], 0u);
    EXPECT_EQ(moves[i].args[5], uint32_t(order[i].side));
    const uint32_t want[] = {kWork + 792, order[i].radius, 0, 0x8000, kWorkSlot,
                             kWork + order[i].record, 0x04080005, 0, order[i].last};
    for (size_t a = 0; a < 9; ++a) EXPECT_EQ(volumes[i].args[a], want[a]) << "argument " << a;
  }
  // The scratch vector holds the last volume's: part 7 raised by 120.
  EXPECT_EQ(peek32(kWork + 776), uint32_t(-0x0210) << 16);
  EXPECT_EQ(peek32(kWork + 780), uint32_t(0x0031 + 120) << 16);
  EXPECT_EQ(peek32(kWork + 784), uint32_t(0x0402) << 16);
}

TEST_F(St1dAttachmentTest, OwnerBit7AdvancesTheAnimationTwice) {
  const struct {
    uint32_t owner_flags;
    size_t ticks, builds;
  } cases[] = {{0x00, 1, 1}, {0x80, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.owner_flags);
    import_calls.clear();
    poke8(kOwner + 12, c.owner_flags);
    expect_calls(act_calls({}, c.ticks == 2));
    expect_effect(kWork, with_scratch({{9, 1, 0}}));
    expect_effect(kOwner, {});
    expect_effect(kHolder, {});
    call(kAct, kWork);
    EXPECT_EQ(calls_of("func_80032538").size(), c.ticks);
    EXPECT_EQ(args_of("func_80033598", 1), std::vector<uint32_t>(c.builds, kHolder + 520));
    EXPECT_EQ(calls_of("func_800341BC").size(), 4u);
  }
}

TEST_F(St1dAttachmentTest, TheOwnersCommandPicksThePoseInOrder) {
  const struct {
    uint32_t owner_flags, command, anim;
    bool changes;
  } cases[] = {{0x01, 0x24, 0, true},  {0x01, 0x28, 3, true}, {0x01, 0x30, 4, true},
               {0x01, 0x20, 5, true},  {0x01, 0x40, 9, false}, {0x00, 0x24, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.owner_flags << " " << c.command);
    import_calls.clear();
    poke8(kOwner + 12, c.owner_flags);
    poke8(kWork + 14, c.command);
    poke8(kWork + 172, 9);
    poke8(kWork + 173, 9);
    if (c.changes) {
      expect_calls({{"func_80036294", {kOwnerSlot}}, {"func_80032304", {kWork, c.anim, 0}}});
      expect_effect(kWork, {{172, 1, c.anim}, {173, 1, c.anim}});
    } else {
      expect_calls({{"func_80036294", {kOwnerSlot}}});
      expect_effect(kWork, {});
    }
    expect_effect(kOwner, {});
    call(kPose, kWork);
    EXPECT_EQ(peek8(kWork + 172), c.anim);
    EXPECT_EQ(args_of("func_80032304", 1),
              c.changes ? std::vector<uint32_t>{c.anim} : std::vector<uint32_t>{});
  }
}

// The holder's set-up makes its two attachments in the 960-byte pool
// (slots 6 and 9, pattern-filled): class 0x48, subtype k, the holder's
// heading and owner, the holder's slot, the position of part k + 1 with
// its 16.16 form; both slot ids named to the holder and the owner; the
// second one refused by a full pool is 255.
TEST_F(St1dAttachmentTest, TheHolderMakesItsAttachmentsAtItsParts) {
  constexpr uint32_t kA = 0x8009F108 + 6 * 960, kB = 0x8009F108 + 9 * 960;
  for (bool second_free : {true, false}) {
    SCOPED_TRACE(second_free);
    std::vector<uint32_t> works = {kA, second_free ? kB : 0u};
    answer_import("func_80031418", [&](const port_test::import_call&) {
      const uint32_t w = works.front();
      works.erase(works.begin());
      if (w) as_allocated(w, true);
      return w;
    });
    fill_pattern(kA, 960);
    fill_pattern(kB, 960);
    poke8(kA + 1, 38);
    poke8(kB + 1, 41);
    poke8(kHolder + 1, kHolderSlot);
    poke8(kHolder + 8, 0);
    poke8(kHolder + 12, kOwnerSlot);
    poke16(kHolder + 86, 0x0321);
    put_halves(kHolder + 392, {100, -200, 300, 0x4444, -400, 500, -600, 0x5555});
    // Each attachment as the allocator hands it out, then made: flags 1,
    // class 0x48, index k, the holder's heading, owner and slot, the place
    // of part k + 1 (with its pad) and its 16.16 words.
    for (uint32_t k = 0; k < (second_free ? 2u : 1u); ++k) {
      const uint32_t part = kHolder + 392 + 8 * k;
      std::vector<field_value> made = {
          {0, 1, 1},        {2, 1, 0x48},      {3, 1, k},          {4, 1, 0},
          {5, 1, 0},        {86, 2, 0x0321},   {12, 1, kOwnerSlot}, {13, 1, kHolderSlot},
          {14, 1, 0},       {15, 1, 0},        {20, 4, peek32(part)}, {24, 4, peek32(part + 4)},
          {28, 4, uint32_t(peek16(part)) << 16}, {32, 4, uint32_t(peek16(part + 2)) << 16},
          {36, 4, uint32_t(peek16(part + 4)) << 16}};
      expect_effect(k == 0 ? kA : kB,
                    merged({{{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0},
                             {116, 4, 0}, {120, 4, 0}},
                            made}));
    }
    holder_init(38, second_free ? 41 : 255);
    EXPECT_EQ(bytes(kHolder + 13, 2), (std::vector<uint8_t>{38, uint8_t(second_free ? 41 : 255)}));
    EXPECT_EQ(bytes(kOwner + 13, 2), (std::vector<uint8_t>{38, uint8_t(second_free ? 41 : 255)}));
    EXPECT_EQ(peek8(kHolder + 8), 1u);
    const struct {
      uint32_t work, k;
      int x, y, z, pad;
    } made[] = {{kA, 0, 100, -200, 300, 0x4444}, {kB, 1, -400, 500, -600, 0x5555}};
    for (const auto& a : made) {
      if (a.work == kB && !second_free) continue;
      SCOPED_TRACE(a.k);
      EXPECT_EQ(peek8(a.work), 1u);
      EXPECT_EQ(peek8(a.work + 2), 0x48u);
      EXPECT_EQ(peek8(a.work + 3), a.k);
      EXPECT_EQ(peek8(a.work + 4), 0u);
      EXPECT_EQ(peek8(a.work + 5), 0u);
      EXPECT_EQ(peek16(a.work + 86), 0x0321u);
      EXPECT_EQ(peek8(a.work + 12), kOwnerSlot);
      EXPECT_EQ(peek8(a.work + 13), kHolderSlot);
      EXPECT_EQ(peek8(a.work + 14), 0u);
      EXPECT_EQ(peek8(a.work + 15), 0u);
      EXPECT_EQ(peek_s16(a.work + 20), a.x);
      EXPECT_EQ(peek_s16(a.work + 22), a.y);
      EXPECT_EQ(peek_s16(a.work + 24), a.z);
      EXPECT_EQ(peek16(a.work + 26), uint32_t(a.pad));
      EXPECT_EQ(peek32(a.work + 28), uint32_t(a.x) << 16);
      EXPECT_EQ(peek32(a.work + 32), uint32_t(a.y) << 16);
      EXPECT_EQ(peek32(a.work + 36), uint32_t(a.z) << 16);
    }
    if (!second_free) {
      EXPECT_TRUE(pattern_except(kB, 960, {{1, 1, 41}}));
    }
  }
}

TEST_F(St1dAttachmentTest, AnAttachmentThePoolCannotGiveIsSlot255) {
  answer_import("func_80031418", [](const port_test::import_call&) { return 0u; });
  poke8(kHolder + 1, kHolderSlot);
  poke8(kHolder + 12, kOwnerSlot);
  holder_init(255, 255);
  EXPECT_EQ(bytes(kHolder + 13, 2), (std::vector<uint8_t>{255, 255}));
  EXPECT_EQ(bytes(kOwner + 13, 2), (std::vector<uint8_t>{255, 255}));
  EXPECT_EQ(peek8(kHolder + 8), 1u);
}

TEST_F(St1dAttachmentTest, SubState1PlaysAnimation5OnceUnlessHeld) {
  constexpr uint32_t kStart = 0x8010B6F8, kWait = 0x8010B75C;
  const struct {
    uint32_t flags14, sub_after, step_after, anim;
    bool started;
  } starts[] = {{0x04, 0, 0, 0x1E, false}, {0x0B, 1, 1, 5, true}};
  for (const auto& c : starts) {
    SCOPED_TRACE(c.flags14);
    import_calls.clear();
    poke8(kWork + 9, 1);
    poke8(kWork + 10, 0);
    poke8(kWork + 14, c.flags14);
    poke8(kWork + 172, 0x1E);
    poke8(kWork + 173, 0x1E);
    if (c.started) {
      expect_calls({{"func_80032304", {kWork, 5, 0}}});
      expect_effect(kWork, {{172, 1, 5}, {173, 1, 5}, {10, 1, 1}});
    } else {
      expect_calls({});
      expect_effect(kWork, {{9, 1, 0}});
    }
    call(kStart, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.sub_after);
    EXPECT_EQ(peek8(kWork + 10), c.step_after);
    EXPECT_EQ(peek8(kWork + 172), c.anim);
    EXPECT_EQ(peek8(kWork + 173), c.anim);
    const auto restarts = calls_of("func_80032304");
    ASSERT_EQ(restarts.size(), c.started ? 1u : 0u);
    if (c.started) {
      EXPECT_EQ(restarts[0].args[0], kWork);
      EXPECT_EQ(restarts[0].args[1], 5u);
      EXPECT_EQ(restarts[0].args[2], 0u);
    }
  }
  const struct {
    uint32_t control, halfword_after;
  } waits[] = {{0x07, 0x0101}, {0xFF, 0}};
  for (const auto& c : waits) {
    SCOPED_TRACE(c.control);
    poke16(kWork + 9, 0x0101);
    poke8(kWork + 167, c.control);
    expect_calls({});
    expect_effect(kWork, c.halfword_after == 0 ? std::vector<field_value>{{9, 2, 0}}
                                               : std::vector<field_value>{});
    call(kWait, kWork);
    EXPECT_EQ(peek16(kWork + 9), c.halfword_after);
  }
}

// The wreck: every fourth frame of its timer +848 a spark at the part the
// record (0x80114D70 + 10 x (+846 & 7)) names, offset by the record's
// vector; at 0 the work is released.
TEST_F(St1dAttachmentTest, TheWreckSparksEveryFourthFrameThenReleases) {
  constexpr uint32_t kWreck = 0x8010B77C, kSpark = 0x800A3B40 + 6 * 72;
  answer_import("func_80031618", [](const port_test::import_call&) { return kSpark; });
  // Record 5: part 3, offset (40, -60, 25) and a last halfword 0x1357.
  put_halves(0x80114D70 + 50, {3, 40, -60, 25, 0x1357});
  put_halves(kWork + 384 + 8 * 3, {1000, -200, 3000});
  fill_pattern(kSpark, 72);
  const struct {
    uint32_t timer, timer_after, mode_after;
    bool spark;
  } cases[] = {{61, 60, 1, false}, {60, 59, 1, true}, {0, 0xFF, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timer);
    import_calls.clear();
    poke8(kWork + 8, 1);
    poke8(kWork + 848, c.timer);
    poke16(kWork + 846, 0x0D);  // record 5, variant 1
    if (c.spark) {
      // Record 5's offset and last halfword copied; the spark at part 3
      // moved by it, variant 1.
      expect_calls({{"func_80031618"}});
      expect_effect(kWork, {{832, 2, 40}, {834, 2, uint16_t(-60)}, {836, 2, 25},
                            {838, 2, 0x1357}, {848, 1, c.timer_after}});
      expect_effect(kSpark, {{0, 1, 5}, {2, 2, 0x4080}, {13, 1, 1}, {56, 2, 1040},
                             {58, 2, uint16_t(-260)}, {60, 2, 3025}});
    } else {
      expect_calls({});
      expect_effect(kWork, c.mode_after == 2
                               ? std::vector<field_value>{{8, 1, 2}, {848, 1, c.timer_after}}
                               : std::vector<field_value>{{848, 1, c.timer_after}});
    }
    call(kWreck, kWork);
    EXPECT_EQ(peek8(kWork + 848), c.timer_after);
    EXPECT_EQ(peek8(kWork + 8), c.mode_after);
    EXPECT_EQ(calls_of("func_80031618").size(), c.spark ? 1u : 0u);
  }
  EXPECT_EQ(peek16(kWork + 832), 40u);
  EXPECT_EQ(peek_s16(kWork + 834), -60);
  EXPECT_EQ(peek16(kWork + 836), 25u);
  EXPECT_EQ(peek16(kWork + 838), 0x1357u);
  EXPECT_EQ(peek16(kSpark + 2), 0x4080u);
  EXPECT_EQ(peek8(kSpark + 0), 5u);
  EXPECT_EQ(peek8(kSpark + 13), 1u);
  EXPECT_EQ(peek_s16(kSpark + 56), 1040);
  EXPECT_EQ(peek_s16(kSpark + 58), -260);
  EXPECT_EQ(peek_s16(kSpark + 60), 3025);
}

// Every frame the attachment keeps last frame's place, resets its colour,
// draws a random word, faces away from the owner's bearing (XOR 0x800),
// runs its mode from 0x80114D50 and clears its four hit words.
TEST_F(St1dAttachmentTest, TheFrameFacesTheOwnerRunsTheModeAndClearsTheHits) {
  put_words(0x80114D50, {0x801E0200, 0x801E0204, 0x801E0208});
  answer_import("rand", [](const port_test::import_call&) { return 0x2468u; });
  answer_import("func_80031198", [](const port_test::import_call&) { return 0x1234u; });
  put_halves(kOwner + 20, {0x0700, -0x0100, 0x0900});
  for (uint32_t i = 0; i < 24; ++i) poke8(kWork + 20 + i, 0x21 + i);
  for (uint32_t i = 0; i < 24; ++i) poke8(kWork + 44 + i, 0xEE);
  for (uint32_t a : {800u, 808u, 816u, 824u}) poke32(kWork + a, 0x04000000 | a);
  poke16(kWork + 350, 0x7FFF);
  poke8(kWork + 8, 1);
  expect_calls({{"rand"},
                {"func_80036294", {kOwnerSlot}},
                {"func_80031198", {kOwner + 20, kWork + 20}},
                {0x801E0204u, {kWork}}});
  std::vector<field_value> fields{{350, 2, 0x4210}, {846, 2, 0x2468}, {86, 2, 0xA34},
                                  {800, 4, 0},      {808, 4, 0},      {816, 4, 0},
                                  {824, 4, 0}};
  for (uint32_t i = 0; i < 24; ++i) fields.push_back({44 + i, 1, 0x21 + i});
  expect_effect(kWork, fields);
  expect_effect(kOwner, {});
  call(0x8010AD08, kWork);
  for (uint32_t i = 0; i < 24; ++i) EXPECT_EQ(peek8(kWork + 44 + i), 0x21 + i) << "+" << 44 + i;
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(peek16(kWork + 846), 0x2468u);
  EXPECT_EQ(peek16(kWork + 86), 0xA34u);
  const auto bearings = calls_of("func_80031198");
  ASSERT_EQ(bearings.size(), 1u);
  EXPECT_EQ(bearings[0].args[0], kOwner + 20);
  EXPECT_EQ(bearings[0].args[1], kWork + 20);
  EXPECT_EQ(args_of("func_80036294"), std::vector<uint32_t>{kOwnerSlot});
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, 0x801E0204u);
  EXPECT_EQ(address_calls[0].args[0], kWork);
  for (uint32_t a : {800u, 808u, 816u, 824u}) EXPECT_EQ(peek32(kWork + a), 0u) << a;
}

// The set-up: shown, model bound, scale 4096, animation 0 posed at once on
// the carrier's part matrix k (+520 + 32k, copied to +352), hit points from
// the class record's byte 8 x 64, its contact byte 10, guarded.
TEST_F(St1dAttachmentTest, TheSetUpPosesOnTheCarriersPartAndStartsGuarded) {
  poke8(kClassRec + 8, 3);
  poke8(kClassRec + 10, 0x0B);
  for (uint32_t i = 0; i < 64; ++i) poke8(kHolder + 520 + i, 0x80 + i);
  for (uint32_t k : {0u, 1u}) {
    SCOPED_TRACE(k);
    import_calls.clear();
    // Over what its work held, as the allocator hands it out and the
    // carrier's set-up leaves it: alive, class 0x48, attachment k, mode 0,
    // its owner and carrier, no command yet.
    fill_pattern(kWork, 960);
    as_allocated(kWork, true);
    poke8(kWork, 1);
    poke8(kWork + 1, kWorkSlot);
    poke8(kWork + 2, 0x48);
    poke8(kWork + 3, k);
    poke8(kWork + 8, 0);
    poke8(kWork + 12, kOwnerSlot);
    poke8(kWork + 13, kHolderSlot);
    poke8(kWork + 14, 0);
    std::vector<uint8_t> want(960);
    for (uint32_t i = 0; i < 960; ++i) want[i] = uint8_t(peek8(kWork + i));
    std::vector<field_value> fields;
    auto set = [&](uint32_t off, uint32_t size, uint32_t v) {
      for (uint32_t b = 0; b < size; ++b) want[off + b] = uint8_t(v >> (8 * b));
      fields.push_back({off, size, v});
    };
    set(84, 2, 0);
    set(88, 2, 0);
    set(0, 1, 0x01 | 0x02);
    set(8, 1, 1);
    set(344, 2, 4096);
    set(346, 2, 4096);
    set(348, 2, 4096);
    set(350, 2, 0x4210);
    set(172, 1, 0);
    set(173, 1, 0);
    for (uint32_t i = 0; i < 32; ++i) set(352 + i, 1, 0x80 + 32 * k + i);
    set(120, 4, 0);
    set(110, 2, 192);
    set(176, 2, 192);
    set(178, 2, 192);
    set(115, 1, 0x0B);
    set(14, 1, 0x02);
    expect_calls({{"func_8002F9C4", {kWork, 0}},
                  {"func_80032304", {kWork, 0, 0}},
                  {"func_80036294", {kHolderSlot}},
                  {"func_80033598", {kWork, kHolder + 520 + 32 * k}}});
    expect_effect(kWork, fields);
    expect_effect(kHolder, {});
    call(0x8010ADCC, kWork);
    for (uint32_t i = 0; i < 960; ++i) EXPECT_EQ(peek8(kWork + i), want[i]) << "work byte +" << i;
    const auto binds = calls_of("func_8002F9C4");
    ASSERT_EQ(binds.size(), 1u);
    EXPECT_EQ(binds[0].args[0], kWork);
    EXPECT_EQ(binds[0].args[1], 0u);
    const auto starts = calls_of("func_80032304");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].args[0], kWork);
    EXPECT_EQ(starts[0].args[1], 0u);
    EXPECT_EQ(starts[0].args[2], 0u);
    const auto poses = calls_of("func_80033598");
    ASSERT_EQ(poses.size(), 1u);
    EXPECT_EQ(poses[0].args[0], kWork);
    EXPECT_EQ(poses[0].args[1], kHolder + 520 + 32 * k);
  }
}

// The carrier that holds the attachments: its frame keeps last frame's
// place and runs its mode from 0x80114E2C; its act ends with the owner,
// animates unless the owner halts it, and carries each standing attachment
// on its part record +392 + 8k.
TEST_F(St1dAttachmentTest, TheHolderCarriesItsStandingAttachments) {
  put_words(0x80114E2C, {0x801E0300, 0x801E0304, 0x801E0308});
  for (uint32_t i = 0; i < 24; ++i) poke8(kHolder + 20 + i, 0x41 + i);
  poke16(kHolder + 350, 0x1111);
  poke8(kHolder + 8, 2);
  expect_calls({{0x801E0308u, {kHolder}}});
  std::vector<field_value> fields{{350, 2, 0x4210}};
  for (uint32_t i = 0; i < 24; ++i) fields.push_back({44 + i, 1, 0x41 + i});
  expect_effect(kHolder, fields);
  call(0x8010CD64, kHolder);
  for (uint32_t i = 0; i < 24; ++i) EXPECT_EQ(peek8(kHolder + 44 + i), 0x41 + i);
  EXPECT_EQ(peek16(kHolder + 350), 0x4210u);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, 0x801E0308u);
  EXPECT_EQ(address_calls[0].args[0], kHolder);

  constexpr uint32_t kAct = 0x8010CF78;
  put_halves(kHolder + 392, {0x0111, -0x0222, 0x0333, 0x0044, 0x0555, -0x0666, 0x0777, 0x0088});
  const struct {
    int32_t owner_life, piece_life;
    uint32_t owner_flags, mode_after;
    bool animated, carried;
  } cases[] = {
      {1000, 100, 0x00, 1, true, true},
      {1000, 100, 0x01, 1, false, true},
      {1000, 0, 0x00, 1, true, true},
      {1000, -1, 0x00, 1, true, false},
      {-1, 100, 0x00, 2, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.owner_life << " " << c.piece_life << " "
                                    << c.owner_flags);
    import_calls.clear();
    poke8(kHolder + 8, 1);
    poke8(kHolder + 12, kOwnerSlot);
    poke8(kHolder + 13, kWorkSlot);
    poke8(kHolder + 14, 0xFF);
    poke16(kOwner + 110, uint32_t(c.owner_life));
    poke8(kOwner + 12, c.owner_flags);
    poke16(kWork + 110, uint32_t(c.piece_life));
    put_halves(kWork + 20, {-1500, -260, 2300, 0x0123});  // where the last frame left it
    record({"func_80032488"});
    // The first attachment looked up and carried on part 1's record while it
    // stands; the second is missing (255).
    std::vector<port_test::expected_call> calls{{"func_80036294", {kOwnerSlot}}};
    if (c.animated) calls.push_back({"func_80032488", {kHolder}});
    if (c.mode_after == 1) calls.push_back({"func_80036294", {kWorkSlot}});
    expect_calls(calls);
    expect_effect(kHolder, c.mode_after == 2 ? std::vector<field_value>{{8, 1, 2}}
                                             : std::vector<field_value>{});
    expect_effect(kOwner, {});
    if (c.carried)
      expect_effect(kWork, {{20, 2, 0x0111}, {22, 2, uint16_t(-0x0222)}, {24, 2, 0x0333},
                            {26, 2, 0x0044}});
    else if (c.mode_after == 1)
      expect_effect(kWork, {});
    call(kAct, kHolder);
    EXPECT_EQ(peek8(kHolder + 8), c.mode_after);
    EXPECT_EQ(args_of("func_80032488"), c.animated ? std::vector<uint32_t>{kHolder}
                                                   : std::vector<uint32_t>{});
    if (c.carried) {
      EXPECT_EQ(peek_s16(kWork + 20), 0x0111);
      EXPECT_EQ(peek_s16(kWork + 22), -0x0222);
      EXPECT_EQ(peek_s16(kWork + 24), 0x0333);
      EXPECT_EQ(peek_s16(kWork + 26), 0x0044);
    } else {
      EXPECT_EQ(words(kWork + 20, 2),
                (std::vector<uint32_t>{uint32_t(uint16_t(-1500)) | uint32_t(uint16_t(-260)) << 16,
                                       2300u | 0x0123u << 16}))
          << "left where it was";
    }
  }
}

}  // namespace st1d_attachment_test
