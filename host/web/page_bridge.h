#pragma once
// What the page does for the machine's host: functions of the page's script
// (page/bridge.js), called from C++. Times are virtual picoseconds, exact in
// a double for over a hundred days.

#include <cstddef>
#include <cstdint>

extern "C" {

// Console text as UTF-8 (stream 0 standard output, 1 standard error), or a
// request to clear the screen.
void zv_page_console(int stream, const char* utf8, size_t length, int clear_screen);

// The sound at the card's rate is about to flow; returns 1 when the page
// plays it, 0 when it runs silent.
int zv_page_begin(double card_rate_hz);

// The card's output since the last call, 16-bit stereo interleaved.
void zv_page_audio(const int16_t* interleaved, size_t frames);

// The newest completed frame, 8-bit RGB (320x200 in graphics mode, 720x400
// in text mode): it stays where it is, unchanged, until the next call or
// zv_page_end.
void zv_page_frame(const uint8_t* rgb, int width, int height, double number, double time_ps, int graphics);

// The host's turn at virtual time now_ps: the page may hold the machine here
// (pacing, a pause) while the browser goes on. Returns 1 when the user ended
// the demo.
int zv_page_pace(double now_ps);

// The program ended with this exit code; stopped is 1 after the user ended it.
void zv_page_end(int exit_code, int stopped);
}
