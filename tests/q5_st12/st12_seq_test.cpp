// Stage 12's opening sequence: its set-up (camera, path, script, twelve
// cast records) and every script step on its trigger frames, with an empty
// cast slot left alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st12/st12_fixture.h"

namespace st12_seq_test {

using st12_fixture::kEventState;

constexpr uint32_t kCast = 0x801B0000;  // slot n's work: kCast + 0x400 * n
constexpr uint32_t kFx = 0x800A3B40;
constexpr uint32_t kReq = 0x800C356C, kReqRoom = 0x800C356F;

class St12SeqTest : public st12_fixture::St12Test {
 protected:
  St12SeqTest() {
    record({"func_8001E6C0", "func_8001EAE8", "func_8003AC9C"});
    answer_import("func_80031618", [this](const port_test::import_call&) { return fx_work; });
    answer_import("func_80048D08",
                  [](const port_test::import_call& c) { return c.args[0] + 0x100000; });
    for (uint32_t n = 0; n < 12; ++n) {
      poke32(kEventState + 36 + 4 * n, work(n));
      cast(n);
    }
    // The effect work as the allocator hands it out over what the slot held.
    as_allocated(kFx, false);
    // The change request patterned, so that each of its stores shows.
    fill_pattern(kRequest, 28);
  }
  // Slot n's cast work as its spawn leaves it over the pattern: alive, its
  // behaviour and sub-state 0 (the allocator clears them).
  void cast(uint32_t n) {
    fill_pattern(work(n), 16);
    poke8(work(n), 0x01);
    poke8(work(n) + 9, 0);
    poke8(work(n) + 10, 0);
  }
  static constexpr uint32_t kRequest = 0x800C3558;
  static uint32_t work(uint32_t n) { return kCast + 0x400 * n; }
  // The step on frame t, making the calls stated; the event state keeps
  // every byte. `request_room` >= 0: the change request it fills (request
  // 255 to that room of stage byte 12, at the origin, facing 0, the
  // placement not kept). `after`: flags, behaviour and sub-state bytes of
  // the twelve slots after the step, as casts() gives them (empty: as
  // before); the rest of each slot's 16 bytes kept.
  void at_frame(uint32_t routine, int32_t t, std::vector<port_test::expected_call> calls = {},
                int request_room = -1, std::vector<uint32_t> after = {}) {
    poke8(kReq, 0);
    poke8(kReqRoom, 0xEE);
    poke32(kEventState + 16, uint32_t(t));
    expect_calls(calls);
    expect_effect(kEventState, {});
    const std::vector<uint32_t> before = casts();
    if (after.empty()) after = before;
    for (uint32_t n = 0; n < 12; ++n) {
      std::vector<field_value> fields;
      const uint32_t offsets[] = {0, 9, 10};
      for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t shift = 16 - 8 * i;
        if ((after[n] >> shift & 0xFF) != (before[n] >> shift & 0xFF))
          fields.push_back({offsets[i], 1, after[n] >> shift & 0xFF});
      }
      expect_effect(work(n), 16, fields);
    }
    std::vector<field_value> request;
    if (request_room >= 0)
      request = {{8, 4, 0}, {12, 2, 0}, {18, 2, 0}, {20, 1, 255}, {21, 1, 0}, {22, 1, 12},
                 {23, 1, uint32_t(request_room)}};
    expect_effect(kRequest, 28, request);
    call(routine, kEventState);
  }
  // Room 0's step on its first frame: the four cells of room 0 switched,
  // each to the id at 0x80108AE0 + 4k (the stand-in answers the cell as the
  // point + 0x100000).
  static std::vector<port_test::expected_call> room0_cells(uint32_t first_id) {
    std::vector<port_test::expected_call> out;
    for (uint32_t k = 0; k < 4; ++k) {
      out.push_back({"func_80048D08", {0x80108AC0 + 8 * k, 0}});
      // (the ids another case seeds: any id where the case leaves them)
      out.push_back({"func_8003AC9C", {0x80208AC0 + 8 * k,
                                       first_id ? port_test::expected_word(first_id + k)
                                                : port_test::any_word}});
    }
    return out;
  }
  // Flags, behaviour and sub-state bytes of the twelve slots.
  std::vector<uint32_t> casts() {
    std::vector<uint32_t> out;
    for (uint32_t n = 0; n < 12; ++n)
      out.push_back(peek8(work(n)) << 16 | peek8(work(n) + 9) << 8 | peek8(work(n) + 10));
    return out;
  }
  uint32_t fx_work = kFx;
};

