#include "tests/support/synthetic_disc/synthetic_disc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tests/support/cd_fixture.h"
#include "tests/support/synthetic_disc/synthetic_disc_parts.h"
#include "tests/support/synthetic_disc/synthetic_player.h"
#include "tests/support/synthetic_disc/synthetic_stage_kit.h"
#include "tests/support/synthetic_disc/synthetic_weapons.h"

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
using namespace build;

void add_tables(memory_image& image) {
  image.put_words(kPrimAreas, {kPrimBuffers[0], kPrimBuffers[1], kPrimBuffers[2], kPrimBuffers[3]});
  image.put_words(kFirstTaskSteps, {kGameStartStep, kGameEntry});
  image.put_words(kModeHandlers, {kModeScenePrepare, kModeScenePrepare, kTitleStartMode, kDemoPlayStart,
                                  kTitleMenuMode, kTitleLoadMode, kTitleMessageMode});
  image.put_words(kSubModes, {0x80015634, 0x80015734, 0x80015840, 0x800158F0, 0x80015FE8,
                              0x80016160, 0x800164B4, 0x80016528, 0x8001663C, 0x80016798,
                              0x800169AC});
  // Stages 0 and 1: their overlay and first room's files (their routines
  // are the compiled modules', named by add_stage00_tables).
  for (uint32_t stage = 0; stage < 2; ++stage) {
    const uint32_t list = kStageFileIds + 16 * stage;
    image.fill32(list, list + 16, 0xFFFFFFFF);
    image.put16(list, kFileStageOverlay + 2 * stage);
    image.put16(list + 2, kFileStageOverlay + 2 * stage + 1);
    image.put32(kStageFileLists + 4 * stage, list);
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
  // The player: its mode routines (add_stage00_tables makes the set-up
  // mode, 0, put it into normal play); the ground states 0-6 and the jump and fall states 7-8
  // with their control and action routines, the hit states 11 (flinch) and
  // 12 (knock-down) with their action routines, the others without control.
  image.put_words(kPlayerModes, {kGameModeNop, 0x8003C88C, 0x80041AB0, 0x80041B8C});
  const uint32_t kControlNone = 0x8003FFA8;
  const std::vector<uint32_t> actions = {0x8003CB20, 0x8003CBF8, 0x8003CD4C, 0x8003D1E0,
                                         0x8003D6DC, 0x8003D7D4, 0x8003D960, 0x8003DA34,
                                         0x8003DC5C};
  const std::vector<uint32_t> controls = {0x8003F5D8, 0x8003F7F0, 0x8003F97C, 0x8003FDA8,
                                          0x8003FE1C, kControlNone, 0x8003FFB0, 0x800400B8,
                                          0x800400B8};
  for (uint32_t n = 0; n < kPlayerStates; ++n) {
    image.put32(kPlayerActions + 4 * n, n < actions.size() ? actions[n] : kControlNone);
    image.put32(kPlayerControls + 4 * n, n < controls.size() ? controls[n] : kControlNone);
  }
  constexpr uint32_t kFlinchState = 11, kKnockdownState = 12;
  image.put32(kPlayerActions + 4 * kFlinchState, 0x8003E6B0);
  image.put32(kPlayerActions + 4 * kKnockdownState, 0x8003E860);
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
  // Audio clips: group 0, index 0 is the audio file; its clip 0 on its
  // channel from the file's first sector to kXaClipEnd.
  image.put32(kClipFileLists, kClipFiles);
  image.put32(kClipDirectories, kClipDirectory);
  image.put32(kClipFiles, kFileXa);
  image.put32(kClipDirectory, kClipRecords);
  image.put_words(kClipRecords, {uint32_t(kXaChannel) << 24, kXaClipEnd});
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
  // The title's colour tables come with the title's file (file 20), loaded
  // at every start of the game loop.
  // The title's objects: motion objects whose scenes have no lists, so
  // each ends in its first frame.
  image.put32(kClassTable960, kTitleClassRoutines);
  image.put32(kTitleClassRoutines, 0x800153EC);
  image.put_words(kMotionStates, {0x80014AC0, 0x800150E0, 0x800153CC});
  image.fill32(kNoMotionLists, kNoMotionLists + 64, 0);
  for (uint32_t scene = 0; scene < 9; ++scene) image.put32(kMotionScenes + 4 * scene, kNoMotionLists);
  // The colour-table uploads: working lines 0-15 to VRAM lines 240-255,
  // between the two display buffers, and lines 16-31 to 496-511, below
  // the second one (the lines the game's colour-table ids name).
  image.put_words(kClutRects, {240u << 16 | 0, 16u << 16 | 256, 496u << 16 | 0, 16u << 16 | 256});
}

memory_image build_main(const std::vector<game_file>& files) {
  memory_image image(kTextBase, uint32_t(kMainExeBytes - kExeHeaderBytes));
  image.fill32(kTextBase, kCodeEnd, brk(1));
  add_library(image);
  add_tables(image);
  add_room_tables(image);
  add_card_screens(image);
  add_hub_tables(image);
  add_stage00_tables(image);
  add_weapon_tables(image);
  add_player_tables(image);
  add_world_map_tables(image);
  for (const stage_builder& b : stage_builders()) b.tables(image);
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
                           0x80019E90u, 0x8001B7A4u, 0x8001BBCCu, 0x800199A0u, 0x800198E4u}) {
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
  {
    code c(0x80015F38);  // SetDefDispEnv: the rectangle
    c << sh(a1, 0, a0) << sh(a2, 2, a0) << sh(a3, 4, a0) << lw(t0, 16, sp) << sh(t0, 6, a0)
      << jr(ra) << nop;
    image.put(c);
  }
  // SetDefDrawEnv and the drawing environment's packet builder, the main
  // executable's: each buffer's drawing area and offset, so the splash is
  // drawn into the buffer that is shown next.
  image.put_words(0x80015E80, set_def_draw_env_body());
  image.put_words(0x80017CA4, draw_env_builder_body());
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
  const std::vector<uint8_t> groups = xa_groups();
  for (const auto& [sector, file] : placed) {
    if (!file->xa) {
      write_at(f, int64_t(sector) * cd_fixture::kRaw,
               cd_fixture::wrap_user_data(file->bytes, int32_t(sector)));
      continue;
    }
    for (uint32_t i = 0; i < file->bytes.size() / kSector; ++i)
      write_at(f, int64_t(sector + i) * cd_fixture::kRaw,
               cd_fixture::xa_sector(int32_t(sector + i), 1, kXaChannel, cd_fixture::kXaMono37800,
                                     groups.data()));
  }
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
