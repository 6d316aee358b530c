// The ruin boxes the player examines: the treasure box, which opens, hands
// over an item, money or a stage message and closes again, and the box gun,
// a box that opens into a turret. Their shared set-up, offset point and
// player test, each copy on its overlay's records and tables.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's records: the talk-zone record the set-up stores in +16 and the
// body's collision record.
struct ruin_box_records {
  uint32_t zone;
  uint32_t body;
};

// The box gun's copy: the box records and the mode routine table.
struct ruin_box_gun_tables {
  ruin_box_records box;
  uint32_t modes;
};

// The box family's fields past the header.
constexpr field<int8_t> kBoxNumber{12};       // opened flag: 1024 + number
constexpr field<uint8_t> kBoxNumberU{12};
constexpr field<uint8_t> kBoxContentKind{13};
constexpr field<uint8_t> kBoxContent{14};     // 255: nothing inside
constexpr field<int8_t> kBoxContentS{14};
constexpr field<uint8_t> kBoxGunCounter{10};
constexpr field<uint16_t> kBoxState{776};     // bit 0 player reported, bit 1 opened
constexpr field<uint32_t> kBoxStateWord{776};
constexpr field<int16_t> kBoxFlashTime{778};
constexpr field<uint32_t> kBoxGivesHit{780};  // the turret volume's hit word
constexpr uint32_t kBoxOffsetPoint = 784;     // SVECTOR
constexpr field<int16_t> kBoxOffsetAlong{792};
constexpr field<int16_t> kBoxOffsetUp{794};
constexpr field<int16_t> kBoxOffsetSide{796};
constexpr field<int16_t> kBoxVolumeSize{798};
constexpr uint32_t kBoxHitRecord = 800;
constexpr field<uint32_t> kBoxHitWord{kBoxHitRecord};
constexpr uint32_t kBoxTargetRecord = 808;
constexpr uint32_t kBoxPlayerReported = 0x0001;
constexpr uint32_t kBoxOpened = 0x0002;

// The box gun's modes (+8).
constexpr uint32_t kBoxGunClosed = 0;
constexpr uint32_t kBoxGunResting = 1;
constexpr uint32_t kBoxGunFiring = 3;
constexpr uint32_t kBoxGunBroken = 4;

uint32_t Ruin_box_init(module_instance* m, const ruin_box_records& c, uint32_t work);
uint32_t Ruin_box_offset(module_instance* m, uint32_t out, uint32_t angle, int32_t along,
                         int32_t vertical, int32_t side);
uint32_t Ruin_box_has_item(module_instance* m, uint32_t work);
uint32_t Ruin_box_player_at(module_instance* m, uint32_t work);
uint32_t Ruin_chest_main(module_instance* m, const ruin_box_records& c, uint32_t work);

uint32_t Ruin_box_gun_main(module_instance* m, const ruin_box_gun_tables& c, uint32_t work);
uint32_t Ruin_box_msg_run(module_instance* m, const ruin_box_records& c, uint32_t work);
uint32_t Ruin_box_gun_wait(module_instance* m, uint32_t work);
uint32_t Ruin_box_gun_fire(module_instance* m, uint32_t work);
uint32_t Ruin_box_gun_break(module_instance* m, uint32_t work);
uint32_t Ruin_box_gun_damage(module_instance* m, uint32_t work);
uint32_t Ruin_box_gun_shot(module_instance* m, uint32_t work);

}  // namespace stage_common
