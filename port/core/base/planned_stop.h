// The end of a run the command line planned (the --vblanks limit): kept out
// of log.h, which every game file includes.
#pragma once

// The report, the status and the line of port_stop, but no box: a scripted
// run under a display must end by itself, not wait for a button.
[[noreturn]] void port_stop_without_box(int status, const char* reason);
