// Text windows: the Moji_window record, the window mask Moji_mask and the
// other globals of the windows, the message-script tables, the list that
// list menus, shops and item texts share, the message parameters, and the
// steps the script command handlers share. Stage overlays, the menu overlay
// and the host's mods read these records and words directly, so every
// offset and address here is a fixed format.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// ---- the window record ------------------------------------------------------

// Five 196-byte records, window n at kMojiWindows + 196 n.
constexpr uint32_t kMojiWindows = 0x800BB6B8;
constexpr uint32_t kMojiWindowSize = 196;
constexpr uint32_t kMojiWindowCount = 5;
constexpr uint32_t kMojiLastWindow = 4;  // opening any other window closes it
inline uint32_t moji_window(uint32_t n) { return kMojiWindows + kMojiWindowSize * n; }

constexpr port::field<uint32_t> kMwFlags{0};  // 0 = closed
constexpr port::field<int16_t> kMwWait{4};    // glyph countdown, or a waiting command's count
constexpr port::field<int16_t> kMwNumber{6};  // the slot's window number
constexpr port::field<int16_t> kMwX{8};       // window origin on the screen
constexpr port::field<int16_t> kMwY{10};
constexpr port::field<int16_t> kMwCmdScratchA{12};  // a command's own; 0 when opened
constexpr port::field<int16_t> kMwCmdScratchB{14};  // a command's own; 0 when opened
constexpr port::field<int16_t> kMwPenX{16};
constexpr port::field<int16_t> kMwPenY{18};
constexpr port::field<uint32_t> kMwDrawPtr{20};    // next script byte to draw
constexpr port::field<uint32_t> kMwDrawStack{24};  // 8 return addresses while drawing
constexpr port::field<int16_t> kMwYShift{56};      // added to y when drawing starts
constexpr port::field<int8_t> kMwSlideStep{58};    // pixels per frame of the page slide
constexpr port::field<uint8_t> kMwLine{59};        // lines counted by the interpreter
constexpr port::field<uint8_t> kMwPageColour{60};  // colour at the start of the shown page
constexpr port::field<int8_t> kMwOtSlot{61};       // ordering-table entry the window draws into
constexpr port::field<uint8_t> kMwColour{62};      // index into the CLUT-id table
constexpr port::field<uint8_t> kMwSpeed{63};       // frames per glyph; 0 types at once
constexpr port::field<uint32_t> kMwValue{64};      // number last loaded by the money commands
constexpr port::field<uint32_t> kMwBank{68};       // message bank; 0 for a raw script
constexpr port::field<uint32_t> kMwPagePtr{72};    // first script byte of the shown page
constexpr port::field<uint32_t> kMwCallStack{76};  // 8 return addresses of the interpreter
constexpr port::field<uint32_t> kMwReadPtr{108};   // next script byte the interpreter reads
constexpr port::field<uint8_t> kMwLineColour{112};  // colour restored at each new line
constexpr port::field<uint8_t> kMwAnswer{113};      // selected item / result byte
constexpr port::field<uint8_t> kMwItems{114};       // menu items counted by the run pass
constexpr port::field<uint8_t> kMwDrawItem{115};    // menu items laid out in this draw
constexpr port::field<uint32_t> kMwCursorPtr{116};  // script address of the last cursor cell
constexpr port::field<uint8_t> kMwBrightness{120};  // grey level of the glyphs; 128 = as drawn
constexpr port::field<uint8_t> kMwCursorMemo{121};  // 3 remembered menu answers
constexpr port::field<uint8_t> kMwStyle{124};       // row of the three style tables
constexpr port::field<uint8_t> kMwStyleState{125};  // 0 not started, 1 opening, 2 open
constexpr port::field<uint8_t> kMwCols{126};        // clip rectangle in 12-pixel cells
constexpr port::field<uint8_t> kMwRows{127};
constexpr port::field<uint32_t> kMwStyleKeep{128};  // no_skip bit kept while a style opens
constexpr port::field<uint8_t> kMwStyleStep{133};   // pixels per frame of the animated frame
constexpr port::field<int16_t> kMwEntryLetter{134};
// The style's corners 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right:
// (x, y) as two i16 at +136 + 4i.
constexpr port::field<int16_t> kMwCornerX{136};
constexpr port::field<int16_t> kMwCornerY{138};
constexpr uint32_t kMwCornerStride = 4;
constexpr port::field<uint32_t> kMwFillPrim{152};  // 2 flat quads of the style this frame
constexpr port::field<uint32_t> kMwEdgePrim{160};  // 4 edge quads: top, bottom, left, right
constexpr port::field<uint8_t> kMwFadeRgb{176};    // red, green, blue of the fade quad
constexpr port::field<int16_t> kMwMarginX{180};
constexpr port::field<int16_t> kMwMarginY{182};
constexpr port::field<uint16_t> kMwPadHeld{184};     // 0 while the window's pad is blocked
constexpr port::field<uint16_t> kMwPadPressed{186};
constexpr port::field<int16_t> kMwRepeat{188};       // cursor auto-repeat counter
constexpr port::field<int16_t> kMwDrawDepth{190};
constexpr port::field<int16_t> kMwCallDepth{192};
constexpr port::field<int16_t> kMwMessage{194};      // 255 for a raw script and after a close

