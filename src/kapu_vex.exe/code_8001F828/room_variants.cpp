// Room file variants: fourteen routines that bring entries of the per-room
// file lists up to date with the story, by the progress byte and a few
// scenario flags, before the stage loading reads them.
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kNoFile = 0xFFFF;  // -1: no file for the room

// The per-room file lists of the main data, one halfword entry per room
// (0x800981BC to 0x800982FE); the stage loading reads them.
constexpr uint32_t kRoomFileLists = 0x800981BC;
constexpr uint32_t kRoomFileEntryBytes = 2;
constexpr uint32_t room_file(uint32_t k) { return kRoomFileLists + kRoomFileEntryBytes * k; }

uint32_t progress(module_instance* m) { return load_u8(m, kRoomSubIndex); }
bool flag(module_instance* m, uint32_t n) { return Sce_flag_test(m, n) != 0; }
void put(module_instance* m, uint32_t entry, uint32_t file) { store_u16(m, entry, file); }

// The file of a small table by progress, or `rest` past its end.
template <size_t N>
uint32_t by_progress(const uint16_t (&table)[N], uint32_t r, uint32_t rest) {
  return r < N ? table[r] : rest;
}

constexpr uint16_t kTable1[] = {105, 105, 105, 105, 105, 105, 106, 106};
constexpr uint16_t kTable2[] = {118, 118, 119, 119, 119, 119};
constexpr uint16_t kTable3[] = {133, 133, 133, 133, 133, 134};
constexpr uint16_t kTable4[] = {142, 143, 143, 143, 143, 143, 144, 144};
constexpr uint16_t kTable5[] = {149, 149, 150, 150, 150};
constexpr uint16_t kTable6[] = {159, 159, 160, 160, 160};
constexpr uint16_t kTable7[] = {195, 195, 195, 195, 196};
constexpr uint32_t kTable7Late = 11;  // also 196

}  // namespace

// First room group: four entries by progress; at the start only the first,
// by flag 12.
uint32_t func_8001F828(module_instance* m) {
  fn_frame f(m);
  constexpr uint32_t kEntries = room_file(0);
  uint32_t r = progress(m);
  if (r == 0) {
    put(m, kEntries, flag(m, 12) ? 50 : 49);
    return 0;
  }
  uint32_t rest = r == 1 ? 54 : r <= 5 ? 52 : 53;
  put(m, kEntries, 50);
  for (uint32_t i = 1; i < 4; ++i) put(m, kEntries + 2 * i, rest);
  return 0;
}

// Two rooms: the first by flags 6 and 89 at the start, the second by progress.
uint32_t func_8001F8DC(module_instance* m) {
  fn_frame f(m);
  constexpr uint32_t kFirst = room_file(10), kSecond = room_file(11);
  uint32_t r = progress(m);
  if (r == 0) {
    put(m, kFirst, flag(m, 6) && !flag(m, 89) ? 61 : 60);
    return 0;
  }
  put(m, kFirst, 60);
  uint32_t second = 66;
  if (r == 1) second = 63;
  else if (r <= 3) second = 64;
  else if (r <= 5) second = 65;
  else if (r == 11) second = 67;
  put(m, kSecond, second);
  return 0;
}

// One room with many variants: story flags first, then progress.
uint32_t func_8001F9AC(module_instance* m) {
  fn_frame f(m);
  constexpr uint32_t kEntry = room_file(19);
  uint32_t file;
  if (flag(m, 516) && !flag(m, 518)) file = 79;
  else if (flag(m, 530) && !flag(m, 531)) file = 78;
  else if (flag(m, 512)) file = 76;
  else {
    uint32_t r = progress(m);
    if (r == 0) file = flag(m, 2) && !flag(m, 1) ? 75 : 74;
    else if (r == 1) file = 77;
    else if (r <= 5) file = 80;
    else if (r <= 7) file = 81;
    else if (r == 11) file = 83;
    else file = 82;
  }
  put(m, kEntry, file);
  return 0;
}

// Two rooms: by progress, the second only at the start by flag 1584.
uint32_t func_8001FA94(module_instance* m) {
  fn_frame f(m);
  constexpr uint32_t kFirst = room_file(25), kSecond = room_file(27);
  uint32_t r = progress(m);
  if (r == 0) {
    put(m, kFirst, 89);
    put(m, kSecond, flag(m, 1584) ? 97 : 95);
  } else {
    put(m, kFirst, r == 1 ? 90 : r <= 5 ? 91 : 92);
  }
  return 0;
}

