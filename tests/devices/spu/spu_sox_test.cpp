// One second of a looping single-cycle ADPCM sine, rendered into a WAV file
// and measured by sox: its rough frequency and its RMS level.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/devices/spu/spu_fixture.h"
#include "tests/support/test_kit.h"

namespace spu_sox_test {

using namespace spu_test;

namespace {

constexpr int kPeriod = 56;  // samples in the cycle: two blocks
constexpr double kPi = 3.14159265358979323846;

// Encodes the cycle as two looping blocks: for each block the filter and
// shift whose greedy nibble choice comes closest, decoding as the processor
// does (history carried from the cycle's end, as when it loops). Returns the
// decoded samples.
std::vector<int32_t> put_sine_cycle(uint32_t address) {
  static const int k0[5] = {0, 60, 115, 98, 122}, k1[5] = {0, 0, -52, -55, -60};
  std::vector<int32_t> want;
  for (int i = 0; i < kPeriod; ++i)
    want.push_back(int32_t(std::lround(14000.0 * std::sin(2 * kPi * i / kPeriod))));
  std::vector<int32_t> decoded;
  int32_t s1 = want[kPeriod - 1], s2 = want[kPeriod - 2];
  for (int b = 0; b < 2; ++b) {
    double best_err = 1e300;
    std::array<int, 28> best{};
    int best_header = 0;
    std::vector<int32_t> best_out;
    int32_t best_s1 = 0, best_s2 = 0;
    for (int f = 0; f < 5; ++f) {
      for (int sh = 0; sh <= 12; ++sh) {
        std::array<int, 28> n{};
        std::vector<int32_t> out;
        int32_t a = s1, c = s2;
        double err = 0;
        for (int i = 0; i < 28; ++i) {
          int32_t pred = (a * k0[f] + c * k1[f] + 32) >> 6;
          int32_t pick = 0, got = 0;
          double pick_err = 1e300;
          for (int q = -8; q <= 7; ++q) {
            int32_t v = std::clamp((int32_t(int16_t(uint16_t(q << 12))) >> sh) + pred, -32768, 32767);
            double e = double(v - want[28 * b + i]) * (v - want[28 * b + i]);
            if (e < pick_err) {
              pick_err = e;
              pick = q;
              got = v;
            }
          }
          n[i] = pick;
          out.push_back(got);
          err += pick_err;
          c = a;
          a = got;
        }
        if (err < best_err) {
          best_err = err;
          best = n;
          best_header = sh | f << 4;
          best_out = out;
          best_s1 = a;
          best_s2 = c;
        }
      }
    }
    put_block(address + 16 * b, uint8_t(best_header), b == 0 ? kFlagLoopStart : kFlagEndRepeat,
              best);
    decoded.insert(decoded.end(), best_out.begin(), best_out.end());
    s1 = best_s1;
    s2 = best_s2;
  }
  return decoded;
}

void write_wav(const std::string& path, const std::vector<int16_t>& frames) {
  auto u32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i)));
  };
  auto u16 = [](std::string& s, uint16_t v) {
    s.push_back(char(v));
    s.push_back(char(v >> 8));
  };
  uint32_t data = uint32_t(frames.size() * 2);
  std::string h = "RIFF";
  u32(h, 36 + data);
  h += "WAVEfmt ";
  u32(h, 16);
  u16(h, 1);  // PCM
  u16(h, 2);
  u32(h, 44100);
  u32(h, 44100 * 4);
  u16(h, 4);
  u16(h, 16);
  h += "data";
  u32(h, data);
  for (int16_t s : frames) u16(h, uint16_t(s));
  std::ofstream(path, std::ios::binary) << h;
}

std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

// The first number after `label` in sox's report.
double field(const std::string& report, const std::string& label) {
  size_t at = report.find(label);
  if (at == std::string::npos) return NAN;
  return std::strtod(report.c_str() + at + label.size(), nullptr);
}

bool have_sox() { return run("sox --version").find("SoX") != std::string::npos; }

TEST(SpuSox, LoopingSineHasItsPitchAndLevel) {
  ASSERT_TRUE(have_sox()) << "sox is needed (scripts/setup.sh installs it)";
  port_test::temp_dir dir;
  struct row {
    uint16_t pitch;
    uint16_t voice_vol, main_vol;  // plain volumes: register x 2
  };
  const row rows[] = {{0x1000, 0x3FFF, 0x3FFF},
                      {0x0800, 0x3FFF, 0x3FFF},
                      {0x1800, 0x2000, 0x3FFF},
                      {0x1000, 0x3FFF, 0x1000},
                      {0x0C00, 0x1000, 0x2000}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.pitch);
    spu_reset();
    std::vector<int32_t> cycle = put_sine_cycle(0x2000);
    wr(kControl, kOn);
    wr(kMainL, r.main_vol);
    wr(kMainR, r.main_vol);
    set_voice(0, {.start = 0x2000, .pitch = r.pitch, .vol_l = r.voice_vol, .vol_r = r.voice_vol});
    key_on_full(0);
    std::vector<int16_t> frames;
    for (int blank = 0; blank < 60; ++blank) {
      std::vector<int16_t> part = mix(735);
      frames.insert(frames.end(), part.begin(), part.end());
    }
    std::string wav = dir.file("sine.wav");
    write_wav(wav, frames);

    double expected_hz = 44100.0 * r.pitch / 4096 / kPeriod;
    double hz = field(run("sox " + wav + " -n remix 1 stat"), "Rough   frequency:");
    EXPECT_NEAR(hz, expected_hz, expected_hz * 0.01);

    // RMS of the cycle, times level 0x7FFF and the two volumes (x 2 each),
    // as a fraction of full scale.
    double sum = 0;
    for (int32_t s : cycle) sum += double(s) * s;
    double rms = std::sqrt(sum / kPeriod) * (32767 / 32768.0) * (2.0 * r.voice_vol / 32768) *
                 (2.0 * r.main_vol / 32768) / 32768;
    double db = field(run("sox " + wav + " -n stats"), "RMS lev dB");
    EXPECT_NEAR(std::pow(10.0, db / 20), rms, rms * 0.03);
  }
}

}  // namespace

}  // namespace spu_sox_test
