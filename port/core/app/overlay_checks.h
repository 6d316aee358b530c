// Check values of the compiled overlays, read from the player's disc. The
// game finds an overlay by file number: the number comes from the loaded
// main executable's tables, the file's place on the disc from its disc file
// table, and the file itself is a combined file whose raw-data chunk puts
// the overlay's code at its load address. The check value of the first 16
// words there is what the game's loading will put in RAM.
#pragma once

#include "port/core/binding/psx_exe.h"

// Sets every overlay row's check value from the disc now open as the CD
// image, over the main executable just loaded (its text range bounds the
// tables). A row whose file is missing, out of range, short or does not
// put 16 words at its load address is left unset (its code then runs on
// the interpreter); one line names all such rows. The menu overlay also comes
// as a second file (207, the hub of three rooms): when its first 16 words
// match file 206's but the code up to the row's end differs, the row is
// unset with a line of its own. Overlays whose files begin alike at one
// load address (so one check value stands for all of them) are told apart
// by their code up to their modules' ends: each such compiled row's file is
// read that far (overlay_tell_apart), and a call there runs the module whose
// file's code is in RAM. A row whose file does not hold its code that far
// is unset, with a line; each group is named in a line.
void overlay_checks_from_disc(const port::psx_header* header);
