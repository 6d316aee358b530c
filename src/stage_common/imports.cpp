/*
 * Defines the stubs that imports.h declares.
 */
#include "src/stage_common/imports.h"

namespace stage_common {

// Expands the header's own list, keeping both in step.
#define PORT_IMPORT(name, address, words) PORT_IMPORT_DEFINE_VIA_MODULE(name, address, words)
#include "src/stage_common/imports.inc"
#undef PORT_IMPORT

}  // namespace stage_common
