// q5_st09's copy of the state dispatch that clears the hit word after it.
#include "src/stage_common/field_objects.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// Its state table (+8).
constexpr state_table kHitClearStates{0x8011DF34};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(field_objects_copies,
    PORT_LIB_FN(0x80107CDC, Obj_state_dispatch_hitclear, kHitClearStates))
