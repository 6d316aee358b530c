// Placement by area in q5_st00, q5_st09, q5_st0e, q5_st13, q5_st14, q5_st1a
// and q5_st1d: the control's start, the watch
// step that flags freed objects and ends the area left, the spawn of the
// entered area's list; q5_st00's start of the stage's 80-byte object, and
// the module's entry range that this last routine closes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "port/core/binding/overlays.h"
#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace obj_place_test {

namespace {

// A copy's entries, tables and variables.
struct place_copy {
  const char* name;
  const port::module_def* module;
  uint32_t dispatch, ctrl, check, list;
  uint32_t mode_table, stage_table, active;
  uint32_t saved;  // 1444, 960, 268, 80-byte masks
};
void PrintTo(const place_copy& c, std::ostream* os) { *os << c.name; }
const place_copy kSt00{"q5_st00",  &q5_st00::kModule, 0x801116DC, 0x80111718, 0x80111810,
                       0x80111CD0, 0x8011C88C,        0x8011C898, 0x801224EC, 0x801224DC};
const place_copy kSt09{"q5_st09",  &q5_st09::kModule, 0x80117878, 0x801178B4, 0x801179AC,
                       0x80117E6C, 0x8011E424,        0x8011E430, 0x8011E9E0, 0x8011E9D0};
const place_copy kSt0e{"q5_st0e",  &q5_st0e::kModule, 0x80109058, 0x80109094, 0x8010918C,
                       0x8010964C, 0x80110538,        0x80110544, 0x80110CD8, 0x80110CC8};
const place_copy kSt13{"q5_st13",  &q5_st13::kModule, 0x80104F54, 0x80104F90, 0x80105088,
                       0x80105548, 0x80117670,        0x8011767C, 0x80118C9C, 0x80118C8C};
const place_copy kSt14{"q5_st14",  &q5_st14::kModule, 0x80101198, 0x801011D4, 0x801012CC,
                       0x8010178C, 0x80115414,        0x80115420, 0x80116260, 0x80116250};
const place_copy kSt1a{"q5_st1a",  &q5_st1a::kModule, 0x80124024, 0x80124060, 0x80124158,
                       0x80124618, 0x801331A8,        0x801331B4, 0x8013975C, 0x8013974C};
const place_copy kSt1d{"q5_st1d",  &q5_st1d::kModule, 0x80110870, 0x801108AC, 0x801109A4,
                       0x80110E64, 0x80114F24,        0x80114F30, 0x8011A6D8, 0x8011A6C8};
constexpr uint32_t kEveStart = 0x80119BE8;  // q5_st00's

// Main-program state.
constexpr uint32_t kStageByte = 0x800C1B60;
constexpr uint32_t kRoomByte = port_test::kStageRoomByte;
constexpr uint32_t kPlayerX = 0x800B51C4;
constexpr uint32_t kPlayerZ = 0x800B51C8;
constexpr uint32_t kMask960 = 0x800987E8, kMask1444 = 0x80098B20, kMask268 = 0x800987CC,
                   kMask80 = 0x800989CC, kMaskEve = 0x800987EC;
constexpr uint32_t kWork960 = 0x8009F108, kWork1444 = 0x800C3580, kWork268 = 0x8009CF88,
                   kWork80 = 0x800BF118, kEve = 0x800A2D08;
constexpr uint32_t kClassTables = 0x1F800058;  // 960, 1444, 268, 72, eve, 80

// Test data: the control's work, the room's areas A (cells 0..1) and B
// (cells 2..3), their lists, and routines no loaded overlay holds.
constexpr uint32_t kCtrlWork = 0x80180000;
constexpr uint32_t kRooms = 0x80180100;
constexpr uint32_t kAreas = 0x80180200;
constexpr uint32_t kAreaA = kAreas, kAreaB = kAreas + 12;
constexpr uint32_t kListA = 0x80180400, kListB = 0x80180600;
constexpr uint32_t kRoutine960 = 0x801E0100, kRoutine1444 = 0x801E0200,
                   kRoutine268 = 0x801E0300, kRoutine80 = 0x801E0400;

struct place_rec {
  uint8_t flags, pool, cls, subtype, routine, byte5, facing;
  uint32_t param;
  int16_t x, y, z, pad;
  uint32_t flag;
};

class ObjPlaceTest : public port_test::StageLibraryTest {
 protected:
  explicit ObjPlaceTest(const place_copy& copy)
      : StageLibraryTest({copy.module}),
        kDispatch(copy.dispatch),
        kCtrl(copy.ctrl),
        kCheck(copy.check),
        kList(copy.list),
        kModeTable(copy.mode_table),
        kStageTable(copy.stage_table),
        kActive(copy.active),
        kSaved(copy.saved) {
    load(copy.module);
    // The control's work (its fields run to +29), seeded outside the pools.
    declare_work(kCtrlWork, 30);
    // The copy's variables: the 128-byte active list and the four saved
    // pool masks.
    also_writes(kActive, 128);
    also_writes(kSaved, 16);
    put_area(kAreaA, 0x0110, 1, 0, 0, 2, 2, kListA);
    put_area(kAreaB, 0x0220, 2, 2, 0, 2, 2, kListB);
    poke16(kAreas + 24, 0xFFFF);
    poke8(kStageByte, 0x05);
    poke8(kRoomByte, 3);
    poke32(kStageTable + 4 * 0x05, kRooms);
    poke32(kRooms + 4 * 3, kAreas);
    poke8(kListA, 255);
    poke8(kListB, 255);
    // The slot ids the main program's work set-up gives each record.
    const struct {
      uint32_t base, count, size, first_id;
    } pools[] = {{kWork960, 16, 960, 32}, {kWork1444, 4, 1444, 64}, {kWork268, 32, 268, 96},
                 {kWork80, 32, 80, 224}};
    for (const auto& p : pools)
      for (uint32_t n = 0; n < p.count; ++n) poke8(p.base + p.size * n + 1, p.first_id + n);
  }