constexpr uint32_t kMwStackEntries = 8;  // both return stacks
constexpr uint32_t kMwCursorMemos = 3;
constexpr uint32_t kMojiNoMessage = 255;

inline port::field<int16_t> corner_x(uint32_t i) { return kMwCornerX.nth(i, kMwCornerStride); }
inline port::field<int16_t> corner_y(uint32_t i) { return kMwCornerY.nth(i, kMwCornerStride); }

// `flags` bits.
constexpr uint32_t kMwOpen = 0x80000000;
constexpr uint32_t kMwTyped = 0x40000000;       // a glyph was typed this frame
constexpr uint32_t kMwSilent = 0x20000000;      // no typing sound
constexpr uint32_t kMwYield = 0x10000000;       // the interpreter stops for this frame
constexpr uint32_t kMwNoSkip = 0x08000000;      // triangle neither hurries nor cuts the voice
constexpr uint32_t kMwStyled = 0x04000000;      // the style's draw routine runs
constexpr uint32_t kMwStyleOpen = 0x02000000;   // the style has finished opening
constexpr uint32_t kMwLatched = 0x01000000;     // a waiting command has loaded its count
constexpr uint32_t kMwCursorDrawn = 0x00800000;
constexpr uint32_t kMwMenuIdle = 0x00400000;    // the menu takes no input, shows no cursor
constexpr uint32_t kMwHidden = 0x00100000;      // glyphs are not drawn
constexpr uint32_t kMwVoice = 0x00040000;       // a voice plays for this window
constexpr uint32_t kMwClosing = 0x00020000;     // a styled window runs its closing routine
constexpr uint32_t kMwTalkCamera = 0x00010000;  // this window moved the camera
constexpr uint32_t kMwCancelable = 0x00008000;  // triangle cancels the menu
constexpr uint32_t kMwToggleMenu = 0x00004000;
constexpr uint32_t kMwListMenu = 0x00002000;
constexpr uint32_t kMwItemMenu = 0x00000800;
// A draw-time item takes no input once the menu is idle or a cursor is drawn.
constexpr uint32_t kMwMenuDeaf = kMwMenuIdle | kMwCursorDrawn;

// ---- globals of the windows -------------------------------------------------

constexpr uint32_t kMojiMask = 0x80098A58;
constexpr uint32_t kMojiAnswerByte = 0x80098A58;  // bits 0..7 of Moji_mask
constexpr uint32_t kMojiCueByte = kMojiMask + 2;    // bits 16..23 of Moji_mask: the texts' cues
constexpr uint32_t kTextFlagsByte = kMojiMask + 3;  // bits 24..31 of Moji_mask
constexpr uint32_t kMojiAnswers = 0x80098B2C;     // answer bytes of windows 0..3
constexpr uint32_t kMojiResult = 0x80098B30;
constexpr uint32_t kMojiFrameCount = 0x80098960;

