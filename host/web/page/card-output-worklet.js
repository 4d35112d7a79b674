'use strict';
// The card's output on the audio thread: a ring buffer of 16-bit stereo
// frames that the page fills and the audio clock drains, 128 frames a
// quantum. It tells the page how far it has played, so the page can pace the
// machine by the audio clock.

const kRingFrames = 1 << 16;      // about 1.5 s at 44100 Hz: far more than the page ever queues
const kRingMask = kRingFrames * 2 - 1;  // of a sample's place in the ring
const kReportEveryQuanta = 8;     // about 23 ms at 44100 Hz; the page reckons by the audio clock between

class CardOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.ring = new Int16Array(kRingFrames * 2);
    this.readFrame = 0;           // frames played, as a running count
    this.writeFrame = 0;          // frames put in the ring, as a running count
    this.received = 0;            // frames that arrived, also those that found the ring full
    this.underruns = 0;           // quanta that found it short once the sound had begun
    this.stopped = false;
    this.quanta = 0;
    this.capture = null;          // the first frames received, kept for the page when it asks
    this.captured = 0;
    this.port.onmessage = (event) => this.receive(event.data);
  }

  receive(message) {
    switch (message.type) {
      case 'audio':
        this.append(message.samples);
        break;
      case 'capture':
        this.capture = new Int16Array(message.frames * 2);
        this.captured = 0;
        break;
      case 'report-capture':
        this.port.postMessage({ type: 'capture', received: this.received, queued: this.writeFrame - this.readFrame,
                                samples: this.capture ? this.capture.slice(0, this.captured * 2) : null });
        break;
      case 'stop':
        // The music stops at once: what was queued is dropped.
        this.stopped = true;
        this.readFrame = this.writeFrame;
        this.report();
        break;
    }
  }

  append(samples) {
    const frames = samples.length / 2;
    if (this.capture && this.captured * 2 < this.capture.length) {
      const taken = Math.min(frames, this.capture.length / 2 - this.captured);
      this.capture.set(samples.subarray(0, taken * 2), this.captured * 2);
      this.captured += taken;
    }
    this.received += frames;
    if (this.stopped) return;
    const kept = Math.min(frames, kRingFrames - (this.writeFrame - this.readFrame));
    const ring = this.ring;
    for (let i = 0, at = (this.writeFrame % kRingFrames) * 2; i < kept * 2; i += 2, at = (at + 2) & kRingMask) {
      ring[at] = samples[i];
      ring[at + 1] = samples[i + 1];
    }
    this.writeFrame += kept;
  }

  process(inputs, outputs) {
    const left = outputs[0][0];
    const right = outputs[0][1] || left;
    const available = this.writeFrame - this.readFrame;
    const n = Math.min(left.length, available);
    const ring = this.ring;
    for (let i = 0, at = (this.readFrame % kRingFrames) * 2; i < n; ++i, at = (at + 2) & kRingMask) {
      left[i] = ring[at] * (1 / 32768);
      right[i] = ring[at + 1] * (1 / 32768);
    }
    left.fill(0, n);
    if (right !== left) right.fill(0, n);
    if (n < left.length && this.received > 0 && !this.stopped) ++this.underruns;
    this.readFrame += n;
    if (++this.quanta % kReportEveryQuanta === 0) this.report();
    return true;
  }

  report() {
    this.port.postMessage({ type: 'played', at: currentTime, received: this.received,
                            queued: this.writeFrame - this.readFrame,
                            dropped: this.received - this.writeFrame, underruns: this.underruns });
  }
}

registerProcessor('card-output', CardOutput);