  void put_area(uint32_t a, uint32_t marker, uint32_t id, uint32_t x0, uint32_t z0, uint32_t w,
                uint32_t d, uint32_t list) {
    poke16(a, marker);
    poke16(a + 2, id);
    poke8(a + 4, x0);
    poke8(a + 5, z0);
    poke8(a + 6, w);
    poke8(a + 7, d);
    poke32(a + 8, list);
  }
  void put_list(uint32_t list, const std::vector<place_rec>& recs) {
    uint32_t a = list;
    for (const place_rec& r : recs) {
      put_words(a, {uint32_t(r.flags | r.pool << 8 | r.cls << 16 | r.subtype << 24),
                    uint32_t(r.routine | r.byte5 << 8 | r.facing << 24), r.param,
                    uint32_t(uint16_t(r.x) | uint16_t(r.y) << 16),
                    uint32_t(uint16_t(r.z) | uint16_t(r.pad) << 16), r.flag});
      a += 24;
    }
    poke8(a, 255);
  }
  // Active entries {index | slot id << 8}, then the end.
  void put_active(const std::vector<uint32_t>& entries) {
    for (uint32_t i = 0; i < entries.size(); ++i) poke16(kActive + 2 * i, entries[i]);
    poke16(kActive + 2 * uint32_t(entries.size()), 0xFFFF);
  }
  void player_at(int32_t x, int32_t z) {
    poke16(kPlayerX, uint32_t(x));
    poke16(kPlayerZ, uint32_t(z));
  }
  void set_flag(uint32_t n, bool on) {
    const uint32_t a = kFlagBytes + n / 8, bit = 0x80u >> (n & 7);
    poke8(a, on ? (peek8(a) | bit) : (peek8(a) & ~bit));
  }
  // The active list's entries {index, slot id} up to its end.
  std::vector<std::pair<uint32_t, uint32_t>> active() {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (uint32_t a = kActive; peek8(a + 1) != 255 && out.size() < 64; a += 2)
      out.push_back({peek8(a), peek8(a + 1)});
    return out;
  }
  // The control with area `current` current (area record `entered`).
  void control_in(uint32_t current, uint32_t entered) {
    poke8(kCtrlWork + 8, 1);
    put_words(kCtrlWork + 20, {kAreas, entered});
    poke16(kCtrlWork + 28, current);
  }

