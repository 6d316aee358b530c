// The disc import's log: every line through the windowing library's log
// function, at information priority in the application category.
#pragma once

void disc_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
