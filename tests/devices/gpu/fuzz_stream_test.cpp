// The fuzz target's body on seeded random inputs: drawing states, ordering
// tables in a small guest memory (links and packets that run off its end,
// cycles) and command streams mixing well-formed primitives with raw words.
#include <string>
#include <vector>

#include "fuzz/gpu_fuzz.cpp"
#include "tests/devices/gpu/gpu_random.h"

namespace fuzz_stream_test {

using namespace gpu_test;

namespace {

void put32(std::vector<uint8_t>* out, uint32_t w) {
  for (int i = 0; i < 4; ++i) out->push_back(uint8_t(w >> (8 * i)));
}

// Words that are mostly commands, sometimes raw noise or a cut-off command.
std::vector<uint32_t> random_words(rng& r, int primitives) {
  std::vector<uint32_t> words;
  for (int i = 0; i < primitives; ++i) {
    uint32_t kind = r.next() % 10;
    if (kind < 6) {
      random_primitive(r, &words);
    } else if (kind < 7) {
      random_state(r, &words);
    } else if (kind < 8) {
      // A fill, a copy within VRAM or a small copy into it.
      uint32_t pick = r.next() % 3;
      if (pick == 0) words.insert(words.end(), {0x02000000 | (r.next() & 0xFFFFFF), r.next(), r.next()});
      if (pick == 1) words.insert(words.end(), {0x80000000, r.next(), r.next(), r.next() & 0x003F003F});
      if (pick == 2) {
        uint32_t w = r.next() % 8, h = r.next() % 4;
        words.insert(words.end(), {0xA0000000, r.next(), h << 16 | w});
        for (uint32_t k = 0; k < (w * h + 1) / 2; ++k) words.push_back(r.next());
      }
    } else {
      for (int k = r.range(1, 4); k > 0; --k) words.push_back(r.next());
    }
  }
  if (r.chance(20) && !words.empty()) words.pop_back();  // cut the last command short
  return words;
}

// An input: settings, VRAM seed, a guest image holding an ordering table of
// packets, then a direct word stream.
std::vector<uint8_t> random_input(uint64_t seed) {
  rng r{seed};
  std::vector<uint8_t> in;
  for (int i = 0; i < 6; ++i) put32(&in, r.next());
  // Drawing areas from random settings are often empty; open them up.
  if (r.chance(70)) {
    in[8] = in[9] = in[10] = 0;
    in[12] = 0xFF, in[13] = 0xFF, in[14] = 0x07;
  }
  put32(&in, r.next());
  // The guest image: packets at random word offsets linked in a random order.
  std::vector<uint8_t> image;
  if (r.chance(80)) {
    uint32_t packets = uint32_t(r.range(1, 6));
    std::vector<uint32_t> at(packets);
    uint32_t offset = 0;
    std::vector<std::vector<uint32_t>> bodies(packets);
    for (uint32_t k = 0; k < packets; ++k) {
      at[k] = offset;
      bodies[k] = random_words(r, r.range(0, 2));
      offset += 4 * uint32_t(1 + bodies[k].size()) + 4 * uint32_t(r.range(0, 3));
    }
    image.assign(offset, 0);
    for (uint32_t k = 0; k < packets; ++k) {
      uint32_t link = k + 1 < packets ? at[k + 1] : 0xFFFFFF;
      if (r.chance(10)) link = at[r.next() % packets];          // a cycle
      if (r.chance(5)) link = 0x00FFF0 + (r.next() & 0xC);     // off the end of memory
      uint32_t length = uint32_t(bodies[k].size());
      if (r.chance(5)) length += uint32_t(r.range(1, 300));    // words past the image
      uint32_t header = length << 24 | (link & 0xFFFFFF);
      memcpy(&image[at[k]], &header, 4);
      if (!bodies[k].empty()) memcpy(&image[at[k] + 4], bodies[k].data(), 4 * bodies[k].size());
    }
  }
  in.push_back(uint8_t(image.size()));
  in.push_back(uint8_t(image.size() >> 8));
  in.insert(in.end(), image.begin(), image.end());
  for (uint32_t w : random_words(r, r.range(0, 8))) put32(&in, w);
  if (r.chance(10)) in.push_back(uint8_t(r.next()));  // a stray byte after the words
  return in;
}

class FuzzStream : public GpuTest {};

TEST_F(FuzzStream, BothPathsAgreeOnSeededRandomInputs) {
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    std::vector<uint8_t> in = random_input(seed);
    std::string why;
    ASSERT_TRUE(gpu_fuzz::run_one(in.data(), in.size(), &why)) << "seed " << seed << ": " << why;
  }
  EXPECT_NE(guest_ptr(0x80000000), nullptr) << "the test's own guest memory is back";
}

TEST_F(FuzzStream, ShortAndEmptyInputsAreHarmless) {
  const std::vector<uint8_t> empty;
  std::string why;
  EXPECT_TRUE(gpu_fuzz::run_one(empty.data(), 0, &why));
  std::vector<uint8_t> header(30, 0xFF);
  EXPECT_TRUE(gpu_fuzz::run_one(header.data(), header.size(), &why)) << why;
}

}  // namespace

}  // namespace fuzz_stream_test