  // A work as its pool's allocator hands it out: the halfword +2 cleared,
  // run flags 3 in +6 with +4, +5, +7 and the words +8, +12, +16 cleared,
  // and for the 960-, 1444- and 268-byte pools the words +116 and +120.
  static std::vector<field_value> allocated(bool large) {
    std::vector<field_value> f = {{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}};
    if (large) f.insert(f.end(), {{116, 4, 0}, {120, 4, 0}});
    return f;
  }
  // A 960-, 1444- or 268-byte work spawned from a record: its bytes +0, +2
  // .. +5, the parameter, the position vector at +20 and +44, the 16.16
  // place at +28 and +52, and the facing (record byte +7 x 16) at +86 and
  // +94 with the other angles 0, over the allocator's header.
  static std::vector<field_value> spawned_work(const place_rec& r) {
    std::vector<field_value> f = {{0, 1, r.flags},   {2, 1, r.cls},     {3, 1, r.subtype},
                                  {4, 1, r.routine}, {5, 1, r.byte5},   {12, 4, r.param}};
    for (uint32_t base : {20u, 44u})
      f.insert(f.end(), {{base, 2, uint16_t(r.x)}, {base + 2, 2, uint16_t(r.y)},
                         {base + 4, 2, uint16_t(r.z)}, {base + 6, 2, uint16_t(r.pad)}});
    for (uint32_t base : {28u, 52u})
      f.insert(f.end(), {{base, 4, uint32_t(r.x) << 16}, {base + 4, 4, uint32_t(r.y) << 16},
                         {base + 8, 4, uint32_t(r.z) << 16}});
    for (uint32_t base : {84u, 92u})
      f.insert(f.end(), {{base, 2, 0}, {base + 2, 2, r.facing * 16u}, {base + 4, 2, 0}});
    return merged({allocated(true), f});
  }
  // The active list's entries {index | slot id << 8} and its end.
  static std::vector<field_value> active_list(const std::vector<uint32_t>& entries) {
    std::vector<field_value> f;
    for (uint32_t i = 0; i < entries.size(); ++i) f.push_back({2 * i, 2, entries[i]});
    f.push_back({2 * uint32_t(entries.size()), 2, 0xFFFF});
    return f;
  }
  // The four masks a watch step saves: 1444-, 960-, 268- and 80-byte.
  void expect_saved(uint32_t m1444, uint32_t m960, uint32_t m268, uint32_t m80) {
    expect_effect(kSaved, 16, {{0, 4, m1444}, {4, 4, m960}, {8, 4, m268}, {12, 4, m80}});
  }

