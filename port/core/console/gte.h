// The console's geometry engine (coprocessor 2): one register file for the
// whole process, the coprocessor moves and the commands.
#pragma once

#include <cstdint>

// The moves and the runner's direct entries (gte_read_data, gte_rtps, ...).
#include "port/core/runtime/gte_entries.h"

void gte_reset();
void gte_init_geom();

// A command word (bits 0-24 of the COP2 instruction).
void gte_execute(uint32_t command);

// ---- the register file -------------------------------------------------------

// The whole register file (260 bytes). Two 16-bit values sharing a register
// keep the first in the low half. Control register 31 (FLAG) is not kept in
// `control`: it has its own word, without the summary bit 31.
struct gte_register_file {
  uint32_t data[32];
  uint32_t control[32];
  uint32_t flag;
};

// The process-wide register file itself, for tests and benchmarks that set up
// or compare it whole; everyone else goes through the moves above.
gte_register_file& gte_registers();

// Data register numbers.
constexpr uint32_t kGteVxy0 = 0;  // VXYn = 2n, VZn = 2n + 1
constexpr uint32_t kGteVz0 = 1;
constexpr uint32_t kGteVxy1 = 2;
constexpr uint32_t kGteVz1 = 3;
constexpr uint32_t kGteVxy2 = 4;
constexpr uint32_t kGteVz2 = 5;
constexpr uint32_t kGteRgbc = 6;
constexpr uint32_t kGteOtz = 7;
constexpr uint32_t kGteIr0 = 8;
constexpr uint32_t kGteIr1 = 9;
constexpr uint32_t kGteIr2 = 10;
constexpr uint32_t kGteIr3 = 11;
constexpr uint32_t kGteSxy0 = 12;
constexpr uint32_t kGteSxy1 = 13;
constexpr uint32_t kGteSxy2 = 14;
constexpr uint32_t kGteSxyp = 15;
constexpr uint32_t kGteSz0 = 16;
constexpr uint32_t kGteSz1 = 17;
constexpr uint32_t kGteSz2 = 18;
constexpr uint32_t kGteSz3 = 19;
constexpr uint32_t kGteRgb0 = 20;
constexpr uint32_t kGteRgb1 = 21;
constexpr uint32_t kGteRgb2 = 22;
constexpr uint32_t kGteRes1 = 23;
constexpr uint32_t kGteMac0 = 24;
constexpr uint32_t kGteMac1 = 25;
constexpr uint32_t kGteMac2 = 26;
constexpr uint32_t kGteMac3 = 27;
constexpr uint32_t kGteIrgb = 28;
constexpr uint32_t kGteOrgb = 29;
constexpr uint32_t kGteLzcs = 30;
constexpr uint32_t kGteLzcr = 31;

// Control register numbers. A matrix takes five registers from its first:
// M11M12, M13M21, M22M23, M31M32, M33.
constexpr uint32_t kGteRotation = 0;      // RT11RT12 .. RT33
constexpr uint32_t kGteTrx = 5;           // TRX, TRY, TRZ
constexpr uint32_t kGteTry = 6;
constexpr uint32_t kGteTrz = 7;
constexpr uint32_t kGteLight = 8;         // L11L12 .. L33
constexpr uint32_t kGteRbk = 13;          // RBK, GBK, BBK
constexpr uint32_t kGteGbk = 14;
constexpr uint32_t kGteBbk = 15;
constexpr uint32_t kGteLightColour = 16;  // LR1LR2 .. LB3
constexpr uint32_t kGteRfc = 21;          // RFC, GFC, BFC
constexpr uint32_t kGteGfc = 22;
constexpr uint32_t kGteBfc = 23;
constexpr uint32_t kGteOfx = 24;
constexpr uint32_t kGteOfy = 25;
constexpr uint32_t kGteH = 26;
constexpr uint32_t kGteDqa = 27;
constexpr uint32_t kGteDqb = 28;
constexpr uint32_t kGteZsf3 = 29;
constexpr uint32_t kGteZsf4 = 30;
constexpr uint32_t kGteFlag = 31;

// FLAG bits the engine sets, the bits a write keeps, and the summary bit 31
// that a read sets when any bit of the summary mask is set.
constexpr uint32_t kGteFlagIr1 = 1u << 24;
constexpr uint32_t kGteFlagIr2 = 1u << 23;
constexpr uint32_t kGteFlagIr3 = 1u << 22;
constexpr uint32_t kGteFlagColourR = 1u << 21;
constexpr uint32_t kGteFlagColourG = 1u << 20;
constexpr uint32_t kGteFlagColourB = 1u << 19;
constexpr uint32_t kGteFlagSz3Otz = 1u << 18;
constexpr uint32_t kGteFlagDivide = 1u << 17;
constexpr uint32_t kGteFlagSx2 = 1u << 14;
constexpr uint32_t kGteFlagSy2 = 1u << 13;
constexpr uint32_t kGteFlagIr0 = 1u << 12;
constexpr uint32_t kGteFlagWritable = 0x7FFFF000;
constexpr uint32_t kGteFlagSummaryMask = 0x7F87E000;
constexpr uint32_t kGteFlagSummary = 0x80000000;

// ---- command words -------------------------------------------------------------

// Fields of a command word: code in bits 0-5, sf bit 19 (results shifted
// right by 12), mx bits 17-18 (matrix), v bits 15-16 (vector), cv bits 13-14
// (translation), lm bit 10 (lower IR limit 0).
constexpr uint32_t kGteCodeMask = 0x3F;
constexpr uint32_t kGteSfShift = 19;
constexpr uint32_t kGteMxShift = 17;
constexpr uint32_t kGteVShift = 15;
constexpr uint32_t kGteCvShift = 13;
constexpr uint32_t kGteLmShift = 10;

constexpr uint32_t kGteRtps = 0x01;
constexpr uint32_t kGteNclip = 0x06;
constexpr uint32_t kGteOp = 0x0C;
constexpr uint32_t kGteDpcs = 0x10;
constexpr uint32_t kGteIntpl = 0x11;
constexpr uint32_t kGteMvmva = 0x12;
constexpr uint32_t kGteNcds = 0x13;
constexpr uint32_t kGteCdp = 0x14;
constexpr uint32_t kGteNcdt = 0x16;
constexpr uint32_t kGteNccs = 0x1B;
constexpr uint32_t kGteCc = 0x1C;
constexpr uint32_t kGteNcs = 0x1E;
constexpr uint32_t kGteNct = 0x20;
constexpr uint32_t kGteSqr = 0x28;
constexpr uint32_t kGteDcpl = 0x29;
constexpr uint32_t kGteDpct = 0x2A;
constexpr uint32_t kGteAvsz3 = 0x2D;
constexpr uint32_t kGteAvsz4 = 0x2E;
constexpr uint32_t kGteRtpt = 0x30;
constexpr uint32_t kGteGpf = 0x3D;
constexpr uint32_t kGteGpl = 0x3E;
constexpr uint32_t kGteNcct = 0x3F;

// ---- the perspective divide ------------------------------------------------------

// H / SZ3 as unsigned 1.16 fixed point (both taken as 16-bit values), by the
// engine's table-seeded Newton-Raphson steps: 0..0x1FFFF, and 0x1FFFF when
// H >= 2 * SZ3 (the case a transform flags as a divide overflow).
uint32_t gte_divide(uint32_t h, uint32_t sz3);

constexpr int kGteReciprocalEntries = 257;
// The divide's reciprocal table (kGteReciprocalEntries bytes).
const uint8_t* gte_reciprocal_table();
