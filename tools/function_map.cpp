// Lists a compiled module's function map, one line per entry (console
// address, name, defining file; hook bodies marked), then the faults of the
// map: func_ names that disagree with their address, functions outside
// their folder's range and overlay entries outside the module's window.
// Exit status 1 when there are faults, 2 for an unknown module.
//
//   function_map [KAPU_VEX.EXE | q5_st03 | ...]
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "port/core/runtime/function_map.h"
#include "src/kapu_vex.exe/kapu_vex.h"
#include "src/overlay_modules.h"

namespace {

// The modules this build compiles: the main executable and the overlays.
std::vector<const port::module_def*> modules() {
  std::vector<const port::module_def*> all = {&kapu::kModule};
  all.insert(all.end(), overlay_modules::kAll, overlay_modules::kAll + overlay_modules::kCount);
  return all;
}

// The path from its "src/" on, for shorter lines.
const char* short_path(const char* file) {
  const char* s = file ? strstr(file, "src/") : nullptr;
  return s ? s : (file ? file : "?");
}

}  // namespace

int main(int argc, char** argv) {
  const char* wanted = argc > 1 ? argv[1] : "KAPU_VEX.EXE";
  const std::vector<const port::module_def*> kModules = modules();
  const port::module_def* def = nullptr;
  for (const port::module_def* m : kModules)
    if (strcmp(m->name, wanted) == 0) def = m;
  if (!def) {
    fprintf(stderr, "function_map: no module %s; modules:", wanted);
    for (const port::module_def* m : kModules) fprintf(stderr, " %s", m->name);
    fputc('\n', stderr);
    return 2;
  }
  if (!def->table.built())
    def->table.build(def->name, def->register_files, def->excluded, def->excluded_count);
  const port::fn_entry* rows = def->table.sorted();
  for (size_t i = 0; i < def->table.size(); ++i)
    printf("0x%08X  %-28s %s%s\n", rows[i].address, rows[i].name, short_path(rows[i].file),
           rows[i].hook_body ? "  (hook body)" : "");
  std::vector<std::string> faults = port::function_map_faults(def);
  for (const std::string& f : faults) fprintf(stderr, "function_map: %s\n", f.c_str());
  return faults.empty() ? 0 : 1;
}
