'use strict';
// How the page paces the machine by the sound's queue: the machine runs while
// little of the card's output waits to be played; once more than the high
// mark waits, it sleeps until the queue has drained to the low mark. A
// frame's sound is heard about that long (35 to 50 ms, and up to a turn's
// sound more) after the frame is handed to the screen.

const kQueueHighSeconds = 0.050;
const kQueueLowSeconds = 0.035;

// How long the machine sleeps with queuedFrames waiting to be played at
// rateHz, in milliseconds; 0 when it runs on.
function queueSleepMs(queuedFrames, rateHz) {
  const queuedSeconds = queuedFrames / rateHz;
  return queuedSeconds > kQueueHighSeconds ? (queuedSeconds - kQueueLowSeconds) * 1000 : 0;
}
