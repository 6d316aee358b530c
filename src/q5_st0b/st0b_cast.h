// Stage 0B's scene cast: the four face-channel members (a 1444-byte work
// with two halfword texture-cell channels at +1248) and their state
// routines, written as records: a set-up picks the first pose by the cut,
// a state starts its pose and script pair on entry and acts on key frames
// of the current script record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "src/stage_common/cast_uv.h"
#include "src/q5_st0b/prelude.h"

namespace q5_st0b {

// What a member's routines share: its state table (by +9), its two script
// tables and its texture grid.
struct face_member {
  uint32_t states;
  stage_common::cast_uv_script16_tables scripts;
  stage_common::cast_uv_grid grid;
};

// The members' texture grids and script tables A and B (by pair), which
// their records and the stage's rows of the library's script steps share.
inline constexpr stage_common::cast_uv_grid kGrid51x55{0x3FFF, 51, 55, 5, 0x0010000F, 0x00120011};
inline constexpr stage_common::cast_uv_grid kGrid42x64{0x3FFF, 42, 64, 6};
inline constexpr stage_common::cast_uv_script16_tables kCast1Scripts{0x8011A520, 0x8011A548};
inline constexpr stage_common::cast_uv_script16_tables kCast2Scripts{0x8011A6E4, 0x8011A720};
inline constexpr stage_common::cast_uv_script16_tables kCast3Scripts{0x8011A8D0, 0x8011A904};
inline constexpr stage_common::cast_uv_script16_tables kCast4Scripts{0x8011AA90, 0x8011AAC0};

constexpr int32_t kNoPair = -1;
constexpr int32_t kAnyCut = -1;

// A key frame's action.
enum class key_do : uint8_t { pair, pair_release, hold };

struct cast_key {
  int32_t frame;  // the record frame counter that fires it
  key_do what;
  int32_t pair = kNoPair;
};

// A state: its pose and pair on entry, whether the entry releases the hold,
// the sub-cut its keys need (kAnyCut: any), and its keys.
struct face_state {
  const face_member* member;
  uint32_t pose;
  int32_t pair;
  bool release;
  int32_t sub_cut;
  const cast_key* keys;
  size_t key_count;
};

// One pose a set-up may pick: for the cut (kAnyCut: whatever the cut),
// the pose, the pair, a place (when `place`), one animation tick (when
// `tick`) and the next state.
struct cast_pose {
  int32_t cut;
  uint32_t pose;
  int32_t pair;
  bool place;
  int16_t x, y, z;
  bool tick;
  int32_t next;  // kNoPair: no next state is written
};

// How a set-up binds its model.
enum class cast_bind : uint8_t { plain, by_subtype, second_table };

struct face_setup {
  const face_member* member;
  cast_bind bind;
  const cast_pose* poses;
  size_t pose_count;
  bool entry_only;  // runs once (sub-state 0) and then counts the sub-state
};

// The per-frame routine: the member's state, the animation unless held,
// the channels.
uint32_t Face_cast_main(module_instance* m, const face_member& c, uint32_t work);
// Cast 4's: the channels stand still while the event's byte +7 is set.
uint32_t Face_cast_main_gated(module_instance* m, const face_member& c, uint32_t work);
uint32_t Face_cast_state(module_instance* m, const face_state& c, uint32_t work);
uint32_t Face_cast_setup(module_instance* m, const face_setup& c, uint32_t work);

}  // namespace q5_st0b