  const uint32_t kDispatch, kCtrl, kCheck, kList, kModeTable, kStageTable, kActive, kSaved;
};

// The placement of each stage that holds a copy.
class ObjPlaceCopyTest : public ObjPlaceTest, public testing::WithParamInterface<place_copy> {
 protected:
  ObjPlaceCopyTest() : ObjPlaceTest(GetParam()) {}
};

// q5_st00's own routines beside its copy.
class ObjPlaceSt00Test : public ObjPlaceTest {
 protected:
  ObjPlaceSt00Test() : ObjPlaceTest(kSt00) {}
};

TEST_P(ObjPlaceCopyTest, AnEmptyListMakesTheAreaCurrentWithNothingActive) {
  control_in(0xFFFF, kAreaB);
  poke16(kActive, 0x0000);  // stale entry
  // Nothing is tested or allocated; area B (id 2, marker 0x0220) is current
  // and the control watches again.
  expect_calls({});
  expect_effect(kCtrlWork, {{8, 1, 1}, {28, 1, 2}, {29, 1, 0x20}});
  expect_effect(kActive, 128, active_list({}));
  EXPECT_EQ(call(kList, kCtrlWork), 0u);
  EXPECT_EQ(peek16(kActive), 0xFFFFu);
  EXPECT_EQ(peek8(kCtrlWork + 28), 2u) << "area B's id";
  EXPECT_EQ(peek8(kCtrlWork + 29), 0x20u) << "low byte of B's marker";
  EXPECT_EQ(peek8(kCtrlWork + 8), 1u);
  EXPECT_EQ(peek32(kMask960) | peek32(kMask80) | peek32(kMask268), 0u) << "nothing allocated";
}

// Each record keeps its index in the list: a flagged record, one of another
// pool and one of a full pool are skipped without an entry.
TEST_P(ObjPlaceCopyTest, TheListSpawnsUnflaggedRecordsAndKeepsTheirIndexes) {
  poke32(kMask268, 0xFFFFFFFF);  // the 268-byte pool is full
  const place_rec first = {0x01, 0x20, 7, 0x41, 3, 9, 0x40, 0x00001234, -300, -20, 700, 5, 1600};
  const place_rec last = {0x01, 0x40, 3, 1, 2, 0, 0x80, 0, 1, 2, 3, 0, 1605};
  put_list(kListB, {
      first,
      {0x01, 0x20, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1601},  // flagged
      {0x03, 0xE0, 12, 2, 0, 0, 0, 0xCAFE, 40, -8, 1100, 6, 1602},
      {0x01, 0x10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1603},  // another pool
      {0x01, 0x60, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1604},  // full pool
      last,
  });
  set_flag(1601, true);
  control_in(0xFFFF, kAreaB);
  // Every record's flag is tested; the pool byte picks the allocator, and
  // another pool's record allocates nothing.
  expect_calls({{"Sce_flag_test", {1600}},
                {"func_80031418"},
                {"Sce_flag_test", {1601}},
                {"Sce_flag_test", {1602}},
                {"func_80031734"},
                {"Sce_flag_test", {1603}},
                {"Sce_flag_test", {1604}},
                {"func_80031518"},
                {"Sce_flag_test", {1605}},
                {"func_80031498"}});
  expect_effect(kCtrlWork, {{8, 1, 1}, {28, 1, 2}, {29, 1, 0x20}});
  expect_effect(kActive, 128, active_list({0 | 32 << 8, 2 | 224 << 8, 5 | 64 << 8}));
  expect_effect(kWork960, spawned_work(first));
  expect_effect(kWork1444, spawned_work(last));
  // The 80-byte work: flags, class, subtype, the parameter, the place at +28
  // and the record's position vector at +56.
  expect_effect(kWork80, merged({allocated(false),
                                 {{0, 1, 3}, {2, 1, 12}, {3, 1, 2}, {12, 4, 0xCAFE},
                                  {28, 2, 40}, {30, 2, uint16_t(-8)}, {32, 2, 1100},
                                  {56, 2, 40}, {58, 2, uint16_t(-8)}, {60, 2, 1100}, {62, 2, 6}}}));
  call(kList, kCtrlWork);
  using entry = std::pair<uint32_t, uint32_t>;
  EXPECT_EQ(active(), (std::vector<entry>{{0, 32}, {2, 224}, {5, 64}}));
  // The 960-byte work: header bytes, parameter, both positions and angles.
  EXPECT_EQ(peek8(kWork960), 0x01u);
  EXPECT_EQ(peek8(kWork960 + 2), 7u);
  EXPECT_EQ(peek8(kWork960 + 3), 0x41u);
  EXPECT_EQ(peek8(kWork960 + 4), 3u);
  EXPECT_EQ(peek8(kWork960 + 5), 9u);
  EXPECT_EQ(peek32(kWork960 + 12), 0x1234u);
  for (uint32_t base : {20u, 44u}) expect_svector(kWork960 + base, -300, -20, 700);
  EXPECT_EQ(peek16(kWork960 + 26), 5u);
  for (uint32_t base : {28u, 52u}) {
    EXPECT_EQ(peek_s32(kWork960 + base), -300 * 65536);
    EXPECT_EQ(peek_s32(kWork960 + base + 4), -20 * 65536);
    EXPECT_EQ(peek_s32(kWork960 + base + 8), 700 * 65536);
  }
  for (uint32_t base : {84u, 92u}) expect_svector(kWork960 + base, 0, 0x40 * 16, 0);
  // The 80-byte work: its own position fields, no routine or angles.
  EXPECT_EQ(peek8(kWork80), 3u);
  EXPECT_EQ(peek8(kWork80 + 2), 12u);
  EXPECT_EQ(peek8(kWork80 + 3), 2u);
  EXPECT_EQ(peek32(kWork80 + 12), 0xCAFEu);
  expect_svector(kWork80 + 28, 40, -8, 1100);
  expect_svector(kWork80 + 56, 40, -8, 1100);
  EXPECT_EQ(peek16(kWork80 + 62), 6u);
  EXPECT_EQ(peek16(kWork1444 + 86), 0x80u * 16);
}

// A slot allocated at the last step and free now is reported once, from
// the current area's list; a live one is not; the masks are saved after.
TEST_P(ObjPlaceCopyTest, AnObjectFreedInTheCurrentAreaGetsItsFlag) {
  put_list(kListA, {{0x01, 0x20, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1610},
                    {0x01, 0x20, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1611}});
  put_active({0 | 32 << 8, 1 | 33 << 8});
  put_words(kSaved, {0, 0xC0000000, 0, 0});
  poke32(kMask960, 0x40000000);  // slot 0 freed, slot 1 live
  control_in(1, kAreaA);
  player_at(100, 100);
  // Each entry's slot is classified; the freed one's record flag is set.
  expect_calls({{"func_8002FE74", {32}}, {"Sce_flag_on", {1610}}, {"func_8002FE74", {33}}});
  expect_effect(kCtrlWork, {});
  expect_saved(0, 0x40000000, 0, 0);
  call(kCheck, kCtrlWork);
  EXPECT_TRUE(flag(1610));
  EXPECT_FALSE(flag(1611));
  EXPECT_EQ(peek8(kCtrlWork + 8), 1u) << "still watching";
  EXPECT_EQ(words(kSaved, 4), (std::vector<uint32_t>{0, 0x40000000, 0, 0}));
  EXPECT_TRUE(address_calls.empty());
}

// Walking from A into B: A's live works of the four pools get mode 2 and
// one call of their class routine (a 72-byte entry is passed over), a work
// freed just before gets its flag from A's list; B is spawned on the next
// frame, through the control's dispatcher.
TEST_P(ObjPlaceCopyTest, LeavingAnAreaEndsItsWorksAndTheNextFrameSpawnsTheNewOne) {
  put_list(kListA, {{0x01, 0x20, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1620},
                    {0x01, 0x20, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1621}});
  const place_rec entered = {0x01, 0x20, 8, 0, 0, 0, 0, 0, 1100, 0, 10, 0, 1622};
  put_list(kListB, {entered});
  const uint32_t w960b = kWork960 + 960;
  put_active({0 | 32 << 8, 1 | 33 << 8, 1 | 64 << 8, 1 | 96 << 8, 1 | 128 << 8, 1 | 224 << 8});
  put_words(kSaved, {0x80000000, 0xC0000000, 0x80000000, 0x80000000});
  poke32(kMask960, 0x40000000);  // slot 0 (id 32) freed
  poke32(kMask1444, 0x80000000);
  poke32(kMask268, 0x80000000);
  poke32(kMask80, 0x80000000);
  for (uint32_t w : {w960b, kWork1444, kWork268, kWork80}) {
    poke8(w, 1);
    poke8(w + 2, 5);  // class
    poke8(w + 4, 2);  // routine index
  }
  poke8(w960b + 1, 33);
  poke8(kWork1444 + 1, 64);
  poke8(kWork268 + 1, 96);
  poke8(kWork80 + 1, 224);
  // Class tables: two levels for the 960- and 1444-byte pools.
  put_words(kClassTables, {0x80181000, 0x80181100, 0x80181200, 0, 0, 0x80181300});
  poke32(0x80181000 + 4 * 5, 0x80181400);
  poke32(0x80181400 + 4 * 2, kRoutine960);
  poke32(0x80181100 + 4 * 5, 0x80181500);
  poke32(0x80181500 + 4 * 2, kRoutine1444);
  poke32(0x80181200 + 4 * 5, kRoutine268);
  poke32(0x80181300 + 4 * 5, kRoutine80);
  put_words(kModeTable, {kCtrl, kCheck, kList});
  control_in(1, kAreaA);
  player_at(1100, 10);
  // The dispatcher runs mode 1's routine; it enters B: mode 2, B's record.
  expect_calls({{kCheck, {kCtrlWork}}});
  expect_effect(kCtrlWork, {{8, 1, 2}, {24, 4, kAreaB}});
  // A's live works are ended in mode 2; the masks of this step are saved.
  // The mode routine, reached by address, sets flag 1620 (bit 0x08 of flag
  // byte 202; 1621 beside it stays clear).
  for (uint32_t w : {w960b, kWork1444, kWork268, kWork80}) expect_effect(w, {{8, 1, 2}});
  expect_saved(0x80000000, 0x40000000, 0x80000000, 0x80000000);
  set_flag(1620, false);
  set_flag(1621, false);
  expect_effect(kFlagBytes + 202, 1, {{0, 1, 0x08}});
  call(kDispatch, kCtrlWork);
  EXPECT_TRUE(flag(1620)) << "freed just before leaving";
  EXPECT_FALSE(flag(1621));
  EXPECT_EQ(called(), (std::vector<uint32_t>{kRoutine960, kRoutine1444, kRoutine268, kRoutine80}));
  const uint32_t ended[] = {w960b, kWork1444, kWork268, kWork80};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(address_calls[i].args[0], ended[i]);
    EXPECT_EQ(peek8(ended[i] + 8), 2u);
  }
  EXPECT_EQ(peek8(kCtrlWork + 8), 2u);
  EXPECT_EQ(peek32(kCtrlWork + 24), kAreaB);
  EXPECT_EQ(peek8(kCtrlWork + 28), 1u) << "A stays current until the spawn";
  // The next frame spawns B (slot 0 of the 960-byte pool is free).
  address_calls.clear();
  // Mode 2's routine: B (id 2, marker 0x0220) current, watching again.
  expect_calls({{kList, {kCtrlWork}}});
  expect_effect(kCtrlWork, {{8, 1, 1}, {28, 1, 2}, {29, 1, 0x20}});
  expect_effect(kActive, 128, active_list({0 | 32 << 8}));
  expect_effect(kWork960, spawned_work(entered));
  // The spawn, reached by address, takes slot 0 beside the live slot 1.
  expect_effect(kMask960, 4, {{0, 4, 0xC0000000}});
  call(kDispatch, kCtrlWork);
  EXPECT_EQ(peek8(kWork960 + 2), 8u);
  EXPECT_EQ(active(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 32}}));
  EXPECT_EQ(peek8(kCtrlWork + 28), 2u);
  EXPECT_EQ(peek8(kCtrlWork + 8), 1u);
  EXPECT_TRUE(address_calls.empty());
}

