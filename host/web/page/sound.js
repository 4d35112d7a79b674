'use strict';
// The page's sound: an AudioContext at the card's rate playing the
// card-output worklet, and how much of the card's output still waits to be
// played: read from the ring the page shares with the audio thread when it
// may share memory, else reckoned from the worklet's reports and the audio
// clock.

class Sound {
  // Made in the click's handler, where the browser lets sound start. Throws
  // when the browser has no Web Audio.
  constructor(rateHz) {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || !window.AudioWorkletNode) throw new Error('this browser has no Web Audio');
    this.context = new Context({ sampleRate: rateHz, latencyHint: 'interactive' });
    this.rate = this.context.sampleRate;
    this.node = null;
    // Shared memory wakes neither thread a block (cross-origin isolated pages only).
    this.sharedRing = globalThis.crossOriginIsolated ? new CardOutputRing(CardOutputRing.buffers(true)) : null;
    this.posted = 0;        // frames sent to the worklet, or about to be (without a shared ring)
    this.unsent = [];       // blocks posted and not yet sent
    this.stopped = false;
    this.lastReport = { at: 0, received: 0, queued: 0, underruns: 0 };
    this.captureReply = null;
  }

  // Loads the worklet and starts the audio clock; throws with the reason
  // when the sound cannot play (no permission, no worklet).
  async start(captureFrames) {
    await this.context.audioWorklet.addModule('card-output-ring.js');
    await this.context.audioWorklet.addModule('card-output-worklet.js');
    const ring = this.sharedRing;
    this.node = new AudioWorkletNode(this.context, 'card-output', {
      numberOfInputs: 0, outputChannelCount: [2],
      processorOptions: { shared: ring ? { samples: ring.samples, counts: ring.counts } : null } });
    this.node.port.onmessage = (event) => this.receive(event.data);
    if (captureFrames > 0) {
      if (ring) ring.keepFirst(captureFrames);
      else this.node.port.postMessage({ type: 'capture', frames: captureFrames });
    }
    this.node.connect(this.context.destination);
    // Without permission the context stays suspended and resume() never settles.
    const kAllowanceMs = 2000;
    await Promise.race([this.context.resume(),
                        new Promise((resolve) => setTimeout(resolve, kAllowanceMs))]);
    if (this.context.state !== 'running') throw new Error('the browser did not let the sound start');
    this.lastReport.at = this.context.currentTime;
  }

  receive(message) {
    if (message.type === 'played') {
      this.lastReport = message;
    } else if (message.type === 'capture' && this.captureReply) {
      const ring = this.sharedRing;
      this.captureReply(ring ? { ...message, samples: ring.capture && ring.capture.slice(0, ring.captured * 2) }
                             : message);
      this.captureReply = null;
    }
  }

  // The card's output, 16-bit stereo interleaved, in a view that is only
  // valid during the call: into the shared ring at once, or counted as sent
  // at once and sent with the rest at the next send().
  post(samples) {
    if (this.stopped) return;
    if (this.sharedRing) {
      this.sharedRing.write(samples);
      return;
    }
    this.posted += samples.length / 2;
    this.unsent.push(samples.slice());
  }

  // What was posted since the last send, as one message. The page sends
  // before the machine gives the browser its turn, so the worklet has it no
  // later than it would a turn at a time, in one message a burst of turns.
  send() {
    if (this.unsent.length === 0) return;  // always so with a shared ring
    let samples = this.unsent[0];
    if (this.unsent.length > 1) {
      samples = new Int16Array(this.unsent.reduce((sum, part) => sum + part.length, 0));
      let at = 0;
      for (const part of this.unsent) {
        samples.set(part, at);
        at += part.length;
      }
    }
    this.unsent = [];
    if (!this.stopped) this.node.port.postMessage({ type: 'audio', samples }, [samples.buffer]);
  }

  // Frames sent and not yet played: what the shared ring holds; without one,
  // what the worklet held at its last report, less what the audio clock has
  // played since, plus what was sent after that report.
  queuedFrames() {
    if (this.sharedRing) return this.sharedRing.queued;
    const report = this.lastReport;
    const playedSince = Math.max(0, (this.context.currentTime - report.at) * this.rate);
    return Math.max(0, report.queued - playedSince) + (this.posted - report.received);
  }

  // Silence at once: the worklet drops what it holds and plays nothing more.
  stop() {
    if (this.stopped || !this.node) return;
    this.stopped = true;
    this.unsent = [];
    this.node.port.postMessage({ type: 'stop' });
  }

  // A pause: the audio clock stands still with what waits to be played.
  pause(paused) {
    if (this.stopped) return;
    if (paused) {
      this.context.suspend();
    } else {
      this.context.resume();
    }
  }

  close() {
    this.stopped = true;
    this.context.close();
  }

  // What reached the ring: the count, and the first frames it kept. Asked of
  // the worklet even with a shared ring, so it comes after a stop it was sent.
  capture() {
    return new Promise((resolve) => {
      this.captureReply = resolve;
      this.node.port.postMessage({ type: 'report-capture' });
    });
  }

  // How the card's output reaches the audio thread.
  get feed() { return this.sharedRing ? 'shared ring' : 'messages'; }

  get underruns() {
    return this.sharedRing ? this.sharedRing.count(CardOutputRing.kUnderruns) : this.lastReport.underruns;
  }
}
