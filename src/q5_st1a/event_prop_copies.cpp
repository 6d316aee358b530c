// q5_st1a's scripted props, its mounted prop and its static model prop.
#include "src/q5_st1a/st1a_event_props.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

// The squash members' starting moments (event step, step frame).
constexpr st1a_squash_start kSquashA{6, 14};
// The pair is step first, frame second: {6, 10} means frame 10 of event step 6. Members A, B, D
// and E share step 6 and are told apart by the frame alone, in the order E (8), B (10), D (12), A
// (14).
constexpr st1a_squash_start kSquashB{6, 10};
constexpr st1a_squash_start kSquashC{5, 8};
constexpr st1a_squash_start kSquashD{6, 12};
constexpr st1a_squash_start kSquashE{6, 8};
constexpr st1a_squash_start kSquashF{4, 8};

// Six names for one body, so that each address below has a row of its own; what differs between
// the members is the record bound in that row.
constexpr auto St1a_event_prop_squash_a = St1a_event_prop_squash;
constexpr auto St1a_event_prop_squash_b = St1a_event_prop_squash;
constexpr auto St1a_event_prop_squash_c = St1a_event_prop_squash;
constexpr auto St1a_event_prop_squash_d = St1a_event_prop_squash;
constexpr auto St1a_event_prop_squash_e = St1a_event_prop_squash;
constexpr auto St1a_event_prop_squash_f = St1a_event_prop_squash;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

// A squash row must keep its address and its record together: exchanging two records would
// exchange the starting moments of two props. The PORT_FN rows carry no record.
PORT_GAME_FILE(event_prop_copies,
    PORT_FN(0x80123F24, St1a_model_prop),
    PORT_FN(0x80124AB4, St1a_event_prop_main),
    PORT_FN(0x80124B18, St1a_event_prop_init),
    PORT_FN(0x80124BA8, St1a_event_prop_act),
    PORT_FN(0x80124BE4, St1a_event_prop_swing_pos),
    PORT_FN(0x80124CBC, St1a_event_prop_swing_neg),
    PORT_FN(0x80124D94, St1a_event_prop_tip),
    PORT_LIB_FN(0x80124E50, St1a_event_prop_squash_a, kSquashA),
    PORT_LIB_FN(0x80124F4C, St1a_event_prop_squash_b, kSquashB),
    PORT_LIB_FN(0x80125048, St1a_event_prop_squash_c, kSquashC),
    PORT_LIB_FN(0x80125144, St1a_event_prop_squash_d, kSquashD),
    PORT_LIB_FN(0x80125240, St1a_event_prop_squash_e, kSquashE),
    PORT_LIB_FN(0x8012533C, St1a_event_prop_squash_f, kSquashF),
    PORT_FN(0x80125438, St1a_event_prop_matrix),
    PORT_FN(0x801254E8, St1a_event_prop_glow),
    PORT_FN(0x801255CC, St1a_event_prop_squash_fx),
    PORT_FN(0x80125628, St1a_mount_prop_main))