TEST_P(ObjPlaceCopyTest, StandingOutsideEveryAreaOrInTheCurrentOneChangesNothing) {
  for (int32_t x : {-1, 100, 5000}) {
    SCOPED_TRACE(x);
    control_in(1, kAreaA);
    put_active({});
    player_at(x, 100);
    expect_calls({});
    expect_effect(kCtrlWork, {});
    call(kCheck, kCtrlWork);
    EXPECT_EQ(peek8(kCtrlWork + 8), 1u);
    EXPECT_EQ(peek32(kCtrlWork + 24), kAreaA);
  }
}

// A cell in the current area and in others selects another area, the last
// of them in the list; each of them ends the live works once more. On the
// first step (no area current) nothing is ended.
TEST_P(ObjPlaceCopyTest, AnotherAreaWinsOverTheCurrentOneTheLastOfSeveral) {
  put_area(kAreas + 24, 0x0330, 3, 0, 0, 4, 2, kListB);  // C: cells 0..3
  put_area(kAreas + 36, 0x0440, 4, 1, 0, 1, 1, kListB);  // D: cell 1
  put_area(kAreas + 48, 0x0550, 5, 2, 0, 2, 2, kListB);  // E: cells 2..3
  poke16(kAreas + 60, 0xFFFF);
  // One live 960-byte work of class 5, routine 2.
  poke8(kWork960, 1);
  poke8(kWork960 + 2, 5);
  poke8(kWork960 + 4, 2);
  poke32(kMask960, 0x80000000);
  put_words(kClassTables, {0x80181000});
  poke32(0x80181000 + 4 * 5, 0x80181400);
  poke32(0x80181400 + 4 * 2, kRoutine960);
  // Ending the live work: its slot classified and looked up, then its class
  // routine called.
  const std::vector<port_test::expected_call> end_live = {
      {"func_8002FE74", {32}}, {"func_80036294", {32}}, {kRoutine960, {kWork960}}};
  const struct {
    uint32_t current;
    size_t ended;
    std::vector<port_test::expected_call> calls;
  } cases[] = {
      {0xFFFF, 0, {}},
      // A is current: its entry is checked (live); C and D each end it.
      {1, 2, {{"func_8002FE74", {32}}, end_live[0], end_live[1], end_live[2], end_live[0],
              end_live[1], end_live[2]}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current);
    poke8(kWork960 + 8, 1);
    put_active({0 | 32 << 8});
    put_words(kSaved, {0, 0x80000000, 0, 0});
    control_in(c.current, kAreaA);
    player_at(512 + 100, 100);  // cell 1: A, C and D
    expect_calls(c.calls);
    expect_effect(kCtrlWork, {{8, 1, 2}, {24, 4, kAreas + 36}});
    if (c.ended) expect_effect(kWork960, {{8, 1, 2}});
    expect_saved(0, 0x80000000, 0, 0);
    call(kCheck, kCtrlWork);
    EXPECT_EQ(peek8(kCtrlWork + 8), 2u);
    EXPECT_EQ(peek32(kCtrlWork + 24), kAreas + 36) << "D";
    EXPECT_EQ(peek16(kCtrlWork + 28), c.current) << "current until the spawn";
    EXPECT_EQ(address_calls.size(), c.ended);
    EXPECT_EQ(peek8(kWork960 + 8), c.ended ? 2u : 1u);
    address_calls.clear();
  }
}

