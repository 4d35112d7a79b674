// The page's side of host/web/page_bridge.h, linked into zwermvonk.js: each
// function hands its arguments to Module.page, the page's own script.
mergeInto(LibraryManager.library, {
  zv_page_console: function (stream, utf8, length, clearScreen) {
    const text = new TextDecoder().decode(HEAPU8.subarray(utf8, utf8 + length));
    Module['page'].console(stream, text, clearScreen !== 0);
  },

  zv_page_begin: function (cardRateHz) {
    Module['page'].begin(cardRateHz);
  },

  // A view of the card's output, valid during the call only.
  zv_page_audio: function (interleaved, frames) {
    const first = interleaved >> 1;
    Module['page'].audio(HEAP16.subarray(first, first + frames * 2));
  },

  zv_page_frame: function (rgb, width, height, number, timePs, graphics) {
    Module['page'].frame({
      // Read where it lies, when the page draws it.
      pixels: function () {
        return HEAPU8.subarray(rgb, rgb + width * height * 3);
      },
      width: width,
      height: height,
      number: number,
      timePs: timePs,
      graphics: graphics !== 0,
    });
  },

  // The one import that may unwind the machine's stack: the page wakes it
  // with 1 when the user ended the demo, else 0.
  zv_page_pace__deps: ['$Asyncify'],
  zv_page_pace: function (nowPs) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['page'].pace(nowPs, wakeUp);
    });
  },

  zv_page_end: function (exitCode, stopped) {
    Module['page'].end(exitCode, stopped !== 0);
  },
});
