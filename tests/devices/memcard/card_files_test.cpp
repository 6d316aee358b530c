// The card's file system: the formatted layout, listing and finding files
// on a card written by another tool, creating files and block-chain I/O.
#include "tests/devices/memcard/card_fixture.h"

namespace card_files_test {

namespace {

using namespace card_test;

// The buffer starts as 0x5A throughout, so a byte that the format leaves unwritten shows up as a
// difference from the golden image.
TEST(CardFormat, WritesTheFormattedLayout) {
  bytes img(131072, 0x5A);
  card_image_format(img.data());
  EXPECT_EQ(img, golden_formatted());
  expect_checks(img.data(), "format");
}

using CardFiles = CardTest;

// The listing index counts files, not directory frames: entry 1 is the file at block 5, because
// the deleted frames 2 to 4 are passed over. Continuation frames such as block 6 do not count
// either, so entry 2 does not exist.
TEST_F(CardFiles, ACardFromAnotherToolListsFindsAndReads) {
  insert(0, hand_built_card());
  ASSERT_EQ(card_slot_present(0), 1);
  EXPECT_EQ(card_slot_formatted(0), 1);

  struct {
    int n;
    const char* name;
    uint32_t size;
    int first;
  } listed[] = {{0, "BAONE", 8192, 1}, {1, kName20, 16384, 5}};
  for (const auto& c : listed) {
    card_dir_info e;
    ASSERT_EQ(card_dir_entry(0, c.n, &e), 1) << c.n;
    EXPECT_STREQ(e.name, c.name);
    EXPECT_EQ(e.size, c.size);
    EXPECT_EQ(e.first_block, c.first);
  }
  card_dir_info none;
  EXPECT_EQ(card_dir_entry(0, 2, &none), 0);  // the deleted file is not listed

  // A lookup compares whole names, up to the 20 characters a name field can hold. A shorter prefix
  // of a stored name fails, and so does a longer name, unless the extra characters start after the
  // twentieth.
  struct {
    const char* name;
    int first;
  } finds[] = {
      {"BAONE", 1},
      {kName20, 5},
      {"BESLES-12345GAME0001-and-more", 5},  // only the first 20 characters count
      {"BESLES-12345GAME000", -1},
      {"BAON", -1},
      {"BAONEX", -1},
      {"BADEL", -1},  // deleted
      {"", -1},
  };
  for (const auto& c : finds) {
    card_dir_info e{};
    EXPECT_EQ(card_find_file(0, c.name, &e), c.first) << c.name;
    // File blocks start at 1, so a positive expected value marks the lookups that succeed; the
    // entry is checked only for those.
    if (c.first > 0) { EXPECT_EQ(e.first_block, c.first); }
  }
  EXPECT_EQ(card_free_blocks(0), 12);  // 9 free and 3 deleted frames

  bytes two(16384);
  ASSERT_EQ(card_file_io(0, 5, 0, two.data(), 16384, 0), 16384);
  // The step of 997 samples 17 offsets, 0 to 15952: nine fall in block 5 and eight in block 6. The
  // pattern differs between the blocks at equal offsets, for example 85 and 102 at offset 0, so a
  // read from the wrong block is noticed.
  for (int i = 0; i < 16384; i += 997) {
    int b = i < 8192 ? 5 : 6;
    EXPECT_EQ(two[i], data_byte(b, i % 8192)) << i;
  }
  expect_checks(0, "reading");
}

TEST_F(CardFiles, CreateTakesTheLowestFreeOrDeletedFrames) {
  // The next field holds the following block's number less one, and 0xFFFF ends the chain. State
  // 0x51 marks a file's first block, 0x52 a middle one and 0x53 the last; a one-block file has
  // only 0x51.
  struct expected_frame {
    int block;
    uint32_t state;
    uint16_t next;
  };
  // The reuse case takes blocks 2, 3 and 4 from the deleted file, then has to jump over the file
  // in 5 and 6. Block 4 therefore stores next 6, which means block 7, and the size is 4 * 8192 =
  // 32768.
  struct {
    const char* what;
    bool hand_built;
    const char* name;
    int blocks;
    int first;
    uint32_t size;
    std::vector<expected_frame> frames;
  } cases[] = {
      {"three blocks on an empty card", false, "SAVE", 3, 1, 24576,
       {{1, 0x51, 1}, {2, 0x52, 2}, {3, 0x53, 0xFFFF}}},
      {"one block", false, "ONE", 1, 1, 8192, {{1, 0x51, 0xFFFF}}},
      {"deleted frames are reused", true, "NEW", 4, 2, 32768,
       {{2, 0x51, 2}, {3, 0x52, 3}, {4, 0x52, 6}, {7, 0x53, 0xFFFF}}},
      {"a name of 20 characters", false, kName20, 2, 1, 16384, {{1, 0x51, 1}, {2, 0x53, 0xFFFF}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for the whole test, so each case has to empty the slots itself before it
    // inserts its own card.
    reset();
    bytes start = c.hand_built ? hand_built_card() : golden_formatted();
    std::string path = insert(0, start);
    ASSERT_EQ(card_create_file(0, c.name, c.blocks), c.first);
    bytes img = slot_image(0);
    for (size_t i = 0; i < c.frames.size(); ++i) {
      const uint8_t* f = frame(img, c.frames[i].block);
      EXPECT_EQ(get32(f), c.frames[i].state) << "block " << c.frames[i].block;
      EXPECT_EQ(get16(f + 8), c.frames[i].next) << "block " << c.frames[i].block;
      // Only the first frame of a file carries its size; the continuation frames hold 0.
      EXPECT_EQ(get32(f + 4), i == 0 ? c.size : 0u);
      const char* name = reinterpret_cast<const char*>(f + 10);
      if (i == 0) {
        // A name of 20 characters fills the field and leaves no room for a zero, so the length has
        // to be bounded here.
        EXPECT_EQ(std::string(name, strnlen(name, 20)), c.name);
      } else {
        for (int k = 10; k < 30; ++k) EXPECT_EQ(f[k], 0) << k;  // a deleted name is cleared
      }
      // The name field ends at byte 29. Byte 127 is left out because it is the check byte, which
      // expect_checks covers below.
      for (int k = 30; k < 127; ++k) ASSERT_EQ(f[k], 0) << k;
    }
    // Data blocks are left as they were.
    for (const auto& e : c.frames)
      EXPECT_EQ(memcmp(img.data() + e.block * 8192, start.data() + e.block * 8192, 8192), 0);
    expect_checks(0, c.what);
    EXPECT_EQ(read_bytes(path), img) << "the change is saved";
    card_dir_info found;
    EXPECT_EQ(card_find_file(0, c.name, &found), c.first);
    EXPECT_EQ(found.size, c.size);
  }
}

// Every case must leave both the slot's image and the file on disk byte for byte as they were,
// with no temporary file behind.
TEST_F(CardFiles, ACreateThatCannotBeMadeChangesNothing) {
  bytes nearly_full = golden_formatted();
  // One-block files fill blocks 1 to 14, so only block 15 is free and a two-block file cannot fit.
  for (int b = 1; b <= 14; ++b) {
    char name[8];
    snprintf(name, sizeof name, "F%02d", b);
    dir_frame(nearly_full, b, 0x51, 8192, 0xFFFF, name);
  }
  struct {
    const char* what;
    bytes image;
    const char* name;
    int blocks;
  } cases[] = {
      {"a file of that name exists", hand_built_card(), "BAONE", 1},
      {"sixteen blocks", golden_formatted(), "BIG", 16},
      {"no blocks", golden_formatted(), "NONE", 0},
      {"more blocks than are free", nearly_full, "TWO", 2},
      {"more blocks than free and deleted", hand_built_card(), "THIRTEEN", 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    std::string path = insert(0, c.image);
    // Makes sure a card is loaded, so that the -1 below comes from the request and not from an
    // empty slot.
    ASSERT_EQ(card_slot_present(0), 1);
    EXPECT_EQ(card_create_file(0, c.name, c.blocks), -1);
    EXPECT_EQ(slot_image(0), c.image);
    EXPECT_EQ(read_bytes(path), c.image);
    EXPECT_FALSE(exists(path + ".tmp"));
  }
}

TEST_F(CardFiles, FileIoFollowsTheBlockChain) {
  // The result is the full byte count or -1, with no partial transfers. The file at block 5
  // continues in block 6 and holds 16384 bytes, so 8192 + 8193 = 16385 fails by one byte. The file
  // at block 1 ends at 8192: 8064 + 128 just fits and 8064 + 256 does not.
  struct {
    const char* what;
    int first;
    uint32_t offset, size;
    int32_t result;
  } cases[] = {
      {"across two blocks", 5, 8064, 256, 256},
      {"the second block by offset", 5, 8192 + 128, 128, 128},
      {"the whole file", 5, 0, 16384, 16384},
      {"one byte past the chain", 5, 8192, 8193, -1},
      {"an offset past the chain", 5, 16384, 128, -1},
      {"a one-block file's end", 1, 8064, 128, 128},
      {"a one-block file read on", 1, 8064, 256, -1},
      {"block 0 is no file block", 0, 0, 128, -1},
      {"block 16 is no file block", 16, 0, 128, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    bytes card = hand_built_card();
    std::string path = insert(0, card);

    bytes out(c.size, 0xEE);
    ASSERT_EQ(card_file_io(0, c.first, c.offset, out.data(), c.size, 0), c.result);
    if (c.result > 0) {
      for (uint32_t i = 0; i < c.size; ++i) {
        uint32_t at = c.offset + i;
        // Offsets count along the file, so they have to be mapped to a card block: those from 8192
        // on lie in block 6, the second block of the only two-block file used here.
        int b = at < 8192 ? c.first : 6;
        ASSERT_EQ(out[i], data_byte(b, at % 8192)) << i;
      }
    }

    bytes in(c.size);
    for (uint32_t i = 0; i < c.size; ++i) in[i] = uint8_t(0x80 | (i * 5));
    // The last argument picks the direction: 0 reads from the card, 1 writes to it.
    ASSERT_EQ(card_file_io(0, c.first, c.offset, in.data(), c.size, 1), c.result);
    bytes want = card;
    if (c.result > 0) {
      for (uint32_t i = 0; i < c.size; ++i) {
        uint32_t at = c.offset + i;
        int b = at < 8192 ? c.first : 6;
        want[b * 8192 + at % 8192] = in[i];
      }
    }
    // A failed write, also one that ran out of chain half-way, changes
    // neither the slot nor the file.
    EXPECT_EQ(slot_image(0), want);
    EXPECT_EQ(read_bytes(path), want);
    expect_checks(0, c.what);
  }
}

// The last data block is a block like the others: a one-block file there
// is listed, found, read to its last byte and written.
TEST_F(CardFiles, AFileInTheLastBlockIsListedReadAndWritten) {
  bytes card = golden_formatted();
  dir_frame(card, 15, 0x51, 8192, 0xFFFF, "BALAST");
  // A formatted card holds 0xFF in its data blocks, so the block gets its own pattern for the read
  // below to recognise.
  for (int i = 0; i < 8192; ++i) block(card, 15)[i] = data_byte(15, i);
  std::string path = insert(0, card);

  card_dir_info e{};
  ASSERT_EQ(card_dir_entry(0, 0, &e), 1);
  EXPECT_STREQ(e.name, "BALAST");
  EXPECT_EQ(e.first_block, 15);
  // The entry pointer may be null when only the block number is wanted.
  EXPECT_EQ(card_find_file(0, "BALAST", nullptr), 15);
  EXPECT_EQ(card_free_blocks(0), 14);

  bytes out(128, 0xEE);
  // These are the last 128 bytes of the whole image: 15 * 8192 + 8064 + 128 = 131072.
  ASSERT_EQ(card_file_io(0, 15, 8064, out.data(), 128, 0), 128);
  for (int i = 0; i < 128; ++i) ASSERT_EQ(out[i], data_byte(15, 8064 + i)) << i;

  bytes in(128, 0x3C);
  ASSERT_EQ(card_file_io(0, 15, 8064, in.data(), 128, 1), 128);
  bytes want = card;
  memset(block(want, 15) + 8064, 0x3C, 128);
  EXPECT_EQ(slot_image(0), want);
  EXPECT_EQ(read_bytes(path), want);
}

// A name field holds characters up to its first zero byte; what another
// tool left after that zero is not part of the name.
TEST_F(CardFiles, BytesAfterTheNameZeroAreNotPartOfTheName) {
  bytes card = golden_formatted();
  dir_frame(card, 1, 0x51, 8192, 0xFFFF, "BAONE");
  memcpy(frame(card, 1) + 10 + 6, "JUNK!", 5);  // "BAONE", 0, "JUNK!"
  // dir_frame sealed the frame before the extra bytes went in, so the check byte has to be
  // computed again.
  seal(frame(card, 1));
  insert(0, card);

  card_dir_info e;
  // The filler shows that the call itself writes zeros after the name, over the whole field.
  memset(&e, 0x77, sizeof e);
  ASSERT_EQ(card_dir_entry(0, 0, &e), 1);
  EXPECT_STREQ(e.name, "BAONE");
  for (size_t i = 5; i < sizeof e.name; ++i) EXPECT_EQ(e.name[i], 0) << i;
  EXPECT_EQ(card_find_file(0, "BAONE", nullptr), 1);
  EXPECT_EQ(card_find_file(0, "BAONEJUNK!", nullptr), -1);
  EXPECT_EQ(card_create_file(0, "BAONE", 1), -1) << "the name is taken";
}

// The first block has 8192 - 8064 = 128 bytes left, so the seam lies between out[127] and
// out[128].
TEST_F(CardFiles, TheFirstBytesOfAReadAcrossTwoBlocksComeFromTheEndOfTheFirst) {
  insert(0, hand_built_card());
  bytes out(256);
  ASSERT_EQ(card_file_io(0, 5, 8064, out.data(), 256, 0), 256);
  EXPECT_EQ(out[0], data_byte(5, 8064));
  EXPECT_EQ(out[127], data_byte(5, 8191));
  EXPECT_EQ(out[128], data_byte(6, 0));
  EXPECT_EQ(out[255], data_byte(6, 127));
}

TEST_F(CardFiles, ACorruptChainStaysInsideTheCard) {
  // Next 15 would mean block 16, one past the last, and 0xFFFE is not the end mark. In the loops
  // every link is valid, but the request needs more blocks than the fifteen a card has: offset 15
  // * 8192 already lies in a sixteenth.
  struct {
    const char* what;
    uint16_t next1, next2;  // next fields of blocks 1 and 2
    uint32_t offset, size;
  } cases[] = {
      {"next 0x0100", 0x0100, 0xFFFF, 0, 16384},
      {"next 0x0100 by offset", 0x0100, 0xFFFF, 8192, 128},
      {"next 15 names block 16", 15, 0xFFFF, 0, 16384},
      {"next 0xFFFE", 0xFFFE, 0xFFFF, 0, 16384},
      {"a two-block loop", 1, 0, 0, 16 * 8192},
      {"a two-block loop by offset", 1, 0, 20 * 8192, 128},
      {"a block that names itself", 0, 0xFFFF, 15 * 8192, 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    bytes card = golden_formatted();
    // The size field is set to its maximum, so it is the chain and not the recorded size that
    // rules the request out.
    dir_frame(card, 1, 0x51, 0xFFFFFFFF, c.next1, "LOOP");
    dir_frame(card, 2, 0x53, 0, c.next2, nullptr);
    std::string path = insert(0, card);
    bytes buf(c.size, 0x11);
    EXPECT_EQ(card_file_io(0, 1, c.offset, buf.data(), c.size, 0), -1);
    // In some cases block 1 could take the first 8192 bytes before the chain breaks; even those
    // must not reach the slot or the file.
    EXPECT_EQ(card_file_io(0, 1, c.offset, buf.data(), c.size, 1), -1);
    EXPECT_EQ(slot_image(0), card);
    EXPECT_EQ(read_bytes(path), card);
  }
}

TEST_F(CardFiles, NoCardMeansNoFiles) {
  // Without a path there is no card, even though the last argument asks for a fresh one.
  card_slot_set_path(1, nullptr, 1);
  card_dir_info e;
  uint8_t buf[128] = {};
  EXPECT_EQ(card_slot_present(1), 0);
  EXPECT_EQ(card_dir_entry(1, 0, &e), 0);
  EXPECT_EQ(card_find_file(1, "X", &e), -1);
  EXPECT_EQ(card_create_file(1, "X", 1), -1);
  EXPECT_EQ(card_file_io(1, 1, 0, buf, 128, 0), -1);
  EXPECT_EQ(card_slot_write_frame(1, 1, buf), -1);
  EXPECT_EQ(card_slot_format(1), -1);
  EXPECT_EQ(card_slot_info(1), -1);
  EXPECT_EQ(card_slot_path(1), nullptr);
  // Slots other than 0 and 1 do not exist.
  card_slot_set_path(2, "/nowhere", 1);
  EXPECT_EQ(card_slot_path(2), nullptr);
  EXPECT_EQ(card_slot_info(2), -1);
  EXPECT_EQ(card_slot_present(-1), 0);
}

TEST_F(CardFiles, FormattingAndFrameWritesAreSaved) {
  bytes card = hand_built_card();
  std::string path = insert(0, card);
  EXPECT_EQ(card_slot_info(0), 1);

  bytes f(128, 0);
  f[0] = 0x51;
  f[10] = 'Q';
  // The letter Q is 0x51, the same as the state byte, so the two cancel out and the check byte is
  // 0.
  seal(f.data());
  ASSERT_EQ(card_slot_write_frame(0, 7, f.data()), 0);
  EXPECT_EQ(card_slot_info(0), 0) << "a frame write clears the new-card flag";
  memcpy(frame(card, 7), f.data(), 128);
  EXPECT_EQ(read_bytes(path), card);
  expect_checks(0, "frame write");

  // A card has 131072 / 128 = 1024 frames, so 1023 is the last valid number.
  EXPECT_EQ(card_slot_write_frame(0, 1024, f.data()), -1);
  EXPECT_EQ(read_bytes(path), card);

  ASSERT_EQ(card_slot_format(0), 0);
  EXPECT_EQ(read_bytes(path), golden_formatted());
  EXPECT_EQ(slot_image(0), golden_formatted());
  expect_checks(0, "format");
  EXPECT_EQ(card_free_blocks(0), 15);
}

TEST_F(CardFiles, AnUnformattedCardIsPresentButNotFormatted) {
  // The size is right, so the image is accepted as a card, but it has no "MC" header until it is
  // formatted.
  insert(0, bytes(131072, 0));
  EXPECT_EQ(card_slot_present(0), 1);
  EXPECT_EQ(card_slot_formatted(0), 0);
  ASSERT_EQ(card_slot_format(0), 0);
  EXPECT_EQ(card_slot_formatted(0), 1);
}

}  // namespace

}  // namespace card_files_test