// QUIRK kept: the control stores only an area id's low byte, so an id
// beyond a byte never counts as current and its area is selected again on
// every step.
TEST_P(ObjPlaceCopyTest, AnAreaIdBeyondAByteIsSelectedOnEveryStep) {
  put_area(kAreaB, 0x0220, 0x0180, 2, 0, 2, 2, kListB);
  player_at(1100, 10);
  control_in(0xFFFF, kAreaB);
  for (int step = 0; step < 2; ++step) {
    SCOPED_TRACE(step);
    expect_calls({});
    expect_effect(kCtrlWork, {{8, 1, 1}, {28, 1, 0x80}, {29, 1, 0x20}});
    expect_effect(kActive, 128, active_list({}));
    call(kList, kCtrlWork);
    EXPECT_EQ(peek8(kCtrlWork + 28), 0x80u);
    put_words(kCtrlWork + 24, {0});
    // B's id never matches the stored byte: B is entered again, nothing
    // listed to end.
    expect_calls({});
    expect_effect(kCtrlWork, {{8, 1, 2}, {24, 4, kAreaB}});
    expect_saved(0, 0, 0, 0);
    call(kCheck, kCtrlWork);
    EXPECT_EQ(peek8(kCtrlWork + 8), 2u);
    EXPECT_EQ(peek32(kCtrlWork + 24), kAreaB);
  }
}

