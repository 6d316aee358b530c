#include "tests/support/synthetic_disc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tests/support/cd_fixture.h"

namespace synthetic {
namespace fs = std::filesystem;
using namespace mips_asm;

void memory_image::put8(uint32_t address, uint32_t value) { at(address, 1)[0] = uint8_t(value); }

void memory_image::put16(uint32_t address, uint32_t value) {
  uint8_t* p = at(address, 2);
  p[0] = uint8_t(value);
  p[1] = uint8_t(value >> 8);
}

void memory_image::put32(uint32_t address, uint32_t value) {
  uint8_t* p = at(address, 4);
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(value >> (8 * i));
}

void memory_image::put_words(uint32_t address, const std::vector<uint32_t>& words) {
  for (size_t i = 0; i < words.size(); ++i) put32(address + 4 * uint32_t(i), words[i]);
}

void memory_image::put_bytes(uint32_t address, const std::vector<uint8_t>& bytes) {
  if (!bytes.empty()) memcpy(at(address, uint32_t(bytes.size())), bytes.data(), bytes.size());
}

void memory_image::put_string(uint32_t address, const std::string& text) {
  uint8_t* p = at(address, uint32_t(text.size() + 1));
  memcpy(p, text.c_str(), text.size() + 1);
}

void memory_image::fill32(uint32_t first, uint32_t end, uint32_t word) {
  for (uint32_t a = first; a < end; a += 4) put32(a, word);
}

uint32_t memory_image::get32(uint32_t address) const {
  const uint8_t* p = const_cast<memory_image*>(this)->at(address, 4);
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint8_t* memory_image::at(uint32_t address, uint32_t count) {
  if (address < base_ || uint64_t(address) + count > end())
    throw std::out_of_range("synthetic executable: address outside the image");
  return bytes_.data() + (address - base_);
}

std::vector<uint8_t> psx_exe(const memory_image& image, uint32_t pc, int64_t file_bytes) {
  std::vector<uint8_t> out(kExeHeaderBytes, 0);
  memcpy(out.data(), "PS-X EXE", 8);
  auto put = [&](size_t off, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[off + i] = uint8_t(v >> (8 * i));
  };
  const uint32_t text = uint32_t(file_bytes) - kExeHeaderBytes;
  put(0x10, pc);
  put(0x18, image.base());
  put(0x1C, text);
  put(0x30, 0x801FFF00);  // initial stack
  out.resize(std::max<size_t>(size_t(file_bytes), kExeHeaderBytes + image.bytes().size()), 0);
  memcpy(out.data() + kExeHeaderBytes, image.bytes().data(), image.bytes().size());
  out.resize(size_t(file_bytes));
  return out;
}

namespace {

// ---- The main executable ----

// The executable's code ends here (its library routines lie above the
// compiled game code); the stand-ins' bodies sit in a free stretch of the
// library's range, each library entry jumping to its body.
constexpr uint32_t kCodeEnd = 0x80080000;
constexpr uint32_t kBodies = 0x80078000;
constexpr uint32_t kBodiesEnd = 0x8007A000;
constexpr uint32_t kSineTable = 0x80020000;  // 4096 x i16, in the compiled code's range
constexpr uint32_t kRandSeed = kBodiesEnd - 4;
constexpr uint32_t kVagBase = kBodiesEnd - 8;  // sound memory of the bank's waveforms
constexpr uint32_t kVagNext = kBodiesEnd - 12; // where the next body part goes
constexpr uint32_t kSpuRegisters = 0x1F801C00;
constexpr uint8_t kSoundBankNumber = 1;
// Lists of the synthetic executable's own that the tables point at (in
// the compiled code's range, which nothing runs from).
constexpr uint32_t kOwnLists = 0x80022000;
constexpr uint32_t kTitleClassRoutines = kOwnLists;          // class 0 of the title's works
constexpr uint32_t kNoMotionLists = kOwnLists + 0x100;        // 16 words 0: no list per subtype
constexpr uint32_t kStageFileIds = kOwnLists + 0x200;         // 8 i16 per stage
constexpr uint32_t kEmptySprites = kOwnLists + 0x300;         // one sprite of no size, the end

// Tables of the main executable read by the compiled code.
constexpr uint32_t kPrimAreas = 0x800806EC;       // 2 selectors x 2 buffers
constexpr uint32_t kFirstTaskSteps = 0x80080894;
constexpr uint32_t kModeHandlers = 0x80080950;
constexpr uint32_t kDiscFiles = 0x80082CD0;
constexpr uint32_t kDiscFileBytes = 12;
constexpr uint32_t kClutRects = 0x80097A28;        // lines 480-495, then 496-511
constexpr uint32_t kClutWorking = 0x800AD168;      // VRAM lines 480-511, 512 bytes each
constexpr uint32_t kClutUpload = 0x800B1168;
constexpr uint32_t kCdHandlers = 0x80087680;       // by request command 0..7
constexpr uint32_t kCdSubCommands = 0x80087670;    // by sub-command 0..3
constexpr uint32_t kFadeModes = 0x80082140;        // fade task routine by mode 0..2
constexpr uint32_t kFadeDirections = 0x80097A44;   // i16 by type >> 3
constexpr uint32_t kFadeSpeeds = 0x80097A48;       // i16 by type & 3
constexpr uint32_t kWipeSteps = 0x800821E0;        // 6 kinds x 4 step indices
constexpr uint32_t kWipeRoutines = 0x800821BC;     // 9 step routines
constexpr uint32_t kSoundDefs = 0x8008241C;        // 4 bytes per sound id, to the handlers
constexpr uint32_t kSoundHandlers = 0x80082C64;    // by bits 7-6 of a definition
constexpr uint32_t kSemitonesUp = 0x80082C70;      // 12 x 16.16
constexpr uint32_t kSemitonesDown = 0x80082CA0;
constexpr uint32_t kSubModes = 0x80082114;         // in-game sub-mode handlers
constexpr uint32_t kStageFileLists = 0x800893BC;   // per stage: its i16 file ids
constexpr uint32_t kStageSetups = 0x80089714;      // per stage: set-up routine
constexpr uint32_t kRoomSetups = 0x80089790;       // per stage: room set-up routine
constexpr uint32_t kStageHooks = 0x8008980C;       // per stage: hook routine
constexpr uint32_t kStageEventChecks = 0x80088FA8; // per stage: event check routine
constexpr uint32_t kHudRoutines = 0x8008D7B4;      // life (3), weapon (1), gauge (1)
constexpr uint32_t kLogoRoutines = 0x8008DD64;     // logo drawers by routine number
constexpr uint32_t kLogoKinds = 0x8008ECDC;        // 256 x {routine, -, page, -, sprites}
constexpr uint32_t kMenuStates = 0x8008DBB0;       // pause menu handler per state 0-8
constexpr uint32_t kPlayerModes = 0x80089F94;      // the player's mode routines 0-3
constexpr uint32_t kPlayerActions = 0x80089FA4;    // action routine per state 0-20
constexpr uint32_t kPlayerControls = 0x80089FF8;   // control routine per state 0-20
constexpr uint32_t kPlayerStates = 21;
constexpr uint32_t kButtonRows = 0x8008A04C;       // 32-byte rows of button masks
constexpr uint32_t kPlayerFiles = 0x80089200;      // i16 by stagger 0-1, then by ability
constexpr uint32_t kClassTable960 = 0x800808A4;     // the title's class table
constexpr uint32_t kMotionStates = 0x80082104;      // motion objects' state routines
constexpr uint32_t kMotionScenes = 0x800820E0;      // 9 scenes: list per subtype

// Routines of the executable the tables name.
constexpr uint32_t kGameStartStep = 0x8001326C;
constexpr uint32_t kGameEntry = 0x800133D8;
constexpr uint32_t kGameModeNop = 0x80013418;
constexpr uint32_t kPl00StateReset = 0x8003C7B0;
constexpr uint32_t kPlayerWork = 0x800B51B0;
constexpr uint32_t kPlayerMode = 8;  // byte of the player work
constexpr uint32_t kPad1Held = 0x800C0C26;
constexpr uint32_t kStageChangeReq = 0x800C3558;
constexpr uint32_t kPadL2 = 0x0100;
constexpr uint32_t kEnvHold = 0x80098A8C;
constexpr uint32_t kModeScenePrepare = 0x800135DC;
constexpr uint32_t kDemoPlayStart = 0x80013578;
constexpr uint32_t kTitleStartMode = 0x800136B8;
constexpr uint32_t kTitleMenuMode = 0x8001389C;
constexpr uint32_t kTitleLoadMode = 0x80013CA0;
constexpr uint32_t kTitleMessageMode = 0x80013E0C;

// The frame's primitive memory: two buffers per selector.
constexpr uint32_t kPrimBuffers[4] = {0x80180000, 0x80190000, 0x801A0000, 0x801B0000};

// The first sector of the game's data files on the disc (after the file
// system).
constexpr uint32_t kDataFirstSector = 1000;



class assembler {
 public:
  explicit assembler(memory_image& image) : image_(image), next_(kBodies) {}

  // Places a body in the pool and makes `entry` jump to it.
  void serve(uint32_t entry, const std::vector<uint32_t>& body) {
    uint32_t at = place(body);
    image_.put_words(entry, {j(at), nop});
  }
  // Places words in the pool; returns their address.
  uint32_t place(const std::vector<uint32_t>& body) {
    uint32_t at = next_;
    image_.put_words(at, body);
    next_ += 4 * uint32_t(body.size());
    if (next_ > kVagNext) throw std::length_error("synthetic executable: stand-in pool full");
    return at;
  }
  // An entry that runs `body` with its first instruction in the delay slot.
  void serve_with(uint32_t entry, uint32_t target, uint32_t first) {
    image_.put_words(entry, {j(target), first});
  }

 private:
  memory_image& image_;
  uint32_t next_;
};

std::vector<uint32_t> cat(std::initializer_list<std::vector<uint32_t>> parts) {
  std::vector<uint32_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The library routines the compiled code reaches through its imports and
// the interpreter, by their entries.
void add_library(memory_image& image) {
  assembler a(image);
  const std::vector<uint32_t> ret0 = {jr(ra), move(v0, zero)};
  // Every import the host does not serve returns 0 unless given a body
  // below (a later body takes the entry over).
  const uint32_t kReturnZero = a.place(ret0);
  for (uint32_t entry :
       {0x80017734u, 0x8001782Cu, 0x80069994u, 0x8006A724u, 0x8006A920u, 0x8006A9B4u,
        0x8006B464u, 0x8006B488u, 0x8006B594u, 0x8006B624u, 0x8006B664u, 0x8006DC94u,
        0x8006E300u, 0x8006E338u, 0x8006E48Cu, 0x8006E8B4u, 0x8006E904u, 0x8006EC6Cu,
        0x80070114u, 0x8007013Cu, 0x80070168u, 0x80070264u, 0x8007043Cu, 0x80070634u,
        0x80070694u, 0x80070974u, 0x80070DD8u, 0x80071220u, 0x80071F48u, 0x80071FE0u,
        0x800721C4u, 0x80075AA4u, 0x80075AB8u, 0x80075AC8u, 0x80075AF8u, 0x80075F30u,
        0x80076634u, 0x800768ACu, 0x80077748u, 0x8007A1CCu, 0x8007A230u, 0x8007A414u,
        0x8007A694u, 0x8007A6A8u, 0x8007A8A8u, 0x8007A9B8u, 0x8007AB18u, 0x8007AD38u,
        0x8007AD88u, 0x8007ADE8u, 0x8007AF18u, 0x8007AF48u, 0x8007AF78u, 0x8007AFA8u,
        0x8007B0D8u, 0x8007B0F8u, 0x8007B118u, 0x8007B138u, 0x8007B24Cu, 0x8007B46Cu,
        0x8007B4C4u, 0x8007B538u, 0x8007B568u, 0x8007B5A8u, 0x8007B838u, 0x8007BC68u,
        0x8007BFA8u, 0x80065384u, 0x80065E08u})
    a.serve_with(entry, kReturnZero, nop);

  // func_800177CC (first, last): zeroes the words first..last.
  a.serve(0x800177CC, {sltu(t0, a1, a0), bne(t0, zero, 4), nop, sw(zero, 0, a0),
                       beq(zero, zero, -5), addiu(a0, a0, 4), jr(ra), move(v0, zero)});
  // Word copies (source, destination, count): func_80017684 counts words,
  // func_800176A4 16-byte blocks, func_800176DC 32-byte blocks.
  const uint32_t copy_words =
      a.place({blez(a2, 7), nop, lw(t0, 0, a0), addiu(a0, a0, 4), sw(t0, 0, a1),
               addiu(a2, a2, -1), bne(a2, zero, -5), addiu(a1, a1, 4), jr(ra), move(v0, zero)});
  a.serve_with(0x80017684, copy_words, nop);
  a.serve_with(0x800176A4, copy_words, sll(a2, a2, 2));
  a.serve_with(0x800176DC, copy_words, sll(a2, a2, 3));
  // memcpy (destination, source, bytes): the destination.
  a.serve(0x8007FE40, {move(v0, a0), blez(a2, 7), nop, lbu(t0, 0, a1), addiu(a1, a1, 1),
                       sb(t0, 0, a0), addiu(a2, a2, -1), bne(a2, zero, -5), addiu(a0, a0, 1),
                       jr(ra), nop});
  // SetDefDrawEnv (env, x, y, w, h): clip and offset, no texture window,
  // page 0, dithered, no clear.
  a.serve(0x8007C384, {sh(a1, 0, a0), sh(a2, 2, a0), sh(a3, 4, a0), lw(t0, 16, sp),
                       sh(t0, 6, a0), sh(a1, 8, a0), sh(a2, 10, a0), sw(zero, 12, a0),
                       sw(zero, 16, a0), sh(zero, 20, a0), addiu(t1, zero, 1), sb(t1, 22, a0),
                       sb(zero, 23, a0), sb(zero, 24, a0), sb(zero, 25, a0), sb(zero, 26, a0),
                       sb(zero, 27, a0), jr(ra), move(v0, a0)});
  // SetDefDispEnv (env, x, y, w, h): the display rectangle, 15-bit colour.
  a.serve(0x8007C43C, {sh(a1, 0, a0), sh(a2, 2, a0), sh(a3, 4, a0), lw(t0, 16, sp),
                       sh(t0, 6, a0), sw(zero, 8, a0), sw(zero, 12, a0), sb(zero, 16, a0),
                       sb(zero, 17, a0), jr(ra), move(v0, a0)});
  // GetTPage (depth, rate, x, y) and GetClut (x, y).
  a.serve(0x8007C478, {andi(a0, a0, 3), sll(v0, a0, 7), andi(a1, a1, 3), sll(a1, a1, 5),
                       or_(v0, v0, a1), andi(t0, a3, 0x100), srl(t0, t0, 4), or_(v0, v0, t0),
                       andi(t0, a2, 0x3FF), srl(t0, t0, 6), or_(v0, v0, t0),
                       andi(t0, a3, 0x200), sll(t0, t0, 2), jr(ra), or_(v0, v0, t0)});
  a.serve(0x8007C4B4, {sll(v0, a1, 6), srl(t0, a0, 4), andi(t0, t0, 0x3F), or_(v0, v0, t0),
                       jr(ra), andi(v0, v0, 0xFFFF)});
  // AddPrim (entry, packet): the packet takes the entry's link, the entry
  // the packet's address.
  a.serve(0x8007C5A4, cat({{lw(t0, 0, a0), lw(t1, 0, a1)}, li(t2, 0x00FFFFFF),
                           {lui(t4, 0xFF00), and_(t3, t0, t2), and_(t1, t1, t4),
                            or_(t1, t1, t3), sw(t1, 0, a1), and_(t0, t0, t4), and_(t5, a1, t2),
                            or_(t0, t0, t5), sw(t0, 0, a0), jr(ra), nop}}));
  // SetDrawMode (packet, dfe, dtd, page, window): a two-word packet.
  a.serve(0x8007DF38, cat({{lw(t0, 0, a0)}, li(t1, 0x00FFFFFF),
                           {and_(t0, t0, t1), lui(t1, 0x0200), or_(t0, t0, t1), sw(t0, 0, a0),
                            andi(t0, a3, 0x9FF), lui(t1, 0xE100), or_(t0, t0, t1),
                            beq(a2, zero, 2), nop, ori(t0, t0, 0x200), beq(a1, zero, 2), nop,
                            ori(t0, t0, 0x400), sw(t0, 4, a0), lui(t1, 0xE200), sw(t1, 8, a0),
                            jr(ra), nop}}));
  // SetDrawArea (packet, rect): the two corner packets.
  a.serve(0x8007DE44, cat({{lw(t0, 0, a0)}, li(t1, 0x00FFFFFF),
                           {and_(t0, t0, t1), lui(t1, 0x0200), or_(t0, t0, t1), sw(t0, 0, a0),
                            lh(t2, 0, a1), lh(t3, 2, a1), andi(t4, t2, 0x3FF),
                            andi(t5, t3, 0x3FF), sll(t5, t5, 10), or_(t4, t4, t5),
                            lui(t6, 0xE300), or_(t4, t4, t6), sw(t4, 4, a0), lh(t6, 4, a1),
                            addu(t2, t2, t6), addiu(t2, t2, -1), lh(t6, 6, a1),
                            addu(t3, t3, t6), addiu(t3, t3, -1), andi(t4, t2, 0x3FF),
                            andi(t5, t3, 0x3FF), sll(t5, t5, 10), or_(t4, t4, t5),
                            lui(t6, 0xE400), or_(t4, t4, t6), sw(t4, 8, a0), jr(ra), nop}}));
  // rsin and rcos (angle in 4096ths of a turn) from a 4096-entry table.
  const uint32_t sine = a.place(cat({{andi(a0, a0, 0xFFF), sll(a0, a0, 1)},
                                     li(t0, kSineTable),
                                     {addu(t0, t0, a0), jr(ra), lh(v0, 0, t0)}}));
  a.serve_with(0x8007A060, sine, nop);
  a.serve_with(0x8007A12C, sine, addiu(a0, a0, 1024));
  for (int i = 0; i < 4096; ++i)
    image.put16(kSineTable + 2 * uint32_t(i),
                uint16_t(int16_t(std::lround(4096.0 * std::sin(2.0 * M_PI * i / 4096.0)))));
  // rand: the console library's generator.
  a.serve(0x8007FE50, cat({li(t0, kRandSeed), {lw(t1, 0, t0)}, li(t2, 1103515245),
                           {multu(t1, t2), mflo(t1), addiu(t1, t1, 12345), sw(t1, 0, t0),
                            srl(v0, t1, 16), jr(ra), andi(v0, v0, 0x7FFF)}}));
  image.put32(kRandSeed, 1);
  // SquareRoot0 (n): the integer square root.
  a.serve(0x8007A578, {move(v0, zero), lui(t0, 0x4000), sltu(t1, a0, t0), beq(t1, zero, 3), nop,
                       beq(zero, zero, -4), srl(t0, t0, 2), beq(t0, zero, 9), nop,
                       addu(t2, v0, t0), sltu(t1, a0, t2), bne(t1, zero, 3), srl(v0, v0, 1),
                       subu(a0, a0, t2), addu(v0, v0, t0), beq(zero, zero, -9),
                       srl(t0, t0, 2), jr(ra), nop});
  // The sound library, as far as the effects need it. SsStart: the sound
  // processor on and unmuted at full main volume.
  a.serve(0x8006EC6C, cat({li(t0, kSpuRegisters),
                           {ori(t1, zero, 0xC000), sh(t1, 0x1AA, t0), ori(t1, zero, 0x3FFF),
                            sh(t1, 0x180, t0), sh(t1, 0x182, t0), jr(ra), move(v0, zero)}}));
  // SsVabOpenHeadSticky (header, bank, sound address): handle 0; the
  // waveforms start at the address.
  a.serve(0x80075F30, cat({li(t0, kVagBase), {sw(a2, 0, t0)}, li(t0, kVagNext),
                           {sw(a2, 0, t0), jr(ra), move(v0, zero)}}));
  // SsVabTransBodyPartly (data, bytes, handle): the part into sound memory
  // through the transfer port; the body is whole after each part.
  a.serve(0x80076634, cat({li(t0, kVagNext), {lw(t1, 0, t0)}, li(t2, kSpuRegisters),
                           {srl(t3, t1, 3), sh(t3, 0x1A6, t2), addu(t4, t1, a1), sw(t4, 0, t0),
                            srl(t5, a1, 1), lhu(t6, 0, a0), addiu(a0, a0, 2), sh(t6, 0x1A8, t2),
                            addiu(t5, t5, -1), bne(t5, zero, -5), nop, jr(ra), move(v0, a2)}}));
  // SsUtGetVagAddr (handle, waveform): the bank's first waveform.
  a.serve(0x80070DD8, cat({li(t0, kVagBase), {lw(v0, 0, t0), jr(ra), nop}}));
  // SpuSetKeyOnWithAttr (attributes): the lowest voice of the mask gets the
  // volumes, pitch, waveform address and envelope, then the mask's voices
  // are keyed on.
  a.serve(0x8006A9B4, cat({{lw(t1, 0, a0), move(t2, zero), andi(t3, t1, 1), bne(t3, zero, 4), nop,
                            srl(t1, t1, 1), beq(zero, zero, -5), addiu(t2, t2, 1), sll(t2, t2, 4)},
                           li(t0, kSpuRegisters),
                           {addu(t4, t0, t2), lh(t5, 8, a0), sh(t5, 0, t4), lh(t5, 10, a0),
                            sh(t5, 2, t4), lhu(t5, 20, a0), sh(t5, 4, t4), lw(t5, 28, a0),
                            srl(t5, t5, 3), sh(t5, 6, t4), lhu(t5, 58, a0), sh(t5, 8, t4),
                            lhu(t5, 60, a0), sh(t5, 10, t4), lw(t1, 0, a0), sh(t1, 0x188, t0),
                            srl(t1, t1, 16), sh(t1, 0x18A, t0), jr(ra), move(v0, zero)}}));
  // CdIntToPos (sector, position): minute, second and frame in BCD of
  // sector + 150. CdPosToInt (position): the sector.
  auto bcd = [](uint32_t from, int offset) -> std::vector<uint32_t> {
    return {divu(from, t9), mflo(t4), mfhi(t5), sll(t4, t4, 4), or_(t4, t4, t5),
            sb(t4, offset, a1)};
  };
  a.serve(0x80077E88, cat({{addiu(a0, a0, 150)}, li(t9, 4500),
                           {divu(a0, t9), mflo(t0), mfhi(t1)}, li(t9, 75),
                           {divu(t1, t9), mflo(t2), mfhi(t3)}, li(t9, 10), bcd(t0, 0),
                           bcd(t2, 1), bcd(t3, 2), {jr(ra), move(v0, a1)}}));
  auto from_bcd = [](int offset, uint32_t to) -> std::vector<uint32_t> {
    return {lbu(t0, offset, a0), srl(t1, t0, 4), andi(t0, t0, 15), multu(t1, t9), mflo(t1),
            addu(to, t1, t0)};
  };
  a.serve(0x80077F8C, cat({li(t9, 10), from_bcd(0, t2), from_bcd(1, t3), from_bcd(2, t4),
                           li(t9, 60), {multu(t2, t9), mflo(t2), addu(t2, t2, t3)}, li(t9, 75),
                           {multu(t2, t9), mflo(t2), addu(v0, t2, t4), jr(ra),
                            addiu(v0, v0, -150)}}));

}

// ---- The game's data files ----

constexpr int kSector = 2048;
constexpr int32_t kChunkEnd = -1;
constexpr int32_t kChunkRaw = 0;
constexpr int32_t kChunkImagePalette = 1;
constexpr int32_t kChunkSmallImage = 4;
constexpr int32_t kChunkSoundBank = 5;
constexpr uint32_t kBankHeaderBytes = 32 + 128 * 16 + 32;  // through tone 0 of program 0
constexpr uint32_t kBankToneRecords = 32 + 128 * 16;
constexpr uint32_t kBankSoundAddress = 0x1010;
// The pause menu's backdrop tiles: 4-bit texels (u 192-255, v 136-199) of
// the page at VRAM x 832, and colour table id 0x3E77 (x 880, y 249).
constexpr int32_t kMenuBackdropX = 880, kMenuBackdropY = 136;
constexpr int32_t kMenuBackdropClutX = 880, kMenuBackdropClutY = 249;

// The stage's resource table (loaded data): an i32 count, then 16-byte
// entries {pool kind, class, subtype, -, model data, pose block, motion}.
constexpr uint32_t kStageResources = 0x8016C000;
constexpr uint8_t kKindWork960 = 0x20;

std::vector<uint8_t> words_le(const std::vector<uint32_t>& words) {
  std::vector<uint8_t> out;
  for (uint32_t w : words)
    for (int b = 0; b < 4; ++b) out.push_back(uint8_t(w >> (8 * b)));
  return out;
}


struct game_file {
  uint32_t number;
  std::vector<uint8_t> bytes;  // whole sectors
};

class chunk_writer {
 public:
  // A header sector with the given words from +0 and `extra` from +256.
  void header(const std::vector<int32_t>& words, const std::vector<uint8_t>& extra = {}) {
    size_t at = bytes_.size();
    bytes_.resize(at + kSector, 0);
    for (size_t i = 0; i < words.size(); ++i)
      for (int b = 0; b < 4; ++b) bytes_[at + 4 * i + b] = uint8_t(uint32_t(words[i]) >> (8 * b));
    if (!extra.empty()) memcpy(bytes_.data() + at + 256, extra.data(), extra.size());
  }
  void sector(const std::vector<uint8_t>& data) {
    size_t at = bytes_.size();
    bytes_.resize(at + kSector, 0);
    memcpy(bytes_.data() + at, data.data(), std::min<size_t>(data.size(), kSector));
  }
  // An 8-bit picture of `width` x `height` texels at VRAM (x, y), in
  // 32 x 32 halfword tiles, without a colour table.
  void picture(int x, int y, int width, int height, uint8_t (*index)(int u, int v)) {
    const int tiles_x = width / 2 / 32, tiles_y = height / 32;
    header({kChunkImagePalette, 0, 1 + tiles_x * tiles_y, -1, 0, 0, 0, x, y, width / 2, height});
    for (int ty = 0; ty < tiles_y; ++ty)
      for (int tx = 0; tx < tiles_x; ++tx) {
        std::vector<uint8_t> tile(kSector);
        for (int row = 0; row < 32; ++row)
          for (int col = 0; col < 64; ++col) tile[64 * row + col] = index(tx * 64 + col, ty * 32 + row);
        sector(tile);
      }
  }
  // Raw data for `destination`.
  void raw(uint32_t destination, const std::vector<uint8_t>& data) {
    const int sectors = int((data.size() + kSector - 1) / kSector);
    header({kChunkRaw, int32_t(data.size()), 1 + sectors, int32_t(destination)});
    for (int i = 0; i < sectors; ++i)
      sector(std::vector<uint8_t>(data.begin() + i * kSector,
                                  data.begin() + std::min<size_t>(data.size(), (i + 1) * kSector)));
  }
  void end() { header({kChunkEnd}); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

uint16_t rgb15(int r, int g, int b) { return uint16_t((r & 31) | (g & 31) << 5 | (b & 31) << 10); }

// Block colours: index k (never 0, which the console draws transparent).
uint16_t block_colour(int k, int seed) {
  return rgb15(3 + (k * 5 + seed) % 28, 2 + (k * 11 + seed * 3) % 29, 1 + (k * 7 + seed * 5) % 30);
}
// The logo's texels; below them (v 160 on) the 4-bit texels of the prompt
// lines (colour 1 of line 497) and, from v 200, of the menu labels (colour
// 2 of the label's 16).
uint8_t logo_index(int u, int v) {
  if (v >= kMenuTexelsV) return 0x22;
  if (v >= kPromptTexelsV) return 0x11;
  return uint8_t(1 + (u / kTitleBlock) + 8 * (v / kTitleBlock));
}
uint8_t backdrop_index(int u, int v) {
  return uint8_t(1 + (u / kTitleBlock) + 8 * (v / kTitleBlock));
}

std::vector<uint16_t> clut_of(int seed) {
  std::vector<uint16_t> c(256);
  for (int k = 0; k < 256; ++k) c[k] = k == 0 ? 0 : block_colour(k, seed);
  return c;
}

constexpr int kLogoSeed = 1, kBackdropSeed = 17;

game_file title_file() {
  chunk_writer w;
  w.picture(320, 256, 256, 224, logo_index);
  w.picture(576, 256, 192, 160, backdrop_index);
  // The title scene's objects (class 0 of the 960-byte works) bind to an
  // empty model: no parts, no poses, no motions.
  std::vector<uint8_t> resources = words_le({1, kKindWork960, kStageResources + 0x100,
                                             kStageResources + 0x200, 0});
  resources.resize(0x300, 0);
  w.raw(kStageResources, resources);
  w.end();
  return {kFileTitle, w.bytes()};
}

// The sound bank: its header (the tone records after 32 + 128 x 16 bytes;
// tone 0 of program 0 at full volume, note on its centre, an envelope that
// holds) and one body sector of waveform: 4-bit blocks of +7 and -7 in
// turn (a square wave), the last block looping to the first.
std::vector<uint8_t> sound_bank_header() {
  std::vector<uint8_t> h(kBankHeaderBytes, 0);
  uint8_t* tone = h.data() + kBankToneRecords;
  tone[2] = 127;               // volume
  tone[4] = 60;                // centre note
  tone[6] = 60;                // note
  tone[16] = 0x0F;             // attack at once, sustain level full
  return h;
}
std::vector<uint8_t> sound_bank_body() {
  std::vector<uint8_t> body(kSector, 0);
  for (int b = 0; b < kSector / 16; ++b) {
    uint8_t* block = body.data() + 16 * b;
    block[1] = b == 0 ? 0x04 : b == kSector / 16 - 1 ? 0x03 : 0x00;  // loop start, loop end
    memset(block + 2, b % 2 ? 0x99 : 0x77, 14);
  }
  return body;
}

// The common start-up file: the sound bank, the pause menu's backdrop
// texture (4-bit, every texel colour 1) and its colour table.
game_file common_start_file() {
  chunk_writer w;
  {
    const std::vector<uint8_t> header = sound_bank_header();
    const int header_sectors = int((header.size() + kSector - 1) / kSector);
    w.header({kChunkSoundBank, 0, 1 + header_sectors + 1, 0, kSoundBankNumber, int32_t(kBankSoundAddress),
              int32_t(header.size())});
    for (int i = 0; i < header_sectors; ++i)
      w.sector(std::vector<uint8_t>(header.begin() + i * kSector,
                                    header.begin() + std::min<size_t>(header.size(), (i + 1) * kSector)));
    w.sector(sound_bank_body());
  }
  for (int half = 0; half < 2; ++half)
    w.header({kChunkSmallImage, 0, 0, kMenuBackdropX, kMenuBackdropY + 32 * half, 16, 32},
             std::vector<uint8_t>(16 * 32 * 2, 0x11));
  std::vector<uint8_t> clut(32, 0);
  clut[2] = uint8_t(kMenuBackdropColour);
  clut[3] = uint8_t(kMenuBackdropColour >> 8);
  w.header({kChunkSmallImage, 0, 0, kMenuBackdropClutX, kMenuBackdropClutY, 16, 1}, clut);
  w.end();
  return {kFileCommonStart, w.bytes()};
}

game_file end_only_file(uint32_t number) {
  chunk_writer w;
  w.end();
  return {number, w.bytes()};
}

// Stage n's overlay: set-up routines that count their calls in the
// overlay's own words, and the stage's number.
game_file stage_overlay_file(uint32_t stage) {
  memory_image code_image(kOverlayBase, 0x200);
  auto counter = [](uint32_t at, uint32_t mark) {
    code c(at);
    c << lui(t0, kOverlayBase >> 16) << lw(t1, int32_t(mark - kOverlayBase), t0)
      << addiu(t1, t1, 1) << sw(t1, int32_t(mark - kOverlayBase), t0) << jr(ra) << nop;
    return c;
  };
  {
    // The stage set-up counts itself and lets the root loop put the two
    // display and drawing environments (the hold byte 0).
    code c(kOverlayStageSetup);
    c << lui(t0, kOverlayBase >> 16) << lw(t1, int32_t(kOverlayMarks - kOverlayBase), t0)
      << addiu(t1, t1, 1) << sw(t1, int32_t(kOverlayMarks - kOverlayBase), t0)
      << lui(t2, kEnvHold >> 16) << jr(ra) << sb(zero, int32_t(kEnvHold & 0xFFFF), t2);
    if (c.here() > kOverlayRoomSetup) throw std::length_error("synthetic overlay: set-up too long");
    code_image.put(c);
  }
  code_image.put(counter(kOverlayRoomSetup, kOverlayMarks + 4));
  {
    // The event check counts itself; while pad 1 holds L2 and no change is
    // requested it asks for stage 1, room 0 (the stage's exit, without
    // fades); while the player waits in its set-up mode (mode byte 0) it
    // puts it into normal play.
    const int32_t mark = int32_t(kOverlayMarks + 8 - kOverlayBase);
    const int32_t held = int32_t(kPad1Held & 0xFFFF), req = int32_t(kStageChangeReq & 0xFFFF);
    code c(kOverlayEventCheck);
    c << addiu(sp, sp, -24) << sw(ra, 16, sp) << lui(t0, kOverlayBase >> 16) << lw(t1, mark, t0)
      << addiu(t1, t1, 1) << sw(t1, mark, t0) << lui(t2, kStageChangeReq >> 16)
      << lhu(t3, held, t2) << andi(t3, t3, kPadL2) << beq(t3, zero, 17) << nop
      << lbu(t4, req + 20, t2) << bne(t4, zero, 14) << nop << sh(zero, req + 8, t2)
      << sh(zero, req + 10, t2) << sh(zero, req + 12, t2) << sh(zero, req + 18, t2)
      << sb(zero, req + 21, t2) << addiu(t5, zero, 1) << sb(t5, req + 22, t2)
      << sb(zero, req + 23, t2) << addiu(t5, zero, 0xFF) << sb(t5, req + 24, t2)
      << sb(t5, req + 25, t2) << addiu(t5, zero, 2) << sb(t5, req + 20, t2)
      // normal play
      << lui(t2, kPlayerWork >> 16) << lbu(t3, int32_t((kPlayerWork & 0xFFFF) + kPlayerMode), t2)
      << bne(t3, zero, 4) << nop << lui(a0, kPlayerWork >> 16) << jal(kPl00StateReset)
      << ori(a0, a0, kPlayerWork & 0xFFFF)
      // end
      << lw(ra, 16, sp) << jr(ra) << addiu(sp, sp, 24);
    if (c.here() > kOverlayMarks) throw std::length_error("synthetic overlay: event check too long");
    code_image.put(c);
  }
  code_image.put32(kOverlayStageWord, stage);
  chunk_writer w;
  w.raw(kOverlayBase, code_image.bytes());
  w.end();
  return {kFileStageOverlay + 2 * stage, w.bytes()};
}

std::vector<game_file> game_files() {
  return {title_file(),
          common_start_file(),
          end_only_file(kFileText),
          stage_overlay_file(0),
          end_only_file(kFileStageOverlay + 1),
          stage_overlay_file(1),
          end_only_file(kFileStageOverlay + 3),
          end_only_file(kFilePlayer),
          end_only_file(kFilePlayer + 1)};
}

// Places the files from kDataFirstSector on and writes the file table.
std::vector<std::pair<uint32_t, const game_file*>> lay_out(memory_image& image,
                                                          const std::vector<game_file>& files) {
  std::vector<std::pair<uint32_t, const game_file*>> placed;
  uint32_t sector = kDataFirstSector;
  for (const game_file& f : files) {
    uint32_t rec = kDiscFiles + kDiscFileBytes * f.number;
    image.put32(rec, sector);
    image.put32(rec + 4, uint32_t(f.bytes.size()));
    uint32_t first = 0;
    for (int b = 0; b < 4; ++b) first |= uint32_t(f.bytes[b]) << (8 * b);
    image.put32(rec + 8, first);
    placed.push_back({sector, &f});
    sector += uint32_t(f.bytes.size() / kSector);
  }
  return placed;
}

void add_tables(memory_image& image) {
  image.put_words(kPrimAreas, {kPrimBuffers[0], kPrimBuffers[1], kPrimBuffers[2], kPrimBuffers[3]});
  image.put_words(kFirstTaskSteps, {kGameStartStep, kGameEntry});
  image.put_words(kModeHandlers, {kModeScenePrepare, kModeScenePrepare, kTitleStartMode, kDemoPlayStart,
                                  kTitleMenuMode, kTitleLoadMode, kTitleMessageMode});
  image.put_words(kSubModes, {0x80015634, 0x80015734, 0x80015840, 0x800158F0, 0x80015FE8,
                              0x80016160, 0x800164B4, 0x80016528, 0x8001663C, 0x80016798,
                              0x800169AC});
  // Stages 0 and 1: their overlay and first room's files; the routines
  // are the overlay's.
  for (uint32_t stage = 0; stage < 2; ++stage) {
    const uint32_t list = kStageFileIds + 16 * stage;
    image.fill32(list, list + 16, 0xFFFFFFFF);
    image.put16(list, kFileStageOverlay + 2 * stage);
    image.put16(list + 2, kFileStageOverlay + 2 * stage + 1);
    image.put32(kStageFileLists + 4 * stage, list);
    image.put32(kStageSetups + 4 * stage, kOverlayStageSetup);
    image.put32(kRoomSetups + 4 * stage, kOverlayRoomSetup);
    image.put32(kStageEventChecks + 4 * stage, kOverlayEventCheck);
    image.put32(kStageHooks + 4 * stage, kGameModeNop);  // runs before the overlay is in
  }
  // Logos: every kind draws through the sprite drawer from an empty list.
  image.put_words(kLogoRoutines, {0x800640F0, 0x8006430C});
  image.fill32(kEmptySprites, kEmptySprites + 32, 0);
  image.put16(kEmptySprites + 16, 0xFFFF);
  for (uint32_t k = 0; k < 256; ++k) image.put32(kLogoKinds + 8 * k + 4, kEmptySprites);
  image.put_words(kMenuStates, {0x8005EC80, 0x8005ECE0, 0x8005ED9C, 0x8005F210, 0x800600CC,
                                0x80060618, 0x80060B00, 0x80060C70, 0x80060DB8});
  image.put_words(kHudRoutines, {0x8005C75C, 0x8005C858, 0x8005C860, 0x8005C8A4, 0x8005C9B4});
  // The player: set up (mode 0) it waits for the stage's reset into normal
  // play (mode 1); the ground states 0-6 with their control and action
  // routines, the others without control.
  image.put_words(kPlayerModes, {kGameModeNop, 0x8003C88C, 0x80041AB0, 0x80041B8C});
  const uint32_t kControlNone = 0x8003FFA8;
  const std::vector<uint32_t> actions = {0x8003CB20, 0x8003CBF8, 0x8003CD4C, 0x8003D1E0,
                                         0x8003D6DC, 0x8003D7D4, 0x8003D960};
  const std::vector<uint32_t> controls = {0x8003F5D8, 0x8003F7F0, 0x8003F97C, 0x8003FDA8,
                                          0x8003FE1C, kControlNone, 0x8003FFB0};
  for (uint32_t n = 0; n < kPlayerStates; ++n) {
    image.put32(kPlayerActions + 4 * n, n < actions.size() ? actions[n] : kControlNone);
    image.put32(kPlayerControls + 4 * n, n < controls.size() ? controls[n] : kControlNone);
  }
  // Row 0: up forward, down back, L1/R1 turn, left/right sideways, L2/R2
  // side step, square dash, cross examine, circle jump, triangle and R2
  // fire, select quick turn; no aim button.
  image.put_words(kButtonRows, {0x00400010, 0x08000400, 0x00200080, 0x02000100, 0x40008000,
                                0x10002000, 0x00010200, 0x00000000});
  // The player's two files (whichever stagger and ability).
  image.put16(kPlayerFiles, kFilePlayer);
  image.put16(kPlayerFiles + 2, kFilePlayer);
  image.put16(kPlayerFiles + 4, kFilePlayer + 1);
  image.put16(kPlayerFiles + 6, kFilePlayer + 1);
  image.put_words(kCdHandlers, {0x8001B4C4, 0x8001B4CC, 0x8001B858, 0, 0x8001B89C, 0, 0x8001BB4C,
                                0x8001C824});
  image.put_words(kCdSubCommands, {0x8001B63C, 0x8001B644, 0x8001B6FC, 0x8001B7B4});
  // Fades: plain fades in modes 0 and 1, transitions in mode 2; fade-ins
  // (types 0-7) have direction 1, fade-outs -1; 16 levels a frame.
  image.put_words(kFadeModes, {0x80017ED0, 0x80017ED0, 0x80018050});
  image.put16(kFadeDirections, 1);
  image.put16(kFadeDirections + 2, 0xFFFF);
  for (uint32_t i = 0; i < 4; ++i) image.put16(kFadeSpeeds + 2 * i, 16);
  // Transitions: freeze, the kind's effect, then give the display back.
  image.put_words(kWipeRoutines, {0x800180D4, 0x800181D4, 0x800182D4, 0x8001840C, 0x80018534,
                                  0x80018850, 0x80018BB8, 0x80019210, 0x800194C4});
  const uint8_t wipe_steps[6][4] = {{0, 4, 2, 2}, {0, 5, 2, 2}, {0, 6, 2, 2},
                                    {0, 7, 2, 2}, {0, 8, 2, 2}, {1, 8, 3, 3}};
  for (uint32_t k = 0; k < 6; ++k)
    for (uint32_t i = 0; i < 4; ++i) image.put8(kWipeSteps + 4 * k + i, wipe_steps[k][i]);
  // Sounds: effects, sequences and separated sequences; the semitone
  // ratios of equal temperament.
  image.put_words(kSoundHandlers, {0x8001A968, 0x8001AA8C, 0x8001AC58});
  // Every sound is an effect of bank 1: tone 0 of program 0, priority 1,
  // on voice 0.
  for (uint32_t id = 0; kSoundDefs + 4 * id < kSoundHandlers; ++id)
    image.put_bytes(kSoundDefs + 4 * id, {kSoundBankNumber, 0x00, 0x01, 0x00});
  for (int i = 0; i < 12; ++i) {
    image.put32(kSemitonesUp + 4 * uint32_t(i), uint32_t(std::lround(65536.0 * std::pow(2.0, i / 12.0))));
    image.put32(kSemitonesDown + 4 * uint32_t(i),
                uint32_t(std::lround(65536.0 * std::pow(2.0, -i / 12.0))));
  }
  // The title's colour tables, lines 496 (logo) and 498 (backdrop), in the
  // working image and in the image the root loop sends to VRAM.
  for (auto [line, seed] : {std::pair{496, kLogoSeed}, std::pair{498, kBackdropSeed}}) {
    const std::vector<uint16_t> clut = clut_of(seed);
    for (uint32_t k = 0; k < 256; ++k) {
      image.put16(kClutWorking + 512 * uint32_t(line - 480) + 2 * k, clut[k]);
      image.put16(kClutUpload + 512 * uint32_t(line - 480) + 2 * k, clut[k]);
    }
  }
  for (auto [x, colour] : {std::pair{1u, kPromptColour}, std::pair{18u, kMenuColour},
                           std::pair{34u, kMenuHighlightColour}}) {
    image.put16(kClutWorking + 512 * 17 + 2 * x, colour);
    image.put16(kClutUpload + 512 * 17 + 2 * x, colour);
  }
  // The title's objects: motion objects whose scenes have no lists, so
  // each ends in its first frame.
  image.put32(kClassTable960, kTitleClassRoutines);
  image.put32(kTitleClassRoutines, 0x800153EC);
  image.put_words(kMotionStates, {0x80014AC0, 0x800150E0, 0x800153CC});
  image.fill32(kNoMotionLists, kNoMotionLists + 64, 0);
  for (uint32_t scene = 0; scene < 9; ++scene) image.put32(kMotionScenes + 4 * scene, kNoMotionLists);
  // The colour-table uploads: VRAM lines 480-495 and 496-511.
  image.put_words(kClutRects, {480u << 16 | 0, 16u << 16 | 256, 496u << 16 | 0, 16u << 16 | 256});
}

memory_image build_main(const std::vector<game_file>& files) {
  memory_image image(kTextBase, uint32_t(kMainExeBytes - kExeHeaderBytes));
  image.fill32(kTextBase, kCodeEnd, brk(1));
  add_library(image);
  add_tables(image);
  lay_out(image, files);
  return image;
}

// ---- The boot executable ----

// Its tables and pictures, and the library routines its compiled code
// runs on the interpreter.
constexpr uint32_t kBootEntry = 0x80010000;
constexpr uint32_t kBootCodeEnd = 0x8001D000;
constexpr uint32_t kBootDisplayWidths = 0x8001D3D8;
constexpr uint32_t kBootRequestRoutines = 0x8001DF7C;
constexpr uint32_t kBootStepRoutines = 0x8001DF94;
constexpr uint32_t kBootSplashPalette = 0x8001DFB8;
constexpr uint32_t kBootSplashPicture = 0x8001E1C4;
constexpr uint32_t kBootCaptionPalette = 0x800461D8;
constexpr uint32_t kBootExecPath = 0x80059B24;
constexpr uint32_t kBootStepNop = 0x800110E4;
constexpr uint32_t kBootSplashFade = 0x80012094;
constexpr uint32_t kBootStepExec = 0x80012300;

memory_image build_boot() {
  memory_image image(kTextBase, uint32_t(kBootExeBytes - kExeHeaderBytes));
  image.fill32(kTextBase, kBootCodeEnd, brk(2));
  // Sound, movie decoder and CD set-up routines with nothing to do here.
  for (uint32_t routine : {0x8001A864u, 0x8001B6E8u, 0x800196FCu, 0x800133ACu, 0x80019868u,
                           0x80019E90u, 0x8001B7A4u, 0x8001BBCCu, 0x80017CA4u, 0x800199A0u,
                           0x800198E4u}) {
    code c(routine);
    c << jr(ra) << nop;
    image.put(c);
  }
  {
    code c(0x80013AEC);  // CdIntToPos: the sector number as the position
    c << sw(a0, 0, a1) << jr(ra) << nop;
    image.put(c);
  }
  {
    code c(0x80017A34);  // SetDrawMode: a two-word primitive with the page
    c << lui(t0, 0x0200) << sw(t0, 0, a0) << lui(t1, 0xE100) << or_(t1, t1, a3) << sw(t1, 4, a0)
      << sw(zero, 8, a0) << jr(ra) << nop;
    image.put(c);
  }
  for (uint32_t routine : {0x80015F38u, 0x80015E80u}) {
    code c(routine);  // SetDefDispEnv, SetDefDrawEnv: the rectangle
    c << sh(a1, 0, a0) << sh(a2, 2, a0) << sh(a3, 4, a0) << lw(t0, 16, sp) << sh(t0, 6, a0)
      << jr(ra) << nop;
    image.put(c);
  }
  image.put16(kBootDisplayWidths, 256);
  image.put16(kBootDisplayWidths + 2, 320);
  // The splash, then the caption and the hand-over (steps start at 2).
  image.put_words(kBootRequestRoutines, std::vector<uint32_t>(6, kBootStepNop));
  image.put_words(kBootStepRoutines, {kBootStepNop, kBootStepNop, kBootSplashFade, kBootStepExec});
  for (uint32_t i = 0; i < 512; i += 2) image.put16(kBootSplashPalette + i, rgb15(int(i / 16), 8, 31 - int(i / 16)));
  for (uint32_t i = 0; i < 640 * 256; i += 97) image.put8(kBootSplashPicture + i, uint8_t(i));
  for (uint32_t i = 0; i < 32; i += 2) image.put16(kBootCaptionPalette + i, 0x7FFF);
  image.put_string(kBootExecPath, "cdrom:\\KAPU_VEX.EXE;1");
  return image;
}

// ---- The tracks ----

void write_at(std::fstream& f, int64_t offset, const std::vector<uint8_t>& bytes) {
  f.seekp(offset);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string make_iso(const fs::path& work, std::vector<uint8_t>* out) {
  fs::path staging = work / "iso";
  fs::create_directories(staging);
  cd_fixture::write_bytes((staging / "SYSTEM.CNF").string(),
                          [] {
                            std::string t =
                                "BOOT = cdrom:\\SLZX_871.42;1\r\nTCB = 4\r\nEVENT = 10\r\n"
                                "STACK = 801FFFF0\r\n";
                            return std::vector<uint8_t>(t.begin(), t.end());
                          }());
  cd_fixture::write_bytes((staging / "SLZX_871.42").string(), boot_executable());
  cd_fixture::write_bytes((staging / "KAPU_VEX.EXE").string(), main_executable());
  std::string iso = (work / "track1.iso").string();
  cd_fixture::tool_run r =
      cd_fixture::run_tool({"genisoimage", "-quiet", "-V", "BOLTO", "-o", iso, staging.string()});
  if (r.status != 0) return "genisoimage failed: " + r.err;
  *out = cd_fixture::read_bytes(iso);
  return "";
}

}  // namespace

uint16_t logo_colour(int u, int v) { return block_colour(logo_index(u, v), kLogoSeed); }
uint16_t backdrop_colour(int u, int v) { return block_colour(backdrop_index(u, v), kBackdropSeed); }

memory_image main_executable_image() { return build_main(game_files()); }

std::vector<uint8_t> main_executable() {
  return psx_exe(main_executable_image(), 0x80011C90, kMainExeBytes);
}

std::vector<uint8_t> boot_executable() { return psx_exe(build_boot(), kBootEntry, kBootExeBytes); }

std::string write_disc(const std::string& folder) {
  fs::path dir(folder);
  fs::path work = dir / ".build";
  fs::create_directories(work);
  std::vector<uint8_t> iso;
  std::string error = make_iso(work, &iso);
  fs::remove_all(work);
  if (!error.empty()) return error;
  if (iso.size() / kSector > kDataFirstSector) return "the file system runs into the data files";

  const std::vector<game_file> files = game_files();
  std::vector<std::pair<uint32_t, const game_file*>> placed;
  {
    memory_image tables(kDiscFiles, kDiscFileBytes * 256);
    placed = lay_out(tables, files);
  }

  const std::string track1 = (dir / kTrack1Name).string();
  {
    std::ofstream create(track1, std::ios::binary | std::ios::trunc);
  }
  std::fstream f(track1, std::ios::in | std::ios::out | std::ios::binary);
  write_at(f, 0, cd_fixture::wrap_user_data(iso, 0));
  for (const auto& [sector, file] : placed)
    write_at(f, int64_t(sector) * cd_fixture::kRaw,
             cd_fixture::wrap_user_data(file->bytes, int32_t(sector)));
  f.close();
  fs::resize_file(track1, uint64_t(kTrack1Bytes));

  // The audio track: a second of a 440 Hz tone, then silence.
  const std::string track2 = (dir / kTrack2Name).string();
  {
    std::vector<uint8_t> pcm(75 * cd_fixture::kRaw);
    for (size_t i = 0; i < pcm.size() / 4; ++i) {
      int16_t s = int16_t(8000 * std::sin(2.0 * M_PI * 440.0 * double(i) / 44100.0));
      for (int c = 0; c < 2; ++c) {
        pcm[4 * i + 2 * c] = uint8_t(s);
        pcm[4 * i + 2 * c + 1] = uint8_t(uint16_t(s) >> 8);
      }
    }
    cd_fixture::write_bytes(track2, pcm);
    fs::resize_file(track2, uint64_t(kTrack2Bytes));
  }

  std::ofstream cue((dir / kCueName).string(), std::ios::trunc);
  cue << "FILE \"" << kTrack1Name << "\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n"
      << "FILE \"" << kTrack2Name << "\" BINARY\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n";
  return cue ? "" : "the cue sheet cannot be written";
}

}  // namespace synthetic
