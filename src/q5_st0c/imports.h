// q5_st0c's import stubs: one function per main-executable routine its
// code calls (imports.inc), named by the routine and taking its words.
#pragma once

#include "port/core/runtime/game.h"

namespace q5_st0c {

#define PORT_IMPORT(name, address, words) PORT_IMPORT_DECLARE(name, address, words)
#include "src/q5_st0c/imports.inc"
#undef PORT_IMPORT

}  // namespace q5_st0c