// The start clears the stage's placement flag (stage 0E shares 09's),
// empties the active list and makes the first watch step: entering an area
// right after the start ends nothing.
TEST_P(ObjPlaceCopyTest, TheStartClearsItsStagesFlagAndWatchesAtOnce) {
  const uint32_t flags[] = {1540, 1541, 1545, 1552, 1568, 1584};
  const struct {
    uint32_t stage;
    uint32_t cleared;  // 0: none
  } cases[] = {{0x00, 1584}, {0x09, 1552}, {0x0E, 1552}, {0x13, 1568}, {0x14, 1545},
               {0x1A, 1541}, {0x1D, 1540}, {0x05, 0},    {0x01, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage);
    for (uint32_t n : flags) set_flag(n, true);
    poke8(kStageByte, c.stage);
    poke32(kStageTable + 4 * c.stage, kRooms);
    poke16(kActive, 0x1234);
    fill(kCtrlWork, 32, 0x77);
    poke32(kMask80, 0x12345678);
    player_at(100, 100);
    if (c.cleared)
      expect_calls({{"Sce_flag_off", {c.cleared}}});
    else
      expect_calls({});
    // Started, with no area current, then A entered by the first watch step.
    expect_effect(kCtrlWork,
                  {{0, 1, 1}, {8, 1, 2}, {20, 4, kAreas}, {24, 4, kAreaA}, {28, 2, 0xFFFF}});
    expect_effect(kActive, 128, active_list({}));
    expect_saved(0, 0, 0, 0x12345678);
    call(kCtrl, kCtrlWork);
    for (uint32_t n : flags) EXPECT_EQ(flag(n), n != c.cleared) << "flag " << n;
    EXPECT_EQ(peek8(kCtrlWork), 1u);
    EXPECT_EQ(peek16(kCtrlWork + 28), 0xFFFFu);
    EXPECT_EQ(peek32(kCtrlWork + 20), kAreas);
    EXPECT_EQ(peek16(kActive), 0xFFFFu);
    EXPECT_EQ(peek8(kCtrlWork + 8), 2u) << "entered A in the first watch step";
    EXPECT_EQ(peek32(kCtrlWork + 24), kAreaA);
    EXPECT_EQ(peek32(kSaved + 12), 0x12345678u);
  }
  EXPECT_TRUE(address_calls.empty());
}

