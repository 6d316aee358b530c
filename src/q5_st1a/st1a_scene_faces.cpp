// The main gate ruins' face-cue steps of events A and B: they start the
// player's face scripts on cue and step both channels every frame.
#include <cstdint>

#include "src/q5_st1a/prelude.h"
#include "src/stage_common/cast_uv.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/gate_scene_kit.h"
#include "src/q5_st1a/st1a_scenes.h"

namespace q5_st1a {
namespace {

using namespace stage_common::gate_scene;

// The player's face channels of events A and B.
constexpr cast_uv_face_block kFaces{0x80139708, 0x80139700};
constexpr cast_uv_channel_start kFaceA{0x80139708, 0x80139700, 0x8012F74C, 0};
constexpr cast_uv_channel_start kFaceB{0x8013970C, 0x80139703, 0x8012F794, 0};

// The two class-55 figures of the opening.
constexpr field<int16_t> kFigureX{56};
constexpr field<int16_t> kFigureY{58};
constexpr field<int16_t> kFigureZ{60};
struct figure {
  int16_t x, y, z;
  uint32_t class_subtype;
};
constexpr figure kFigures[] = {{-512, -192, -768, 0x0437}, {512, -192, -768, 0x0537}};

constexpr uint32_t kOpeningAnim = 132;
constexpr uint32_t kLookAnim = 133;
constexpr int32_t kLookFrame = 80;
constexpr uint32_t kPlayerAliveShown = 3;

void face_a(module_instance* m, uint32_t n) { Cast_uv_channel_start(m, kFaceA, n); }
void face_b(module_instance* m, uint32_t n) { Cast_uv_channel_start(m, kFaceB, n); }
void faces_step(module_instance* m) { Cast_uv_player_step(m, kFaces); }

// Cast 0's step byte set to 0 or advanced.
// MENDED: an empty cast slot is left alone (St1aSceneFacesTest.CuesLeaveAnEmptyCast0Alone).
void cast0_step(module_instance* m, uint32_t ev, bool reset) {
  const uint32_t w = cast(m, ev, 0);
  if (w == 0) return;
  guest_rec c{m, w};
  c.set(kapu::kObjBehaviour, reset ? 0 : c.get(kapu::kObjBehaviour) + 1);
}

}  // namespace

// The face scene's start: two figures and the player placed.
uint32_t St1a_step_face_start(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = guest_rec{m, ev}.get(kEvStepTimer);
  if (t == 0) {
    for (const figure& g : kFigures) {
      const uint32_t w = func_80031734(m);
      if (w == 0) continue;
      guest_rec x{m, w};
      x.set(kFigureX, uint32_t(g.x));
      x.set(kFigureY, uint32_t(g.y));
      x.set(kFigureZ, uint32_t(g.z));
      x.set(kapu::kObjClassSubtype, g.class_subtype);
      x.set(kapu::kObjFlags, x.get(kapu::kObjFlags) | 1);
    }
    player_state(m, kPlayerScripted, kPlayerPlaced);
    player_place(m, {0, -193, 2200}, 2048, kOpeningAnim);
    guest_rec p{m, kapu::kPl00Work};
    p.set(kapu::kPl00Airborne, 0);
    p.set(kapu::kPl00Riding, 0);
    player_flags_or(m, kPlayerAliveShown);
    player_take_placement(m);
    face_b(m, 0);
    face_a(m, 0);
  } else if (t == kLookFrame) {
    face_a(m, 3);
    guest_rec{m, kapu::kPl00Work}.set(kapu::kPl00HoldAnim, kLookAnim);
  }
  faces_step(m);
  return 0;
}

// Face cues with cast 0.
uint32_t St1a_step_face_cues_a(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = guest_rec{m, ev}.get(kEvStepTimer);
  if (t == 0) {
    cast0_step(m, ev, true);
    face_b(m, 1);
    face_a(m, 1);
  } else if (t == 60) {
    cast0_step(m, ev, false);
  } else if (t == 100) {
    face_a(m, 4);
  }
  faces_step(m);
  return 0;
}

// The player shown with face cues.
uint32_t St1a_step_face_cues_b(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = guest_rec{m, ev}.get(kEvStepTimer);
  if (t == 0) {
    player_flags_or(m, kapu::kObjFlagDrawn);
    face_b(m, 2);
    face_a(m, 2);
    cast0_step(m, ev, true);
  } else if (t == 120) {
    face_a(m, 5);
  } else if (t == 240) {
    face_b(m, 3);
  } else if (t == 295) {
    face_a(m, 5);
    face_b(m, 2);
  }
  faces_step(m);
  return 0;
}

}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_scene_faces,
    PORT_FN(0x80102A9C, St1a_step_face_start),
    PORT_FN(0x80102C14, St1a_step_face_cues_a),
    PORT_FN(0x80103330, St1a_step_face_cues_b))
