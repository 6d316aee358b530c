/*
 * Feeds argument lists to startup_parse_command_line and checks the status, the error text and the
 * filled command_line together. parse() puts a program name in front, captures standard error and
 * returns all three in one value, so each test is a table of inputs and results. Between them the
 * tables fix the rules of the parser: an option takes the next word as its value whatever it looks
 * like, the later of two settings wins, and an error gives status 2.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/core/app/startup.h"

namespace command_line_test {

namespace {

struct parsed {
  int status;
  std::string err;
  // Text options that were not given stay null. The tests pass string literals, which outlive the
  // vector that parse() takes by value.
  port::command_line cl;
};

parsed parse(std::vector<const char*> args) {
  // The parser has to skip this word: with no other arguments main_path stays null.
  args.insert(args.begin(), "bolto-skyrift");
  parsed p;
  testing::internal::CaptureStderr();
  p.status = port::startup_parse_command_line(int(args.size()), const_cast<char**>(args.data()),
                                              &p.cl);
  p.err = testing::internal::GetCapturedStderr();
  return p;
}

// Building a std::string from a null pointer is undefined, so an absent value gets a printable
// form that can be compared.
std::string str(const char* s) { return s ? s : "(none)"; }

TEST(CommandLine, NoArgumentsKeepsEveryDefault) {
  parsed p = parse({});
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.err, "");
  EXPECT_EQ(p.cl.main_path, nullptr);
  EXPECT_EQ(p.cl.boot_path, nullptr);
  EXPECT_EQ(p.cl.disc, nullptr);
  EXPECT_EQ(p.cl.mods, nullptr);
  EXPECT_TRUE(p.cl.run_boot);
  EXPECT_FALSE(p.cl.trace_imports);
  EXPECT_FALSE(p.cl.vblanks_given);
  EXPECT_EQ(p.cl.vblanks, 0u);
}

TEST(CommandLine, ErrorsEndWithStatusTwo) {
  // A missing value is found before the name is checked, so "--bogus" alone fails silently while
  // "--bogus x" is reported as unknown.
  struct {
    std::vector<const char*> args;
    const char* err;
  } cases[] = {
      {{"--disc"}, ""},                       // value missing: silent
      {{"game.exe", "--vblanks"}, ""},
      {{"--bogus", "x"}, "game64: unknown option --bogus\n"},
      {{"--bogus"}, ""},                      // decided before the name is looked at
      {{"-x", "--skip-boot"}, "game64: unknown option -x\n"},  // the flag is taken as the value
      {{"--Disc", "d"}, "game64: unknown option --Disc\n"},    // names are case-sensitive
      {{"--vanilla", "--mods", "a", "--nope", "b", "--dump", "x.ppm"},
       "game64: unknown option --nope\n"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const char* a : c.args) shown += std::string(a) + " ";
    parsed p = parse(c.args);
    EXPECT_EQ(p.status, 2) << shown;
    EXPECT_EQ(p.err, c.err) << shown;
  }
}

TEST(CommandLine, OptionsAndTheirValues) {
  // Flags without a value come first, then the pairs, then two bare words, of which the second
  // replaces the first.
  parsed p = parse({"--headless", "--deterministic", "--window", "--trace-imports", "--skip-boot",
                    "--disc", "/d/game.cue", "--dump", "v.ppm", "--dump-at", "10,20", "--shim",
                    "boot.exe", "--wav", "out.wav", "--card1", "c1.mcd", "--script", "s.txt",
                    "first.exe", "main.exe"});
  ASSERT_EQ(p.status, 0);
  EXPECT_EQ(p.err, "");
  EXPECT_TRUE(p.cl.trace_imports);
  EXPECT_FALSE(p.cl.run_boot);
  EXPECT_EQ(str(p.cl.disc), "/d/game.cue");
  EXPECT_EQ(str(p.cl.dump), "v.ppm");
  EXPECT_EQ(str(p.cl.dump_at), "10,20");
  EXPECT_EQ(str(p.cl.boot_path), "boot.exe");
  EXPECT_EQ(str(p.cl.wav), "out.wav");
  EXPECT_EQ(str(p.cl.card1), "c1.mcd");
  EXPECT_EQ(str(p.cl.script), "s.txt");
  EXPECT_EQ(str(p.cl.main_path), "main.exe");  // the last bare word
  EXPECT_EQ(p.cl.mods, nullptr);
}

TEST(CommandLine, LaterOptionsReplaceEarlierOnes) {
  // A number is read as far as its digits go: "12abc" gives 12 and "abc" gives 0, yet
  // vblanks_given is true for both. --vanilla stores "vanilla" in mods, so it and --mods replace
  // each other.
  struct {
    std::vector<const char*> args;
    const char* mods;
    bool vblanks_given;
    uint32_t vblanks;
  } cases[] = {
      {{"--vblanks", "100", "--vblanks", "250"}, "(none)", true, 250},
      {{"--vblanks", "abc"}, "(none)", true, 0},
      {{"--vblanks", "12abc"}, "(none)", true, 12},
      {{"--mods", "x", "--vanilla"}, "vanilla", false, 0},
      {{"--vanilla", "--mods", "fast_skates,teleport"}, "fast_skates,teleport", false, 0},
      // A value that looks like an option is still the value.
      {{"--mods", "--vanilla"}, "--vanilla", false, 0},
  };
  for (const auto& c : cases) {
    parsed p = parse(c.args);
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(str(p.cl.mods), c.mods) << c.args[1];
    EXPECT_EQ(p.cl.vblanks_given, c.vblanks_given) << c.args[1];
    EXPECT_EQ(p.cl.vblanks, c.vblanks) << c.args[1];
  }
}

}  // namespace

}  // namespace command_line_test
