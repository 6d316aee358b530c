// The sixteen inline GTE blocks of the see-through test, as each holding
// module names them in its PORT_ASM_SITES table: the view load, then for
// the player, the far end and the part: load, transform, store, project,
// store the screen position. `site` gives the k-th record's address, `key`
// the source's name with its colon, l0 .. l15 the blocks' lines.
#pragma once

#define ROT_TILE_VIEW_LOAD                                                                      \
  "lw $12, 0(%0); lw $13, 4(%0); ctc2 $12, $0; ctc2 $13, $1;lw $12, 8(%0); lw $13, 12(%0); lw " \
  "$14, 16(%0);ctc2 $12, $2; ctc2 $13, $3; ctc2 $14, $4;lw $12, 20(%0); lw $13, 24(%0); ctc2 " \
  "$12, $5; lw $14, 28(%0);ctc2 $13, $6; ctc2 $14, $7"
#define ROT_TILE_POINT_LOAD "lwc2 $0, 0(%0); lwc2 $1, 4(%0)"
#define ROT_TILE_TRANSFORM "nop; nop; mvmva 1, 0, 0, 0, 0"
#define ROT_TILE_STORE "swc2 $25, 0(%0); swc2 $26, 4(%0); swc2 $27, 8(%0)"
#define ROT_TILE_PROJECT "nop; nop; rtps"
#define ROT_TILE_SCREEN "swc2 $14, 0(%0)"
#define ROT_TILE_POINT_SITES(site, key, k, l0, l1, l2, l3, l4)       \
  PORT_ASM_SITE(site(k), ROT_TILE_POINT_LOAD, key #l0),              \
      PORT_ASM_SITE(site(k + 1), ROT_TILE_TRANSFORM, key #l1),       \
      PORT_ASM_SITE(site(k + 2), ROT_TILE_STORE, key #l2),           \
      PORT_ASM_SITE(site(k + 3), ROT_TILE_PROJECT, key #l3),         \
      PORT_ASM_SITE(site(k + 4), ROT_TILE_SCREEN, key #l4)
#define ROT_TILE_SEE_SITES(site, key, l0, l1, l2, l3, l4, l5, l6, l7, l8, l9, l10, l11, l12, l13, \
                           l14, l15)                                                             \
  PORT_ASM_SITE(site(0), ROT_TILE_VIEW_LOAD, key #l0),                                           \
      ROT_TILE_POINT_SITES(site, key, 1, l1, l2, l3, l4, l5),                                    \
      ROT_TILE_POINT_SITES(site, key, 6, l6, l7, l8, l9, l10),                                   \
      ROT_TILE_POINT_SITES(site, key, 11, l11, l12, l13, l14, l15)