// Four rooms: 103 at progress 6, else 102.
uint32_t func_8001FB24(module_instance* m) {
  fn_frame f(m);
  constexpr uint32_t kEntries = room_file(38);
  uint32_t file = progress(m) == 6 ? 103 : 102;
  for (uint32_t i = 0; i < 4; ++i) put(m, kEntries + 2 * i, file);
  return 0;
}

// One room by table 1.
uint32_t func_8001FB54(module_instance* m) {
  fn_frame f(m);
  put(m, room_file(43), by_progress(kTable1, progress(m), 107));
  return 0;
}

// One room by table 2.
uint32_t func_8001FB8C(module_instance* m) {
  fn_frame f(m);
  put(m, room_file(61), by_progress(kTable2, progress(m), 120));
  return 0;
}

// Three rooms: at progress 5 by flags 28 and 27, else fixed.
uint32_t func_8001FBC4(module_instance* m) {
  fn_frame f(m);
  constexpr uint32_t kFirst = room_file(63), kSecond = room_file(65), kThird = room_file(66);
  if (progress(m) != 5) {
    put(m, kSecond, 123);
    put(m, kThird, 123);
  } else if (flag(m, 28)) {
    put(m, kFirst, 122);
    put(m, kSecond, 124);
    put(m, kThird, kNoFile);
  } else if (flag(m, 27)) {
    put(m, kFirst, kNoFile);
    put(m, kSecond, kNoFile);
    put(m, kThird, kNoFile);
  } else {
    put(m, kSecond, 122);
    put(m, kThird, 122);
  }
  return 0;
}

// One room: 130 at progress 1 to 3 until flag 48, else 129.
uint32_t func_8001FC50(module_instance* m) {
  fn_frame f(m);
  uint32_t r = progress(m);
  put(m, room_file(72), r >= 1 && r <= 3 && !flag(m, 48) ? 130 : 129);
  return 0;
}

// One room by table 3.
uint32_t func_8001FCA4(module_instance* m) {
  fn_frame f(m);
  put(m, room_file(79), by_progress(kTable3, progress(m), 135));
  return 0;
}

// One room by table 4.
uint32_t func_8001FCE4(module_instance* m) {
  fn_frame f(m);
  put(m, room_file(93), by_progress(kTable4, progress(m), 145));
  return 0;
}

// Two rooms: the first at progress 1, the second by table 5.
uint32_t func_8001FD3C(module_instance* m) {
  fn_frame f(m);
  uint32_t r = progress(m);
  put(m, room_file(96), r == 1 ? 147 : 148);
  put(m, room_file(97), by_progress(kTable5, r, 151));
  return 0;
}

// Two rooms: the first at progress 1, the second by table 6.
uint32_t func_8001FD90(module_instance* m) {
  fn_frame f(m);
  uint32_t r = progress(m);
  put(m, room_file(104), r == 1 ? 157 : 158);
  put(m, room_file(105), by_progress(kTable6, r, 161));
  return 0;
}

// Three rooms by table 7 at progress 0 to 4 and 11; otherwise unchanged.
uint32_t func_8001FDE4(module_instance* m) {
  fn_frame f(m);
  constexpr uint32_t kEntries = room_file(159);
  uint32_t r = progress(m);
  uint32_t file;
  if (r < sizeof kTable7 / sizeof kTable7[0]) file = kTable7[r];
  else if (r == kTable7Late) file = 196;
  else return 0;
  for (uint32_t i = 0; i < 3; ++i) put(m, kEntries + 2 * i, file);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(room_variants,
    PORT_FN(0x8001F828, func_8001F828),
    PORT_FN(0x8001F8DC, func_8001F8DC),
    PORT_FN(0x8001F9AC, func_8001F9AC),
    PORT_FN(0x8001FA94, func_8001FA94),
    PORT_FN(0x8001FB24, func_8001FB24),
    PORT_FN(0x8001FB54, func_8001FB54),
    PORT_FN(0x8001FB8C, func_8001FB8C),
    PORT_FN(0x8001FBC4, func_8001FBC4),
    PORT_FN(0x8001FC50, func_8001FC50),
    PORT_FN(0x8001FCA4, func_8001FCA4),
    PORT_FN(0x8001FCE4, func_8001FCE4),
    PORT_FN(0x8001FD3C, func_8001FD3C),
    PORT_FN(0x8001FD90, func_8001FD90),
    PORT_FN(0x8001FDE4, func_8001FDE4))
