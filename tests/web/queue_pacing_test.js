'use strict';
// The page's pacing by the sound's queue under Node: how far a frame's sound
// is behind the frame when the page paces the machine as its code does.

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { loadPageScript } = require('./page_script.js');

const kRateHz = 44100;
const kBlockFrames = 512;                       // the card marks a turn for each block of its output
const kRetraceSeconds = 800 * 449 / 25175000;   // and the VGA one at each retrace

// The machine at its host's turns, made infinitely fast: at each turn it posts
// the sound made since the last one, and sleeps as long as the page's code
// says, while the audio clock plays the queue. Returns, for each retrace, how
// long after the turn that shows its frame the frame's sound is heard.
function soundBehindFrames(queueSleepMs, seconds) {
  const turns = [];
  for (let block = 1; block * kBlockFrames / kRateHz < seconds; ++block) {
    turns.push({ at: block * kBlockFrames / kRateHz, retrace: false });
  }
  for (let retrace = 1; retrace * kRetraceSeconds < seconds; ++retrace) {
    turns.push({ at: retrace * kRetraceSeconds, retrace: true });
  }
  turns.sort((a, b) => a.at - b.at);
  let posted = 0;   // frames made and posted
  let queued = 0;   // of those, not yet played
  const behind = [];
  for (const turn of turns) {
    const made = Math.floor(turn.at * kRateHz);
    queued += made - posted;
    posted = made;
    if (turn.retrace) behind.push(queued / kRateHz);
    const sleepMs = queueSleepMs(queued, kRateHz);
    assert.ok(sleepMs >= 0 && Number.isFinite(sleepMs), `a sleep of ${sleepMs} ms`);
    queued = Math.max(0, queued - sleepMs / 1000 * kRateHz);
  }
  return behind;
}

test('paced by its queue, a frame\'s sound is heard about 50 ms after the frame, never under 35 ms', () => {
  const queueSleepMs = loadPageScript('queue-pacing.js')('queueSleepMs');
  // Past the first second, once the queue has filled.
  const behind = soundBehindFrames(queueSleepMs, 30).slice(70);
  const mean = behind.reduce((sum, s) => sum + s, 0) / behind.length;
  const [least, most] = [Math.min(...behind), Math.max(...behind)];
  assert.ok(mean >= 0.040 && mean <= 0.055, `the sound ${mean * 1000} ms behind on average`);
  // Never so short that the audio thread runs dry before the machine's next turn, never far behind.
  assert.ok(least >= 0.035 - 1e-9, `the sound only ${least * 1000} ms behind`);
  assert.ok(most <= 0.050 + kBlockFrames / kRateHz + 1e-9, `the sound ${most * 1000} ms behind`);
});
