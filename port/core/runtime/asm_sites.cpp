// A module's inline-assembly sites: gathered from its files once, checked
// (inside the site segment, on a 16-byte record, each address once, the texts
// fitting below the segment), laid out as one image of records and texts,
// and copied into each new instance's memory.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "port/core/runtime/guest_memory.h"
#include "port/core/base/log.h"
#include "port/core/runtime/module.h"

namespace port {
namespace {

constexpr uint32_t kSiteRecordBytes = 16;
constexpr uint32_t kSiteUnparsedHandle = 0xFFFFFFFFu;

// The bytes a module's sites put into memory: the records' segment and the
// texts' area, both starting at their area's addresses.
struct site_image {
  std::vector<uint8_t> records;
  std::vector<uint8_t> texts;
};

std::mutex g_images_lock;
// Keyed by the sites' registration and their area, not by the description's
// address (a description may be a short-lived copy).
using image_key = std::pair<void (*)(asm_site_list&), std::pair<uint32_t, uint32_t>>;
std::map<image_key, site_image> g_images;
// The native code of every site text of the images built so far.
std::unordered_map<std::string, asm_native_code> g_native;

[[noreturn]] void fatal_site(const char* module, const asm_site_list::entry& e,
                             const char* reason, const char* other = nullptr) {
  fprintf(stderr, "%s: inline-assembly site 0x%08X (%s, %s) %s%s%s\n", module, e.site.address,
          e.site.key ? e.site.key : "?", e.file, reason, other ? " " : "", other ? other : "");
  port::abnormal_end();
}

void put_word(std::vector<uint8_t>& out, size_t at, uint32_t w) {
  for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(w >> (8 * i));
}

// Appends a text with its NUL and returns its console address.
uint32_t put_text(site_image& img, const asm_site_area& a, const char* text) {
  uint32_t address = a.text_base + uint32_t(img.texts.size());
  img.texts.insert(img.texts.end(), text, text + strlen(text) + 1);
  return address;
}

site_image build_image(const module_def* def) {
  asm_site_list list;
  def->register_sites(list);
  std::vector<asm_site_list::entry> sites = list.entries();
  std::stable_sort(sites.begin(), sites.end(), [](const auto& x, const auto& y) {
    return x.site.address < y.site.address;
  });
  const asm_site_area& a = def->site_area;
  site_image img;
  img.records.assign(a.end - a.base, 0);
  for (size_t i = 0; i < sites.size(); ++i) {
    const asm_site_list::entry& e = sites[i];
    if (e.site.address < a.base || e.site.address + kSiteRecordBytes > a.end ||
        (e.site.address - a.base) % kSiteRecordBytes != 0)
      fatal_site(def->name, e, "is not a record of the site segment");
    if (i > 0 && sites[i - 1].site.address == e.site.address)
      fatal_site(def->name, e, "is also named by", sites[i - 1].site.key);
    if (e.site.native.run) g_native.emplace(e.site.text, e.site.native);
    size_t at = e.site.address - a.base;
    put_word(img.records, at + 0, put_text(img, a, e.site.text));
    put_word(img.records, at + 4, e.site.key ? put_text(img, a, e.site.key) : 0);
    put_word(img.records, at + 8, kSiteUnparsedHandle);
    put_word(img.records, at + 12, 0);
  }
  if (a.text_base + img.texts.size() > a.base && !sites.empty())
    fatal_site(def->name, sites.back(), "does not fit: the texts reach the site segment");
  return img;
}

}  // namespace

void asm_site_list::add(const asm_site_def* sites, size_t count, const char* file) {
  for (size_t i = 0; i < count; ++i) entries_.push_back({sites[i], file});
}

void asm_site_list_add(asm_site_list& l, const asm_site_def* sites, size_t count,
                       const char* file) {
  l.add(sites, count, file);
}

// Writes the module's site records and their texts into the instance's memory.
void asm_sites_install(module_instance* m, const module_def* def) {
  if (!def->register_sites) return;
  const site_image* img;
  {
    std::lock_guard<std::mutex> hold(g_images_lock);
    image_key key{def->register_sites, {def->site_area.base, def->site_area.text_base}};
    auto it = g_images.find(key);
    if (it == g_images.end()) it = g_images.emplace(key, build_image(def)).first;
    img = &it->second;
  }
  const asm_site_area& a = def->site_area;
  if (!m->memory || uint64_t(a.end) > m->memory->size) trap(kTrapOutOfBounds);
  // Only the records the files name are written: other data of the segment
  // (a record a data segment holds) stays as the segments left it.
  for (size_t at = 0; at < img->records.size(); at += kSiteRecordBytes) {
    if (img->records[at + 8] == 0) continue;  // no site here (a site's handle word is -1)
    memcpy(m->memory->data + a.base + at, img->records.data() + at, kSiteRecordBytes);
  }
  if (!img->texts.empty()) memcpy(m->memory->data + a.text_base, img->texts.data(), img->texts.size());
}

const asm_native_code* asm_native_for_text(const char* text) {
  std::lock_guard<std::mutex> hold(g_images_lock);
  auto it = g_native.find(text);
  return it == g_native.end() ? nullptr : &it->second;
}

}  // namespace port
