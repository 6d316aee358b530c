// Precompiled for every test program: GoogleTest and the test kit.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/game_harness.h"
#include "tests/support/test_kit.h"
