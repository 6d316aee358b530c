// The boot executable's data: its variables, buffers and tables at their
// console addresses (all in its own data area, loaded from its file), and
// the layouts of the records it builds.
#pragma once

#include "src/boot/prelude.h"

namespace boot {

// ---- scratchpad ----------------------------------------------------------------

constexpr uint32_t kBufferIndex = 0x1F800000;  // u8: display buffer 0 or 1
constexpr uint32_t kFramePeriod = 0x1F800001;  // u8: blanks per frame
constexpr uint32_t kPeriodSplash = 2;          // 30 frames a second
constexpr uint32_t kPeriodMovie = 1;

// ---- variables -----------------------------------------------------------------

constexpr uint32_t kClearRect = 0x80059B1C;     // RECT cleared to black at start
constexpr uint32_t kExecPath = 0x80059B24;      // "cdrom:\KAPU_VEX.EXE;1"
constexpr uint32_t kCaptionModes = 0x80059B40;  // draw-mode primitive per buffer
constexpr uint32_t kSkipping = 0x80059B90;      // u32: skipping to the next frame's start
constexpr uint32_t kStripCount = 0x80059BA0;    // u32: strips decoded of this frame
constexpr uint32_t kMovieStop = 0x80059BA4;     // u32: nonzero ends the movie
constexpr uint32_t kFillAddress = 0x80059BA8;   // u32: ring slot being filled
constexpr uint32_t kLastFrame = 0x80059BB0;     // u32: frame number that ends the movie
constexpr uint32_t kWaitCount = 0x80059BB4;     // u32: blanks to wait before the movie
constexpr uint32_t kStripAddress = 0x80059BB8;  // u32: where the next strip goes
constexpr uint32_t kVsyncInstallWord = 0x80059BBC;  // u32 cleared once the VSync callback is in
constexpr uint32_t kBlankCounter = 0x80059BC0;  // u32: counted by the VSync callback
constexpr uint32_t kCdStatus = 0x80059BC8;      // u8: 0 idle, 1 movie reading, 0x80 error
constexpr uint32_t kCdReadPhase = 0x80059BC9;   // u8: 0 at start, 3 once the movie reads
constexpr uint32_t kCdModePair = 0x80059BCA;   // u16 whose high byte is the CD mode; cleared at start
constexpr uint32_t kCdMode = 0x80059BCB;        // u8: Setmode parameter
constexpr uint32_t kCurrentEnv = 0x80059BCC;    // u32: display environment record in use
constexpr uint32_t kRingFull = 0x80059BD0;      // 4 x u8: ring slot full
constexpr uint32_t kCdReady = 0x80059BD4;       // u8: 1 after a completed command
constexpr uint32_t kMovieDisplay = 0x80059BD8;  // u32: upload decoded frames each frame
constexpr uint32_t kCdError = 0x80059BDC;       // u8: error bits below
constexpr uint32_t kCdStartWord = 0x80059C00;  // u32 cleared when the CD starts
constexpr uint32_t kDecodeSlot = 0x80059C04;    // u32: ring slot to decode next
constexpr uint32_t kQueueWrite = 0x80059C08;    // u32: request queue write pointer
constexpr uint32_t kMovieState = 0x80059C20;    // u32 player state (0..5), then a spare word
constexpr uint32_t kMovieStateBytes = 8;
constexpr uint32_t kDecodeBusy = 0x80059C2C;    // u32: a frame is being decoded
constexpr uint32_t kQueueRead = 0x80059C38;     // u32: the front entry
constexpr uint32_t kFrameIndex = 0x80059C3C;    // u32: frame buffer 0 or 1
constexpr uint32_t kCdResult = 0x80059C40;      // 8 bytes: CD command result
constexpr uint32_t kCdStartFlag = 0x80059C48;  // u8 cleared when the CD starts
constexpr uint32_t kStep = 0x80059C50;          // u8: index into the step table
constexpr uint32_t kStepState = 0x80059C51;     // u8: the step's sub-state
constexpr uint32_t kSplashLevel = 0x80059C54;   // u8
constexpr uint32_t kSplashHold = 0x80059C55;    // u8: frames held at full level
constexpr uint32_t kFillSlot = 0x80059C58;      // u32: ring slot being filled (0..3)
constexpr uint32_t kCdStartMark = 0x80059C74;  // u8: 7 when the CD starts and at every movie start
constexpr uint32_t kCdStartMarkValue = 7;

// CD error bits.
constexpr uint32_t kErrorReadyStatus = 0x04;  // unexpected ready status
constexpr uint32_t kErrorCommand = 0x08;      // a command failed
constexpr uint32_t kErrorTimeOut = 0x10;      // no movie frame in time

constexpr uint32_t kCdStatusIdle = 0;
constexpr uint32_t kCdStatusReading = 1;
constexpr uint32_t kCdStatusError = 0x80;

// ---- primitives and display records ----------------------------------------------

constexpr uint32_t kSplashSprites = 0x80059C78;  // 80 sprites per buffer
constexpr uint32_t kSplashSpritesStride = 1600;
constexpr uint32_t kSplashModes = 0x8005A8F8;    // 5 draw-mode primitives per buffer
constexpr uint32_t kSplashModesStride = 60;
constexpr uint32_t kCaptionSprites = 0x8005A970;  // one sprite per buffer
constexpr uint32_t kStripRects = 0x8005AC30;     // 20 RECTs per buffer
constexpr uint32_t kStripRectsStride = 160;
constexpr uint32_t kEnvRecords = 0x8005B5A8;     // display environment record per buffer
constexpr uint32_t kEnvStride = 144;

// Display environment record: DISPENV, DRAWENV, ordering table.
constexpr uint32_t kEnvDisp = 0;
constexpr uint32_t kEnvDraw = 20;
constexpr uint32_t kEnvOt = 112;
constexpr uint32_t kOtEntries = 8;

constexpr port::field<int16_t> kDispScreenY{10};  // DISPENV
constexpr port::field<uint8_t> kDrawDtd{22};      // DRAWENV: dither
constexpr port::field<uint8_t> kDrawDfe{23};      // DRAWENV: draw on the displayed area
constexpr port::field<uint8_t> kDrawIsbg{24};     // DRAWENV: clear the background
constexpr port::field<uint8_t> kDrawR0{25};
constexpr port::field<uint8_t> kDrawG0{26};
constexpr port::field<uint8_t> kDrawB0{27};

// RECT.
constexpr uint32_t kRectBytes = 8;
constexpr port::field<int16_t> kRectX{0};
constexpr port::field<int16_t> kRectY{2};
constexpr port::field<int16_t> kRectW{4};
constexpr port::field<int16_t> kRectH{6};

// Primitives: a tag word (link in bits 0-23, length in 24-31), then words.
constexpr port::field<uint32_t> kPrimTag{0};
constexpr uint32_t kTagLinkMask = 0x00FFFFFF;
constexpr uint32_t kTagLenMask = 0xFF000000;
constexpr uint32_t kOtEnd = 0x00FFFFFF;

// Textured sprite (20 bytes).
constexpr uint32_t kSprtBytes = 20;
constexpr port::field<uint8_t> kSprtLen{3};
constexpr port::field<uint8_t> kSprtR{4};
constexpr port::field<uint8_t> kSprtG{5};
constexpr port::field<uint8_t> kSprtB{6};
constexpr port::field<uint8_t> kSprtCode{7};
constexpr port::field<int16_t> kSprtX{8};
constexpr port::field<int16_t> kSprtY{10};
constexpr port::field<uint8_t> kSprtU{12};
constexpr port::field<uint8_t> kSprtV{13};
constexpr port::field<uint16_t> kSprtClut{14};
constexpr port::field<int16_t> kSprtW{16};
constexpr port::field<int16_t> kSprtH{18};
constexpr uint32_t kSprtWords = 4;
constexpr uint32_t kSprtCodeTextured = 0x64;

constexpr uint32_t kModeBytes = 12;  // draw-mode primitive

// ---- request queue -----------------------------------------------------------------

constexpr uint32_t kQueue = 0x8005B348;
constexpr uint32_t kQueueEntries = 16;
constexpr uint32_t kQueueEntryBytes = 16;
constexpr port::field<uint32_t> kReqKind{0};  // 0 = none
constexpr port::field<uint32_t> kReqA{4};     // movie table index
constexpr port::field<uint32_t> kReqB{8};     // last frame number
constexpr port::field<uint16_t> kReqC{12};    // skip buttons
constexpr uint32_t kReqKindMovie = 5;

// ---- pads --------------------------------------------------------------------------

constexpr uint32_t kPad1 = 0x8005B570;
constexpr uint32_t kPad2 = 0x8005B6C8;
constexpr uint32_t kPadBufferBytes = 8;

constexpr port::field<uint8_t> kPadStatus{0};     // 0xFF: no pad
constexpr port::field<uint8_t> kPadTypeSize{1};
constexpr port::field<uint16_t> kPadRaw{2};       // a set bit is a button not pressed
constexpr port::field<uint32_t> kPadStick{4};
constexpr port::field<uint8_t> kPadType{36};
constexpr port::field<uint8_t> kPadFlags{37};
constexpr port::field<uint16_t> kPadHeld{38};
constexpr port::field<uint16_t> kPadLast{40};
constexpr port::field<uint16_t> kPadPressed{42};
constexpr port::field<uint16_t> kPadReleased{44};
constexpr port::field<uint32_t> kPadStickCopy{48};
constexpr port::field<uint32_t> kPadInit{52};
constexpr port::field<uint8_t> kPadMode{54};
constexpr uint32_t kPadStateBytes = 8;  // +36 .. +43, reset when no pad answers
constexpr uint32_t kPadInitValue = 0x4001;
constexpr uint32_t kPadNone = 0xFF;

// ---- CD and movie buffers ----------------------------------------------------------

constexpr uint32_t kSectorBuffer = 0x800F0000;
constexpr uint32_t kSectorPayload = 0x800F0020;
constexpr uint32_t kSectorWords = 512;
constexpr uint32_t kSectorHeaderBytes = 32;
constexpr uint32_t kSectorPayloadBytes = 2016;
// Movie sector header.
constexpr port::field<uint16_t> kSectorNumber{4};  // sector of its frame
constexpr port::field<uint16_t> kSectorCount{6};   // sectors in the frame
constexpr port::field<uint32_t> kFrameNumber{8};

constexpr uint32_t kRing = 0x80100000;
constexpr uint32_t kRingSlotBytes = 0x8000;
constexpr uint32_t kRingSlotMask = 3;
constexpr uint32_t kRunLevel = 0x80120000;
constexpr uint32_t kRunLevelBytes = 0x10000;
constexpr uint32_t kFrameBuffers = 0x80140000;
constexpr uint32_t kFrameBufferBytes = 153600;  // 320 x 240 16-bit pixels
constexpr uint32_t kStrips = 20;                // 16 pixels wide each
constexpr uint32_t kStripBytes = 7680;
constexpr uint32_t kStripWords = 1920;

// ---- tables in the executable's data -------------------------------------------------

constexpr uint32_t kDisplayWidths = 0x8001D3D8;   // u16 per display mode
constexpr uint32_t kMovieTable = 0x8001D3DC;      // 12-byte entries, word 0 = start sector
constexpr uint32_t kMovieEntryBytes = 12;
constexpr uint32_t kRequestRoutines = 0x8001DF7C;  // guest address per request kind
constexpr uint32_t kStepRoutines = 0x8001DF94;     // guest address per step
constexpr uint32_t kSplashPalette = 0x8001DFB8;
constexpr uint32_t kSplashPicture = 0x8001E1C4;
constexpr uint32_t kCaptionPalette = 0x800461D8;
constexpr uint32_t kCaptionPicture = 0x80046204;

// ---- CD commands -----------------------------------------------------------------------

constexpr uint32_t kCdlSetloc = 2;
constexpr uint32_t kCdlPause = 9;
constexpr uint32_t kCdlSetfilter = 13;
constexpr uint32_t kCdlSetmode = 14;
constexpr uint32_t kCdlReadS = 27;
constexpr uint32_t kCdSyncComplete = 2;  // CdSync callback status of a finished command
constexpr uint32_t kCdDataReady = 1;     // CdReady callback status of a delivered sector

// ---- the console addresses of the routines ------------------------------------------------

constexpr uint32_t kAddrVsyncCallback = 0x80010C18;
constexpr uint32_t kAddrStepNop = 0x800110E4;
constexpr uint32_t kAddrMoviePlay = 0x80011194;
constexpr uint32_t kAddrDctOutCallback = 0x80011614;
constexpr uint32_t kAddrCdSyncCallback = 0x800118CC;
constexpr uint32_t kAddrCdReadyCallback = 0x80011A64;
constexpr uint32_t kAddrSplashFade = 0x80012094;
constexpr uint32_t kAddrStepWaitQueue = 0x800121D8;
constexpr uint32_t kAddrStepMovie = 0x80012264;
constexpr uint32_t kAddrStepExec = 0x80012300;

// Small helpers every file of the module uses.

// Links a primitive at the head of an ordering-table entry (it is drawn
// before what the entry held).
inline void add_prim(module_instance* m, uint32_t ot, uint32_t prim) {
  uint32_t entry = load_u32(m, ot);
  store_u32(m, prim, (load_u32(m, prim) & kTagLenMask) | (entry & kTagLinkMask));
  store_u32(m, ot, (entry & kTagLenMask) | (prim & kTagLinkMask));
}

inline void set_rect(module_instance* m, uint32_t rect, int32_t x, int32_t y, int32_t w,
                     int32_t h) {
  guest_rec r{m, rect};
  r.set(kRectX, uint32_t(x));
  r.set(kRectY, uint32_t(y));
  r.set(kRectW, uint32_t(w));
  r.set(kRectH, uint32_t(h));
}

}  // namespace boot
