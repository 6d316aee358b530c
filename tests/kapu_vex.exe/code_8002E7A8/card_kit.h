// Card kit for the game's card layer, save block and card screens: the
// memory-card imports and the kernel's events served by the host over card
// images in a temporary folder, VSync recorded and answered at once, the
// slot prefixes seeded as the executable's data, and Card_init run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "port/core/binding/imports.h"
#include "port/core/console/kernel.h"
#include "port/devices/memcard.h"
#include "port/devices/memcard_calls.h"
#include "tests/support/frame_kit.h"
#include "tests/support/game_harness.h"
#include "tests/support/test_kit.h"

namespace port_test {

class CardKit : public FrameTest {
 protected:
  // The game's addresses, as literals.
  static constexpr uint32_t kSlotPrefixes = 0x8008FA5C;
  static constexpr uint32_t kPrefixText = 0x80099000;  // where the kit puts "bu00:", "bu10:"
  static constexpr uint32_t kEvents = 0x80098708;
  static constexpr uint32_t kSaveBuffer = 0x800B5DB0;
  static constexpr uint32_t kNameText = 0x80099100;
  static constexpr uint32_t kCardInit = 0x8006479C;

  CardKit() {
    kept_ = import_devices();
    import_device_services& d = import_devices();
    d.card_bu_init = card_bu_init;
    d.card_info = card_info;
    d.card_load = card_load;
    d.card_write = card_write;
    d.card_new_card = card_new_card;
    d.card_clear = card_clear;
    d.card_func_8007FC88 = card_func_8007FC88;
    d.card_func_8007FCE0 = card_func_8007FCE0;
    d.card_file_open = card_file_open;
    d.card_file_read = card_file_read;
    d.card_file_write = card_file_write;
    d.card_file_close = card_file_close;
    d.card_format = card_format;
    d.card_firstfile = card_firstfile;
    d.card_nextfile = card_nextfile;
    reset();
    pass_through({"_bu_init", "_card_info", "_card_load", "_card_write", "_new_card",
                  "_card_clear", "func_8007FC88", "func_8007FCE0", "open", "read", "write",
                  "close", "format", "firstfile", "nextfile", "OpenEvent", "TestEvent",
                  "EnableEvent", "func_8007FF70", "func_8007FF80", "strcpy", "strcat"});
    answer_import("VSync", [](const import_call&) { return 0u; });
    put_text(kPrefixText, "bu00:");
    put_text(kPrefixText + 8, "bu10:");
    poke32(kSlotPrefixes, kPrefixText);
    poke32(kSlotPrefixes + 4, kPrefixText + 8);
    call(kCardInit);
  }
  ~CardKit() override {
    reset();
    import_devices() = kept_;
  }

  static void reset() {
    card_slots_reset_for_tests();
    card_calls_reset_for_tests();
    kernel_events_reset_for_tests();
  }

  void put_text(uint32_t a, const std::string& s) {
    for (size_t i = 0; i <= s.size(); ++i) poke8(a + uint32_t(i), i < s.size() ? uint8_t(s[i]) : 0);
  }

  // Card images.
  static std::vector<uint8_t> formatted() {
    std::vector<uint8_t> img(kCardImageSize, 0);
    card_image_format(img.data());
    return img;
  }
  std::string insert(int slot, const std::vector<uint8_t>& image, const char* name = nullptr) {
    std::string path = dir_.write(name ? name : (slot ? "slot1.mcd" : "slot0.mcd"), image);
    card_slot_set_path(slot, path.c_str(), 0);
    return path;
  }
  void pull(int slot) { card_slot_set_path(slot, nullptr, 0); }
  // A formatted card whose new-card mark is already acknowledged.
  void insert_ready(int slot, const std::vector<uint8_t>& image = formatted()) {
    insert(slot, image);
    card_slot_info(slot);
    card_slot_clear_new(slot);
  }
  // A file of `blocks` blocks made on the card with the host's calls.
  void make_file(int slot, const char* name, int blocks) {
    ASSERT_GE(card_create_file(slot, name, blocks), 1) << name;
  }

  // The host's answer to a recorded import, for scripts that act first.
  static uint32_t serve(const import_call& c) {
    port_args args;
    std::copy(c.args.w, c.args.w + 16, args.w);
    uint32_t result = 0;
    import_serve(c.address, c.name.c_str(), &args, &result);
    return result;
  }

  std::vector<uint32_t> vsyncs() {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("VSync")) out.push_back(c.args[0]);
    return out;
  }

  temp_dir dir_;

 private:
  import_device_services kept_;
};

}  // namespace port_test
