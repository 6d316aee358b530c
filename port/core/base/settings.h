// The settings store: (section, key, value) strings filled from the built-in
// default text and then from config.ini, typed getters, single-key write-back
// into the file, and the folder rules for config.ini and the data files
// (memory-card images, gamepad mappings).
#pragma once

#include <cstddef>

// Parses the built-in text (label "defaults"), then config.ini: `path`, or
// the config-folder rule when null. A missing file is created from the
// built-in text when `create` is set. 0, or -1 when config.ini exists but
// cannot be read (after a message).
int settings_load(const char* path, int create);

// The config.ini path of the last load, or null before it.
const char* settings_path();

// Section and key names compare without regard to ASCII case.
const char* settings_get_string(const char* section, const char* key);
// The value as a signed number with base prefix (0x hexadecimal, leading 0
// octal); the default when missing, empty or followed by other characters.
long settings_get_int(const char* section, const char* key, long default_value);
// 1 for 1/yes/true/on, 0 for 0/no/false/off (any case); else the default.
int settings_get_bool(const char* section, const char* key, int default_value);

// Changes the value in memory only.
void settings_set(const char* section, const char* key, const char* value);
// Changes the value in memory and in config.ini, leaving the file's other
// lines as they are. 0, or -1 after a message.
int settings_write(const char* section, const char* key, const char* value);

// Where a data file lives: "~/rest" under HOME, an absolute name as it is,
// anything else in the data folder. A new string: release it with free().
char* settings_data_path(const char* name);

// Configures both memory-card slots from [cards].
void settings_load_cards();
// Names a card path whose folder does not exist (other than the data
// folder), once a path: "<given> is in a folder that does not exist
// (<folder>); ..." with what follows for a slot that is `create`d or not.
void settings_name_missing_card_folder(const char* given, const char* path, int create);

namespace port {

constexpr size_t kSettingsLineMax = 1023;    // characters of a line that count
constexpr size_t kSettingsSectionMax = 63;   // characters of a section name
constexpr size_t kSettingsInitialRows = 128;
constexpr const char kSettingsFolderName[] = "bolto-skyrift";

// The built-in default text.
const char* settings_default_text();

// The per-user base folder of the run: when set (not null), the config and
// data folders are derived from it in place of XDG_CONFIG_HOME and
// XDG_DATA_HOME, which stay untouched in the environment.
void settings_set_base_folder(const char* base);

// The memory-card store's slot configuration (slot 0 or 1, path or null,
// create when missing). Null until a card store is wired in; then
// settings_load_cards configures nothing.
using card_slot_set_path_fn = void (*)(int slot, const char* path, int create_if_missing);
void settings_set_card_slot_function(card_slot_set_path_fn fn);

// Test support: empties the store and forgets the path, base folder and card
// function.
void settings_reset_for_tests();

// Test support: every row of the store, in the order the rows were added.
void settings_visit_for_tests(void (*visit)(const char* section, const char* key,
                                            const char* value, void* context),
                              void* context);

}  // namespace port
