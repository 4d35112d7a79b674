'use strict';
// The card's output on the audio thread: it plays the ring (card-output-ring.js)
// 128 frames a quantum. When the page shares the ring, the page writes it and
// reads its counts itself; else the worklet fills a ring of its own from the
// page's messages and tells the page how far it has played, so the page can
// pace the machine by the audio clock.

const kReportEveryQuanta = 8;     // about 23 ms at 44100 Hz; the page reckons by the audio clock between

class CardOutput extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const shared = options && options.processorOptions && options.processorOptions.shared;
    this.shared = Boolean(shared);
    this.ring = new CardOutputRing(shared || CardOutputRing.buffers(false));
    this.stopped = false;
    this.quanta = 0;
    this.port.onmessage = (event) => this.receive(event.data);
  }

  receive(message) {
    switch (message.type) {
      case 'audio':
        if (this.stopped) {
          Atomics.add(this.ring.counts, CardOutputRing.kReceived, message.samples.length / 2);
        } else {
          this.ring.write(message.samples);
        }
        break;
      case 'capture':
        this.ring.keepFirst(message.frames);
        break;
      case 'report-capture': {
        const ring = this.ring;
        this.port.postMessage({ type: 'capture', received: ring.count(CardOutputRing.kReceived), queued: ring.queued,
                                samples: ring.capture ? ring.capture.slice(0, ring.captured * 2) : null });
        break;
      }
      case 'stop':
        // The music stops at once: what was queued is dropped.
        this.stopped = true;
        this.ring.dropQueued();
        if (!this.shared) this.report();
        break;
    }
  }

  process(inputs, outputs) {
    const left = outputs[0][0];
    const right = outputs[0][1] || left;
    if (this.stopped) {
      left.fill(0);
      right.fill(0);
    } else {
      this.ring.play(left, right);
    }
    if (!this.shared && ++this.quanta % kReportEveryQuanta === 0) this.report();
    return true;
  }

  report() {
    const ring = this.ring;
    this.port.postMessage({ type: 'played', at: currentTime, received: ring.count(CardOutputRing.kReceived),
                            queued: ring.queued, underruns: ring.count(CardOutputRing.kUnderruns) });
  }
}

registerProcessor('card-output', CardOutput);
