// The console library's memory-card routines served over the card slots:
// the low-level card calls, which answer through kernel events, the file
// calls on the "bu00:" and "bu10:" devices, and the development-host file
// calls, which answer that there is no development host. Pointer arguments
// arrive as host pointers into guest memory (null for a guest 0); every
// range is checked against guest memory before it is used.
#pragma once

#include <cstdint>

// Event classes and specs of the card calls.
constexpr uint32_t kCardEventClassSoftware = 0xF4000001;
constexpr uint32_t kCardEventClassHardware = 0xF0000011;
constexpr uint32_t kCardEventDone = 0x0004;
constexpr uint32_t kCardEventNoCard = 0x0100;
constexpr uint32_t kCardEventNewCard = 0x2000;
constexpr uint32_t kCardEventError = 0x8000;

// Low-level card calls on a channel (0x00 slot 0, 0x10 slot 1); each returns
// 1 and reports through an event.
uint32_t card_bu_init();
uint32_t card_info(uint32_t channel);
uint32_t card_load(uint32_t channel);
uint32_t card_clear(uint32_t channel);
uint32_t card_write(uint32_t channel, uint32_t frame, uint8_t* buffer);
uint32_t card_new_card();
void card_func_8007FC88(uint32_t x);
void card_func_8007FCE0();

// File calls: descriptors 2..5; -1 (0 for format, null for the searches)
// on failure.
uint32_t card_file_open(const char* path, uint32_t flags);
uint32_t card_file_read(uint32_t fd, uint8_t* buffer, uint32_t n);
uint32_t card_file_write(uint32_t fd, uint8_t* buffer, uint32_t n);
uint32_t card_file_close(uint32_t fd);
uint32_t card_format(const char* path);
// Directory search: fills the 40-byte entry and returns it, or null.
void* card_firstfile(const char* pattern, void* entry);
void* card_nextfile(void* entry);

// Development-host file calls: there is none.
uint32_t pc_open(const char* name, uint32_t flags, uint32_t perms);
uint32_t pc_read(uint32_t fd, uint32_t n);
uint32_t pc_func_8007699C(uint32_t x);

// Test support: every descriptor closed, no search.
void card_calls_reset_for_tests();
