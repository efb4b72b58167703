// The curses library as tputil includes it: with its wide-character calls,
// which draw the PC glyphs, and without its macros
// named like ordinary words (move, clear, erase, timeout).
#pragma once

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#define NCURSES_NOMACROS
#include <curses.h>
