// The ruin warden's stream: a 268-byte work that sends out 24 puffs, one a
// frame, from the warden's model part 1 toward where the player stood when
// it was spawned, and is released once its last puff has gone. Each puff
// (a 72-byte sprite work) snakes and bobs for 36 frames, grows, fades in
// its last five, keeps above the ground and hurts the player; a wall or a
// strike ends it early.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's data: the puffs' texture cells ({u, v} by cell index) and the
// parameter record of their wall and ground queries.
struct warden_stream_tables {
  uint32_t cells;
  uint32_t queries;
};

// The stream's fields.
constexpr field<uint8_t> kStreamAlive{12};
constexpr field<uint8_t> kStreamCounter{13};
constexpr field<uint8_t> kStreamToEmit{14};
constexpr field<uint8_t> kStreamOwner{15};
constexpr uint32_t kStreamStartCopy = 144;
constexpr field<int32_t> kStreamHeading{204};

// The puff's fields.
constexpr field<uint8_t> kPuffStream{12};
constexpr field<uint8_t> kPuffSequence{13};
constexpr field<uint32_t> kPuffTexture{20};
constexpr field<uint32_t> kPuffCode{24};
constexpr uint32_t kPuffPos = 28;
constexpr field<uint8_t> kPuffU{34};
constexpr field<uint8_t> kPuffV{35};
constexpr field<int16_t> kPuffSize{36};
constexpr field<int32_t> kPuffHeading{40};
constexpr field<uint16_t> kPuffBob{44};
constexpr field<int16_t> kPuffLife{46};
constexpr field<uint32_t> kPuffPhaseLife{44};  // bob phase and life in one store
constexpr uint32_t kPuffHitRecord = 48;
constexpr field<uint8_t> kPuffHitFlags{51};
constexpr uint32_t kPuffStart = 56;
constexpr field<int16_t> kPuffBaseY{58};
constexpr field<uint8_t> kPuffBrightness{64};
constexpr field<uint8_t> kPuffCell{65};
constexpr field<uint16_t> kPuffSwing{66};

uint32_t Ruin_warden_stream_init(module_instance* m, uint32_t work);
uint32_t Ruin_warden_stream_emit(module_instance* m, uint32_t work);
uint32_t Ruin_warden_stream_end(module_instance* m, uint32_t work);
uint32_t Ruin_warden_puff_init(module_instance* m, const warden_stream_tables& c, uint32_t work);
uint32_t Ruin_warden_puff_main(module_instance* m, const warden_stream_tables& c, uint32_t work);
uint32_t Ruin_warden_puff_end(module_instance* m, uint32_t work);

}  // namespace stage_common
