'use strict';
// The page's audio worklet under Node, with the audio thread's globals
// stubbed: what it plays of the blocks the page posts.

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { loadPageScript } = require('./page_script.js');

const kQuantum = 128;  // frames the audio thread asks for at a time
const kRingFrames = 1 << 16;

// A fresh worklet, as registerProcessor received it, with its port's messages kept.
function newWorklet() {
  let registered = null;
  class AudioWorkletProcessor {
    constructor() {
      this.port = { sent: [], postMessage(message) { this.sent.push(message); } };
    }
  }
  loadPageScript('card-output-worklet.js', {
    AudioWorkletProcessor,
    registerProcessor: (name, processor) => { registered = { name, processor }; },
    currentTime: 0,
  });
  assert.equal(registered.name, 'card-output');
  const worklet = new registered.processor();
  return {
    post: (message) => worklet.port.onmessage({ data: message }),
    // One quantum of the two outputs, as floats.
    play() {
      const outputs = [[new Float32Array(kQuantum), new Float32Array(kQuantum)]];
      assert.equal(worklet.process([], outputs), true);
      return { left: [...outputs[0][0]], right: [...outputs[0][1]] };
    },
    reports: () => worklet.port.sent.filter((message) => message.type === 'played').map((report) => ({ ...report })),
  };
}

// Frames whose left and right samples differ everywhere: left 100 n + 1, right -(100 n + 7).
function block(first, frames) {
  const samples = new Int16Array(frames * 2);
  for (let i = 0; i < frames; ++i) {
    const n = (first + i) % 300;
    samples[2 * i] = 100 * n + 1;
    samples[2 * i + 1] = -(100 * n + 7);
  }
  return samples;
}

const expected = (first, frames) => {
  const samples = block(first, frames);
  return { left: [...samples.filter((_, i) => i % 2 === 0)].map((s) => s / 32768),
           right: [...samples.filter((_, i) => i % 2 === 1)].map((s) => s / 32768) };
};

test('the worklet plays the left samples on the left output and the right ones on the right', () => {
  // Blocks of odd sizes, and one that crosses the end of the ring, played a quantum at a time.
  for (const before of [0, kRingFrames - 3 * kQuantum - 5]) {
    const worklet = newWorklet();
    for (let played = 0; played < before; played += kQuantum) {
      worklet.post({ type: 'audio', samples: block(0, kQuantum) });
      worklet.play();
    }
    worklet.post({ type: 'audio', samples: block(0, 300) });
    worklet.post({ type: 'audio', samples: block(300, 212) });
    worklet.post({ type: 'audio', samples: block(512, 4 * kQuantum) });
    for (let first = 0; first < 1024; first += kQuantum) {
      assert.deepEqual(worklet.play(), expected(first, kQuantum), `frames ${first} on, after ${before}`);
    }
  }
});

test('a short queue is played out and followed by silence on both outputs, counted as an underrun', () => {
  const worklet = newWorklet();
  worklet.post({ type: 'audio', samples: block(0, 50) });
  const { left, right } = worklet.play();
  const want = expected(0, 50);
  assert.deepEqual(left, [...want.left, ...new Array(kQuantum - 50).fill(0)]);
  assert.deepEqual(right, [...want.right, ...new Array(kQuantum - 50).fill(0)]);
  for (let i = 0; i < 7; ++i) worklet.play();
  assert.equal(worklet.reports().at(-1).underruns, 8);
});

test('a stop drops what is queued: silence at once, and nothing posted later is played', () => {
  const worklet = newWorklet();
  worklet.post({ type: 'audio', samples: block(0, 4 * kQuantum) });
  worklet.play();
  worklet.post({ type: 'stop' });
  worklet.post({ type: 'audio', samples: block(0, kQuantum) });
  const silence = new Array(kQuantum).fill(0);
  assert.deepEqual(worklet.play(), { left: silence, right: silence });
  assert.equal(worklet.reports().at(-1).queued, 0);
});