// The highest free 80-byte slot is started; the event work is released
// whether or not one was free. Every stage's copy of the event routine.
TEST_P(ObjPlaceCopyTest, TheEventStartsTheHighestFree80ByteSlot) {
  const struct {
    const char* name;
    uint32_t entry;
  } starts[] = {{"q5_st00", kEveStart},  {"q5_st09", 0x8011A440}, {"q5_st0e", 0x8010ED68},
                {"q5_st13", 0x80115268}, {"q5_st14", 0x80113338}, {"q5_st1a", 0x8012C2EC},
                {"q5_st1d", 0x80112F64}};
  uint32_t entry = 0;
  for (const auto& st : starts)
    if (std::string(st.name) == GetParam().name) entry = st.entry;
  ASSERT_NE(entry, 0u);
  const struct {
    uint32_t mask;
    int32_t slot;  // -1: none
  } cases[] = {{0x00000000, 31}, {0x00000003, 29}, {0xFFFFFFFF, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    // The 80-byte pool free over the pattern: flags 0, each slot's id.
    fill_pattern(kWork80, 32 * 80);
    for (uint32_t n = 0; n < 32; ++n) {
      poke8(kWork80 + 80 * n, 0);
      poke8(kWork80 + 80 * n + 1, 224 + n);
    }
    poke32(kMask80, c.mask);
    poke32(kMaskEve, 0x80000000);
    poke8(kEve, 1);
    if (c.slot >= 0) poke8(kWork80 + 80 * uint32_t(c.slot) + 2, 9);
    // Slots asked for from 31 down until one is had, then the event work
    // released.
    std::vector<port_test::expected_call> calls;
    for (int32_t n = 31; n >= (c.slot < 0 ? 0 : c.slot); --n)
      calls.push_back({"func_800317AC", {uint32_t(n)}});
    calls.push_back({"Close_EVE_WORK", {kEve}});
    expect_calls(calls);
    expect_effect(kEve, {{0, 1, 0}});
    // The slot had, as the allocator hands it out, with flags 1 and class 0.
    if (c.slot >= 0)
      expect_effect(kWork80 + 80 * uint32_t(c.slot), merged({allocated(false), {{0, 1, 1}, {2, 1, 0}}}));
    call(entry, kEve);
    EXPECT_EQ(peek8(kEve), 0u);
    if (c.slot < 0) {
      EXPECT_EQ(peek32(kMask80), 0xFFFFFFFFu);
      continue;
    }
    const uint32_t w = kWork80 + 80 * uint32_t(c.slot);
    EXPECT_EQ(peek32(kMask80), c.mask | (0x80000000u >> c.slot));
    EXPECT_EQ(peek8(w), 1u);
    EXPECT_EQ(peek8(w + 2), 0u) << "class 0";
  }
}

TEST_F(ObjPlaceSt00Test, TheEventRoutineClosesTheModulesEntryRange) {
  EXPECT_EQ(overlay_descriptor(overlay_index("q5_st00"))->end_address, 0x80119BECu);
}

INSTANTIATE_TEST_SUITE_P(Copies, ObjPlaceCopyTest,
                         testing::Values(kSt00, kSt09, kSt0e, kSt13, kSt14, kSt1a, kSt1d),
                         [](const testing::TestParamInfo<place_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace

}  // namespace obj_place_test
