// The load of a saved game over a hostile memory card, as the load screen
// runs it: the slot scan reads the start of the five save files into the
// slot list, the chosen file is read whole into the save buffer and its
// seal checked; then the game starts as the game-start routine does, from
// the loaded file when the load screen marked it for a continue, else as a
// new game, and picks its data tables by the game variant.
//
// The input:
//   byte 0   bit 0: the chosen file is sealed by hand as it is read (so that
//            it passes the seal check and the taker sees any bytes); bit 1:
//            card slot 1, else 0; bits 2-4: the slot chosen in the list
//            (5 is back); bit 5: game variant 2; bit 6: the title asked
//            for the new game's fade (status flags bit 7);
//   byte 1   the number n (0..63) of card answers that follow;
//   n bytes  the card's answers, one per request in order (each card-info,
//            card-load and card-clear request, each directory listing, each
//            open and each read); when they run out every request succeeds.
//            Bits 6-7 of an answer pick the event that ends a wait (done,
//            error, time-out, new card); an open or read fails at 0xC0 and
//            above; at 0xC0 and above a listing finds one file that fills
//            the card; a card clear is refused when bit 5 is set;
//   the rest the file's bytes (up to one 7936-byte block; the scan reads
//            the first 384 of them for each of the five files).
// The card library is that stand-in; the event handles and the slot list's
// line pointers (data of the executable) are set to a fixture's. The records
// the load touches are reset before each input.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/game_fuzz.h"
#include "src/kapu_vex.exe/code_8002E7A8/card.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/save_layout.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/game_modes.h"

void port_game_file__kapu_vex__continue_state(port::fn_registry& r);
void port_game_file__kapu_vex__card_slots(port::fn_registry& r);
void port_game_file__kapu_vex__card_access(port::fn_registry& r);
void port_game_file__kapu_vex__save_data(port::fn_registry& r);

