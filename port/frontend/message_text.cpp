/*
 * Turns a message into lines that fit a box. message_box_text splits the text at its line breaks,
 * break_line fills each output line with as many words as fit, and the first line is padded last,
 * once the widest line is known. Widths are counted in UTF-8 characters but cuts are made at byte
 * offsets; length_of and advance convert between the two.
 */
#include "port/frontend/message_text.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kUnknownScreenWidth = 1280;

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Characters in a UTF-8 text.
int length_of(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += continuation(c) ? 0 : 1;
  return n;
}

// The byte offset after `count` characters of `s` from byte `from`.
size_t advance(const std::string& s, size_t from, int count) {
  size_t i = from;
  while (i < s.size() && count > 0) {
    ++i;
    while (i < s.size() && continuation(static_cast<unsigned char>(s[i]))) ++i;
    --count;
  }
  return i;
}

// One line of the text (no line break in it) broken into lines.
void break_line(const std::string& line, int columns, std::vector<std::string>* out) {
  std::vector<std::string> words;
  for (size_t at = 0; at <= line.size();) {
    size_t space = line.find(' ', at);
    if (space == std::string::npos) space = line.size();
    if (space > at) words.push_back(line.substr(at, space - at));
    at = space + 1;
  }
  // An empty line, or one of spaces alone, still gives one empty line, so the gaps between
  // paragraphs stay.
  if (words.empty()) {
    out->push_back("");
    return;
  }
  std::string current;
  int length = 0;
  for (std::string& word : words) {
    int word_length = length_of(word);
    if (length > 0 && length + 1 + word_length > columns) {
      out->push_back(current);
      current.clear();
      length = 0;
    }
    // A word wider than a line fills whole lines of its own.
    while (word_length > columns) {
      // `current` is empty here, since the check above has pushed it out. With 32 columns a word
      // of 70 characters gives two full lines and leaves 6 to start the next.
      const size_t cut = advance(word, 0, columns);
      out->push_back(word.substr(0, cut));
      word.erase(0, cut);
      word_length -= columns;
    }
    if (word_length == 0) continue;
    if (length > 0) {
      current += ' ';
      ++length;
    }
    current += word;
    length += word_length;
  }
  if (length > 0) out->push_back(current);
}

}  // namespace

int message_box_columns(int screen_width) {
  const int width = screen_width > 0 ? screen_width : kUnknownScreenWidth;
  // A 1280-pixel screen gives 1280 / 2 / 8 = 80 columns; a 400-pixel one gives 25, raised to 32.
  return std::clamp(width / 2 / kMessageBoxCharPixels, kMessageBoxMinColumns,
                    kMessageBoxMaxColumns);
}

std::string message_box_text(const char* text, const char* title, int columns) {
  // With 0 columns break_line would cut nothing off a word and loop for ever.
  columns = std::max(columns, 1);
  const std::string all = text ? text : "";
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = all.find('\n', start);
    break_line(all.substr(start, end == std::string::npos ? std::string::npos : end - start),
               columns, &lines);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  int widest = 0;
  for (const std::string& l : lines) widest = std::max(widest, length_of(l));
  const int needed = (title ? length_of(title) : 0) + kMessageBoxTitleRoom;
  if (widest < needed && !lines.empty()) lines[0].append(size_t(needed - length_of(lines[0])), ' ');
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  return out;
}
