// The room control object and the room object lists of the ruins stages in
// their copies (q5_st0e first): counted flags and their follow-ups, the
// closing flag, stage 13's message, stage 14's one spawn, the gated and the
// plain spawner, and the room event start-up of stages 13 and 14.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace room_obj_test {

namespace {

using namespace ruin_test;

constexpr uint32_t kCtrlSlot = 20;
constexpr uint32_t kList = 0x801E4000;
constexpr uint32_t kListB = 0x801E4400;

// A placement record: flags, pool kind, class, subtype, routine, parameter,
// facing / 16, family word, position.
struct place {
  uint8_t flags, kind, cls, subtype, routine, param, facing16;
  uint32_t family;
  int16_t x, y, z;
};
constexpr uint8_t kEnd = 255;

struct copy_case {
  const port::module_def* module;
  uint32_t ctrl, gated_spawn, plain_spawn, gated_table, plain_table;
};
const copy_case kSt0E{&q5_st0e::kModule, 0x8010C6B4, 0x8010C968, 0x8010CC24, 0x801107D4,
                      0x801107E0};
const copy_case kSt13{&q5_st13::kModule, 0x80107DDC, 0x80108090, 0x8010834C, 0x80117944,
                      0x80117950};
const copy_case kSt14{&q5_st14::kModule, 0x80103DA4, 0x80104058, 0x80104314, 0x80115678,
                      0x80115684};

class RoomObjTest : public RuinTest {
 protected:
  void put_list(uint32_t at, const std::vector<place>& recs) {
    fill(at, 20 * uint32_t(recs.size() + 1), 0);
    for (const place& r : recs) {
      poke8(at + 0, r.flags);
      poke8(at + 1, r.kind);
      poke8(at + 2, r.cls);
      poke8(at + 3, r.subtype);
      poke8(at + 4, r.routine);
      poke8(at + 5, r.param);
      poke8(at + 6, 0x66);  // not read
      poke8(at + 7, r.facing16);
      poke32(at + 8, r.family);
      put_svector(at + 12, r.x, r.y, r.z);
      at += 20;
    }
    poke8(at, kEnd);
  }
  // The calls of the plain spawner over the list at `at`: an 80-byte work
  // for kind 0xE0, a 960-byte work for kind 0x20, nothing for the others.
  std::vector<port_test::expected_call> plain_calls(uint32_t at) {
    std::vector<port_test::expected_call> v;
    for (; peek8(at) != kEnd; at += 20) {
      if (peek8(at + 1) == 0xE0) v.push_back({"func_80031734"});
      if (peek8(at + 1) == 0x20) v.push_back({"func_80031418"});
    }
    return v;
  }
  // The calls of the gated spawner over the list at `at` with the
  // control's flag numbers `gates` (+44, +48, +52): the first record read
  // without the end test; the gate flags tested where the record's class
  // names them; the skip mark carried to the 960-byte records after a
  // skipped one; flag 1548 tested (and cleared) before each 960-byte work.
  std::vector<port_test::expected_call> gated_calls(uint32_t at, const uint32_t gates[3]) {
    std::vector<port_test::expected_call> v;
    bool mark = false, f1548 = flag(1548);
    do {
      const uint32_t kind = peek8(at + 1), cls = peek8(at + 2), gate = peek8(at + 8);
      if (kind == 0xE0) {
        v.push_back({"func_80031734"});
        mark = false;
      } else if (kind == 0x60) {
        bool skip = false;
        if (cls == 42 && gate == 2) {
          v.push_back({"Sce_flag_test", {gates[0]}});
          skip = flag(gates[0]);
        } else if (cls == 42 && gate == 1) {
          v.push_back({"Sce_flag_test", {gates[1]}});
          skip = flag(gates[1]);
        }
        if (skip) {
          mark = true;
        } else {
          v.push_back({"func_80031518"});
          mark = false;
        }
      } else if (kind == 0x20) {
        bool skip = mark;
        if (cls == 53) {
          v.push_back({"Sce_flag_test", {gates[2]}});
          skip = flag(gates[2]) || mark;
        }
        if (skip) {
          mark = true;
        } else {
          v.push_back({"Sce_flag_test", {1548}});
          if (f1548) v.push_back({"Sce_flag_off", {1548}});
          f1548 = false;
          v.push_back({"func_80031418"});
          mark = false;
        }
      } else {
        mark = false;
      }
      at += 20;
    } while (peek8(at) != kEnd);
    return v;
  }
  // One frame of the control work `w` in stage `st`: the closing flag (set:
  // released, nothing more), the three counted flags, the follow-ups by
  // the count, stage 0x13's message on a count of one, then the room's
  // list by the stage; `spawn` the calls of that list. Its stores: the
  // three flag numbers, the message's mode step, stage 0x14's spawned mark.
  void ctrl_frame(const copy_case& copy, uint32_t st, uint32_t w,
                  std::vector<port_test::expected_call> spawn) {
    const uint32_t base = st == 0x0E ? 1326 : st == 0x14 ? 1329 : 1332;
    const uint32_t follow = st == 0x0E ? 1545 : st == 0x14 ? 1542 : 1598;
    const uint32_t closing = st == 0x0E ? 30 : st == 0x14 ? 39 : 68;
    std::vector<port_test::expected_call> v = {{"Sce_flag_test", {closing}}};
    std::vector<field_value> fields = {{44, 4, base}, {48, 4, base + 1}, {52, 4, base + 2}};
    if (flag(closing)) {
      v.push_back({"func_80031A4C", {w}});
      fields.push_back({0, 1, 0});
    } else {
      uint32_t n = 0;
      for (uint32_t i = 0; i < 3; ++i) {
        v.push_back({"Sce_flag_test", {base + i}});
        n += flag(base + i);
      }
      for (uint32_t i = 0; i < n; ++i) v.push_back({"Sce_flag_on", {follow + i}});
      if (n == 1 && st == 0x13) {
        v.push_back({"Sce_flag_test", {75}});
        if (!flag(75) && !(peek8(0x80098A5A) & 0x80)) {
          v.push_back({"Sce_flag_on", {75}});
          v.push_back({"MojiTaskExec2", {4, 14}});
          fields.push_back({8, 1, (peek8(w + 8) + 1) & 0xFF});
        }
      }
      if (st == 0x0E) {
        v.insert(v.end(), spawn.begin(), spawn.end());
        v.push_back({"func_80031A4C", {w}});
        fields.push_back({0, 1, 0});
      } else if (st == 0x14 && peek8(w + 9) == 0) {
        v.insert(v.end(), spawn.begin(), spawn.end());
        fields.push_back({9, 1, 1});
      }
    }
    expect_calls(v);
    expect_effect(w, fields);
    call(copy.ctrl, w);
  }
  // The works the list at `at` makes, each stated whole: the record's
  // bytes over the allocator's header, in the first free slot of its pool.
  // `gates` the control's flag numbers for the gated spawner (which reads
  // its first record without the end test and keeps the skip mark), null
  // for the plain one (80- and 960-byte records only).
  void expect_spawned(uint32_t at, const uint32_t* gates) {
    uint32_t masks[3] = {peek32(kPool80.mask), peek32(kPool268.mask), peek32(kPool960.mask)};
    const pool* pools[3] = {&kPool80, &kPool268, &kPool960};
    bool mark = false;
    if (!gates && peek8(at) == kEnd) return;
    do {
      const uint32_t kind = peek8(at + 1), cls = peek8(at + 2), gate = peek8(at + 8);
      int which = kind == 0xE0 ? 0 : kind == 0x60 && gates ? 1 : kind == 0x20 ? 2 : -1;
      if (gates) {
        if (kind == 0x60 && cls == 42 &&
            ((gate == 2 && flag(gates[0])) || (gate == 1 && flag(gates[1]))))
          which = -1, mark = true;
        else if (kind == 0x20 && (mark || (cls == 53 && flag(gates[2]))))
          which = -1, mark = true;
        else
          mark = false;
      }
      if (which >= 0) {
        const pool& p = *pools[which];
        const uint32_t slots = which == 2 ? 16 : 32;
        uint32_t n = 0;
        while (n < slots && (masks[which] & slot_bit(n))) ++n;
        if (n < slots) {
          masks[which] |= slot_bit(n);
          std::vector<field_value> f = {{0, 1, peek8(at)},      {2, 1, cls},
                                        {3, 1, peek8(at + 3)},  {4, 1, peek8(at + 4)},
                                        {5, 1, peek8(at + 5)},  {12, 4, peek32(at + 8)}};
          const uint32_t x = peek16(at + 12), y = peek16(at + 14), z = peek16(at + 16);
          if (which == 0) {
            f.insert(f.end(), {{56, 2, x}, {58, 2, y}, {60, 2, z}});
          } else {
            f.insert(f.end(), {{20, 2, x}, {22, 2, y}, {24, 2, z}, {28, 4, x << 16},
                               {32, 4, y << 16}, {36, 4, z << 16}, {86, 2, peek8(at + 7) * 16u}});
          }
          expect_effect(p.work(n), merged({allocated(p), f}));
        }
      }
      at += 20;
    } while (peek8(at) != kEnd);
  }
  // The control work as its allocator handed it out over the pattern, alive.
  uint32_t control() {
    const uint32_t w = take_patterned(kPool80, kCtrlSlot, 224 + kCtrlSlot);
    put_fields(w, allocated(kPool80));
    poke8(w, 1);
    return w;
  }
  // The subtypes of the works taken in a pool, in slot order (the control
  // work left out).
  std::vector<uint32_t> spawned(const pool& p, uint32_t slots = 32) {
    std::vector<uint32_t> out;
    for (uint32_t n = 0; n < slots; ++n)
      if ((peek32(p.mask) & slot_bit(n)) && !(&p == &kPool80 && n == kCtrlSlot))
        out.push_back(peek8(p.work(n) + 3));
    return out;
  }
};

// A record of each kind, told apart by its subtype.
place r80(uint8_t id) { return {1, 0xE0, 7, id, 0, 0, 0, 0, 0, 0, 0}; }
place r960(uint8_t id, uint8_t cls = 7) { return {1, 0x20, cls, id, 0, 0, 0, 0, 0, 0, 0}; }
place r268(uint8_t id, uint8_t cls = 7, uint8_t gate = 0) {
  return {1, 0x60, cls, id, 0, 0, 0, gate, 0, 0, 0};
}
place rkind(uint8_t id, uint8_t kind) { return {1, kind, 7, id, 0, 0, 0, 0, 0, 0, 0}; }

TEST_F(RoomObjTest, TheCountedFlagsSwitchOnAsManyFollowUpsAndNeverOff) {
  const struct {
    const copy_case& copy;
    uint32_t stage;
    uint32_t counted, follow;
  } stages[] = {{kSt0E, 0x0E, 1326, 1545}, {kSt14, 0x14, 1329, 1542},
                {kSt13, 0x13, 1332, 1598}, {kSt0E, 0x09, 1332, 1598}};
  const std::vector<std::vector<uint32_t>> which = {{}, {1}, {0, 2}, {0, 1, 2}};
  for (const auto& s : stages) {
    for (const std::vector<uint32_t>& set : which) {
      SCOPED_TRACE(testing::Message() << "stage " << s.stage << ", " << set.size() << " set");
      fill(kFlagBytes, 256, 0);
      set_flag(75);  // stage 13's message shown already
      // A follow-up set before stays set.
      set_flag(s.follow + 2);
      for (uint32_t i : set) set_flag(s.counted + i);
      stage(s.stage, 1);
      put_list(kList, {rkind(1, 0)});
      poke32(s.copy.gated_table + 4, kList);
      poke32(s.copy.plain_table + 4, kList);
      const uint32_t work = control();
      load(s.copy.module);
      // Kind 0: the list's one record spawns nothing.
      ctrl_frame(s.copy, s.stage, work, {});
      for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(flag(s.follow + i), i < set.size() || i == 2) << "follow-up " << i;
      EXPECT_EQ(peek32(work + 44), s.counted);
      EXPECT_EQ(peek32(work + 48), s.counted + 1);
      EXPECT_EQ(peek32(work + 52), s.counted + 2);
    }
  }
}

// The closing flag frees the control at once: no follow-ups, no spawn.
TEST_F(RoomObjTest, TheClosingFlagFreesTheControlAtOnce) {
  const struct {
    const copy_case& copy;
    uint32_t stage, counted, follow, closing;
  } cases[] = {{kSt0E, 0x0E, 1326, 1545, 30}, {kSt14, 0x14, 1329, 1542, 39},
               {kSt13, 0x13, 1332, 1598, 68}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    fill(kFlagBytes, 256, 0);
    poke32(kPool80.mask, 0);
    poke32(kPool80.pending, 0);
    for (uint32_t i = 0; i < 3; ++i) set_flag(c.counted + i);
    set_flag(c.closing);
    stage(c.stage);
    put_list(kList, {r80(1)});
    poke32(c.copy.gated_table, kList);
    poke32(c.copy.plain_table, kList);
    const uint32_t work = control();
    load(c.copy.module);
    ctrl_frame(c.copy, c.stage, work, {});
    EXPECT_TRUE(released(kPool80, kCtrlSlot));
    EXPECT_EQ(peek32(kPool80.mask), slot_bit(kCtrlSlot));  // nothing spawned
    for (uint32_t i = 0; i < 3; ++i) EXPECT_FALSE(flag(c.follow + i));
  }
}

// Stage 13 opens window 4's message 14 on a frame with exactly one counted
// flag set, flag 75 clear and window 4 free; once.
TEST_F(RoomObjTest, Stage13ShowsItsMessageOnceForOneFlag) {
  const struct {
    const char* name;
    uint32_t stage;
    std::vector<uint32_t> set;
    uint32_t mask;
    bool shown;
  } cases[] = {{"one flag", 0x13, {1333}, 0, true},
               {"two flags", 0x13, {1332, 1334}, 0, false},
               {"window 4 open", 0x13, {1332}, kWindow4Open, false},
               {"other windows open", 0x13, {1332}, kWindowBusy | kWindow0Open, true},
               {"another stage", 0x09, {1332}, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forget_calls();
    fill(kFlagBytes, 256, 0);
    for (uint32_t n : c.set) set_flag(n);
    poke32(kMojiMask, c.mask);
    stage(c.stage);
    const uint32_t work = control();
    poke8(work + 8, 1);
    load(&q5_st13::kModule);
    ctrl_frame(kSt13, c.stage, work, {});
    EXPECT_EQ(messages().size(), c.shown ? 1u : 0u);
    if (!c.shown) continue;
    EXPECT_EQ(messages()[0], (std::vector<uint32_t>{4, 14}));
    EXPECT_TRUE(flag(75));
    EXPECT_EQ(peek8(work + 8), 2u);
    ctrl_frame(kSt13, c.stage, work, {});
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(peek8(work + 8), 2u);
  }
}

TEST_F(RoomObjTest, Stage14SpawnsItsRoomListOnceAndStays) {
  stage(0x14, 2);
  put_list(kList, {r80(1), r960(2)});
  poke32(0x80115684 + 8, kList);
  const uint32_t work = control();
  load(&q5_st14::kModule);
  expect_spawned(kList, nullptr);
  ctrl_frame(kSt14, 0x14, work, plain_calls(kList));
  EXPECT_EQ(peek8(work + 9), 1u);
  EXPECT_EQ(spawned(kPool80), std::vector<uint32_t>{1});
  EXPECT_EQ(spawned(kPool960, 16), std::vector<uint32_t>{2});
  ctrl_frame(kSt14, 0x14, work, {});
  EXPECT_EQ(spawned(kPool80), std::vector<uint32_t>{1});
  EXPECT_EQ(peek8(work), 1u);  // still running
}

TEST_F(RoomObjTest, Stage0ESpawnsThroughTheGatedSpawnerAndEnds) {
  stage(0x0E, 1);
  set_flag(1326);  // gates class-42 records with byte +8 = 2
  put_list(kList, {r268(1, 42, 2), r960(2), r80(3)});
  poke32(0x801107D4 + 4, kList);
  const uint32_t work = control();
  load(&q5_st0e::kModule);
  const uint32_t gates[3] = {1326, 1327, 1328};
  expect_spawned(kList, gates);
  ctrl_frame(kSt0E, 0x0E, work, gated_calls(kList, gates));
  EXPECT_TRUE(spawned(kPool268).empty());
  EXPECT_TRUE(spawned(kPool960, 16).empty());
  EXPECT_EQ(spawned(kPool80), std::vector<uint32_t>{3});
  EXPECT_TRUE(released(kPool80, kCtrlSlot));
}

// The gated spawner over the control's flag numbers: class-42 records gated
// by +44 (byte +8 = 2) or +48 (byte +8 = 1), class-53 records by +52, and
// the skip mark that leaves out the 960-byte records after a skipped one.
TEST_F(RoomObjTest, TheGatedSpawnerLeavesOutGuardedRecordsAndTheRunAfterThem) {
  const struct {
    const char* name;
    std::vector<uint32_t> flags;
    std::vector<place> list;
    bool pool268_full;
    std::vector<uint32_t> got80, got268, got960;
  } cases[] = {
      {"class 42 by +44", {1000}, {r268(1, 42, 2), r960(2), r960(3), r80(4), r960(5)},
       false, {4}, {}, {5}},
      {"class 42 by +48", {1001}, {r268(1, 42, 1), r268(2, 42, 2), r268(3, 42, 3), r960(4)},
       false, {}, {2, 3}, {4}},
      {"flags of the other byte", {1000}, {r268(1, 42, 1), r960(2)}, false, {}, {1}, {2}},
      {"class 53 by +52", {1002}, {r960(1, 53), r960(2), r268(3), r960(4)}, false, {}, {3}, {4}},
      {"class 53, flag clear", {1000, 1001}, {r960(1, 53), r960(2)}, false, {}, {}, {1, 2}},
      {"class 53 after a skip", {1000}, {r268(1, 42, 2), r960(2, 53), r960(3)}, false, {}, {}, {}},
      {"kind 0xE1 clears the mark", {1000}, {r268(1, 42, 2), rkind(2, 0xE1), r960(3)}, false,
       {}, {}, {3}},
      {"a full pool clears the mark", {1000}, {r268(1, 42, 2), r268(2), r960(3)}, true, {}, {},
       {3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fill(kFlagBytes, 256, 0);
    for (const pool* p : {&kPool80, &kPool268, &kPool960}) poke32(p->mask, 0);
    if (c.pool268_full) poke32(kPool268.mask, 0xFFFFFFFF);
    for (uint32_t n : c.flags) set_flag(n);
    put_list(kList, c.list);
    const uint32_t work = control();
    put_words(work + 44, {1000, 1001, 1002});
    load(&q5_st0e::kModule);
    const uint32_t gates[3] = {1000, 1001, 1002};
    expect_calls(gated_calls(kList, gates));
    expect_effect(work, {});
    expect_spawned(kList, gates);
    call(0x8010C968, work, kList);
    EXPECT_EQ(spawned(kPool80), c.got80);
    if (!c.pool268_full) {
      EXPECT_EQ(spawned(kPool268), c.got268);
    }
    EXPECT_EQ(spawned(kPool960, 16), c.got960);
  }
}

// Each 960-byte spawn clears flag 1548 first (a full pool too); a skipped
// record does not.
TEST_F(RoomObjTest, TheGatedSpawnerClears1548BeforeEach960ByteSpawn) {
  const struct {
    const char* name;
    bool pool_full, skipped;
  } cases[] = {{"spawned", false, false}, {"pool full", true, false}, {"skipped", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fill(kFlagBytes, 256, 0);
    poke32(kPool960.mask, c.pool_full ? 0xFFFF0000 : 0);
    set_flag(1548);
    if (c.skipped) set_flag(1002);
    put_list(kList, {r960(1, 53)});
    const uint32_t work = control();
    put_words(work + 44, {1000, 1001, 1002});
    load(&q5_st13::kModule);
    const uint32_t gates[3] = {1000, 1001, 1002};
    expect_calls(gated_calls(kList, gates));
    expect_effect(work, {});
    expect_spawned(kList, gates);
    call(0x80108090, work, kList);
    EXPECT_EQ(flag(1548), c.skipped);
  }
}

// The gated spawner takes its first record without the end test; the plain
// one stops at an empty list.
TEST_F(RoomObjTest, OnlyThePlainSpawnerTestsTheFirstRecordForTheEnd) {
  for (const copy_case& c : {kSt0E, kSt13, kSt14}) {
    SCOPED_TRACE(c.module->name);
    for (const pool* p : {&kPool80, &kPool960, &kPool268}) poke32(p->mask, 0);
    place first = r80(9);
    first.flags = kEnd;
    put_list(kList, {first});
    load(c.module);
    expect_calls({});
    call(c.plain_spawn, 0, kList);
    EXPECT_TRUE(spawned(kPool80).empty());
    const uint32_t work = control();
    expect_calls({{"func_80031734"}});
    expect_effect(work, {});
    const uint32_t gates[3] = {1000, 1001, 1002};
    expect_spawned(kList, gates);
    call(c.gated_spawn, work, kList);
    EXPECT_EQ(spawned(kPool80), std::vector<uint32_t>{9});
  }
}

// The plain spawner: 80- and 960-byte records only; a full pool skips its
// record and the list goes on.
TEST_F(RoomObjTest, ThePlainSpawnerTakes80And960ByteRecordsOnly) {
  for (const copy_case& c : {kSt0E, kSt13, kSt14}) {
    SCOPED_TRACE(c.module->name);
    for (const pool* p : {&kPool960, &kPool268}) poke32(p->mask, 0);
    poke32(kPool80.mask, 0xFFFFFFFF & ~slot_bit(0) & ~slot_bit(1));
    put_list(kList, {r80(1), r268(2), rkind(3, 0xE1), rkind(4, 0x40), r960(5), r80(6), r80(7),
                     r960(8)});
    load(c.module);
    // An 80-byte work, the 268-byte and the other kinds passed over, a
    // 960-byte work, two more 80-byte works (the second finds the pool
    // full), a last 960-byte work.
    expect_calls({{"func_80031734"}, {"func_80031418"}, {"func_80031734"}, {"func_80031734"},
                  {"func_80031418"}});
    expect_spawned(kList, nullptr);
    call(c.plain_spawn, 0x12345678, kList);
    EXPECT_EQ(peek8(kPool80.work(0) + 3), 1u);
    EXPECT_EQ(peek8(kPool80.work(1) + 3), 6u);  // 7 found the pool full
    EXPECT_EQ(spawned(kPool960, 16), (std::vector<uint32_t>{5, 8}));
    EXPECT_EQ(peek32(kPool268.mask), 0u);
  }
}

// What a spawned work takes from its record: an 80-byte work its position
// at +56; 268- and 960-byte works theirs at +20, in 16.16 at +28 and their
// heading from byte +7 (unsigned, x 16).
TEST_F(RoomObjTest, ASpawnedWorkTakesItsRecordsFields) {
  const place full{0x85, 0, 42, 3, 4, 5, 0xFF, 0xA1B2C3D4, -300, -1, 7};
  place a = full, b = full, c = full;
  a.kind = 0xE0;
  b.kind = 0x60;
  b.family = 0x11223344;  // byte +8 = 0x44: no gate
  c.kind = 0x20;
  c.cls = 9;
  put_list(kList, {a, b, c});
  const uint32_t work = control();
  put_words(work + 44, {1000, 1001, 1002});
  load(&q5_st13::kModule);
  const uint32_t gates[3] = {1000, 1001, 1002};
  expect_calls(gated_calls(kList, gates));
  expect_effect(work, {});
  expect_spawned(kList, gates);
  call(0x80108090, work, kList);
  const uint32_t w80 = kPool80.work(0), w268 = kPool268.work(0), w960 = kPool960.work(0);
  for (uint32_t w : {w80, w268, w960}) {
    EXPECT_EQ(peek8(w), 0x85u);
    EXPECT_EQ(peek8(w + 3), 3u);
    EXPECT_EQ(peek8(w + 4), 4u);
    EXPECT_EQ(peek8(w + 5), 5u);
    EXPECT_EQ(peek8(w + 6), 3u);  // the allocator's run flags stay
  }
  EXPECT_EQ(peek8(w80 + 2), 42u);
  EXPECT_EQ(peek32(w80 + 12), 0xA1B2C3D4u);
  expect_svector(w80 + 56, -300, -1, 7);
  EXPECT_EQ(peek32(w268 + 12), 0x11223344u);
  EXPECT_EQ(peek8(w960 + 2), 9u);
  for (uint32_t w : {w268, w960}) {
    expect_svector(w + 20, -300, -1, 7);
    EXPECT_EQ(peek32(w + 28), 0xFED40000u);
    EXPECT_EQ(peek32(w + 32), 0xFFFF0000u);
    EXPECT_EQ(peek32(w + 36), 0x00070000u);
    EXPECT_EQ(peek16(w + 86), 4080u);
  }
}

// The room event start-up applies the room's keyframes to the event actor
// record of the room event byte and clears the room routines' step word.
TEST_F(RoomObjTest, TheRoomEventStartUpTakesTheRecordOfTheRoomEventByte) {
  const struct {
    const port::module_def* module;
    uint32_t entry, keyframes, actors;
  } cases[] = {{&q5_st13::kModule, 0x801004D8, 0x80117490, 0x80117498},
               {&q5_st14::kModule, 0x801003B0, 0x80114FFC, 0x80115004}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module->name);
    forget_calls();
    poke8(kRoomEventByte, 3);
    put_words(0x800989F8, {0xAAAAAAAA, 0xBBBBBBBB, 0xCCCCCCCC});
    also_writes(port_test::kStageRoomStep, 4);  // the room routines' step word
    expect_effect(port_test::kStageRoomStep, 4, {{0, 4, 0}});
    load(c.module);
    expect_calls({{"func_8001E4C4", {c.keyframes, c.actors + 24}}});
    call(c.entry);
    EXPECT_EQ(args_of("func_8001E4C4", 2),
              (std::vector<std::vector<uint32_t>>{{c.keyframes, c.actors + 24}}));
    EXPECT_EQ(words(0x800989F8, 3), (std::vector<uint32_t>{0xAAAAAAAA, 0, 0xCCCCCCCC}));
  }
}

}  // namespace

}  // namespace room_obj_test
