// The text of a message box laid out for the screen. The desktop's boxes
// show each line of their text at its full length: a long text ran off the
// screen, and a short one made a box so narrow that the window's title bar
// cut its title ("Bolto … opped").
#pragma once

#include <string>

// Box text is measured in characters of about this many pixels.
constexpr int kMessageBoxCharPixels = 8;
// A box takes at most half the screen's width, between these many columns.
constexpr int kMessageBoxMinColumns = 32;
constexpr int kMessageBoxMaxColumns = 80;
// The columns a title needs beyond its own for the title bar's buttons.
constexpr int kMessageBoxTitleRoom = 20;

// The columns of text a box may take on a screen `screen_width` pixels
// wide (0: not known, taken as 1280).
int message_box_columns(int screen_width);

// Breaks each line of `text` at spaces into lines of at most `columns`
// characters (UTF-8 characters, not bytes); a word longer than that is cut
// at the width. When every line is narrower than the title needs, the first
// is padded with spaces so that the box is wide enough for its title.
std::string message_box_text(const char* text, const char* title, int columns);
