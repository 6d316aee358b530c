/*
 * Feeds input-script text to the loader and checks the command records, the names and the error
 * lines that come back. A test passes its text through load(), which catches what the loader
 * prints, and then reads the parsed records with commands(). The loader keeps its state outside
 * the fixture, so the state is reset around each test and again between the rows of a table.
 * Kinds, value types and comparisons are expected as plain integers, so renumbering them in the
 * loader means renumbering the tables here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "port/core/app/script.h"
#include "tests/support/test_kit.h"

namespace script_test {

namespace {

class ScriptTest : public ::testing::Test {
 protected:
  // The table tests also call this by hand before each row, so that records and names from one row
  // cannot reach the next.
  void SetUp() override { port::script_reset_for_tests(); }
  void TearDown() override { port::script_reset_for_tests(); }
  // Loads the text under the name "s.txt"; returns the result and keeps
  // what was printed.
  int load(const std::string& text) {
    // The capture must be closed again before the next one opens, because googletest allows a
    // single stderr capture at a time; load() therefore pairs the two calls around the loader.
    testing::internal::CaptureStderr();
    int r = script_load_text("s.txt", text.data(), text.size());
    log_ = testing::internal::GetCapturedStderr();
    return r;
  }
  // Copies the records out, so what a test holds does not depend on the loader's own storage after
  // a later load or reset. When there are no commands the range is empty and so is the vector.
  static std::vector<script_command> commands() {
    size_t n = 0;
    const script_command* c = script_commands(&n);
    return std::vector<script_command>(c, c + n);
  }
  std::string log_;
};

// One comparison of a condition, in the loader's numbers. Types run u8 0, s8 1, u16 2, s16 3, u32
// 4, and an address without a type counts as u8; comparisons run == 0, != 1, < 2, <= 3, > 4, >= 5.
// So `0x80000001:s8 > 7` is {0x80000001, 1, 4, 7}.
struct term_expect {
  uint32_t address;
  int type, compare;
  int32_t value;
};

// The expected form of one record. Kinds are wait 0, press 1, hold for a count 2, hold until 3,
// mash until 4, mash for a count 5, until 6, expect 7, mark 8, dump 9, ram 10, poke 11, end 12 and
// serve 13. `extra` holds the buttons after `with`, and `count` holds frames or the limit of a
// condition. The defaults at the end let rows without a name or a poke leave those fields out.
struct command_expect {
  int kind, line;
  uint32_t buttons, extra, count;
  std::vector<term_expect> terms;
  const char* name = "";
  uint32_t poke_address = 0;
  int poke_byte = 0;
};

// Covers the defaults as well as the spelled-out forms: press without a number gets 6, and a
// condition without max gets 3600. Button names joined by + are or-ed, so start (0x0008) with
// cross (0x4000) gives 0x4008.
TEST_F(ScriptTest, LinesBecomeCommandRecords) {
  struct parse_case {
    std::string text;
    std::vector<command_expect> expected;
  };
  const parse_case cases[] = {
      {"", {}},
      {"# only a comment\n\n \t \r\n# another\n", {}},
      {"press start+cross 10", {{1, 1, 0x4008, 0, 10, {}}}},
      {"press start", {{1, 1, 0x0008, 0, 6, {}}}},
      {"press mods+select+square # a comment\n", {{1, 1, 0x18001, 0, 6, {}}}},
      {"hold right with cross until 0x800C1B60 == 3 && 0x800C1B61:u8 != 0 max 600",
       {{3, 1, 0x20, 0x4000, 600, {{0x800C1B60, 0, 0, 3}, {0x800C1B61, 0, 1, 0}}}}},
      {"let stage 0x800C1B60:u8\nexpect stage == 5", {{7, 2, 0, 0, 0, {{0x800C1B60, 0, 0, 5}}}}},
      {"let hp 0x800B521E:s16\nlet hp 0x800B5220:u16\nuntil hp < -1",
       {{6, 3, 0, 0, 3600, {{0x800B5220, 2, 2, -1}}}}},
      {"wait 0x10\nwait 010\nwait 0\nwait 4294967295",
       {{0, 1, 0, 0, 16, {}}, {0, 2, 0, 0, 8, {}}, {0, 3, 0, 0, 0, {}}, {0, 4, 0, 0, 0xFFFFFFFF, {}}}},
      {"hold none 30\nmash l1+r1 with l2 12",
       {{2, 1, 0, 0, 30, {}}, {5, 2, 0xC00, 0x100, 12, {}}}},
      {"mash cross until 0x80000000:s16 >= -2",
       {{4, 1, 0x4000, 0, 3600, {{0x80000000, 3, 5, -2}}}}},
      {"hold up until 0x801FFFFF:u32 <= 0x7FFFFFFF max 1\nuntil 0x80000001:s8 > 7 max 010",
       {{3, 1, 0x10, 0, 1, {{0x801FFFFF, 4, 3, 0x7FFFFFFF}}},
        {6, 2, 0, 0, 8, {{0x80000001, 1, 4, 7}}}}},
      {"expect 0x80000000 == 1 && 0x80000001 == 2 && 0x80000002 == 3 && 0x80000003 == 4",
       {{7, 1, 0, 0, 0,
         {{0x80000000, 0, 0, 1}, {0x80000001, 0, 0, 2}, {0x80000002, 0, 0, 3}, {0x80000003, 0, 0, 4}}}}},
      {"mark title\ndump shot\nram memory",
       {{8, 1, 0, 0, 0, {}, "title"}, {9, 2, 0, 0, 0, {}, "shot"}, {10, 3, 0, 0, 0, {}, "memory"}}},
      {"poke 0x800C1B60 255\npoke 0 0", {{11, 1, 0, 0, 0, {}, "", 0x800C1B60, 255},
                                         {11, 2, 0, 0, 0, {}, "", 0, 0}}},
      {"end\r\nserve\r\n", {{12, 1, 0, 0, 0, {}}, {13, 2, 0, 0, 0, {}}}},
      // A line longer than 511 characters goes on as the next line.
      {std::string(511, ' ') + "wait 7\n", {{0, 2, 0, 0, 7, {}}}},
  };
  for (const parse_case& c : cases) {
    SetUp();
    // A failed load must leave the test here, since the comparisons below would then read records
    // that do not belong to the text. The same goes for the size check, because the loop indexes
    // the expected rows by the position of the loaded ones.
    ASSERT_EQ(load(c.text), 0) << c.text << log_;
    EXPECT_EQ(log_, "") << c.text;
    std::vector<script_command> got = commands();
    ASSERT_EQ(got.size(), c.expected.size()) << c.text;
    for (size_t i = 0; i < got.size(); ++i) {
      const script_command& g = got[i];
      const command_expect& e = c.expected[i];
      EXPECT_EQ(int(g.kind), e.kind) << c.text;
      EXPECT_EQ(g.line, e.line) << c.text;
      EXPECT_EQ(g.buttons, e.buttons) << c.text;
      EXPECT_EQ(g.extra_buttons, e.extra) << c.text;
      EXPECT_EQ(g.count, e.count) << c.text;
      EXPECT_STREQ(g.name, e.name) << c.text;
      EXPECT_EQ(g.poke_address, e.poke_address) << c.text;
      EXPECT_EQ(int(g.poke_byte), e.poke_byte) << c.text;
      // Stops on a different number of terms, as the loop below takes its bound from the expected
      // terms and indexes the loaded ones with it.
      ASSERT_EQ(g.terms, int(e.terms.size())) << c.text;
      for (size_t t = 0; t < e.terms.size(); ++t) {
        EXPECT_EQ(g.term[t].address, e.terms[t].address) << c.text << " term " << t;
        EXPECT_EQ(int(g.term[t].type), e.terms[t].type) << c.text << " term " << t;
        EXPECT_EQ(int(g.term[t].compare), e.terms[t].compare) << c.text << " term " << t;
        EXPECT_EQ(g.term[t].value, e.terms[t].value) << c.text << " term " << t;
      }
    }
  }
}

// Each row must give -1 and exactly one line, made of the script name, the line number, the
// complaint and the offending text. Most complaints quote the whole line, with leading spaces kept
// and the line ending dropped, while a bad poke value, address or button quotes that word alone.
TEST_F(ScriptTest, BadLinesStopLoadingWithOneMessage) {
  struct error_case {
    std::string text;
    std::string message;
  };
  // Makes 32 words. The 24 that count are still too many for press, so the complaint is the one
  // for `press start 1 2`, and it quotes the line in full.
  std::string many_tokens = "press start";
  for (int i = 0; i < 30; ++i) many_tokens += " x";
  std::string lets;
  for (int i = 0; i < 64; ++i) lets += "let n" + std::to_string(i) + " 0x80000000\n";
  const error_case cases[] = {
      {"until 0x80200000 == 1", "port: s.txt:1: bad condition: until 0x80200000 == 1\n"},
      {"until 0x7FFFFFFF == 1", "port: s.txt:1: bad condition: until 0x7FFFFFFF == 1\n"},
      {"poke 0x800C1B60 256", "port: s.txt:1: bad poke value: 256\n"},
      {"poke 0x800C1B60 x", "port: s.txt:1: bad poke value: x\n"},
      {"expect 0x80000000 == 1 && 0x80000001 == 2 && 0x80000002 == 3 && 0x80000003 == 4 && "
       "0x80000004 == 5",
       "port: s.txt:1: bad condition: expect 0x80000000 == 1 && 0x80000001 == 2 && "
       "0x80000002 == 3 && 0x80000003 == 4 && 0x80000004 == 5\n"},
      {"expect 0x80000000 == 1 max 5", "port: s.txt:1: bad condition: expect 0x80000000 == 1 max 5\n"},
      {"expect 0x80000000 = 1", "port: s.txt:1: bad condition: expect 0x80000000 = 1\n"},
      {"expect 0x80000000 == one", "port: s.txt:1: bad condition: expect 0x80000000 == one\n"},
      {"expect 0x80000000:u64 == 1", "port: s.txt:1: bad condition: expect 0x80000000:u64 == 1\n"},
      {"expect 0x80000000 == 1 &&", "port: s.txt:1: bad condition: expect 0x80000000 == 1 &&\n"},
      {"expect unknown_name == 1", "port: s.txt:1: bad condition: expect unknown_name == 1\n"},
      {"until", "port: s.txt:1: bad condition: until\n"},
      {"until 0x80000000 == 1 max 0", "port: s.txt:1: bad condition: until 0x80000000 == 1 max 0\n"},
      {"until 0x80000000 == 1 max 5 6", "port: s.txt:1: bad condition: until 0x80000000 == 1 max 5 6\n"},
      {"hold start until 0x80000000 == 1 max",
       "port: s.txt:1: bad condition: hold start until 0x80000000 == 1 max\n"},
      {"let a", "port: s.txt:1: expected: let NAME ADDR[:TYPE]\n"},
      {"let a 0x80000000 b", "port: s.txt:1: expected: let NAME ADDR[:TYPE]\n"},
      {"let a 0x80200000", "port: s.txt:1: bad address: 0x80200000\n"},
      {"let a 0x80000000:u64", "port: s.txt:1: bad address: 0x80000000:u64\n"},
      {lets + "let one_more 0x80000000", "port: s.txt:65: expected: let NAME ADDR[:TYPE]\n"},
      {"press start 0", "port: s.txt:1: expected: press BUTTONS [N]\n"},
      {"press jump", "port: s.txt:1: expected: press BUTTONS [N]\n"},
      {"press start+", "port: s.txt:1: expected: press BUTTONS [N]\n"},
      {"press start 1 2", "port: s.txt:1: unknown command: press start 1 2\n"},
      {"press", "port: s.txt:1: unknown command: press\n"},
      {"hold start", "port: s.txt:1: unknown command: hold start\n"},
      {"mash", "port: s.txt:1: unknown command: mash\n"},
      {"hold jump 5", "port: s.txt:1: bad buttons: jump\n"},
      {"mash start with Cross 5", "port: s.txt:1: bad buttons: Cross\n"},
      {"hold start 5 6", "port: s.txt:1: expected: hold/mash BUTTONS N | ... until COND\n"},
      {"hold start with cross", "port: s.txt:1: expected: hold/mash BUTTONS N | ... until COND\n"},
      {"hold start with", "port: s.txt:1: expected: hold/mash BUTTONS N | ... until COND\n"},
      {"hold start five", "port: s.txt:1: expected: hold/mash BUTTONS N | ... until COND\n"},
      {"wait", "port: s.txt:1: unknown command: wait\n"},
      {"wait 0x", "port: s.txt:1: unknown command: wait 0x\n"},
      {"wait 08", "port: s.txt:1: unknown command: wait 08\n"},
      {"wait -1", "port: s.txt:1: unknown command: wait -1\n"},
      {"wait 4294967296", "port: s.txt:1: unknown command: wait 4294967296\n"},
      {"wait 1 2", "port: s.txt:1: unknown command: wait 1 2\n"},
      {"mark", "port: s.txt:1: unknown command: mark\n"},
      {"dump a b", "port: s.txt:1: unknown command: dump a b\n"},
      {"poke x 1", "port: s.txt:1: unknown command: poke x 1\n"},
      {"poke 1", "port: s.txt:1: unknown command: poke 1\n"},
      {"end now", "port: s.txt:1: unknown command: end now\n"},
      {"serve 1", "port: s.txt:1: unknown command: serve 1\n"},
      {"jump 1\r\n", "port: s.txt:1: unknown command: jump 1\n"},
      {"wait 1\n\n  Press start\n", "port: s.txt:3: unknown command:   Press start\n"},
      // Only the first 24 tokens count.
      {many_tokens, "port: s.txt:1: unknown command: " + many_tokens + "\n"},
      // The rest of a 600-character comment line is a line of its own.
      {"#" + std::string(599, 'x') + "\n",
       "port: s.txt:2: unknown command: " + std::string(89, 'x') + "\n"},
  };
  for (const error_case& c : cases) {
    SetUp();
    EXPECT_EQ(load(c.text), -1) << c.text;
    // Comparing the whole captured text also fails the row if a second message follows the first.
    EXPECT_EQ(log_, c.message) << c.text;
  }
}

// Checks all 200 records and not just their number, so that one lost or moved while the storage
// grows shows up: the record at index i must carry both count and line i + 1.
TEST_F(ScriptTest, RecordsGrowPastTheirFirstRoom) {
  std::string text;
  for (int i = 1; i <= 200; ++i) text += "wait " + std::to_string(i) + "\n";
  ASSERT_EQ(load(text), 0);
  std::vector<script_command> got = commands();
  ASSERT_EQ(got.size(), 200u);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(got[i].count, uint32_t(i + 1));
    EXPECT_EQ(got[i].line, i + 1);
  }
  EXPECT_STREQ(got[199].text, "wait 200");
}

// A let name keeps 31 characters, a mark name 47 and the line text 127. The 40-letter name is
// still found when the expect line spells it out in full. The mark line has 5 + 60 + 3 + 150 = 218
// characters, so its kept text is the 65 up to the name's end and then 62 spaces.
TEST_F(ScriptTest, LongNamesAndLineTextAreKeptShort) {
  const std::string let_name(40, 'n');
  const std::string mark_name(60, 'm');
  const std::string text = "let " + let_name + " 0x80000010:u16\nexpect " + let_name +
                           " == 1\nmark " + mark_name + "   " + std::string(150, ' ') + "\n";
  ASSERT_EQ(load(text), 0) << log_;
  size_t n = 0;
  const script_name* names = script_names(&n);
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(std::string(names[0].name), std::string(31, 'n'));
  std::vector<script_command> got = commands();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].term[0].address, 0x80000010u) << "the name is found again";
  EXPECT_EQ(int(got[0].term[0].type), 2);
  EXPECT_EQ(std::string(got[1].name), std::string(47, 'm'));
  EXPECT_EQ(strlen(got[1].text), 127u);
}

// For a script from disk the path takes the place of the script name in messages. A file that
// cannot be opened gives the system's own error line, without the `port: ` in front.
TEST_F(ScriptTest, FilesAreReadFromDisk) {
  port_test::temp_dir dir;
  std::string good = dir.write("good.txt", "press start\nwait 3\n");
  EXPECT_EQ(script_active(), 0);
  EXPECT_EQ(script_load(good.c_str()), 0);
  EXPECT_EQ(script_active(), 1);
  EXPECT_EQ(commands().size(), 2u);

  std::string bad = dir.write("bad.txt", "wait 3\nfly away\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(script_load(bad.c_str()), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: " + bad + ":2: unknown command: fly away\n");

  // Without this reset the last check would prove nothing, because the good script loaded above
  // has already made script_active() return 1.
  port::script_reset_for_tests();
  std::string missing = dir.file("missing.txt");
  testing::internal::CaptureStderr();
  EXPECT_EQ(script_load(missing.c_str()), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), missing + ": No such file or directory\n");
  EXPECT_EQ(script_active(), 1) << "a script was asked for";
}

}  // namespace

}  // namespace script_test
