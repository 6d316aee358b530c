// The checked function map: every module's table, and small fixture modules
// that show each fault the check exists for (a misnamed func_, a function
// outside its folder's range, a duplicate address).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/core/runtime/function_map.h"
#include "src/boot/boot.h"
#include "src/kapu_vex.exe/kapu_vex.h"
#include "src/overlay_modules.h"
#include "tests/support/test_kit.h"

namespace function_map_test {

namespace {

// The expected messages show that PORT_FN takes an entry's name from the function's identifier, so
// these names are test data. A func_ name is held against the address it is registered at, while
// Some_function carries no address and fits anywhere.
uint32_t Some_function(module_instance*) { return 0; }
uint32_t func_80020000(module_instance*) { return 0; }
uint32_t func_80020004(module_instance*) { return 0; }
uint32_t func_8002e7a8(module_instance*) { return 0; }
uint32_t func_8002F000(module_instance*) { return 0; }

// Every compiled module of the build: the two executables and the overlays.
std::vector<const port::module_def*> all_modules() {
  std::vector<const port::module_def*> all = {&kapu::kModule, &boot::kModule};
  all.insert(all.end(), overlay_modules::kAll, overlay_modules::kAll + overlay_modules::kCount);
  return all;
}

// Builds the table only if that has not happened yet, so a module shared by the whole program
// keeps the table it already has. function_map_faults is called after this, because it judges the
// entries in the table.
const port::module_def* built(const port::module_def* def) {
  if (!def->table.built())
    def->table.build(def->name, def->register_files, def->excluded, def->excluded_count);
  return def;
}

TEST(FunctionMap, EveryModuleNamesItsFunctionsAfterTheirAddressesAndKeepsThemInTheirFolders) {
  for (const port::module_def* def : all_modules()) {
    built(def);
    EXPECT_EQ(port::function_map_faults(def), std::vector<std::string>{}) << def->name;
    // A module with a load address may have an empty table, but one at load address 0 must name at
    // least one function. The ASSERT ends the whole test there, so later modules are not looked
    // at.
    if (def->load_address == 0) {
      ASSERT_GT(def->table.size(), 0u) << def->name;
    }
    // Every entry knows the file that defines it, inside one of the folders.
    for (size_t i = 0; i < def->table.size(); ++i)
      EXPECT_NE(def->table.sorted()[i].file, nullptr) << def->table.sorted()[i].name;
  }
}

// A fixture module of three folders whose entries name their files.
const std::vector<port::fn_entry>* g_fixture = nullptr;
// A registration function receives nothing but the registry, so the entries come through
// g_fixture. It must point at the case's entries before built() runs, since it starts out null and
// is dereferenced here.
void register_fixture(port::fn_registry& r) {
  for (const port::fn_entry& e : *g_fixture) r.add(e, e.file);
}

// Sets the file on a copy of the entry, which lets one line of a case give the address, the
// function and the source path together.
port::fn_entry at(port::fn_entry e, const char* file) {
  e.file = file;
  return e;
}

// The faults are whole messages in the order the check reports them; an empty list means the
// entries must pass.
struct map_case {
  const char* what;
  std::vector<port::fn_entry> entries;
  std::vector<std::string> faults;
};

TEST(FunctionMap, FixturesShowEachFault) {
  // The folders stand in ascending order of their start, and each ends where the next begins: main
  // covers 0 to 0x8001F828, code_8001F828 goes up to 0x8002E7A8, and the last one runs to
  // 0xFFFFFFFF. The end is exclusive, so a function at 0x8001F828 is already outside main.
  const char* const folders[] = {"main", "code_8001F828", "code_8002E7A8"};
  // A file belongs to the directory that directly holds it, so src/fx/a.cpp is in fx, which is no
  // folder here. A file named asm_ plus an address is accepted outside the folders only for that
  // very address: asm_8002F000.cpp may define 0x8002F000 but not 0x8002F004.
  const map_case cases[] = {
      {"a clean module",
       {at(PORT_FN(0x80012000, Some_function), "src/fx/main/a.cpp"),
        at(PORT_FN(0x80020000, func_80020000), "src/fx/code_8001F828/b.cpp"),
        at(PORT_FN(0x8002F000, func_8002F000), "src/fx/code_8002E7A8/c.cpp")},
       {}},
      {"a func_ named after another address",
       {at(PORT_FN(0x80020008, func_80020004), "src/fx/code_8001F828/b.cpp")},
       {"0x80020008 func_80020004 (src/fx/code_8001F828/b.cpp): named after 0x80020004"}},
      {"a func_ name in lower case",
       {at(PORT_FN(0x8002E7A8, func_8002e7a8), "src/fx/code_8002E7A8/c.cpp")},
       {"0x8002E7A8 func_8002e7a8 (src/fx/code_8002E7A8/c.cpp): a func_ name takes 8 "
        "upper-case hexadecimal digits"}},
      {"a function below its folder's start",
       {at(PORT_FN(0x80020000, func_80020000), "src/fx/code_8002E7A8/c.cpp")},
       {"0x80020000 func_80020000 (src/fx/code_8002E7A8/c.cpp): outside code_8002E7A8 "
        "[0x8002E7A8, 0xFFFFFFFF)"}},
      {"a function past its folder's end",
       {at(PORT_FN(0x8002F000, func_8002F000), "src/fx/code_8001F828/b.cpp")},
       {"0x8002F000 func_8002F000 (src/fx/code_8001F828/b.cpp): outside code_8001F828 "
        "[0x8001F828, 0x8002E7A8)"}},
      {"main ends where the first code_ folder starts",
       {at(PORT_FN(0x8001F828, Some_function), "src/fx/main/a.cpp")},
       {"0x8001F828 Some_function (src/fx/main/a.cpp): outside main [0x00000000, 0x8001F828)"}},
      {"a file outside the module's folders",
       {at(PORT_FN(0x80012000, Some_function), "src/fx/a.cpp")},
       {"0x80012000 Some_function (src/fx/a.cpp): lies in no folder of the module"}},
      {"a host piece named after its address",
       {at(PORT_FN(0x8002F000, Some_function), "/tree/port/game/asm_8002F000.cpp")},
       {}},
      {"a host piece named after another address",
       {at(PORT_FN(0x8002F004, Some_function), "/tree/port/game/asm_8002F000.cpp")},
       {"0x8002F004 Some_function (/tree/port/game/asm_8002F000.cpp): lies in no folder of the "
        "module"}},
  };
  for (const map_case& c : cases) {
    // A new module for each case starts with an unbuilt table, so built() registers this case's
    // entries. Its load address stays 0, and no window applies: 0x80012000 passes in main.
    port::module_def def{};
    def.name = "fixture";
    def.register_files = register_fixture;
    def.folders = folders;
    def.folder_count = 3;
    g_fixture = &c.entries;
    built(&def);
    EXPECT_EQ(port::function_map_faults(&def), c.faults) << c.what;
    def.table.clear();
  }
}

// An overlay of two folders, its own (from the load address) and one split
// out at load + 0x1216C: every entry lies in the window of its load address.
TEST(FunctionMap, OverlayFixturesShowTheWindowAndTheFolderStarts) {
  // The suffix is an offset from the load address: 0x80100000 + 0x1216C gives 0x8011216C, and
  // 0x800D8800 + 0x1216C gives 0x800EA96C.
  const char* const folders[] = {"q5_fx", "q5_fx_1216C"};
  // Window ends are exclusive too: 0x801EFFFC passes and 0x801F0000 does not. An entry past the
  // window gives one fault, because the last folder is open up to 0xFFFFFFFF; an entry below the
  // load address gives two, first the window and then the folder.
  const struct {
    const char* what;
    uint32_t load;
    std::vector<port::fn_entry> entries;
    std::vector<std::string> faults;
  } cases[] = {
      {"a clean stage overlay", 0x80100000,
       {at(PORT_FN(0x80100000, Some_function), "src/q5_fx/a.cpp"),
        at(PORT_FN(0x80112168, Some_function), "src/q5_fx/a.cpp"),
        at(PORT_FN(0x8011216C, Some_function), "src/q5_fx/q5_fx_1216C/b.cpp"),
        at(PORT_FN(0x801EFFFC, Some_function), "src/q5_fx/q5_fx_1216C/b.cpp")},
       {}},
      {"the split-out folder starts at load + 0x1216C", 0x80100000,
       {at(PORT_FN(0x80112168, Some_function), "src/q5_fx/q5_fx_1216C/b.cpp"),
        at(PORT_FN(0x8011216C, Some_function), "src/q5_fx/a.cpp")},
       {"0x80112168 Some_function (src/q5_fx/q5_fx_1216C/b.cpp): outside q5_fx_1216C "
        "[0x8011216C, 0xFFFFFFFF)",
        "0x8011216C Some_function (src/q5_fx/a.cpp): outside q5_fx [0x80100000, 0x8011216C)"}},
      {"past the stage window", 0x80100000,
       {at(PORT_FN(0x801F0000, Some_function), "src/q5_fx/q5_fx_1216C/b.cpp")},
       {"0x801F0000 Some_function (src/q5_fx/q5_fx_1216C/b.cpp): outside the module's window "
        "[0x80100000, 0x801F0000)"}},
      {"a weapon overlay ends with the weapon window", 0x800D8800,
       {at(PORT_FN(0x800EFFFC, Some_function), "src/q5_fx/q5_fx_1216C/b.cpp"),
        at(PORT_FN(0x800F0000, Some_function), "src/q5_fx/q5_fx_1216C/b.cpp")},
       {"0x800F0000 Some_function (src/q5_fx/q5_fx_1216C/b.cpp): outside the module's window "
        "[0x800D8800, 0x800F0000)"}},
      {"below the load address", 0x800D8800,
       {at(PORT_FN(0x800D87FC, Some_function), "src/q5_fx/a.cpp")},
       {"0x800D87FC Some_function (src/q5_fx/a.cpp): outside the module's window "
        "[0x800D8800, 0x800F0000)",
        "0x800D87FC Some_function (src/q5_fx/a.cpp): outside q5_fx [0x800D8800, 0x800EA96C)"}},
  };
  for (const auto& c : cases) {
    port::module_def def{};
    // The module's name has to match the folder names, because an overlay folder's start is worked
    // out from that name and the load address.
    def.name = "q5_fx";
    def.register_files = register_fixture;
    def.folders = folders;
    def.folder_count = 2;
    def.load_address = c.load;
    g_fixture = &c.entries;
    built(&def);
    EXPECT_EQ(port::function_map_faults(&def), c.faults) << c.what;
    def.table.clear();
  }
}

// The two entries for 0x80020000 are not added one after the other, so comparing each entry with
// the one before it would miss them. The file names in the message come from the second argument
// of add, as the entries themselves carry none.
void register_duplicate(port::fn_registry& r) {
  r.add(at(PORT_FN(0x80020000, func_80020000), nullptr), "src/fx/code_8001F828/b.cpp");
  r.add(at(PORT_FN(0x80012000, Some_function), nullptr), "src/fx/main/a.cpp");
  r.add(at(PORT_FN(0x80020000, func_80020004), nullptr), "src/fx/code_8001F828/d.cpp");
}

TEST(FunctionMapDeathTest, ADuplicateAddressNeverBuildsAMap) {
  port::dispatch_table t;
  EXPECT_DEATH(t.build("fixture", register_duplicate, nullptr, 0),
               "fixture: entry 0x80020000 registered twice: func_80020000 "
               "\\(src/fx/code_8001F828/b.cpp\\) and func_80020004 "
               "\\(src/fx/code_8001F828/d.cpp\\)");
}

// A code_ folder needs exactly 8 upper-case digits, while an overlay suffix may be shorter or
// zero-padded, but not empty or in lower case. The module name must match up to the underscore:
// q5_st00_1216C is refused for q5_st0, since a 0 follows the name there.
TEST(FunctionMap, FolderNamesGiveTheirStart) {
  // Folders of the main executable, and of q5_st00 loaded at 0x80100000.
  const struct {
    const char* folder;
    const char* module;
    uint32_t load;
    bool ok;
    uint32_t start;
  } cases[] = {{"main", "KAPU_VEX.EXE", 0, true, 0},
               {"code_8001F828", "KAPU_VEX.EXE", 0, true, 0x8001F828},
               {"code_8001f828", "KAPU_VEX.EXE", 0, false, 0},
               {"code_8001F82", "KAPU_VEX.EXE", 0, false, 0},
               {"stage_common", "KAPU_VEX.EXE", 0, false, 0},
               {"q5_st00", "KAPU_VEX.EXE", 0, false, 0},
               {"q5_st00_1216C", "KAPU_VEX.EXE", 0, false, 0},
               {"q5_st00", "q5_st00", 0x80100000, true, 0x80100000},
               {"q5_st00_1216C", "q5_st00", 0x80100000, true, 0x8011216C},
               {"q5_st00_0001216C", "q5_st00", 0x80100000, true, 0x8011216C},
               {"q5_st00_1216c", "q5_st00", 0x80100000, false, 0},
               {"q5_st00_", "q5_st00", 0x80100000, false, 0},
               {"q5_st01", "q5_st00", 0x80100000, false, 0},
               {"q5_st00_1216C", "q5_st0", 0x80100000, false, 0}};
  for (const auto& c : cases) {
    // No case expects 0xDEAD, so a call that returns true without writing the start is caught.
    // Beginning with 0 would hide that for main, whose start is 0.
    uint32_t start = 0xDEAD;
    EXPECT_EQ(port::folder_start(c.folder, c.module, c.load, &start), c.ok)
        << c.folder << " of " << c.module;
    if (c.ok) {
      EXPECT_EQ(start, c.start) << c.folder;
    }
  }
  // Only the last directory of the path counts, whether or not others come before it, and a bare
  // file name gives an empty folder.
  EXPECT_EQ(port::folder_of("/w/src/kapu_vex.exe/main/sce_flags.cpp"), "main");
  EXPECT_EQ(port::folder_of("main/sce_flags.cpp"), "main");
  EXPECT_EQ(port::folder_of("sce_flags.cpp"), "");
}

}  // namespace

}  // namespace function_map_test
