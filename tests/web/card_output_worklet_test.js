'use strict';
// The page's audio worklet under Node, with the audio thread's globals
// stubbed: what it plays of the card's output, fed either way the page feeds
// it (through a ring in shared memory, or by messages).

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { loadPageScript } = require('./page_script.js');

const kQuantum = 128;  // frames the audio thread asks for at a time
const kRingFrames = 1 << 16;
const kFeeds = ['shared', 'messages'];

// A fresh worklet, as registerProcessor received it, with its port's messages
// kept, and the page's end of its feed.
function newWorklet(feed) {
  let registered = null;
  class AudioWorkletProcessor {
    constructor() {
      this.port = { sent: [], postMessage(message) { this.sent.push(message); } };
    }
  }
  const scope = loadPageScript(['card-output-ring.js', 'card-output-worklet.js'], {
    AudioWorkletProcessor,
    registerProcessor: (name, processor) => { registered = { name, processor }; },
    currentTime: 0,
  });
  assert.equal(registered.name, 'card-output');
  const Ring = scope('CardOutputRing');
  const shared = feed === 'shared' ? Ring.buffers(true) : null;
  const worklet = new registered.processor({ processorOptions: { shared } });
  const page = shared && new Ring(shared);
  const reports = () => worklet.port.sent.filter((message) => message.type === 'played');
  return {
    post: (message) => worklet.port.onmessage({ data: message }),
    write(samples) {
      if (page) page.write(samples);
      else this.post({ type: 'audio', samples });
    },
    // One quantum of the two outputs, as floats.
    play() {
      const outputs = [[new Float32Array(kQuantum), new Float32Array(kQuantum)]];
      assert.equal(worklet.process([], outputs), true);
      return { left: [...outputs[0][0]], right: [...outputs[0][1]] };
    },
    // What the page knows of the ring: read from it, or from the worklet's last report.
    known() {
      if (page) return { queued: page.queued, underruns: page.count(Ring.kUnderruns), received: page.count(Ring.kReceived) };
      const { queued, underruns, received } = reports().at(-1);
      return { queued, underruns, received };
    },
    reports,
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
  for (const feed of kFeeds) {
    for (const before of [0, kRingFrames - 3 * kQuantum - 5]) {
      const worklet = newWorklet(feed);
      for (let played = 0; played < before; played += kQuantum) {
        worklet.write(block(0, kQuantum));
        worklet.play();
      }
      worklet.write(block(0, 300));
      worklet.write(block(300, 212));
      worklet.write(block(512, 4 * kQuantum));
      for (let first = 0; first < 1024; first += kQuantum) {
        assert.deepEqual(worklet.play(), expected(first, kQuantum), `${feed}: frames ${first} on, after ${before}`);
      }
    }
  }
});

test('a full ring keeps what fits and plays it in order; the rest is counted as received and dropped', () => {
  for (const feed of kFeeds) {
    const worklet = newWorklet(feed);
    worklet.write(block(0, kRingFrames - 100));
    worklet.write(block(kRingFrames - 100, 300));  // 100 fit, 200 do not
    let last = null;
    for (let played = 0; played < kRingFrames; played += kQuantum) last = worklet.play();
    assert.deepEqual(last, expected(kRingFrames - kQuantum, kQuantum), feed);
    assert.deepEqual(worklet.known(), { queued: 0, underruns: 0, received: kRingFrames + 200 }, feed);
  }
});

test('a short queue is played out and followed by silence on both outputs, counted as an underrun', () => {
  for (const feed of kFeeds) {
    const worklet = newWorklet(feed);
    worklet.write(block(0, 50));
    const { left, right } = worklet.play();
    const want = expected(0, 50);
    assert.deepEqual(left, [...want.left, ...new Array(kQuantum - 50).fill(0)], feed);
    assert.deepEqual(right, [...want.right, ...new Array(kQuantum - 50).fill(0)], feed);
    for (let i = 0; i < 7; ++i) worklet.play();
    assert.equal(worklet.known().underruns, 8, feed);
  }
});

test('a stop drops what is queued: silence at once, and nothing posted later is played', () => {
  for (const feed of kFeeds) {
    const worklet = newWorklet(feed);
    worklet.write(block(0, 4 * kQuantum));
    worklet.play();
    worklet.post({ type: 'stop' });
    worklet.post({ type: 'audio', samples: block(0, kQuantum) });
    const silence = new Array(kQuantum).fill(0);
    assert.deepEqual(worklet.play(), { left: silence, right: silence }, feed);
    assert.equal(worklet.known().queued, 0, feed);
  }
});

test('with a shared ring the worklet sends no reports (the page reads the ring); else one every 8 quanta', () => {
  for (const [feed, reports] of [['shared', 0], ['messages', 2]]) {
    const worklet = newWorklet(feed);
    worklet.write(block(0, 20 * kQuantum));
    for (let i = 0; i < 16; ++i) worklet.play();
    assert.equal(worklet.reports().length, reports, feed);
  }
});