// Moji_mask bits.
constexpr uint32_t kMaskAnyOpen = 0x80000000;
constexpr uint32_t kMaskAnswered = 0x40000000;
constexpr uint32_t kMaskCancelled = 0x20000000;
constexpr uint32_t kMaskWindow0Open = 0x08000000;  // window n: this >> n
constexpr uint32_t kMaskTextOff = 0x00400000;
constexpr uint32_t kMaskNewPage = 0x00200000;
constexpr uint32_t kMaskVoiceStarted = 0x00100000;
constexpr uint32_t kMaskPageConfirmed = 0x00080000;
constexpr uint32_t kMaskPadBlockRest = 0x00040000;  // pad blocked for the windows after this one
constexpr uint32_t kMaskGridNoCursor = 0x00020000;  // window 0 open over a grid menu
constexpr uint32_t kMaskPadBlock0 = 0x00010000;     // window n: this >> n
constexpr uint32_t kMaskAnswer = 0x000000FF;
// What a window close clears: its open bit, the answered bit and bits 17-21.
constexpr uint32_t kMaskKeptOnClose = 0xBFC1FFFF;

// Moji_result: bit kResultMoved0 << n set when window n's cursor or list
// moved in this frame.
constexpr uint32_t kResultMoved0 = 0x00020000;

// ---- script tables of the game's data ---------------------------------------

constexpr uint32_t kMojiRunTable = 0x8008A91C;   // word + 4 code (codes 132..237)
constexpr uint32_t kMojiDrawTable = 0x8008AAC4;  // word + 4 code
constexpr uint32_t kMojiFirstCommand = 132;      // bytes below are glyph codes
constexpr uint32_t kMojiGlyphWidths = 0x8008AE7C;
constexpr uint32_t kMojiClutIds = 0x80097F30;       // i16 per colour
constexpr uint32_t kMojiScreenAreas = 0x80097F50;   // RECT per draw buffer
constexpr uint32_t kMojiStyleOpenTable = 0x8008AAC0;  // open/close routine per style
constexpr uint32_t kMojiStyleDrawTable = 0x8008AAE4;  // draw routine per style
constexpr uint32_t kMojiStyleStepTable = 0x8008AB08;  // third routine per style
constexpr uint32_t kMojiSystemMessages = 0x8008CACC;  // script address per message number
constexpr uint32_t kMojiVarTable = 0x8008D0D4;        // address of script byte variable n
constexpr uint32_t kMojiStageBank = 0x80153000;       // the stage's own message bank

// Glyph codes and cells the menus write into their scripts.
constexpr uint32_t kGlyphCursor = 96;
constexpr uint32_t kCodeBlankCell = 237;

// Menu sounds (Sound_call(id, 1, 0)).
constexpr uint32_t kSoundCursor = 129;
constexpr uint32_t kSoundConfirm = 130;
constexpr uint32_t kSoundCancel = 131;

// ---- the shared list and the message parameters -----------------------------

constexpr uint32_t kMojiAmount = 0x800987E0;  // the number the amount entry holds
constexpr uint32_t kMojiItemList = 0x800BE2F8;  // 128 entries, 255 = empty
constexpr uint32_t kMojiItemListEntries = 128;
constexpr uint32_t kMojiListEmpty = 255;
constexpr uint32_t kMojiListCount = 0x800989A8;     // u32
constexpr uint32_t kMojiListTop = 0x8009899C;       // u8
constexpr uint32_t kMojiListTopSaved = 0x800988F4;  // u8
constexpr uint32_t kMojiListKind = 0x80098850;      // u8, kind 1 adds 32 to item ids
constexpr uint32_t kMojiListMark = 0x80098851;      // u8, 255 none
constexpr uint32_t kMojiKind1ItemOffset = 32;

constexpr uint32_t kMojiParamItem = 0x80098830;    // u8
constexpr uint32_t kMojiParamAmount = 0x80098AF4;  // i32
constexpr uint32_t kMojiParamTime = 0x800989E0;    // i32
constexpr uint32_t kMojiParamCount = 0x800989EC;   // i32
constexpr uint32_t kMojiParamRecord = 0x800989D4;  // u8

// The game's logo records (four of 12 bytes): the list menus put their
// arrows up as logos 0 and 1 and take them down as Game_logo_kill does.
constexpr uint32_t kGameLogos = 0x800C3528;
constexpr uint32_t kGameLogoSize = 12;
constexpr port::field<uint8_t> kLogoActive{0};
constexpr port::field<uint8_t> kLogoHold{1};  // 1: the logo stopped the objects

// ---- other subsystems' routines reached by address ----------------------------


// ---- game functions -----------------------------------------------------------