TEST_F(St12SeqTest, SetupPlacesCameraPathScriptAndTwelveCasts) {
  poke32(kEventState + 164, 0);
  std::vector<port_test::expected_call> calls{{"func_8001E6C0", {0, 0, 0}}};
  for (uint32_t i = 0; i < 12; ++i) calls.push_back({"func_8001EAE8", {0x80108804 + 20 * i}});
  expect_calls(calls);
  expect_effect(kEventState, {{164, 4, 0x80108AF0}});
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x801088F4}});  // the camera path
  call(0x80100CC4, kEventState);
  EXPECT_EQ(args_of("func_8001E6C0"), std::vector<uint32_t>{0});
  EXPECT_EQ(args_of("func_8001E6C0", 1), std::vector<uint32_t>{0});
  EXPECT_EQ(args_of("func_8001E6C0", 2), std::vector<uint32_t>{0});
  EXPECT_EQ(peek32(0x800BC7F0), 0x801088F4u);
  EXPECT_EQ(peek32(kEventState + 164), 0x80108AF0u);
  std::vector<uint32_t> records;
  for (uint32_t i = 0; i < 12; ++i) records.push_back(0x80108804 + 20 * i);
  EXPECT_EQ(args_of("func_8001EAE8"), records);
}

TEST_F(St12SeqTest, Room1RequestsOnFrame0AndMakesTheMarkOnFrame11) {
  const std::vector<uint32_t> before = casts();
  at_frame(0x80100880, 0, {}, 1);
  EXPECT_EQ(peek8(kReq), 255u);
  EXPECT_EQ(peek8(kReqRoom), 1u);
  EXPECT_TRUE(calls_of("func_80031618").empty());
  at_frame(0x80100880, 5);
  EXPECT_EQ(peek8(kReq), 0u);
  EXPECT_TRUE(calls_of("func_80031618").empty());
  expect_effect(kFx, {{0, 1, 1}, {2, 1, 5}, {12, 2, 5}, {14, 1, 2},
                      {28, 2, 0}, {30, 2, uint16_t(-333)}, {32, 2, uint16_t(-880)}});
  at_frame(0x80100880, 11, {{"func_80031618"}});
  EXPECT_EQ(peek8(kReq), 0u);
  EXPECT_EQ(peek8(kFx), 1u);
  EXPECT_EQ(peek8(kFx + 2), 5u);
  EXPECT_EQ(peek8(kFx + 14), 2u);
  EXPECT_EQ(peek_s16(kFx + 12), 5);
  EXPECT_EQ(peek_s16(kFx + 28), 0);
  EXPECT_EQ(peek_s16(kFx + 30), -333);
  EXPECT_EQ(peek_s16(kFx + 32), -880);
  EXPECT_EQ(casts(), before);
  // A full pool: no work, nothing written.
  fx_work = 0;
  at_frame(0x80100880, 11, {{"func_80031618"}});
  EXPECT_EQ(calls_of("func_80031618").size(), 2u);
}

TEST_F(St12SeqTest, StepsActOnTheirCastSlotsOnTheirFrames) {
  // Each slot n: flags 0x01, behaviour and sub-state 0 before the step.
  const auto on = [](uint32_t b9, uint32_t b10) { return 0x07u << 16 | b9 << 8 | b10; };
  const uint32_t idle = 0x01u << 16, brought = on(0, 0), off = 0;
  const struct {
    const char* name;
    uint32_t routine;
    int32_t t;
    int request_room;  // -1: none
    std::vector<uint32_t> after;
  } cases[] = {
      {"room2 t0", 0x80100910, 0, 2,
       {idle, idle, brought, brought, brought, brought, brought, brought, brought, idle, idle, idle}},
      {"room2 t30", 0x80100910, 30, -1,
       {idle, idle, 0x010100, 0x010100, 0x010100, 0x010100, 0x010100, 0x010100, 0x010100, idle,
        idle, idle}},
      {"room2 t29", 0x80100910, 29, -1, std::vector<uint32_t>(12, idle)},
      {"room3 t0", 0x80100A84, 0, 3,
       {on(1, 10), on(1, 10), off, off, off, off, off, off, off, idle, idle, idle}},
      {"room3 t1", 0x80100A84, 1, -1, std::vector<uint32_t>(12, idle)},
      {"room0 t0", 0x80100B60, 0, 0,
       {off, off, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle}},
      {"room4 t0", 0x80100BF8, 0, 4,
       {idle, idle, idle, idle, idle, idle, idle, idle, idle, brought, brought, brought}},
      {"cast9 t0", 0x80100C7C, 0, -1, std::vector<uint32_t>(12, idle)},
      {"cast9 t10", 0x80100C7C, 10, -1,
       {idle, idle, idle, idle, idle, idle, idle, idle, idle, 0x010114, 0x010115, 0x010116}},
      {"empty t0", 0x80100878, 0, -1, std::vector<uint32_t>(12, idle)},
      {"empty2 t0", 0x80100A74, 0, -1, std::vector<uint32_t>(12, idle)},
      {"empty3 t0", 0x80100A7C, 0, -1, std::vector<uint32_t>(12, idle)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t n = 0; n < 12; ++n) cast(n);
    at_frame(c.routine, c.t,
             c.routine == 0x80100B60 && c.t == 0 ? room0_cells(0)
                                                 : std::vector<port_test::expected_call>{},
             c.request_room, c.after);
    EXPECT_EQ(casts(), c.after);
    if (c.request_room < 0) {
      EXPECT_EQ(peek8(kReq), 0u);
      EXPECT_EQ(peek8(kReqRoom), 0xEEu);
    } else {
      EXPECT_EQ(peek8(kReq), 255u);
      EXPECT_EQ(peek8(0x800C356E), 12u);
      EXPECT_EQ(peek8(kReqRoom), uint32_t(c.request_room));
    }
  }
}

