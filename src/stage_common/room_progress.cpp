#include "src/stage_common/room_progress.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_cast.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/particles.h"

namespace stage_common {

using port::load_s16;
using port::load_u16;
using port::load_u8;
using port::store_u16;

namespace {

// The stage's groups and particles.
constexpr group_slots kSlots{0x8011536C, 0x8011CB30};
constexpr obj_groups kGroups{kSlots, 0x80116578};
constexpr particle_tables kParticles{{0x801171D8}};

constexpr field<uint8_t> kStep = kapu::kRoomHookStep;
constexpr uint8_t kDone = 0xFF;
constexpr uint32_t kFlagHandOver = 511;

// Event 8 and its variant byte (written after the start, which clears it).
constexpr uint32_t kEvent8 = 8;
using kapu::kEventVariant;
constexpr uint32_t kEvent28 = 28, kEvent96 = 96, kEvent97 = 97;
using kapu::kEventCastSlots;

// The player boxes: origin x, z (signed) and width, depth in map cells.
constexpr uint32_t kEvent8Box = 0x80114F2C;   // 512-unit cells
constexpr uint32_t kEvent28Box = 0x80114F30;  // 256-unit cells
constexpr field<int8_t> kBoxX{0};
constexpr field<int8_t> kBoxZ{1};
constexpr field<uint8_t> kBoxW{2};
constexpr field<uint8_t> kBoxD{3};
constexpr uint32_t kCellShift512 = 9;
constexpr uint32_t kPlayerX = kapu::kPl00Work + kapu::kObjPosX.offset;
constexpr uint32_t kPlayerZ = kapu::kPl00Work + kapu::kObjPosZ.offset;

// The room-8 spawn that follows group 9 while flag 34 is set without 69.
constexpr uint32_t kEvent8bSpawn = 0x80116754;
constexpr uint8_t kKeepBit = 0x20;
constexpr uint32_t kMessageWindow = 0, kMessage103 = 103;

// The emitters' place records: two sets of four, 16 bytes each.
constexpr uint32_t kEmitterSets[] = {0x80115148, 0x80115188};
constexpr uint32_t kEmitterRecBytes = 16;
constexpr field<uint8_t> kEmitterSize{8};
constexpr field<uint8_t> kEmitterGrowth{9};
constexpr field<int16_t> kEmitterCount{10};
constexpr field<uint32_t> kEmitterWord{12};

// The departure's cast: a 960-byte work of class 9 on its routine 2.
constexpr uint8_t kClass9 = 9, kClass9Routine = 2;

// The actors' flag pairs turned on when flag 565 is set.
constexpr uint32_t kFlagActorsReady = 565;
constexpr uint32_t kActorFlags[] = {2018, 2019, 2020, 2024};

// The phase objects: phase flags 570 (bit 0) and 571 (bit 1), the stage
// loads counted in Game_status, the counts by phase (room 8's after the
// others'), the records of room 8 and of the other rooms.
constexpr uint32_t kFlagPhaseLow = 570, kFlagPhaseHigh = 571;
using kapu::kStageLoadCount;
constexpr phase_objects kSt03PhaseObjects{0x80115364, 0x801151F0, 0x80115290, 8};
constexpr uint32_t kPhaseLoads[] = {11, 21, 31};

bool flag(module_instance* m, uint32_t n) { return Sce_flag_test(m, n) != 0; }

void start_event8(module_instance* m, uint8_t variant) {
  func_8001DDE4(m, kEvent8);
  store_u8(m, kEventVariant, variant);
}

// The box test: the differences compared unsigned, so a cell before the
// origin fails too.
bool in_box(module_instance* m, uint32_t box, int32_t cx, int32_t cz) {
  guest_rec b{m, box};
  return uint32_t(cx - b.get(kBoxX)) < b.get(kBoxW) && uint32_t(cz - b.get(kBoxZ)) < b.get(kBoxD);
}

void activate(module_instance* m, uint32_t group) { Obj_group_activate(m, kGroups, group); }

}  // namespace

// Group 17 once a visit, only while flag 2 is clear.
uint32_t Progress_group17_trigger(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec a{m, room_work};
  if (a.get(kStep) != 0 || flag(m, 2)) return 0;
  activate(m, 17);
  a.set(kStep, kDone);
  return 0;
}

// Room routine of event 8's first three variants: the room's group (and
// emitters) by the story's flags, variant 0 on a first visit, variant 1
// once the player enters the box, variant 2 on flag 1540.
uint32_t Progress_room_event8_a(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec a{m, room_work};
  switch (a.get(kStep)) {
    case 0: {
      struct row {
        uint32_t flag, group;
        uint8_t step;
        int32_t emitters;
      };
      static constexpr row kRows[] = {
          {12, 5, kDone, -1}, {14, 4, kDone, 1}, {13, 3, kDone, 1}, {0, 2, kDone, 0}, {4, 1, 2, 0}};
      for (const row& r : kRows) {
        if (!flag(m, r.flag)) continue;
        activate(m, r.group);
        a.set(kStep, r.step);
        if (r.emitters >= 0) Progress_emitters_spawn(m, uint32_t(r.emitters));
        return 0;
      }
      const bool seen = flag(m, 3);
      activate(m, 0);
      if (!seen) start_event8(m, 0);
      a.set(kStep, 1);
      Progress_emitters_spawn(m, 0);
      break;
    }
    case 1:
      if (!flag(m, 3)) break;
      if (flag(m, 4)) {
        a.set(kStep, 2);
      } else if (!flag(m, 1541)) {
        const int32_t cx = load_s16(m, kPlayerX) >> kCellShift512;
        const int32_t cz = load_s16(m, kPlayerZ) >> kCellShift512;
        if (in_box(m, kEvent8Box, cx, cz)) {
          start_event8(m, 1);
          Sce_flag_on(m, 1541);
        }
      }
      break;
    case 2:
      if (flag(m, 0)) {
        a.set(kStep, 3);
      } else if (flag(m, 1540)) {
        Sce_flag_off(m, 1540);
        start_event8(m, 2);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Room routine of event 8's last variants and events 96 and 97.
uint32_t Progress_room_event8_b(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec a{m, room_work};
  switch (a.get(kStep)) {
    case 0:
      if (flag(m, 6)) {
        activate(m, 16);
        a.set(kStep, kDone);
      } else if (flag(m, 23)) {
        activate(m, 12);
        a.set(kStep, 2);
      } else if (flag(m, 1) && flag(m, 2)) {
        start_event8(m, 3);
        a.set(kStep, 2);
      } else if (flag(m, 26)) {
        activate(m, 10);
        a.set(kStep, kDone);
      } else if (flag(m, 12)) {
        activate(m, 9);
        if (flag(m, 34) && !flag(m, 69)) {
          Obj_group_slot_call(m, kGroups, 0);
          const uint32_t w = func_8001EAE8(m, kEvent8bSpawn);
          if (w != 0) {
            guest_rec s{m, w};
            s.set(kapu::kObjRunFlags, uint8_t(s.get(kapu::kObjRunFlags) & ~kKeepBit));
          }
        }
        a.set(kStep, kDone);
      } else if (flag(m, 14)) {
        activate(m, 8);
        a.set(kStep, kDone);
      } else {
        activate(m, flag(m, 13) ? 7 : 6);
        Sce_flag_on(m, 1546);
        a.set(kStep, kDone);
      }
      break;
    case 2:
      if (flag(m, 6)) {
        a.set(kStep, kDone);
      } else if (flag(m, 1540)) {
        Sce_flag_off(m, 1540);
        start_event8(m, 4);
      }
      break;
    case 3:
      if (!flag(m, 26)) break;
      MojiTaskExec2(m, kMessageWindow, kMessage103);
      Obj_group_slots_call_all(m, kSlots);
      activate(m, 10);
      a.set(kStep, kDone);
      break;
    case 4: {
      // Event 96 clears the cast table; its slot 0 is kept for it.
      const uint32_t cast0 = load_u32(m, kEventCastSlots);
      func_8001DDE4(m, kEvent96);
      store_u32(m, kEventCastSlots, cast0);
      a.set(kStep, 5);
      break;
    }
    case 5: {
      if (!flag(m, 69)) break;
      const uint32_t w = load_u32(m, kEventCastSlots);
      if (w != 0 && load_u8(m, w) != 0) func_80031824(m, w);
      func_8001DDE4(m, kEvent97);
      Sce_flag_on(m, 70);
      a.set(kStep, kDone);
      break;
    }
    default:
      break;
  }
  return 0;
}

// Group 20, then event 28 once the player (flag 44 set, 45 and 38 clear)
// stands in the box; flag 46 marks it started.
uint32_t Progress_room_event28_watch(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec a{m, room_work};
  if (a.get(kStep) == 0) {
    activate(m, 20);
    a.set(kStep, 1);
  }
  if (a.get(kStep) != 1) return 0;
  if (!(flag(m, 44) && !flag(m, 45) && !flag(m, 38)) || flag(m, 46)) {
    a.set(kStep, kDone);
    return 0;
  }
  const int32_t cx = load_s8(m, kPlayerX + 1);
  const int32_t cz = load_s8(m, kPlayerZ + 1);
  if (in_box(m, kEvent28Box, cx, cz)) {
    func_8001DDE4(m, kEvent28);
    Sce_flag_on(m, 46);
  }
  return 0;
}

// Once a visit: a bare 960-byte work of class 9 on routine 2, the
// departure's cast.
uint32_t Progress_room_class9_spawn(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec a{m, room_work};
  if (a.get(kStep) != 0) return 0;
  if (const uint32_t w = func_80031418(m); w != 0) {
    guest_rec s{m, w};
    s.set(kapu::kObjClass, kClass9);
    s.set(kapu::kObjRoutine, kClass9Routine);
    s.set(kapu::kObjFlags, 1);
  }
  a.set(kStep, kDone);
  return 0;
}

// Hands the room over (flag 511) unless it is done; on the visit's first
// call with flag 565 set the actors' flag pairs are turned on.
uint32_t Progress_room_actor_flags_on(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  if (guest_rec{m, room_work}.get(kStep) == kDone) return 0;
  return Progress_room_actor_flags_on2(m, room_work);
}

// The room's actor flags on (second form).
uint32_t Progress_room_actor_flags_on2(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  if (guest_rec{m, room_work}.get(kStep) == 0 && flag(m, kFlagActorsReady))
    for (uint32_t n : kActorFlags) Sce_flag_on(m, n);
  Sce_flag_on(m, kFlagHandOver);
  return 0;
}

// Sets flag 511, so the room goes straight to its progress routine.
uint32_t Sce_flag_on_511(module_instance* m) {
  fn_frame f(m);
  Sce_flag_on(m, kFlagHandOver);
  return 0;
}

// Places the four emitters of set 0 or 1 (another set places none) and
// marks them placed.
uint32_t Progress_emitters_spawn(module_instance* m, uint32_t set) {
  fn_frame f(m);
  store_u32(m, kSt03EmittersPlaced, 1);
  if (set >= 2) return 0;
  for (uint32_t i = 0; i < kSt03EmitterCount; ++i) {
    const uint32_t rec = kEmitterSets[set] + kEmitterRecBytes * i;
    guest_rec r{m, rec};
    const uint32_t w = Particle_burst_spawn2(m, kParticles, rec, r.get(kEmitterSize),
                                             r.get(kEmitterGrowth), uint32_t(r.get(kEmitterCount)),
                                             r.get(kEmitterWord), 0);
    store_u32(m, kSt03Emitters + 4 * i, w);
  }
  return 0;
}

// The phase objects: the phase (flags 571, 570) moves on once enough stage
// loads have passed (the count starts again), and the records of the phase
// as it was are spawned (the copy's own room has its own).
uint32_t Phase_objects_set(module_instance* m, const phase_objects& c) {
  fn_frame f(m);
  const uint32_t p = (flag(m, kFlagPhaseHigh) ? 2 : 0) + (flag(m, kFlagPhaseLow) ? 1 : 0);
  if (p < 3 && load_u16(m, kStageLoadCount) >= kPhaseLoads[p]) {
    const uint32_t next = p + 1;
    if (next & 1) Sce_flag_on(m, kFlagPhaseLow); else Sce_flag_off(m, kFlagPhaseLow);
    if (next & 2) Sce_flag_on(m, kFlagPhaseHigh); else Sce_flag_off(m, kFlagPhaseHigh);
    store_u16(m, kStageLoadCount, 0);
  }
  const bool own = load_s8(m, kapu::kRoomByte) == c.own_room;
  const uint32_t n = load_u8(m, c.counts + p + (own ? 4 : 0));
  const uint32_t base = own ? c.own_records : c.records;
  for (uint32_t i = 0; i < n; ++i) func_8001EB98(m, base + kapu::kSpawnRecBytes * i);
  return 0;
}

// The stage's group spawn: cycles the phase kept in two scenario flags and spawns that phase's
// objects.
uint32_t Progress_phase_objects_set(module_instance* m) {
  return Phase_objects_set(m, kSt03PhaseObjects);
}

}  // namespace stage_common