namespace {

constexpr size_t kHeaderBytes = 2;
constexpr uint8_t kSealByHand = 0x01;
constexpr uint8_t kSecondSlot = 0x02;
constexpr uint32_t kChosenShift = 2;
constexpr uint32_t kChosenMask = 7;
constexpr uint8_t kVariantSecond = 0x20;
constexpr uint8_t kAskedFade = 0x40;
constexpr uint32_t kVariantSecondSet = 2;
constexpr uint8_t kFlags82Continue = 0x01;
constexpr uint8_t kFlags82AskedFade = 0x80;
constexpr uint32_t kAnswerCountMask = 0x3F;
constexpr uint32_t kEventShift = 6;
constexpr uint8_t kFailFrom = 0xC0;
constexpr uint8_t kClearRefused = 0x20;

// Records the load touches.
constexpr uint32_t kGameStatusBytes = 0x100;
constexpr uint32_t kStageChangeBytes = 0x40;
constexpr uint32_t kGlobals = 0x80098800;  // the card screen's record, the chosen slots, the mask
constexpr uint32_t kGlobalsBytes = 0x400;
constexpr uint32_t kSlotRecords = 0x800BAF38;  // five 384-byte records, then the windows
constexpr uint32_t kSlotRecordsBytes = 5 * 384;

// Data of the executable the load reads, set to the fixture's.
constexpr uint32_t kCardEvents = 0x80098708;  // eight event handles
constexpr uint32_t kHandleBase = 0x0100;      // the fixture's handle of event i
constexpr uint32_t kHardwareEvents = 4;
constexpr uint32_t kNameLines = 0x8008D168;  // six name-line pointers, then six time-line ones
constexpr uint32_t kTimeLines = 0x8008D184;
constexpr uint32_t kLines = 6;
constexpr uint32_t kLineArea = 0x80120000;  // the fixture's lines, 16 bytes apart
constexpr uint32_t kLineStride = 16;

// Steps of the screens (the list's load steps).
constexpr uint32_t kListChoose = 1, kListConfirm = 2, kListLoad = 10, kListLoaded = 11;
constexpr int kMaxSteps = 24;

constexpr uint32_t kFileDescriptor = 4;
constexpr uint32_t kDirEntrySize = 24;         // a directory entry's file size
constexpr uint32_t kWholeCard = 15 * 8192;
constexpr uint32_t kFailed = 0xFFFFFFFF;
constexpr uint32_t kStuckPolls = 64;  // a wait on events no answer names ends as done

struct card_script {
  const uint8_t* answers = nullptr;
  size_t count = 0, next = 0;
  const uint8_t* file = nullptr;
  size_t file_bytes = 0;
  bool seal = false;
  uint32_t fired = 0;  // the handle the current wait sees fired
  uint32_t polls = 0;
};
card_script g_card;
module_instance* g_m = nullptr;

uint8_t next_answer() {
  return g_card.next < g_card.count ? g_card.answers[g_card.next++] : 0;
}

// A request: the wait that follows ends on the event the answer picks.
void request(uint32_t first_event, uint8_t answer) {
  g_card.fired = kHandleBase + first_event + (answer >> kEventShift);
  g_card.polls = 0;
}

// The card library over the input; every other import answers 0.
int card_library(uint32_t, const char* name, const port_args* args, uint32_t* result) {
  *result = 0;
  if (strcmp(name, "TestEvent") == 0) {
    *result = args->w[0] == g_card.fired || ++g_card.polls > kStuckPolls;
  } else if (strcmp(name, "_card_info") == 0 || strcmp(name, "_card_load") == 0) {
    request(0, next_answer());
    *result = 1;
  } else if (strcmp(name, "_card_clear") == 0) {
    uint8_t a = next_answer();
    request(kHardwareEvents, a);
    *result = (a & kClearRefused) ? 0 : 1;
  } else if (strcmp(name, "firstfile") == 0) {
    // The listing's entry is the second word; "found" answers its address.
    if (next_answer() >= kFailFrom) {
      uint32_t entry = args->w[1];
      port::store_u32(g_m, entry + kDirEntrySize, kWholeCard);
      *result = entry;
    }
  } else if (strcmp(name, "open") == 0) {
    *result = next_answer() >= kFailFrom ? kFailed : kFileDescriptor;
  } else if (strcmp(name, "read") == 0) {
    if (next_answer() >= kFailFrom) {
      *result = kFailed;
      return 1;
    }
    uint32_t buffer = args->w[1], size = args->w[2];
    size_t n = size < g_card.file_bytes ? size : g_card.file_bytes;
    memset(guest_ptr(buffer), 0, size);
    memcpy(guest_ptr(buffer), g_card.file, n);
    if (g_card.seal && buffer == kapu::kSaveBuffer && size == kapu::kSaveBlockBytes)
      kapu::Save_block_seal(g_m);
    *result = size;
  }
  return 1;
}

void register_files(port::fn_registry& r) {
  port_game_file__kapu_vex__continue_state(r);
  port_game_file__kapu_vex__card_slots(r);
  port_game_file__kapu_vex__card_access(r);
  port_game_file__kapu_vex__save_data(r);
}

uint32_t step(module_instance* m) { return port::guest_rec{m, kapu::kCardMenuWork}.get(kapu::kCmStep); }
int32_t handler(module_instance* m) {
  return port::guest_rec{m, kapu::kCardMenuWork}.get(kapu::kCmHandler);
}
void set_mask(module_instance* m, uint32_t bits) { port::store_u32(m, kapu::kMojiMask, bits); }

// The load screen from its scan: the list's answer picks a slot, the
// confirmation loads it, and a loaded file continues the game.
void load_screen(module_instance* m, uint32_t chosen) {
  port::guest_rec work{m, kapu::kCardMenuWork};
  work.set(kapu::kCmMode, kapu::kCmModeLoad);
  work.set(kapu::kCmHandler, kapu::kCmScan);
  for (int i = 0; i < kMaxSteps && handler(m) == int32_t(kapu::kCmScan); ++i) {
    set_mask(m, kapu::kMaskPageConfirmed);
    kapu::Card_menu_scan(m, kapu::kCardMenuWork);
  }
  if (handler(m) != int32_t(kapu::kCmList)) return;
  set_mask(m, 0);
  kapu::Card_menu_list(m, kapu::kCardMenuWork);
  set_mask(m, kapu::kMaskAnswered | chosen);
  kapu::Card_menu_list(m, kapu::kCardMenuWork);
  if (step(m) != kListConfirm) return;
  set_mask(m, kapu::kMaskAnswered);
  kapu::Card_menu_list(m, kapu::kCardMenuWork);
  for (int i = 0; i < kMaxSteps && step(m) == kListLoad; ++i) kapu::Card_menu_list(m, kapu::kCardMenuWork);
  if (step(m) != kListLoaded) return;
  set_mask(m, kapu::kMaskAnyOpen);  // the loaded message shows: the screen ends
  kapu::Card_menu_list(m, kapu::kCardMenuWork);
}

// The game start: a continue when the load screen marked one, else a new
// game with its flags' starting values; then the data tables.
void game_start(module_instance* m) {
  if (port::load_u8(m, kapu::kGameStatus + kapu::kGsFlags82) & kFlags82Continue) {
    kapu::Save_point_restore(m);
  } else {
    kapu::New_game_init(m);
    kapu::Sce_flags_preset(m);
    kapu::Sce_flag_1216_set(m);
  }
  kapu::Stat_tables_select(m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static game_fuzz::instance g(register_files);
  if (size < kHeaderBytes) return 0;
  size_t answers = data[1] & kAnswerCountMask;
  if (size < kHeaderBytes + answers || size - kHeaderBytes - answers > kapu::kSaveBlockBytes) return 0;
  g_m = &g.m;
  g_card = {};
  g_card.answers = data + kHeaderBytes;
  g_card.count = answers;
  g_card.file = data + kHeaderBytes + answers;
  g_card.file_bytes = size - kHeaderBytes - answers;
  g_card.seal = (data[0] & kSealByHand) != 0;
  import_set_test_responder(card_library);

  g.clear(kapu::kSaveBuffer, kapu::kSaveBlockBytes);
  g.clear(kapu::kGameStatus, kGameStatusBytes);
  g.clear(kapu::kStageChangeReq, kStageChangeBytes);
  g.clear(kGlobals, kGlobalsBytes);
  g.clear(kSlotRecords, kSlotRecordsBytes);
  g.clear(kapu::kMojiWindows, kapu::kMojiWindowCount * kapu::kMojiWindowSize);
  for (uint32_t i = 0; i < 2 * kHardwareEvents; ++i) g.put_u32(kCardEvents + 4 * i, kHandleBase + i);
  for (uint32_t i = 0; i < kLines; ++i) {
    g.put_u32(kNameLines + 4 * i, kLineArea + kLineStride * i);
    g.put_u32(kTimeLines + 4 * i, kLineArea + kLineStride * (kLines + i));
  }
  g.at(kapu::kCardSlotChosen)[0] = (data[0] & kSecondSlot) ? 1 : 0;
  g.at(kapu::kGameStatus + kapu::kGsVariant)[0] = (data[0] & kVariantSecond) ? kVariantSecondSet : 0;
  g.at(kapu::kGameStatus + kapu::kGsFlags82)[0] = (data[0] & kAskedFade) ? kFlags82AskedFade : 0;
  uint32_t chosen = (data[0] >> kChosenShift) & kChosenMask;
  g.run([&](module_instance* m) { load_screen(m, chosen); });
  g.run([](module_instance* m) { game_start(m); });
  return 0;
}
