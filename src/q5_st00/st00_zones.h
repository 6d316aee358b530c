// Stage 00's trigger zones: rectangles of map cells per room, each with a
// script that runs every frame while its room is current. The zone runner
// (an 80-byte work) finds the player's cell and calls every record's
// script; most scripts show one message in window 0 (holding the player
// and freezing the world while it is open) and then set their done flag;
// others queue a CD seek, wait for the zone's enemies to be gone, wait for
// the player to stand on a ledge or land, or let the player pick a special
// weapon and load its module.
#pragma once

#include "src/q5_st00/prelude.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st00 {

// St00_zone_rec, 16 bytes: the script kind (0xFF ends a room's list), the
// message, the rectangle's corner cell and size, the script's state and a
// frame counter.
constexpr field<int8_t> kZoneKind{0};
constexpr field<int8_t> kZoneMessage{1};
constexpr field<int8_t> kZoneCellX{2};
constexpr field<int8_t> kZoneCellZ{3};
constexpr field<uint16_t> kZoneWidth{4};
constexpr field<uint16_t> kZoneDepth{6};
constexpr field<uint8_t> kZoneState{8};
constexpr field<uint32_t> kZoneStateWord{8};
constexpr field<int16_t> kZoneCounter{12};
constexpr uint32_t kZoneRecBytes = 16;
constexpr uint8_t kZoneListEnd = 0xFF;

// The runner's player cell of this frame: x, then z in the next halfword
// (+56, +58).
constexpr field<int16_t> kZoneRunnerCellX = kW80PosX;
constexpr field<int16_t> kZoneRunnerCellZ = kW80PosY;

struct zone_tables {
  uint32_t scripts;  // u32 routine per script kind
  uint32_t rooms;    // u32 record list per room: 0 none, -1 ends the table
};

uint32_t St00_zone_runner_init(module_instance* m, const zone_tables& c, uint32_t runner);
uint32_t St00_zone_runner_run(module_instance* m, const zone_tables& c, uint32_t runner);
// Non-zero while the runner's player cell lies in the record's rectangle.
uint32_t St00_zone_test(module_instance* m, uint32_t runner, uint32_t record);

// The message shape: gated by flag 1570 and its own done flag; starts when
// the player is inside (showing the message, with hold and freeze when it
// freezes); when the window closes: the seek, its flag(s), release and
// resume.
enum class zone_msg_text { plain, by_facing, before_1563 };
enum class zone_msg_pair { none, off_when_both, start_unless_both };  // flags 1544 and 1545
struct zone_msg {
  uint32_t done_flag;
  int32_t seek;  // packed file id, or -1: none
  bool freezes;
  zone_msg_text text = zone_msg_text::plain;
  zone_msg_pair pair = zone_msg_pair::none;
  uint32_t also_flag = 0;  // set after the done flag, 0: none
};
uint32_t St00_zone_msg(module_instance* m, const zone_msg& c, uint32_t runner, uint32_t record);

// The seeks: while the player is inside, the seek is queued every frame.
struct zone_seek {
  uint32_t gate_flag;
  uint32_t file;
};
uint32_t St00_zone_seek(module_instance* m, const zone_seek& c, uint32_t runner, uint32_t record);

uint32_t St00_zone_msg_1561(module_instance* m, uint32_t runner, uint32_t record);
uint32_t St00_zone_msg_examine(module_instance* m, uint32_t runner, uint32_t record);
uint32_t St00_zone_msg_ledge(module_instance* m, uint32_t runner, uint32_t record);
uint32_t St00_zone_msg_landing(module_instance* m, uint32_t runner, uint32_t record);
uint32_t St00_zone_msg_delayed(module_instance* m, uint32_t runner, uint32_t record);
uint32_t St00_zone_clear_room(module_instance* m, uint32_t runner, uint32_t record);

// The weapon choice: the overlay's start-delay word and the file ids of
// the weapon modules by answer + 1.
struct zone_weapon_tables {
  uint32_t files;
  uint32_t delay;
};
uint32_t St00_zone_weapon_choice(module_instance* m, const zone_weapon_tables& c,
                                 uint32_t runner, uint32_t record);

}  // namespace q5_st00
