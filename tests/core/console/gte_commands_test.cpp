// Every command over tables of register files: the expected registers and
// FLAG, worked out from the command formulas, with values just inside and just
// outside each limit for lm 0 and 1. Registers a case does not list must keep
// their values.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "tests/core/console/gte_test_util.h"

namespace gte_commands_test {

using namespace gte_test;

namespace {

// Adds nothing to GteTest and only names the suite. A table row reads: case name, command word,
// registers set beforehand, registers expected afterwards, expected FLAG. cmd takes the command
// code, sf and lm, and optionally the matrix, vector and translation selectors. mac_ir gives
// MAC1-MAC3 and IR1-IR3 the same three values; an expectation writes mac and ir apart where a
// limit makes them differ. In these tables the IR1, IR2, SZ3/OTZ, divide and screen flags come
// together with the summary flag, while IR0, IR3 and colour flags alone leave it clear.
class GteCommands : public GteTest {};

// A lit surface: light directions, light colours, background and far colour,
// RGBC with its code byte, IR0, and three normals.
regs scene() {
  // The normals are chosen so that lm matters. With sf 1 the light step turns V0 into (0x980,
  // 0x400, -0x700), so lm 1 cuts the third value to 0 and flags IR3. V1 picks out the second
  // column of the light matrix, (0x400, 0x800, 0x200), and hits no limit. V2 gives (-0x180, 0x480,
  // 0xE80), which flags IR1 under lm 1. The three-normal commands therefore expect both flags. IR0
  // 0x400 is a quarter of the way to the far colour. Changing any value here changes the
  // expectations of several tables.
  return matrix(kGteLight, 0x800, 0x400, 0x200, 0x100, 0x800, 0x400, -0x400, 0x200, 0x1000) +
         matrix(kGteLightColour, 0x1000, 0x200, 0x100, 0x100, 0xC00, 0x200, 0x80, 0x100, 0x800) +
         background(0x100, 0x80, 0x40) + far_colour(0x800, 0x400, 0xC00) +
         data(kGteRgbc, colour(0x80, 0x40, 0xFF, 0x30)) + data(kGteIr0, 0x400) +
         vec(0, 0x1000, 0x800, -0x400) + vec(1, 0, 0x1000, 0) + vec(2, -0x800, 0x400, 0xC00);
}

// A colour FIFO whose entries show where each push lands.
regs colour_fifo() {
  // All twelve bytes differ, so the expected registers show which entry went where. One push moves
  // 5, 6, 7, 8 to RGB0 and 9, 10, 11, 12 to RGB1 and puts the new colour in RGB2; three pushes
  // leave none of these bytes behind.
  return data(kGteRgb0, colour(1, 2, 3, 4)) + data(kGteRgb1, colour(5, 6, 7, 8)) +
         data(kGteRgb2, colour(9, 10, 11, 12));
}

// RTPS: one perspective transform with depth cue: the worked example, offsets, and every limit of IR, SZ3, the screen FIFO and IR0.
TEST_F(GteCommands, Rtps) {
  // The quotient is H * 0x10000 / SZ3: H 1000 and SZ3 2000 give 0x8000, so X 100 with offset 160
  // lands at 50 + 160 = 210. H at or above twice SZ3 sets the divide flag and uses 0x1FFFF. MAC0
  // is quotient * DQA + DQB, and IR0 is MAC0 >> 12 limited to 0..0x1000. In the low-32-bits row,
  // 0x1FFFF * 0x7FFF + 0x827FFF = 0x100800000, which keeps 0x800000 and gives IR0 0x800. SZ3 comes
  // from the sum shifted by 12 even with sf 0: TRZ 7 gives MAC3 0x7000 but SZ3 7.
  run_command_cases({
      {"example: identity, TRZ 1000, H 1000", cmd(kGteRtps, 1, 0),
       identity() + translation(0, 0, 1000) + ctrl(kGteH, 1000) + vec(0, 100, 50, 0),
       mac_ir(100, 50, 1000) + sxy(2, 100, 50) + data(kGteSz3, 1000),
       0},
      {"library defaults, screen offset, IR0 below 0", cmd(kGteRtps, 1, 0),
       identity() + translation(0, 0, 2000) + ctrl(kGteH, 1000) + ctrl(kGteDqa, -4194) + ctrl(kGteDqb, 0x1400000) + ctrl(kGteOfx, 160 << 16) + ctrl(kGteOfy, 120 << 16) + vec(0, 100, -50, 0),
       mac_ir(100, -50, 2000) + sxy(2, 210, 95) + data(kGteSz3, 2000) + data(kGteMac0, -0x6F10000),
       kGteFlagIr0},
      {"rotation about z with translation", cmd(kGteRtps, 1, 0),
       rotation(0, -0x1000, 0, 0x1000, 0, 0, 0, 0, 0x1000) + translation(10, 20, 1000) + ctrl(kGteH, 1000) + vec(0, 100, 50, 0),
       mac_ir(-40, 120, 1000) + sxy(2, -40, 120) + data(kGteSz3, 1000),
       0},
      {"every matrix element distinct", cmd(kGteRtps, 1, 0),
       rotation(0x1000, 0x100, 16, 0x200, 0x1000, 32, 0x300, 48, 0x1000) + translation(1, 2, 3000) + ctrl(kGteH, 1000) + vec(0, 100, 200, 300),
       mac_ir(114, 216, 0xCF9) + sxy(2, 34, 65) + data(kGteSz3, 0xCF9),
       0},
      {"FIFOs move on", cmd(kGteRtps, 1, 0),
       identity() + translation(0, 0, 1000) + ctrl(kGteH, 1000) + vec(0, 100, 50, 0) + data(kGteSz0, 1) + data(kGteSz1, 2) + data(kGteSz2, 3) + data(kGteSz3, 4) + sxy(0, 1, 1) + sxy(1, 2, 2) + sxy(2, 3, 3),
       mac_ir(100, 50, 1000) + sxy(0, 2, 2) + sxy(1, 3, 3) + sxy(2, 100, 50) + data(kGteSz0, 2) + data(kGteSz1, 3) + data(kGteSz2, 4) + data(kGteSz3, 1000),
       0},
      {"IR0 upper limit inside", cmd(kGteRtps, 1, 0),
       identity() + translation(0, 0, 1000) + ctrl(kGteH, 1000) + ctrl(kGteDqa, 0x100),
       mac_ir(0, 0, 1000) + data(kGteIr0, 0x1000) + data(kGteSz3, 1000) + data(kGteMac0, 0x1000000),
       0},
      {"IR0 upper limit outside", cmd(kGteRtps, 1, 0),
       identity() + translation(0, 0, 1000) + ctrl(kGteH, 1000) + ctrl(kGteDqa, 0x100) + ctrl(kGteDqb, 0x1000),
       mac_ir(0, 0, 1000) + data(kGteIr0, 0x1000) + data(kGteSz3, 1000) + data(kGteMac0, 0x1001000),
       kGteFlagIr0},
      {"IR0 lower limit inside", cmd(kGteRtps, 1, 0),
       identity() + translation(0, 0, 1000) + ctrl(kGteH, 1000) + ctrl(kGteDqb, 0xFFF),
       mac_ir(0, 0, 1000) + data(kGteSz3, 1000) + data(kGteMac0, 0xFFF),
       0},
      {"IR0 lower limit outside", cmd(kGteRtps, 1, 0),
       identity() + translation(0, 0, 1000) + ctrl(kGteH, 1000) + ctrl(kGteDqb, -1),
       mac_ir(0, 0, 1000) + data(kGteSz3, 1000) + data(kGteMac0, -1),
       kGteFlagIr0},
      {"IR0 from the low 32 bits of MAC0", cmd(kGteRtps, 1, 0),
       identity() + ctrl(kGteH, 1000) + ctrl(kGteDqa, 0x7FFF) + ctrl(kGteDqb, 0x827FFF),
       data(kGteIr0, 0x800) + data(kGteMac0, 0x800000),
       kGteFlagDivide | kGteFlagSummary},
      {"screen limits inside", cmd(kGteRtps, 1, 0),
       identity() + translation(0, 0, 1000) + ctrl(kGteH, 1000) + vec(0, 0x3FF, -0x400, 0),
       mac_ir(0x3FF, -0x400, 1000) + sxy(2, 0x3FF, -0x400) + data(kGteSz3, 1000),
       0},
      {"screen limits outside", cmd(kGteRtps, 1, 0),
       identity() + translation(0, 0, 1000) + ctrl(kGteH, 1000) + vec(0, 0x400, -0x401, 0),
       mac_ir(0x400, -0x401, 1000) + sxy(2, 0x3FF, -0x400) + data(kGteSz3, 1000),
       kGteFlagSx2 | kGteFlagSy2 | kGteFlagSummary},
      {"screen limits outside, other side", cmd(kGteRtps, 1, 0),
       identity() + translation(0, 0, 1000) + ctrl(kGteH, 1000) + vec(0, -0x401, 0x400, 0),
       mac_ir(-0x401, 0x400, 1000) + sxy(2, -0x400, 0x3FF) + data(kGteSz3, 1000),
       kGteFlagSx2 | kGteFlagSy2 | kGteFlagSummary},
      {"screen limits inside, other side", cmd(kGteRtps, 1, 0),
       identity() + translation(0, 0, 1000) + ctrl(kGteH, 1000) + vec(0, -0x400, 0x3FF, 0),
       mac_ir(-0x400, 0x3FF, 1000) + sxy(2, -0x400, 0x3FF) + data(kGteSz3, 1000),
       0},
      {"screen X of 1100", cmd(kGteRtps, 1, 0),
       identity() + translation(0, 0, 1000) + ctrl(kGteH, 1000) + vec(0, 1100, 0, 0),
       mac_ir(1100, 0, 1000) + sxy(2, 0x3FF, 0) + data(kGteSz3, 1000),
       kGteFlagSx2 | kGteFlagSummary},
      {"SZ3 upper limit inside", cmd(kGteRtps, 1, 0),
       identity() + translation(0, 0, 0xFFFF) + ctrl(kGteH, 1000),
       mac(0, 0, 0xFFFF) + ir(0, 0, 0x7FFF) + data(kGteSz3, 0xFFFF),
       kGteFlagIr3},
      {"SZ3 upper limit outside", cmd(kGteRtps, 1, 0),
       identity() + translation(0, 0, 0x10000) + ctrl(kGteH, 1000),
       mac(0, 0, 0x10000) + ir(0, 0, 0x7FFF) + data(kGteSz3, 0xFFFF),
       kGteFlagIr3 | kGteFlagSz3Otz | kGteFlagSummary},
      {"SZ3 0: divide overflow only", cmd(kGteRtps, 1, 0),
       identity() + ctrl(kGteH, 1000),
       {},
       kGteFlagDivide | kGteFlagSummary},
      {"SZ3 below 0", cmd(kGteRtps, 1, 0),
       identity() + translation(0, 0, -1) + ctrl(kGteH, 1000),
       mac_ir(0, 0, -1),
       kGteFlagSz3Otz | kGteFlagDivide | kGteFlagSummary},
      {"IR limits inside, lm 0", cmd(kGteRtps, 1, 0),
       identity() + translation(0x7FFF, -0x8000, 0x7FFF),
       mac_ir(0x7FFF, -0x8000, 0x7FFF) + data(kGteSz3, 0x7FFF),
       0},
      {"IR limits outside, lm 0", cmd(kGteRtps, 1, 0),
       identity() + translation(0x8000, -0x8001, 0x8000),
       mac(0x8000, -0x8001, 0x8000) + ir(0x7FFF, -0x8000, 0x7FFF) + data(kGteSz3, 0x8000),
       kGteFlagIr1 | kGteFlagIr2 | kGteFlagIr3 | kGteFlagSummary},
      {"IR lower limits inside, lm 1", cmd(kGteRtps, 1, 1),
       identity() + translation(0, 0, 1),
       mac_ir(0, 0, 1) + data(kGteSz3, 1),
       0},
      {"IR lower limits outside, lm 1", cmd(kGteRtps, 1, 1),
       identity() + translation(-1, -1, -1),
       mac(-1, -1, -1) + ir(0, 0, 0),
       kGteFlagIr1 | kGteFlagIr2 | kGteFlagIr3 | kGteFlagSz3Otz | kGteFlagDivide | kGteFlagSummary},
      {"IR1 below 0 kept with lm 0", cmd(kGteRtps, 1, 0),
       identity() + translation(-1, -1, 1),
       mac_ir(-1, -1, 1) + data(kGteSz3, 1),
       0},
      {"sf 0: IR3 flag follows the unshifted MAC3", cmd(kGteRtps, 0, 0),
       identity() + translation(1, -1, 8),
       mac(0x1000, -0x1000, 0x8000) + ir(0x1000, -0x1000, 0x7FFF) + data(kGteSz3, 8),
       kGteFlagIr3},
      {"sf 0: MAC3 inside, depth from the sum", cmd(kGteRtps, 0, 0),
       identity() + translation(0, 0, 7) + ctrl(kGteH, 1000),
       mac_ir(0, 0, 0x7000) + data(kGteSz3, 7),
       kGteFlagDivide | kGteFlagSummary},
  });
}

// RTPT: three transforms; only the last computes IR0, and flags accumulate.
TEST_F(GteCommands, Rtpt) {
  // The old SZ3 moves to SZ0 and the three new depths fill SZ1-SZ3; SXY0-SXY2 are all replaced. V1
  // at depth 2000 halves (10, 20) to (5, 10). V2 at depth 501 scales -30 to about -59.9, which
  // rounds down to -60. A depth of 500 is already a divide overflow, as H 1000 is not below 2 *
  // 500; the quotient 0x1FFFF then takes 1 to 1, not 2. In the last row the final MAC1 is -0x1000
  // + 0x1000 = 0, so the IR1 flag can only come from V0 and V1.
  run_command_cases({
      {"three vectors, FIFOs filled", cmd(kGteRtpt, 1, 0),
       identity() + translation(0, 0, 1000) + ctrl(kGteH, 1000) + vec(0, 100, 50, 0) + vec(1, 10, 20, 1000) + vec(2, -30, -60, -499) + data(kGteSz3, 7) + sxy(2, 9, 9),
       mac_ir(-30, -60, 501) + sxy(0, 100, 50) + sxy(1, 5, 10) + sxy(2, -60, -120) + data(kGteSz0, 7) + data(kGteSz1, 1000) + data(kGteSz2, 2000) + data(kGteSz3, 501),
       0},
      {"IR0 only from the last vector", cmd(kGteRtpt, 1, 0),
       identity() + translation(0, 0, 1000) + ctrl(kGteH, 1000) + ctrl(kGteDqa, 0x100) + vec(0, 0, 0, -400),
       mac_ir(0, 0, 1000) + data(kGteIr0, 0x1000) + data(kGteSz1, 600) + data(kGteSz2, 1000) + data(kGteSz3, 1000) + data(kGteMac0, 0x1000000),
       0},
      {"a flag of an earlier vector stays", cmd(kGteRtpt, 1, 0),
       identity() + translation(0, 0, 1000) + ctrl(kGteH, 1000) + vec(1, 0, 0, -1000),
       mac_ir(0, 0, 1000) + data(kGteSz1, 1000) + data(kGteSz3, 1000),
       kGteFlagDivide | kGteFlagSummary},
      {"last vector exactly at 2 * SZ3", cmd(kGteRtpt, 1, 0),
       identity() + translation(0, 0, 1000) + ctrl(kGteH, 1000) + vec(2, 1, 1, -500),
       mac_ir(1, 1, 500) + sxy(2, 1, 1) + data(kGteSz1, 1000) + data(kGteSz2, 1000) + data(kGteSz3, 500),
       kGteFlagDivide | kGteFlagSummary},
      {"sf 0, lm 1", cmd(kGteRtpt, 0, 1),
       identity() + translation(-1, 2, 3) + ctrl(kGteH, 0) + vec(0, -1, -1, 0) + vec(1, 0, 0, 0) + vec(2, 1, -1, 0),
       mac_ir(0, 0x1000, 0x3000) + data(kGteSz1, 3) + data(kGteSz2, 3) + data(kGteSz3, 3),
       kGteFlagIr1 | kGteFlagSummary},
  });
}

// NCLIP: twice the signed screen area of SXY0-SXY2, in 32 bits.
TEST_F(GteCommands, Nclip) {
  // The sign follows the order of the points: swapping SXY1 and SXY2 turns 100 into -100. For (0,
  // 0), (10, 0), (0, 10) only SX1 * SY2 = 10 * 10 is left of the six products. The degenerate row
  // loads MAC0 with 0x3039 first, so the expected 0 shows that the command wrote it. In the last
  // row both legs are 0xFFFF long, and 0xFFFF * 0xFFFF = 0xFFFE0001 reads as -0x1FFFF in 32 signed
  // bits; the row expects no flag for that.
  run_command_cases({
      {"counter-clockwise on screen", cmd(kGteNclip, 1, 0),
       sxy(0, 0, 0) + sxy(1, 10, 0) + sxy(2, 0, 10),
       data(kGteMac0, 100),
       0},
      {"clockwise on screen", cmd(kGteNclip, 1, 0),
       sxy(0, 0, 0) + sxy(1, 0, 10) + sxy(2, 10, 0),
       data(kGteMac0, -100),
       0},
      {"degenerate", cmd(kGteNclip, 1, 0),
       sxy(0, 0, 0) + sxy(1, 5, 5) + sxy(2, 10, 10) + data(kGteMac0, 0x3039),
       data(kGteMac0, 0),
       0},
      {"negative coordinates", cmd(kGteNclip, 1, 0),
       sxy(0, -1, -1) + sxy(1, 1, -1) + sxy(2, 0, 1),
       data(kGteMac0, 4),
       0},
      {"keeps the low 32 bits", cmd(kGteNclip, 1, 0),
       sxy(0, -0x8000, -0x8000) + sxy(1, 0x7FFF, -0x8000) + sxy(2, -0x8000, 0x7FFF),
       data(kGteMac0, -0x1FFFF),
       0},
  });
}

// OP: the cross product of the rotation diagonal and IR.
TEST_F(GteCommands, Op) {
  // With diagonal D and sf 1, MAC1 = (IR3 * D2 - IR2 * D3) >> 12, and the other two follow by
  // rotating the indices. D = (1, 2, 3) in units of 0x1000 and IR = (1, 2, 4) give 4 * 2 - 2 * 3 =
  // 2, then 1 * 3 - 4 * 1 = -1, then 2 * 1 - 1 * 2 = 0. The elements off the diagonal hold
  // unrelated values, so reading one would spoil the result. With D all 1 and sf 0, IR2 -0x8000
  // puts MAC1 at 0x8000, one past the limit, and MAC3 at -0x8000, just inside; IR1 1 then pushes
  // MAC3 to -0x8001.
  run_command_cases({
      {"sf 1: diagonal times IR", cmd(kGteOp, 1, 0),
       rotation(0x1000, 0x111, 0x222, 0x333, 0x2000, 0x444, 0x555, 0x666, 0x3000) + ir(1, 2, 4),
       mac_ir(2, -1, 0),
       0},
      {"sf 1, lm 1: negative result limited to 0", cmd(kGteOp, 1, 1),
       rotation(0x1000, 0x111, 0x222, 0x333, 0x2000, 0x444, 0x555, 0x666, 0x3000) + ir(1, 2, 4),
       mac(2, -1, 0) + ir(2, 0, 0),
       kGteFlagIr2 | kGteFlagSummary},
      {"sf 0", cmd(kGteOp, 0, 0),
       rotation(0x1000, 0x111, 0x222, 0x333, 0x2000, 0x444, 0x555, 0x666, 0x3000) + ir(1, 2, 4),
       mac_ir(0x2000, -0x1000, 0),
       0},
      {"limits inside, lm 0", cmd(kGteOp, 0, 0),
       rotation(1, 0x7777, 0x7777, 0x7777, 1, 0x7777, 0x7777, 0x7777, 1) + ir(0, -0x7FFF, 0),
       mac_ir(0x7FFF, 0, -0x7FFF),
       0},
      {"upper limit outside", cmd(kGteOp, 0, 0),
       rotation(1, 0x7777, 0x7777, 0x7777, 1, 0x7777, 0x7777, 0x7777, 1) + ir(0, -0x8000, 0),
       mac(0x8000, 0, -0x8000) + ir(0x7FFF, 0, -0x8000),
       kGteFlagIr1 | kGteFlagSummary},
      {"upper and lower limits outside", cmd(kGteOp, 0, 0),
       rotation(1, 0x7777, 0x7777, 0x7777, 1, 0x7777, 0x7777, 0x7777, 1) + ir(1, -0x8000, 0),
       mac(0x8000, 1, -0x8001) + ir(0x7FFF, 1, -0x8000),
       kGteFlagIr1 | kGteFlagIr3 | kGteFlagSummary},
      {"lower limit 0 inside, lm 1", cmd(kGteOp, 0, 1),
       rotation(1, 0x7777, 0x7777, 0x7777, 1, 0x7777, 0x7777, 0x7777, 1) + ir(5, 5, 5),
       mac_ir(0, 0, 0),
       0},
      {"lower limit 0 outside, lm 1", cmd(kGteOp, 0, 1),
       rotation(1, 0x7777, 0x7777, 0x7777, 1, 0x7777, 0x7777, 0x7777, 1) + ir(0, 0, 1),
       mac(1, -1, 0) + ir(1, 0, 0),
       kGteFlagIr2 | kGteFlagSummary},
  });
}

// SQR: IR squared.
TEST_F(GteCommands, Sqr) {
  // With sf 1, 0x100 and -0x100 both give 0x10000 >> 12 = 16, and 0x7FFF gives 0x3FFF0001 >> 12 =
  // 0x3FFF0, past the IR limit. With sf 0 the limit 0x7FFF lies between two neighbouring squares:
  // 0xB5 squared is 0x7FF9 and 0xB6 squared is 0x8164, so the first stays and the second is cut
  // and flagged. The inputs are read from IR before the results replace them there. Since no
  // square is below 0, lm 1 has no lower limit to apply; even -0x8000 gives 0x40000000 and meets
  // the upper one.
  run_command_cases({
      {"example: IR1 0x100 with sf 1", cmd(kGteSqr, 1, 0),
       ir(0x100, -0x100, 0x7FFF),
       mac(16, 16, 0x3FFF0) + ir(16, 16, 0x7FFF),
       kGteFlagIr3},
      {"sf 0: upper limit inside and outside", cmd(kGteSqr, 0, 0),
       ir(0xB5, -0xB6, 0x7FFF),
       mac(0x7FF9, 0x8164, 0x3FFF0001) + ir(0x7FF9, 0x7FFF, 0x7FFF),
       kGteFlagIr2 | kGteFlagIr3 | kGteFlagSummary},
      {"sf 0, lm 1: squares are never negative", cmd(kGteSqr, 0, 1),
       ir(-0xB5, 0, -0x8000),
       mac(0x7FF9, 0, 0x40000000) + ir(0x7FF9, 0, 0x7FFF),
       kGteFlagIr3},
  });
}

// AVSZ3 and AVSZ4: the scaled sum of the depth FIFO into OTZ.
TEST_F(GteCommands, AverageDepth) {
  // MAC0 is the scale factor times the sum, and OTZ is that product >> 12, limited to 0..0xFFFF.
  // 341 * 0x3000 = 0x3FF000 gives OTZ 0x3FF; SZ0 holds 0xFFFF there to show that AVSZ3 leaves it
  // out. A product of 0xFFFF000 just fits, while 0x10000000 gives 0x10000 and is cut. The shift
  // rounds down, so 0xFFF gives 0 without a flag but -0xFFF gives -1, which is limited to 0 and
  // flagged. Rows expecting OTZ 0 load it with 4660 first, so a command that failed to write it
  // would show.
  run_command_cases({
      {"example: ZSF3 341, SZ1-SZ3 0x1000", cmd(kGteAvsz3, 1, 0),
       ctrl(kGteZsf3, 341) + data(kGteSz0, 0xFFFF) + data(kGteSz1, 0x1000) + data(kGteSz2, 0x1000) + data(kGteSz3, 0x1000),
       data(kGteOtz, 0x3FF) + data(kGteMac0, 0x3FF000),
       0},
      {"upper limit inside", cmd(kGteAvsz3, 1, 0),
       ctrl(kGteZsf3, 0x1000) + data(kGteSz1, 0xFFFF),
       data(kGteOtz, 0xFFFF) + data(kGteMac0, 0xFFFF000),
       0},
      {"upper limit outside", cmd(kGteAvsz3, 1, 0),
       ctrl(kGteZsf3, 0x1000) + data(kGteSz1, 0xFFFF) + data(kGteSz3, 1),
       data(kGteOtz, 0xFFFF) + data(kGteMac0, 0x10000000),
       kGteFlagSz3Otz | kGteFlagSummary},
      {"lower limit inside", cmd(kGteAvsz3, 1, 0),
       ctrl(kGteZsf3, 1) + data(kGteSz2, 0xFFF) + data(kGteOtz, 4660),
       data(kGteOtz, 0) + data(kGteMac0, 0xFFF),
       0},
      {"lower limit outside, ZSF3 0xFFFF is -1", cmd(kGteAvsz3, 1, 0),
       ctrl(kGteZsf3, 0xFFFF) + data(kGteSz2, 0xFFF) + data(kGteOtz, 4660),
       data(kGteOtz, 0) + data(kGteMac0, -0xFFF),
       kGteFlagSz3Otz | kGteFlagSummary},
      // P = 0x7FFF * 0x20005 = 2^32 + 0x7FFB: OTZ comes from all of P.
      {"MAC0 keeps the low 32 bits of P, OTZ all of it", cmd(kGteAvsz3, 1, 0),
       ctrl(kGteZsf3, 0x7FFF) + data(kGteSz1, 0xFFFF) + data(kGteSz2, 0xFFFF) + data(kGteSz3, 7),
       data(kGteOtz, 0xFFFF) + data(kGteMac0, 0x7FFB),
       kGteFlagSz3Otz | kGteFlagSummary},
      // AVSZ4 at the largest P, 0x1FFFA0004: its low half is negative.
      {"AVSZ4 at the largest P", cmd(kGteAvsz4, 1, 0),
       ctrl(kGteZsf4, 0x7FFF) + data(kGteSz0, 0xFFFF) + data(kGteSz1, 0xFFFF) + data(kGteSz2, 0xFFFF) + data(kGteSz3, 0xFFFF),
       data(kGteOtz, 0xFFFF) + data(kGteMac0, 0xFFFA0004),
       kGteFlagSz3Otz | kGteFlagSummary},
      {"example: ZSF4 -1, SZ0 1", cmd(kGteAvsz4, 1, 0),
       ctrl(kGteZsf4, -1) + data(kGteSz0, 1) + data(kGteOtz, 4660),
       data(kGteOtz, 0) + data(kGteMac0, -1),
       kGteFlagSz3Otz | kGteFlagSummary},
      {"library scale 256", cmd(kGteAvsz4, 1, 0),
       ctrl(kGteZsf4, 0x100) + data(kGteSz0, 0x100) + data(kGteSz1, 0x200) + data(kGteSz2, 0x300) + data(kGteSz3, 0x400),
       data(kGteOtz, 160) + data(kGteMac0, 0xA0000),
       0},
      {"upper limit inside", cmd(kGteAvsz4, 1, 0),
       ctrl(kGteZsf4, 0x1000) + data(kGteSz0, 0x8000) + data(kGteSz3, 0x7FFF),
       data(kGteOtz, 0xFFFF) + data(kGteMac0, 0xFFFF000),
       0},
      {"upper limit outside", cmd(kGteAvsz4, 1, 0),
       ctrl(kGteZsf4, 0x1000) + data(kGteSz0, 0x8000) + data(kGteSz3, 0x8000),
       data(kGteOtz, 0xFFFF) + data(kGteMac0, 0x10000000),
       kGteFlagSz3Otz | kGteFlagSummary},
      {"lower limit inside", cmd(kGteAvsz4, 1, 0),
       ctrl(kGteZsf4, 1) + data(kGteSz0, 0xFFF) + data(kGteOtz, 4660),
       data(kGteOtz, 0) + data(kGteMac0, 0xFFF),
       0},
  });
}

// MVMVA: each matrix, vector and translation selection, and the IR limits for lm 0 and 1.
TEST_F(GteCommands, Mvmva) {
  // Three distinct matrices, translations and vectors to select from.
  const regs selections =
      rotation(0x1000, 0x2000, 0x3000, 0x4000, 0x5000, 0x6000, 0x7000, -0x1000, -0x2000) +
      matrix(kGteLight, 0x100, 0x200, 0x300, 0x400, 0x500, 0x600, 0x700, 0x800, 0x900) +
      matrix(kGteLightColour, -0x10, -0x20, -0x30, -0x40, -0x50, -0x60, -0x70, -0x80, -0x90) +
      translation(1000, 2000, 3000) + background(-10, -20, -30) + far_colour(111, 222, 333) +
      vec(0, 100, 200, 300) + vec(1, -50, 70, -90) + vec(2, 700, -300, 500) + ir(-1000, 600, 250);
  // The last three arguments of cmd select matrix, vector and translation, and vector 3 means IR.
  // In the first row, 100 * 1 + 200 * 2 + 300 * 3 = 1400, plus TRX 1000, gives 2400. Translation 3
  // adds nothing, which leaves the bare product: 87 for the light matrix, and 87 - 10 = 77 with
  // the background added. Results round down, so -22400 >> 12 is -6. The limit rows set no matrix,
  // and the translation alone becomes MAC. With sf 0, 0x100000 * 0x1000 is 2^32, whose low 32 bits
  // are 0, so IR2 is 0 and unflagged.
  run_command_cases({
      {"example: rotation, V0, TR, sf 1", cmd(kGteMvmva, 1, 0, 0, 0, 0),
       selections,
       mac_ir(2400, 5200, 2900),
       0},
      {"matrix 0 (rotation), vector 0", cmd(kGteMvmva, 1, 0, 0, 0, 3),
       selections,
       mac_ir(1400, 3200, -100),
       0},
      {"matrix 1", cmd(kGteMvmva, 1, 0, 1, 0, 3),
       selections,
       mac_ir(87, 200, 312),
       0},
      {"matrix 2", cmd(kGteMvmva, 1, 0, 2, 0, 3),
       selections,
       mac_ir(-6, -13, -20),
       0},
      {"matrix 3", cmd(kGteMvmva, 1, 0, 3, 0, 3),
       selections,
       mac_ir(-6, -13, -20),
       0},
      {"vector 1", cmd(kGteMvmva, 1, 0, 0, 1, 3),
       selections,
       mac_ir(-180, -390, -240),
       0},
      {"vector 2", cmd(kGteMvmva, 1, 0, 0, 2, 3),
       selections,
       mac_ir(1600, 4300, 4200),
       0},
      {"vector 3", cmd(kGteMvmva, 1, 0, 0, 3, 3),
       selections,
       mac_ir(950, 500, -8100),
       0},
      {"translation 0", cmd(kGteMvmva, 1, 0, 1, 0, 0),
       selections,
       mac_ir(0x43F, 2200, 0xCF0),
       0},
      {"translation 1", cmd(kGteMvmva, 1, 0, 1, 0, 1),
       selections,
       mac_ir(77, 180, 282),
       0},
      {"translation 2", cmd(kGteMvmva, 1, 0, 1, 0, 2),
       selections,
       mac_ir(198, 422, 645),
       0},
      {"translation 3", cmd(kGteMvmva, 1, 0, 1, 0, 3),
       selections,
       mac_ir(87, 200, 312),
       0},
      {"light colour matrix times IR, no translation", cmd(kGteMvmva, 1, 0, 2, 3, 3),
       selections,
       mac_ir(-4, -2, -1),
       0},
      {"sf 0", cmd(kGteMvmva, 0, 0, 1, 1, 1),
       selections,
       mac(-0x15400, -0x2C600, -0x43800) + ir(-0x8000, -0x8000, -0x8000),
       kGteFlagIr1 | kGteFlagIr2 | kGteFlagIr3 | kGteFlagSummary},
      {"limits inside, lm 0", cmd(kGteMvmva, 1, 0, 0, 0, 0),
       translation(0x7FFF, -0x8000, 0x7FFF) + ir(9, 9, 9),
       mac_ir(0x7FFF, -0x8000, 0x7FFF),
       0},
      {"limits outside, lm 0", cmd(kGteMvmva, 1, 0, 0, 0, 0),
       translation(0x8000, -0x8001, 0x8000),
       mac(0x8000, -0x8001, 0x8000) + ir(0x7FFF, -0x8000, 0x7FFF),
       kGteFlagIr1 | kGteFlagIr2 | kGteFlagIr3 | kGteFlagSummary},
      {"limits inside, lm 0, other side", cmd(kGteMvmva, 1, 0, 0, 0, 0),
       translation(-0x8000, 0x7FFF, -0x8000),
       mac_ir(-0x8000, 0x7FFF, -0x8000),
       0},
      {"limits outside, lm 0, other side", cmd(kGteMvmva, 1, 0, 0, 0, 0),
       translation(-0x8001, 0x8000, -0x8001),
       mac(-0x8001, 0x8000, -0x8001) + ir(-0x8000, 0x7FFF, -0x8000),
       kGteFlagIr1 | kGteFlagIr2 | kGteFlagIr3 | kGteFlagSummary},
      {"lower limit inside, lm 1", cmd(kGteMvmva, 1, 1, 0, 0, 0),
       translation(0, 0, 0) + ir(9, 9, 9) + mac(9, 9, 9),
       mac_ir(0, 0, 0),
       0},
      {"lower limit outside, lm 1", cmd(kGteMvmva, 1, 1, 0, 0, 0),
       translation(-1, -1, -1),
       mac(-1, -1, -1) + ir(0, 0, 0),
       kGteFlagIr1 | kGteFlagIr2 | kGteFlagIr3 | kGteFlagSummary},
      {"lm 1 keeps the upper limit", cmd(kGteMvmva, 1, 1, 0, 0, 0),
       translation(0x7FFF, 0x8000, 1),
       mac(0x7FFF, 0x8000, 1) + ir(0x7FFF, 0x7FFF, 1),
       kGteFlagIr2 | kGteFlagSummary},
      {"sf 0: IR from the low 32 bits of MAC", cmd(kGteMvmva, 0, 0, 0, 0, 0),
       translation(0x80000, 0x100000, 0x7FFFF),
       mac(-0x80000000, 0, 0x7FFFF000) + ir(-0x8000, 0, 0x7FFF),
       kGteFlagIr1 | kGteFlagIr3 | kGteFlagSummary},
  });
}

// NCS and NCT: light step, colour step, the colour step result pushed as the colour.
TEST_F(GteCommands, NormalColour) {
  // The light matrix times the normal goes through the IR limits, then the light colour matrix
  // times that result is added to the background. For red in the scene, lm 0 gives 0x100 + 0x980 +
  // 0x80 - 0x70 = 0xA90; lm 1 has cut the third light value to 0, leaving 0xB00. The IR3 flag of
  // that first step stays although the final IR3 is a positive 204. The pushed colour is MAC >> 4
  // limited to 0..0xFF with the code byte of RGBC: 0xFFF gives 0xFF, 0x1000 gives 0x100 and is
  // flagged, and -1 stays -1 and is flagged.
  run_command_cases({
      {"scene, lm 0", cmd(kGteNcs, 1, 0),
       scene() + colour_fifo(),
       mac_ir(0xA90, 824, -692) + data(kGteRgb0, colour(0x5, 0x6, 0x7, 0x8)) + data(kGteRgb1, colour(0x9, 0xA, 0xB, 0xC)) + data(kGteRgb2, colour(0xA9, 0x33, 0x0, 0x30)),
       kGteFlagColourB},
      {"scene, lm 1", cmd(kGteNcs, 1, 1),
       scene(),
       mac_ir(0xB00, 0x418, 204) + data(kGteRgb2, colour(0xB0, 0x41, 0xC, 0x30)),
       kGteFlagIr3},
      {"scene, sf 0", cmd(kGteNcs, 0, 0),
       scene(),
       mac(0x88FEE00, 0x587F300, -0x33C0180) + ir(0x7FFF, 0x7FFF, -0x8000) + data(kGteRgb2, colour(0xFF, 0xFF, 0x0, 0x30)),
       kGteFlagIr1 | kGteFlagIr2 | kGteFlagIr3 | kGteFlagColourR | kGteFlagColourG | kGteFlagColourB | kGteFlagSummary},
      {"colour limits inside", cmd(kGteNcs, 1, 0),
       background(0xFFF, 0, 15) + data(kGteRgbc, colour(0x0, 0x0, 0x0, 0x5A)),
       mac_ir(0xFFF, 0, 15) + data(kGteRgb2, colour(0xFF, 0x0, 0x0, 0x5A)),
       0},
      {"colour limits outside", cmd(kGteNcs, 1, 0),
       background(0x1000, -1, -16) + data(kGteRgbc, colour(0x0, 0x0, 0x0, 0x5A)),
       mac_ir(0x1000, -1, -16) + data(kGteRgb2, colour(0xFF, 0x0, 0x0, 0x5A)),
       kGteFlagColourR | kGteFlagColourG | kGteFlagColourB},
      {"colour limits outside, lm 1", cmd(kGteNcs, 1, 1),
       background(0x1000, -1, -16),
       mac(0x1000, -1, -16) + ir(0x1000, 0, 0) + data(kGteRgb2, colour(0xFF, 0x0, 0x0, 0x0)),
       kGteFlagIr2 | kGteFlagIr3 | kGteFlagColourR | kGteFlagColourG | kGteFlagColourB | kGteFlagSummary},
      {"scene, three normals", cmd(kGteNct, 1, 1),
       scene() + colour_fifo(),
       mac_ir(632, 0x5B0, 0x7C8) + data(kGteRgb0, colour(0xB0, 0x41, 0xC, 0x30)) + data(kGteRgb1, colour(0x62, 0x70, 0x1E, 0x30)) + data(kGteRgb2, colour(0x27, 0x5B, 0x7C, 0x30)),
       kGteFlagIr1 | kGteFlagIr3 | kGteFlagSummary},
  });
}

// NCCS, NCCT and CC: the lit colour times RGBC.
TEST_F(GteCommands, NormalColourColour) {
  // The colour after the background step is limited into IR and then multiplied by RGBC * 16. Red
  // in the scene with lm 1 is 0xB00 * 0x800 >> 12 = 0x580, pushed as 0x58. The product rounds
  // down, so a background of -1 times 0xFF0 stays -1 and flags red; with lm 1 the -1 is already
  // cut to 0 before the multiplication, and only IR1 is flagged. CC skips the light matrix and
  // starts from the IR values it is given: 0x100 + 0x800 + 0x80 - 0x20 = 0x960, halved by red 0x80
  // to 1200. Its IR3 flag comes from a blue of -0x40.
  run_command_cases({
      {"scene, lm 0", cmd(kGteNccs, 1, 0),
       scene(),
       mac_ir(0x548, 206, -690) + data(kGteRgb2, colour(0x54, 0xC, 0x0, 0x30)),
       kGteFlagColourB},
      {"scene, lm 1", cmd(kGteNccs, 1, 1),
       scene(),
       mac_ir(0x580, 262, 203) + data(kGteRgb2, colour(0x58, 0x10, 0xC, 0x30)),
       kGteFlagIr3},
      {"colour limits", cmd(kGteNccs, 1, 0),
       background(0x1000, 0x2000, 0x1FFF) + data(kGteRgbc, colour(0xFF, 0x80, 0x80, 0x11)),
       mac_ir(0xFF0, 0x1000, 0xFFF) + data(kGteRgb2, colour(0xFF, 0xFF, 0xFF, 0x11)),
       kGteFlagColourG},
      {"colour below 0", cmd(kGteNccs, 1, 0),
       background(-1, 0, 1) + data(kGteRgbc, colour(0xFF, 0xFF, 0xFF, 0x11)),
       mac_ir(-1, 0, 0) + data(kGteRgb2, colour(0x0, 0x0, 0x0, 0x11)),
       kGteFlagColourR},
      {"colour below 0, lm 1", cmd(kGteNccs, 1, 1),
       background(-1, 0, 1) + data(kGteRgbc, colour(0xFF, 0xFF, 0xFF, 0x11)),
       data(kGteRgb2, colour(0x0, 0x0, 0x0, 0x11)),
       kGteFlagIr1 | kGteFlagSummary},
      {"scene, three normals", cmd(kGteNcct, 1, 1),
       scene() + colour_fifo(),
       mac_ir(316, 364, 0x7C0) + data(kGteRgb0, colour(0x58, 0x10, 0xC, 0x30)) + data(kGteRgb1, colour(0x31, 0x1C, 0x1D, 0x30)) + data(kGteRgb2, colour(0x13, 0x16, 0x7C, 0x30)),
       kGteFlagIr1 | kGteFlagIr3 | kGteFlagSummary},
      {"scene IR, lm 0", cmd(kGteCc, 1, 0),
       scene() + ir(0x800, 0x400, -0x200),
       mac_ir(1200, 240, -0x40) + data(kGteRgb2, colour(0x4B, 0xF, 0x0, 0x30)),
       kGteFlagColourB},
      {"scene IR, lm 1", cmd(kGteCc, 1, 1),
       scene() + ir(0x800, 0x400, -0x200),
       mac_ir(1200, 240, 0) + data(kGteRgb2, colour(0x4B, 0xF, 0x0, 0x30)),
       kGteFlagIr3},
      {"colour limits", cmd(kGteCc, 1, 0),
       background(0x1000, 0x2000, 0x1FFF) + data(kGteRgbc, colour(0xFF, 0x80, 0x80, 0x11)),
       mac_ir(0xFF0, 0x1000, 0xFFF) + data(kGteRgb2, colour(0xFF, 0xFF, 0xFF, 0x11)),
       kGteFlagColourG},
  });
}

// NCDS, NCDT and CDP: the lit colour times RGBC, moved towards the far colour by IR0.
TEST_F(GteCommands, NormalColourDepthCue) {
  // After the multiplication by RGBC, the difference to the far colour is limited into IR,
  // multiplied by IR0 >> 12 and added back. Red in the scene with lm 1: 0x580 + (0x800 - 0x580) /
  // 4 = 0x620. The difference is limited to -0x8000..0x7FFF whatever lm is: in the limits row
  // -0x8001 becomes -0x8000, which IR0 1 scales to -8, where a lower limit of 0 would have left
  // MAC3 at 0. Only the final IR3 is then cut to 0 by lm. CDP starts from the given IR as CC does:
  // 1200 + (0x800 - 1200) / 4 = 0x584.
  run_command_cases({
      {"scene, lm 0", cmd(kGteNcds, 1, 0),
       scene() + colour_fifo(),
       mac_ir(0x5F6, 410, 250) + data(kGteRgb0, colour(0x5, 0x6, 0x7, 0x8)) + data(kGteRgb1, colour(0x9, 0xA, 0xB, 0xC)) + data(kGteRgb2, colour(0x5F, 0x19, 0xF, 0x30)),
       0},
      {"scene, lm 1", cmd(kGteNcds, 1, 1),
       scene(),
       mac_ir(0x620, 452, 920) + data(kGteRgb2, colour(0x62, 0x1C, 0x39, 0x30)),
       kGteFlagIr3},
      {"scene, sf 0", cmd(kGteNcds, 0, 0),
       scene(),
       mac(0x1FFF800, -0x400, -0x5F80400) + ir(0x7FFF, -0x400, -0x8000) + data(kGteRgb2, colour(0xFF, 0x0, 0x0, 0x30)),
       kGteFlagIr1 | kGteFlagIr2 | kGteFlagIr3 | kGteFlagColourR | kGteFlagColourG | kGteFlagColourB | kGteFlagSummary},
      {"IR0 0 keeps the lit colour", cmd(kGteNcds, 1, 0),
       background(0x800, 0x400, 0x200) + data(kGteRgbc, colour(0x80, 0x80, 0x80, 0x22)) + far_colour(0xFF0, 0xFF0, 0xFF0),
       mac_ir(0x400, 0x200, 0x100) + data(kGteRgb2, colour(0x40, 0x20, 0x10, 0x22)),
       0},
      {"IR0 0x1000 gives the far colour", cmd(kGteNcds, 1, 0),
       background(0x800, 0x400, 0x200) + data(kGteRgbc, colour(0x80, 0x80, 0x80, 0x22)) + far_colour(0xFF0, 0x1000, -16) + data(kGteIr0, 0x1000),
       mac_ir(0xFF0, 0x1000, -16) + data(kGteRgb2, colour(0xFF, 0xFF, 0x0, 0x22)),
       kGteFlagColourG | kGteFlagColourB},
      {"depth cue limits of the far-colour step", cmd(kGteNcds, 1, 1),
       background(0, 0, 0) + far_colour(0x8000, 0x7FFF, -0x8001) + data(kGteIr0, 1),
       mac(7, 7, -8) + ir(7, 7, 0),
       kGteFlagIr1 | kGteFlagIr3 | kGteFlagColourB | kGteFlagSummary},
      {"scene, three normals", cmd(kGteNcdt, 1, 1),
       scene() + colour_fifo(),
       mac_ir(749, 529, 0x8CF) + data(kGteRgb0, colour(0x62, 0x1C, 0x39, 0x30)) + data(kGteRgb1, colour(0x44, 0x25, 0x46, 0x30)) + data(kGteRgb2, colour(0x2E, 0x21, 0x8C, 0x30)),
       kGteFlagIr1 | kGteFlagIr3 | kGteFlagSummary},
      {"scene IR, lm 0", cmd(kGteCdp, 1, 0),
       scene() + ir(0x800, 0x400, -0x200),
       mac_ir(0x584, 436, 720) + data(kGteRgb2, colour(0x58, 0x1B, 0x2D, 0x30)),
       0},
      {"scene IR, lm 1", cmd(kGteCdp, 1, 1),
       scene() + ir(0x800, 0x400, -0x200),
       mac_ir(0x584, 436, 0x300) + data(kGteRgb2, colour(0x58, 0x1B, 0x30, 0x30)),
       kGteFlagIr3},
  });
}

// DPCS: RGBC moved towards the far colour by IR0.
TEST_F(GteCommands, Dpcs) {
  // RGBC enters as each byte << 16, so with sf 1 the byte 0x40 stands as 0x400, the scale of the
  // far colour, and >> 4 on the push gives 0x40 back. Half way from blue 0xC00 to 0xFF0 adds 0x3F0
  // / 2 = 0x1F8, giving 0xDF8 and the byte 0xDF. In the step-limit rows IR0 is 1, so a difference
  // of 0x7FFF adds just 7 and -0x8000 adds -8; green is flagged since -8 >> 4 is -1. With sf 0 the
  // byte 1 stays 0x10000 in MAC1, and both IR1 and the pushed red are cut to their upper limits.
  run_command_cases({
      {"IR0 0 pushes RGBC unchanged", cmd(kGteDpcs, 1, 0),
       data(kGteRgbc, colour(0x40, 0x80, 0xC0, 0x2C)) + far_colour(0x100, 0x200, 0x300) + data(kGteRgb1, colour(0x1, 0x2, 0x3, 0x4)) + data(kGteRgb2, colour(0x5, 0x6, 0x7, 0x8)),
       mac_ir(0x400, 0x800, 0xC00) + data(kGteRgb0, colour(0x1, 0x2, 0x3, 0x4)) + data(kGteRgb1, colour(0x5, 0x6, 0x7, 0x8)) + data(kGteRgb2, colour(0x40, 0x80, 0xC0, 0x2C)),
       0},
      {"IR0 0x1000 pushes the far colour / 16", cmd(kGteDpcs, 1, 0),
       data(kGteRgbc, colour(0x40, 0x80, 0xC0, 0x2C)) + far_colour(0xFF0, 0x800, 0) + data(kGteIr0, 0x1000),
       mac_ir(0xFF0, 0x800, 0) + data(kGteRgb2, colour(0xFF, 0x80, 0x0, 0x2C)),
       0},
      {"IR0 0x800: half way", cmd(kGteDpcs, 1, 0),
       data(kGteRgbc, colour(0x40, 0x80, 0xC0, 0x2C)) + far_colour(0, 0, 0xFF0) + data(kGteIr0, 0x800),
       mac_ir(0x200, 0x400, 0xDF8) + data(kGteRgb2, colour(0x20, 0x40, 0xDF, 0x2C)),
       0},
      {"colour limits inside", cmd(kGteDpcs, 1, 0),
       data(kGteRgbc, colour(0x40, 0x80, 0xC0, 0x2C)) + far_colour(0xFFF, 0, 15) + data(kGteIr0, 0x1000),
       mac_ir(0xFFF, 0, 15) + data(kGteRgb2, colour(0xFF, 0x0, 0x0, 0x2C)),
       0},
      {"colour limits outside", cmd(kGteDpcs, 1, 0),
       data(kGteRgbc, colour(0x40, 0x80, 0xC0, 0x2C)) + far_colour(0x1000, -1, -16) + data(kGteIr0, 0x1000),
       mac_ir(0x1000, -1, -16) + data(kGteRgb2, colour(0xFF, 0x0, 0x0, 0x2C)),
       kGteFlagColourR | kGteFlagColourG | kGteFlagColourB},
      {"colour limits outside, lm 1", cmd(kGteDpcs, 1, 1),
       data(kGteRgbc, colour(0x40, 0x80, 0xC0, 0x2C)) + far_colour(0x1000, -1, -16) + data(kGteIr0, 0x1000),
       mac(0x1000, -1, -16) + ir(0x1000, 0, 0) + data(kGteRgb2, colour(0xFF, 0x0, 0x0, 0x2C)),
       kGteFlagIr2 | kGteFlagIr3 | kGteFlagColourR | kGteFlagColourG | kGteFlagColourB | kGteFlagSummary},
      {"far-colour step limits inside", cmd(kGteDpcs, 1, 0),
       data(kGteRgbc, colour(0x0, 0x0, 0x0, 0x2C)) + far_colour(0x7FFF, -0x8000, 0) + data(kGteIr0, 1),
       mac_ir(7, -8, 0) + data(kGteRgb2, colour(0x0, 0x0, 0x0, 0x2C)),
       kGteFlagColourG},
      {"far-colour step limits outside, whatever lm", cmd(kGteDpcs, 1, 1),
       data(kGteRgbc, colour(0x0, 0x0, 0x0, 0x2C)) + far_colour(0x8000, -0x8001, 0) + data(kGteIr0, 1),
       mac(7, -8, 0) + ir(7, 0, 0) + data(kGteRgb2, colour(0x0, 0x0, 0x0, 0x2C)),
       kGteFlagIr1 | kGteFlagIr2 | kGteFlagColourG | kGteFlagSummary},
      {"sf 0", cmd(kGteDpcs, 0, 0),
       data(kGteRgbc, colour(0x1, 0x2, 0x3, 0x2C)) + far_colour(0, 0, 0),
       mac(0x10000, 0x20000, 0x30000) + ir(0x7FFF, 0x7FFF, 0x7FFF) + data(kGteRgb2, colour(0xFF, 0xFF, 0xFF, 0x2C)),
       kGteFlagIr1 | kGteFlagIr2 | kGteFlagIr3 | kGteFlagColourR | kGteFlagColourG | kGteFlagColourB | kGteFlagSummary},
  });
}

// DPCT: the three FIFO colours in turn moved towards the far colour.
TEST_F(GteCommands, Dpct) {
  // Each of the three rounds reads the oldest colour, RGB0, and pushes its result, so the old
  // entries come up one after another and the results end in the places they came from. MAC and IR
  // keep the third round: red 0x70 moves from 0x700 half way to 0xFF0 and gives 0xB78. The first
  // round takes red 0x10 from 0x100 to 0x878, pushed as 0x87. RGBC lends only its code byte 0x99,
  // which replaces 0x11, 0x22 and 0x33; its colour bytes 0xAA, 0xBB and 0xCC must not appear in
  // any result.
  run_command_cases({
      {"IR0 0: the three colours again, code from RGBC", cmd(kGteDpct, 1, 0),
       data(kGteRgb0, colour(0x10, 0x20, 0x30, 0x11)) + data(kGteRgb1, colour(0x40, 0x50, 0x60, 0x22)) + data(kGteRgb2, colour(0x70, 0x80, 0x90, 0x33)) + data(kGteRgbc, colour(0xAA, 0xBB, 0xCC, 0x99)) + far_colour(0xFF0, 0xFF0, 0xFF0),
       mac_ir(0x700, 0x800, 0x900) + data(kGteRgb0, colour(0x10, 0x20, 0x30, 0x99)) + data(kGteRgb1, colour(0x40, 0x50, 0x60, 0x99)) + data(kGteRgb2, colour(0x70, 0x80, 0x90, 0x99)),
       0},
      {"IR0 0x800: each half way", cmd(kGteDpct, 1, 0),
       data(kGteRgb0, colour(0x10, 0x20, 0x30, 0x11)) + data(kGteRgb1, colour(0x40, 0x50, 0x60, 0x22)) + data(kGteRgb2, colour(0x70, 0x80, 0x90, 0x33)) + data(kGteRgbc, colour(0xAA, 0xBB, 0xCC, 0x99)) + far_colour(0xFF0, 0, 0x800) + data(kGteIr0, 0x800),
       mac_ir(0xB78, 0x400, 0x880) + data(kGteRgb0, colour(0x87, 0x10, 0x58, 0x99)) + data(kGteRgb1, colour(0x9F, 0x28, 0x70, 0x99)) + data(kGteRgb2, colour(0xB7, 0x40, 0x88, 0x99)),
       0},
      {"colour limits", cmd(kGteDpct, 1, 0),
       data(kGteRgb0, colour(0x10, 0x20, 0x30, 0x11)) + data(kGteRgb1, colour(0x40, 0x50, 0x60, 0x22)) + data(kGteRgb2, colour(0x70, 0x80, 0x90, 0x33)) + data(kGteRgbc, colour(0xAA, 0xBB, 0xCC, 0x99)) + far_colour(0x1000, -16, 0xFFF) + data(kGteIr0, 0x1000),
       mac_ir(0x1000, -16, 0xFFF) + data(kGteRgb0, colour(0xFF, 0x0, 0xFF, 0x99)) + data(kGteRgb1, colour(0xFF, 0x0, 0xFF, 0x99)) + data(kGteRgb2, colour(0xFF, 0x0, 0xFF, 0x99)),
       kGteFlagColourR | kGteFlagColourG},
      {"sf 0, lm 1", cmd(kGteDpct, 0, 1),
       data(kGteRgb0, colour(0x10, 0x20, 0x30, 0x11)) + data(kGteRgb1, colour(0x40, 0x50, 0x60, 0x22)) + data(kGteRgb2, colour(0x70, 0x80, 0x90, 0x33)) + data(kGteRgbc, colour(0xAA, 0xBB, 0xCC, 0x99)) + far_colour(0, 0, 0),
       mac(0x700000, 0x800000, 0x900000) + ir(0x7FFF, 0x7FFF, 0x7FFF) + data(kGteRgb0, colour(0xFF, 0xFF, 0xFF, 0x99)) + data(kGteRgb1, colour(0xFF, 0xFF, 0xFF, 0x99)) + data(kGteRgb2, colour(0xFF, 0xFF, 0xFF, 0x99)),
       kGteFlagIr1 | kGteFlagIr2 | kGteFlagIr3 | kGteFlagColourR | kGteFlagColourG | kGteFlagColourB | kGteFlagSummary},
  });
}

// INTPL: IR moved towards the far colour by IR0.
TEST_F(GteCommands, Intpl) {
  // IR is both the starting point and the place where the limited difference is kept, so the start
  // has to be held in MAC first. Half way from 0x100 to 0x300 is 0x200, and from -0x200 to 0x200
  // is 0. IR0 is signed: with -0x1000 the difference is subtracted, so 0x300 moves away from 0x200
  // to 0x400. In the step-limits row IR0 is 0 and the result equals the input, yet IR1 and IR2 are
  // flagged, because the differences 0x10000 and -0x10000 are limited before the multiplication.
  run_command_cases({
      {"half way to the far colour", cmd(kGteIntpl, 1, 0),
       ir(0x100, -0x200, 0x7FFF) + far_colour(0x300, 0x200, 0) + data(kGteIr0, 0x800) + data(kGteRgbc, colour(0x0, 0x0, 0x0, 0x41)),
       mac_ir(0x200, 0, 0x3FFF) + data(kGteRgb2, colour(0x20, 0x0, 0xFF, 0x41)),
       kGteFlagColourB},
      {"IR0 0x1000, lm 1", cmd(kGteIntpl, 1, 1),
       ir(0x100, -0x200, 0x7FFF) + far_colour(0x300, -32, 0x1000) + data(kGteIr0, 0x1000) + data(kGteRgbc, colour(0x0, 0x0, 0x0, 0x41)),
       mac(0x300, -32, 0x1000) + ir(0x300, 0, 0x1000) + data(kGteRgb2, colour(0x30, 0x0, 0xFF, 0x41)),
       kGteFlagIr2 | kGteFlagColourG | kGteFlagColourB | kGteFlagSummary},
      {"IR0 below 0 moves away", cmd(kGteIntpl, 1, 0),
       ir(0x100, 0x200, 0x300) + far_colour(0x200, 0x200, 0x200) + data(kGteIr0, -0x1000),
       mac_ir(0, 0x200, 0x400) + data(kGteRgb2, colour(0x0, 0x20, 0x40, 0x0)),
       0},
      {"far-colour step limits", cmd(kGteIntpl, 1, 0),
       ir(-0x8000, 0x7FFF, 0) + far_colour(0x8000, -0x8001, 0) + data(kGteIr0, 0),
       mac_ir(-0x8000, 0x7FFF, 0) + data(kGteRgb2, colour(0x0, 0xFF, 0x0, 0x0)),
       kGteFlagIr1 | kGteFlagIr2 | kGteFlagColourR | kGteFlagColourG | kGteFlagSummary},
      {"sf 0", cmd(kGteIntpl, 0, 0),
       ir(1, 2, 3) + far_colour(0, 0, 0) + data(kGteIr0, 0),
       mac_ir(0x1000, 0x2000, 0x3000) + data(kGteRgb2, colour(0xFF, 0xFF, 0xFF, 0x0)),
       kGteFlagColourR | kGteFlagColourG | kGteFlagColourB},
  });
}

// DCPL: RGBC times IR moved towards the far colour by IR0.
TEST_F(GteCommands, Dcpl) {
  // The start is RGBC * 16 times the given IR, with no matrix or background involved: red 0x800 *
  // 0x1000 >> 12 = 0x800 and green 0x400 * 0x800 >> 12 = 0x200. Half way to 0x100 these become
  // 0x480 and 0x180. In the limit rows 0x800 * 0x1FFF >> 12 is 0xFFF, the largest value that
  // pushes 0xFF unflagged, and 0x400 * 0x4000 >> 12 is 0x1000, one too many. With lm 1 MAC3 is
  // still -8, so the negative input IR3 is used as it stands and just the resulting IR3 is cut to
  // 0.
  run_command_cases({
      {"IR0 0: colour times IR", cmd(kGteDcpl, 1, 0),
       data(kGteRgbc, colour(0x80, 0x40, 0x20, 0x77)) + ir(0x1000, 0x800, 0x2000) + far_colour(0x100, 0x100, 0x100),
       mac_ir(0x800, 0x200, 0x400) + data(kGteRgb2, colour(0x80, 0x20, 0x40, 0x77)),
       0},
      {"IR0 0x800: half way", cmd(kGteDcpl, 1, 0),
       data(kGteRgbc, colour(0x80, 0x40, 0x20, 0x77)) + ir(0x1000, 0x800, 0x2000) + far_colour(0x100, 0x100, 0x100) + data(kGteIr0, 0x800),
       mac_ir(0x480, 384, 640) + data(kGteRgb2, colour(0x48, 0x18, 0x28, 0x77)),
       0},
      {"colour limits", cmd(kGteDcpl, 1, 0),
       data(kGteRgbc, colour(0x80, 0x40, 0x20, 0x77)) + ir(0x1FFF, 0x4000, -0x40) + far_colour(0, 0, 0),
       mac_ir(0xFFF, 0x1000, -8) + data(kGteRgb2, colour(0xFF, 0xFF, 0x0, 0x77)),
       kGteFlagColourG | kGteFlagColourB},
      {"colour limits, lm 1", cmd(kGteDcpl, 1, 1),
       data(kGteRgbc, colour(0x80, 0x40, 0x20, 0x77)) + ir(0x1FFF, 0x4000, -0x40) + far_colour(0, 0, 0),
       mac(0xFFF, 0x1000, -8) + ir(0xFFF, 0x1000, 0) + data(kGteRgb2, colour(0xFF, 0xFF, 0x0, 0x77)),
       kGteFlagIr3 | kGteFlagColourG | kGteFlagColourB},
  });
}

// GPF and GPL: IR0 times IR, without and with the MAC values added.
TEST_F(GteCommands, GeneralInterpolation) {
  // GPF starts from 0, GPL from the MAC values already in the registers. With sf 1 GPL lifts MAC
  // by 12 bits before adding and shifts the sum back: 0x100 + (0x800 * 0x200 >> 12) = 0x200. With
  // sf 0 MAC is added as it is: 0x7000 + 16 * 0x100 = 0x8000, which passes the IR1 limit. The last
  // row shows that the limit acts on the sum: 0x7FFF plus 0x1000 >> 12 reaches 0x8000 and is cut,
  // while adding 0xFFF leaves MAC3 at 0x7FFF, as the fraction is dropped.
  run_command_cases({
      {"IR0 times IR", cmd(kGteGpf, 1, 0),
       data(kGteIr0, 0x800) + ir(0x1000, 0x2000, -0x100) + data(kGteRgbc, colour(0x0, 0x0, 0x0, 0x62)),
       mac_ir(0x800, 0x1000, -0x80) + data(kGteRgb2, colour(0x80, 0xFF, 0x0, 0x62)),
       kGteFlagColourG | kGteFlagColourB},
      {"IR0 times IR, lm 1", cmd(kGteGpf, 1, 1),
       data(kGteIr0, 0x800) + ir(0x1000, 0x2000, -0x100) + data(kGteRgbc, colour(0x0, 0x0, 0x0, 0x62)),
       mac(0x800, 0x1000, -0x80) + ir(0x800, 0x1000, 0) + data(kGteRgb2, colour(0x80, 0xFF, 0x0, 0x62)),
       kGteFlagIr3 | kGteFlagColourG | kGteFlagColourB},
      {"sf 0", cmd(kGteGpf, 0, 0),
       data(kGteIr0, 16) + ir(0x7FF, 0x800, -0x801),
       mac(0x7FF0, 0x8000, -0x8010) + ir(0x7FF0, 0x7FFF, -0x8000) + data(kGteRgb2, colour(0xFF, 0xFF, 0x0, 0x0)),
       kGteFlagIr2 | kGteFlagIr3 | kGteFlagColourR | kGteFlagColourG | kGteFlagColourB | kGteFlagSummary},
      {"colour limits inside", cmd(kGteGpf, 1, 0),
       data(kGteIr0, 0x1000) + ir(0xFFF, 15, 0),
       mac_ir(0xFFF, 15, 0) + data(kGteRgb2, colour(0xFF, 0x0, 0x0, 0x0)),
       0},
      {"MAC plus IR0 times IR", cmd(kGteGpl, 1, 0),
       mac(0x100, 0x200, 0x300) + data(kGteIr0, 0x800) + ir(0x200, 0x400, 0x600) + data(kGteRgbc, colour(0x0, 0x0, 0x0, 0x63)),
       mac_ir(0x200, 0x400, 0x600) + data(kGteRgb2, colour(0x20, 0x40, 0x60, 0x63)),
       0},
      {"negative MAC, lm 1", cmd(kGteGpl, 1, 1),
       mac(-0x1000, 0x100, -16) + data(kGteIr0, 0x1000) + ir(0x800, -0x100, 8),
       mac(-0x800, 0, -8) + ir(0, 0, 0),
       kGteFlagIr1 | kGteFlagIr3 | kGteFlagColourR | kGteFlagColourB | kGteFlagSummary},
      {"sf 0", cmd(kGteGpl, 0, 0),
       mac(0x7000, -0x7000, 5) + data(kGteIr0, 16) + ir(0x100, -0x100, 0x100),
       mac(0x8000, -0x8000, 0x1005) + ir(0x7FFF, -0x8000, 0x1005) + data(kGteRgb2, colour(0xFF, 0x0, 0xFF, 0x0)),
       kGteFlagIr1 | kGteFlagColourR | kGteFlagColourG | kGteFlagColourB | kGteFlagSummary},
      {"IR limits from the sum", cmd(kGteGpl, 1, 0),
       mac(0x7FFF, -0x8000, 0x7FFF) + data(kGteIr0, 1) + ir(0x1000, -0x1000, 0xFFF),
       mac(0x8000, -0x8001, 0x7FFF) + ir(0x7FFF, -0x8000, 0x7FFF) + data(kGteRgb2, colour(0xFF, 0x0, 0xFF, 0x0)),
       kGteFlagIr1 | kGteFlagIr2 | kGteFlagColourR | kGteFlagColourG | kGteFlagColourB | kGteFlagSummary},
  });
}

// An unlisted code clears FLAG and changes nothing else.
TEST_F(GteCommands, UnlistedCodesOnlyClearFlag) {
  // Every code that has a command must be here, or the loop below would run it and expect it to do
  // nothing. A new command needs its entry here and a new count in the last check.
  const uint32_t listed[] = {kGteRtps, kGteNclip, kGteOp,   kGteDpcs, kGteIntpl, kGteMvmva,
                             kGteNcds, kGteCdp,   kGteNcdt, kGteNccs, kGteCc,    kGteNcs,
                             kGteNct,  kGteSqr,   kGteDcpl, kGteDpct, kGteAvsz3, kGteAvsz4,
                             kGteRtpt, kGteGpf,   kGteGpl,  kGteNcct};
  // Nonzero values in matrices, vectors, IR, MAC and the FIFOs, so that a command run by mistake
  // has something to work on and would leave a trace.
  const regs busy = scene() + identity() + translation(1, 2, 1000) + ctrl(kGteH, 1000) +
                    ir(0x100, -0x200, 0x300) + mac(5, 6, 7) + colour_fifo() + sxy(0, 1, 2) +
                    sxy(1, 3, 4) + sxy(2, 5, 6) + data(kGteSz3, 99) + ctrl(kGteZsf3, 341);
  int unlisted = 0;
  // The bound is included: the mask is itself the highest code.
  for (uint32_t code = 0; code <= kGteCodeMask; ++code) {
    if (std::find(std::begin(listed), std::end(listed), code) != std::end(listed)) continue;
    ++unlisted;
    std::string name = "code " + std::to_string(code);
    // sf, lm and the three selectors are all 1, so the low code bits alone must make the command
    // do nothing. The empty register list means that everything in busy keeps its value. The
    // string name has to outlive this call, since the case is handed only its c_str().
    run_command_case({name.c_str(), cmd(code, 1, 1, 1, 1, 1), busy, {}, 0});
  }
  // Guards the loop itself: 64 codes less the 22 listed leaves 42. A code that is missing from the
  // list or entered twice would make the count 43.
  EXPECT_EQ(unlisted, 64 - 22);
}

}  // namespace

}  // namespace gte_commands_test