TEST_F(St12SeqTest, Room0SwitchesRoom0CellsBeforeRequestingTheChange) {
  for (uint32_t k = 0; k < 4; ++k) poke32(0x80108AE0 + 4 * k, 0x700 + k);
  const uint32_t idle = 0x01u << 16;
  at_frame(0x80100B60, 0, room0_cells(0x700), 0,
           {0, 0, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle});
  EXPECT_EQ(args_of("func_80048D08"),
            (std::vector<uint32_t>{0x80108AC0, 0x80108AC8, 0x80108AD0, 0x80108AD8}));
  EXPECT_EQ(args_of("func_80048D08", 1), (std::vector<uint32_t>{0, 0, 0, 0}));
  EXPECT_EQ(args_of("func_8003AC9C"),
            (std::vector<uint32_t>{0x80208AC0, 0x80208AC8, 0x80208AD0, 0x80208AD8}));
  EXPECT_EQ(args_of("func_8003AC9C", 1), (std::vector<uint32_t>{0x700, 0x701, 0x702, 0x703}));
  at_frame(0x80100B60, 3);
  EXPECT_EQ(calls_of("func_80048D08").size(), 4u);
}

// A slot whose spawn found no free work holds 0: the step leaves it (and
// the memory near address 0) alone and sets the other slots.
TEST_F(St12SeqTest, AnEmptyCastSlotIsLeftAlone) {
  poke32(kEventState + 36 + 4 * 4, 0);
  poke32(kEventState + 36 + 4 * 10, 0);
  fill(0x80000000, 16, 0x5A);  // the null page: a guard for stores through empty slots
  // Each slot n: flags 0x01, behaviour and sub-state 0 before the step;
  // slots 4 and 10 stay so in every step.
  const uint32_t idle = 0x01u << 16, brought = 0x07u << 16, at_work = 0x010100, off = 0;
  const uint32_t lead = 0x07u << 16 | 1u << 8 | 10;
  const struct {
    uint32_t routine;
    int32_t t;
    int request_room;
    std::vector<uint32_t> after;
  } cases[] = {
      {0x80100910, 0, 2,
       {idle, idle, brought, brought, idle, brought, brought, brought, brought, idle, idle, idle}},
      {0x80100910, 30, -1,
       {idle, idle, at_work, at_work, idle, at_work, at_work, at_work, at_work, idle, idle, idle}},
      {0x80100A84, 0, 3, {lead, lead, off, off, idle, off, off, off, off, idle, idle, idle}},
      {0x80100BF8, 0, 4, {idle, idle, idle, idle, idle, idle, idle, idle, idle, brought, idle, brought}},
      {0x80100C7C, 10, -1,
       {idle, idle, idle, idle, idle, idle, idle, idle, idle, 0x010114, idle, 0x010116}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " t " << std::dec << c.t);
    for (uint32_t n = 0; n < 12; ++n) cast(n);
    at_frame(c.routine, c.t, {}, c.request_room, c.after);
    EXPECT_EQ(casts(), c.after);
    for (uint32_t a = 0x80000000; a < 0x80000010; ++a) EXPECT_EQ(peek8(a), 0x5Au);
  }
}

}  // namespace st12_seq_test