uint32_t Moji_init(module_instance* m);
uint32_t MojiTaskExec(module_instance* m, uint32_t n, uint32_t bank, uint32_t message);
uint32_t MojiTaskExec2(module_instance* m, uint32_t n, uint32_t message);
uint32_t MojiTaskKill(module_instance* m);
uint32_t func_80053AA4(module_instance* m, uint32_t n);
uint32_t Moji_window_update(module_instance* m);

uint32_t func_8005C150(module_instance* m, uint32_t a, uint32_t kind, uint32_t value, uint32_t n);
uint32_t func_8005C218(module_instance* m, uint32_t v);
uint32_t Moji_param_item_set(module_instance* m, uint32_t v);
uint32_t func_8005C224(module_instance* m, uint32_t v);
uint32_t func_8005C230(module_instance* m, uint32_t v);
uint32_t func_8005C23C(module_instance* m, uint32_t v);
uint32_t func_8005C24C(module_instance* m, uint32_t v);
uint32_t Moji_number_glyphs(module_instance* m, uint32_t style, uint32_t value, uint32_t out);
uint32_t Moji_time_glyphs(module_instance* m, uint32_t frames, uint32_t out);
uint32_t Moji_two_digit_glyphs(module_instance* m, uint32_t value, uint32_t out);

uint32_t Part_stats_update(module_instance* m);
uint32_t Part_list_sort_stat0(module_instance* m);
uint32_t Part_list_sort_stat1(module_instance* m);
uint32_t Part_list_sort_stat2(module_instance* m);
uint32_t Part_list_sort_stat3(module_instance* m);

// ---- steps the command handlers share (moji_window.cpp) ------------------------

// Script bytes behind a command code (operand k is the byte at code + k),
// little-endian and unaligned.
uint32_t moji_u8(module_instance* m, uint32_t code, uint32_t k);
uint32_t moji_u16(module_instance* m, uint32_t code, uint32_t k);
uint32_t moji_u32(module_instance* m, uint32_t code, uint32_t k);

// The script address of message `message` of the window: from its bank's
// offset table, or from the system message list when it has no bank.
uint32_t moji_message_address(module_instance* m, uint32_t w, uint32_t message);
// Message jump: the window goes on with message `message` on a new page
// (colour, items and page colour back to 0). Returns 1.
uint32_t moji_message_jump(module_instance* m, uint32_t w, uint32_t message);
// Opens window `n` on message `message` as the window `w` names messages:
// on w's bank, or on the system list's raw script when w has no bank.
uint32_t moji_open_message(module_instance* m, uint32_t n, uint32_t w, uint32_t message);

// The window's two return stacks: run time (read_ptr, call_stack) and draw
// time (draw_ptr, draw_stack).
enum class moji_side { run, draw };
// A call of `target` by a command of `length` bytes: its return address is
// pushed and the side's pointer moves to the target. A full stack skips the
// call instead (the pointer moves past the command), so a ninth entry never
// lands on the fields behind the stack.
void moji_call(module_instance* m, uint32_t w, moji_side side, uint32_t target,
               uint32_t length);
// A return: the side's pointer takes the last return address. With an empty
// stack the return is skipped (the pointer moves past its 1-byte command).
void moji_return(module_instance* m, uint32_t w, moji_side side);

// The cursor's auto-repeat while a direction is held: true when it moves
// now (14 frames after the press, then every second frame).
bool moji_repeat_moves(module_instance* m, uint32_t w);

// Sound_call(id, 1, 0): the menus' cursor, confirm and cancel sounds.
void moji_menu_sound(module_instance* m, uint32_t id);
// Stops the playing voice (CD request 2 with b = 1).
void moji_voice_stop(module_instance* m);

// Logos 0 and 1 taken down as Game_logo_kill(0) and (1) do.
void moji_list_arrows_kill(module_instance* m);

// Text is off: Moji_mask bit 22 or Draw_off.
bool moji_text_off(module_instance* m);

// Text tables of the executable: the parts' names and the digits' glyphs.
constexpr uint32_t kPartNames = 0x8008CBA0;  // text address per part id
constexpr uint32_t kDigitGlyphs = 0x8008D028;  // glyph code of digit d at + d

// The message script of the paged message screens.
constexpr uint32_t kMessageScreenScript = 0x8008CB64;

// The list window's chosen item and window 1's published answer.
constexpr uint32_t kListItemByte = 0x800987F8;
constexpr uint32_t kWindow1Answer = 0x80098B2D;

}  // namespace kapu
