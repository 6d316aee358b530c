// The renderer's inline geometry-engine blocks: the texts several drawers
// share and the helper that runs one block with its operand words.
#pragma once

#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/kapu_vex.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// A drawer's frame starts with the operand words of its blocks.
constexpr uint32_t kGteOperands = 0;
constexpr uint32_t kGteOperandBytes = 16;

// Runs the block whose site record is at `site` with up to four operand words.
inline void gte_run(module_instance* m, fn_frame& f, uint32_t site, uint32_t op0 = 0,
                    uint32_t op1 = 0, uint32_t op2 = 0, uint32_t op3 = 0) {
  uint32_t ops = f.local(kGteOperands);
  store_u32(m, ops, op0);
  store_u32(m, ops + 4, op1);
  store_u32(m, ops + 8, op2);
  store_u32(m, ops + 12, op3);
  port_asm_run(m, site, ops);
}

}  // namespace kapu

// Rotation (five words) from a MATRIX into control registers 0-4.
#define GTE_ROTATION_LOAD                                                          \
  "lw $12, 0(%0); lw $13, 4(%0); lw $14, 8(%0); lw $15, 12(%0); lw $24, 16(%0); " \
  "ctc2 $12, $0; ctc2 $13, $1; ctc2 $14, $2; ctc2 $15, $3; ctc2 $24, $4"
// Translation from three words into control registers 5-7.
#define GTE_TRANSLATION_LOAD \
  "lw $12, 0(%0); lw $13, 4(%0); lw $14, 8(%0); ctc2 $12, $5; ctc2 $13, $6; ctc2 $14, $7"
// Translation from a MATRIX's translation words.
#define GTE_MATRIX_TRANSLATION_LOAD \
  "lw $12, 20(%0); lw $13, 24(%0); ctc2 $12, $5; lw $14, 28(%0);ctc2 $13, $6; ctc2 $14, $7"
// Rotation and translation from a MATRIX.
#define GTE_MATRIX_LOAD                                                             \
  GTE_ROTATION_LOAD "; lw $12, 20(%0); lw $13, 24(%0); lw $14, 28(%0); "          \
                    "ctc2 $12, $5; ctc2 $13, $6; ctc2 $14, $7"
#define GTE_LDV0 "lwc2 $0, 0(%0); lwc2 $1, 4(%0)"
// V0, V1, V2 from three consecutive 8-byte vectors.
#define GTE_LDV3_CONSECUTIVE \
  "lwc2 $0, 0(%0); lwc2 $1, 4(%0); lwc2 $2, 8(%0); lwc2 $3, 12(%0); lwc2 $4, 16(%0); lwc2 $5, 20(%0)"
#define GTE_WAIT "nop; nop"
#define GTE_MVMVA_TRANSLATED "mvmva 1, 0, 0, 0, 0"
#define GTE_STORE_MAC "swc2 $25, 0(%0); swc2 $26, 4(%0); swc2 $27, 8(%0)"
#define GTE_STORE_SXY3 "swc2 $12, 0(%0); swc2 $13, 4(%0); swc2 $14, 8(%0)"
#define GTE_STORE_DEPTH "mfc2 $12, $19; nop; sra $12, $12, 2; sw $12, 0(%0)"
#define GTE_CUE_IN_PLACE "lwc2 $6, 0(%0); nop; nop; dpcs; swc2 $22, 0(%0)"
