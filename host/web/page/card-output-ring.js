'use strict';
// The card's output between the page and the audio clock: a ring of 16-bit
// stereo frames and its running counts, written at one end and played at the
// other. When the page is cross-origin isolated both live in shared memory:
// the page writes and the audio thread reads them directly, with no message
// a block (each one wakes both threads). Otherwise the worklet keeps its own,
// filled from the page's messages. Loaded by the page and by the audio
// thread, which have no other script in common.

class CardOutputRing {
  static kFrames = 1 << 16;  // about 1.5 s at 44100 Hz: far more than the page ever queues
  // The running counts, as 32-bit words that wrap: only their differences count.
  static kWritten = 0;       // frames put in the ring
  static kPlayed = 1;        // frames taken out of it to be played, or dropped by a stop
  static kReceived = 2;      // frames offered, also those that found the ring full
  static kUnderruns = 3;     // quanta that found it short once the sound had begun
  static kCounts = 4;

  // New buffers: shared ones for a page that may share memory.
  static buffers(shared) {
    const Buffer = shared ? SharedArrayBuffer : ArrayBuffer;
    return { samples: new Int16Array(new Buffer(CardOutputRing.kFrames * 4)),
             counts: new Int32Array(new Buffer(CardOutputRing.kCounts * 4)) };
  }

  constructor({ samples, counts }) {
    this.samples = samples;
    this.counts = counts;
    this.capture = null;  // the first frames written, kept for the page's tests when asked
    this.captured = 0;
  }

  count(which) { return Atomics.load(this.counts, which); }

  get queued() { return (this.count(CardOutputRing.kWritten) - this.count(CardOutputRing.kPlayed)) | 0; }

  keepFirst(frames) {
    this.capture = new Int16Array(frames * 2);
    this.captured = 0;
  }

  // Interleaved samples in, as many frames as there is room for; the rest are
  // counted as received and dropped.
  write(samples) {
    const frames = samples.length / 2;
    if (this.capture && this.captured * 2 < this.capture.length) {
      const taken = Math.min(frames, this.capture.length / 2 - this.captured);
      this.capture.set(samples.subarray(0, taken * 2), this.captured * 2);
      this.captured += taken;
    }
    const counts = this.counts;
    const written = this.count(CardOutputRing.kWritten);
    const kept = Math.min(frames, CardOutputRing.kFrames - this.queued);
    const at = (written & (CardOutputRing.kFrames - 1)) * 2;
    const first = Math.min(kept * 2, this.samples.length - at);
    this.samples.set(samples.subarray(0, first), at);
    this.samples.set(samples.subarray(first, kept * 2), 0);
    Atomics.store(counts, CardOutputRing.kReceived, (this.count(CardOutputRing.kReceived) + frames) | 0);
    // Last, so the reader never sees a count ahead of its samples.
    Atomics.store(counts, CardOutputRing.kWritten, (written + kept) | 0);
  }

  // The next frames into the two outputs as floats, silence after what there
  // is; a short quantum after the first frame arrived is an underrun.
  play(left, right) {
    const counts = this.counts;
    const played = this.count(CardOutputRing.kPlayed);
    const n = Math.min(left.length, this.queued);
    const samples = this.samples;
    const mask = CardOutputRing.kFrames * 2 - 1;
    for (let i = 0, at = (played & (CardOutputRing.kFrames - 1)) * 2; i < n; ++i, at = (at + 2) & mask) {
      left[i] = samples[at] * (1 / 32768);
      right[i] = samples[at + 1] * (1 / 32768);
    }
    left.fill(0, n);
    if (right !== left) right.fill(0, n);
    if (n < left.length && this.count(CardOutputRing.kReceived) !== 0) {
      Atomics.store(counts, CardOutputRing.kUnderruns, this.count(CardOutputRing.kUnderruns) + 1);
    }
    Atomics.store(counts, CardOutputRing.kPlayed, (played + n) | 0);
  }

  // A stop: what waits is dropped.
  dropQueued() {
    Atomics.store(this.counts, CardOutputRing.kPlayed, this.count(CardOutputRing.kWritten));
  }
}

globalThis.CardOutputRing = CardOutputRing;
