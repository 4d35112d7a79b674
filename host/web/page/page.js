'use strict';
// The page around the machine: it loads the data, starts the demo at a
// click, shows the newest frame on the canvas at the display's refresh and
// the console text under it, plays the sound, and paces the machine at the
// host's turns: by the audio clock, or by the display's refresh when silent.
// window.zwermvonk lets a test watch the run, pause it and compare it.

(function () {
  const kDataFolder = '/data';
  const kCardRateHz = 44100;      // the card's rate for the player's 14 voices
  const kSliceMs = 20;            // the longest the machine runs before the browser's turn
  const kPicosecondsPerMs = 1e9;
  const kLittleEndian = new Uint8Array(new Uint16Array([1]).buffer)[0] === 1;

  const byId = (id) => document.getElementById(id);
  const stage = byId('stage');
  const canvas = byId('screen');
  const startButton = byId('start');
  const pauseButton = byId('pause');
  const againButton = byId('again');
  const stateText = byId('state');
  const consoleBox = byId('console');
  const consoleText = byId('console-text');
  const hostNotes = byId('host-notes');
  const screen = canvas.getContext('2d', { alpha: false });

  const params = new URLSearchParams(location.search);
  const run = {
    status: 'loading',        // then ready (or refused), running, paused, ended; running again after ended
    sound: null,              // a Sound while the card's output is played
    fast: params.has('fast'), // as fast as the browser allows, without sound
    maxSeconds: 0,            // of virtual time, as --max-seconds; 0 for no limit
    captureFrames: 0,
    pauseAtPs: null,
    // What follows belongs to one run of the machine, and starts anew with it.
    stopRequested: false,
    paused: false,            // the machine holds at its turn until resumed
    sleeper: null,            // the machine's wake-up while it waits
    refreshWait: null,        // silent pacing: the refresh time at which it may go on
    sliceStartMs: 0,
    clockOriginMs: 0,         // silent pacing: virtual time clockOriginPs is due then
    clockOriginPs: 0,
    virtualPs: 0,
    pending: null,            // the newest frame, not yet drawn
    shown: null,              // what the canvas shows
    image: null,
    timing: { clickMs: null, firstGraphicsMs: null, firstGraphicsPs: null },
  };

  function startAnew() {
    Object.assign(run, { stopRequested: false, paused: false, sleeper: null, refreshWait: null, virtualPs: 0,
                         pending: null, shown: null,
                         timing: { clickMs: null, firstGraphicsMs: null, firstGraphicsPs: null } });
  }

  // The state under the screen, the buttons and the document's title follow the run.
  function setStatus(status) {
    run.status = status;
    stateText.textContent = { loading: 'Loading…', ready: 'Ready', refused: 'Not started', running: 'Running',
                              paused: 'Paused', ended: 'The demo has ended.' }[status];
    document.title = status === 'paused' ? 'Zwermvonk (paused)' : 'Zwermvonk';
    pauseButton.disabled = status !== 'running' && status !== 'paused';
    pauseButton.textContent = status === 'paused' ? 'Resume' : 'Pause';
    againButton.hidden = true;
  }

  // Messages of the page itself, below the machine's console text.
  function note(text) {
    hostNotes.append(document.createTextNode(text + '\n'));
    consoleBox.scrollTop = consoleBox.scrollHeight;
  }

  // --- the console: the machine's text as text nodes, never as markup ---
  function writeConsole(stream, text, clearScreen) {
    if (clearScreen) {
      consoleText.replaceChildren();
      return;
    }
    if (stream === 1) {
      const error = document.createElement('span');
      error.className = 'error';
      error.append(document.createTextNode(text));
      consoleText.append(error);
    } else {
      consoleText.append(document.createTextNode(text));
    }
    consoleBox.scrollTop = consoleBox.scrollHeight;
  }

  // --- the screen: the largest 4:3 area that fits, the newest frame at each refresh ---
  function layout() {
    const box = stage.getBoundingClientRect();
    const width = Math.min(box.width, box.height * 4 / 3);
    canvas.style.width = `${Math.floor(width)}px`;
    canvas.style.height = `${Math.floor(width * 3 / 4)}px`;
  }

  function draw(frame) {
    run.pending = null;
    if (canvas.width !== frame.width || canvas.height !== frame.height) {
      canvas.width = frame.width;
      canvas.height = frame.height;
    }
    if (!run.image || run.image.width !== frame.width || run.image.height !== frame.height) {
      run.image = screen.createImageData(frame.width, frame.height);
    }
    const rgb = frame.pixels();
    // One word a pixel: the image's bytes are red, green, blue, alpha in memory order.
    const rgba = new Uint32Array(run.image.data.buffer);
    const opaque = kLittleEndian ? 0xff000000 : 0xff;
    for (let i = 0, j = 0; j < rgba.length; i += 3, ++j) {
      rgba[j] = kLittleEndian ? opaque | (rgb[i + 2] << 16) | (rgb[i + 1] << 8) | rgb[i]
                              : opaque | (rgb[i] << 24) | (rgb[i + 1] << 16) | (rgb[i + 2] << 8);
    }
    screen.putImageData(run.image, 0, 0);
    const { pixels, ...shown } = frame;
    run.shown = shown;
    if (frame.graphics && run.timing.firstGraphicsMs === null) {
      run.timing.firstGraphicsMs = performance.now();
      run.timing.firstGraphicsPs = frame.timePs;
    }
  }

  let refreshing = false;
  function refresh(nowMs) {
    if (run.status === 'ended') {
      refreshing = false;
      return;
    }
    requestAnimationFrame(refresh);
    if (run.pending) draw(run.pending);
    if (run.refreshWait && nowMs >= run.refreshWait.dueMs) run.refreshWait.wake();
  }

  // --- pacing at the host's turns ---
  // The machine waits until wake() is called; arm starts what calls it and
  // returns how to cancel that.
  function sleep(wakeUp, arm) {
    if (run.sound) run.sound.send();
    const sleeper = {
      wake() {
        if (run.sleeper !== sleeper) return;
        run.sleeper = null;
        cancel();
        run.sliceStartMs = performance.now();
        wakeUp(run.stopRequested ? 1 : 0);
      },
      // A pause while it waits at its turn: it holds there, until woken.
      hold() {
        cancel();
        cancel = () => {};
      },
    };
    run.sleeper = sleeper;
    let cancel = arm(() => sleeper.wake());
  }

  const afterTimeout = (ms) => (wake) => {
    const timer = setTimeout(wake, ms);
    return () => clearTimeout(timer);
  };
  // A turn of the browser without the 4 ms that nested timeouts cost.
  const soon = (wake) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = wake;
    channel.port2.postMessage(null);
    return () => channel.port1.close();
  };
  const atRefresh = (dueMs) => (wake) => {
    run.refreshWait = { dueMs, wake };
    return () => { run.refreshWait = null; };
  };
  const untilResumed = () => () => {};

  function restartClock() {
    run.clockOriginMs = performance.now();
    run.clockOriginPs = run.virtualPs;
  }

  function pace(nowPs, wakeUp) {
    run.virtualPs = nowPs;
    if (run.stopRequested) {
      wakeUp(1);
      return;
    }
    if (run.pauseAtPs !== null && nowPs >= run.pauseAtPs) {
      run.pauseAtPs = null;
      pause();
    }
    if (run.paused) {
      sleep(wakeUp, untilResumed);
      return;
    }
    if (!run.fast) {
      if (run.sound) {
        const sleepMs = queueSleepMs(run.sound.queuedFrames(), run.sound.rate);
        if (sleepMs > 0) {
          sleep(wakeUp, afterTimeout(sleepMs));
          return;
        }
      } else {
        const dueMs = run.clockOriginMs + (nowPs - run.clockOriginPs) / kPicosecondsPerMs;
        if (dueMs > performance.now()) {
          sleep(wakeUp, atRefresh(dueMs));
          return;
        }
      }
    }
    if (performance.now() - run.sliceStartMs >= kSliceMs) {
      sleep(wakeUp, soon);
      return;
    }
    wakeUp(0);
  }

  // A pause: the sound stops at once, and the machine holds at its turn
  // (at once when it waits at one, else at its next).
  function pause() {
    if (run.status !== 'running') return;
    run.paused = true;
    if (run.sound) run.sound.pause(true);
    if (run.sleeper) run.sleeper.hold();
    setStatus('paused');
  }

  function resume() {
    if (run.status !== 'paused') return;
    run.paused = false;
    if (run.sound) run.sound.pause(false);
    setStatus('running');
    restartClock();
    if (run.sleeper) run.sleeper.wake();
  }

  const togglePause = () => (run.status === 'paused' ? resume() : pause());

  // A stop: the music stops at once, and the machine, woken if it waits, ends
  // the program the way the desktop does.
  function stop() {
    if (run.status !== 'running' && run.status !== 'paused') return;
    run.stopRequested = true;
    if (run.sound) run.sound.stop();
    if (run.sleeper) run.sleeper.wake();
  }

  // --- what the machine's host calls (page/bridge.js) ---
  const page = {
    console: writeConsole,
    begin(cardRateHz) {
      if (run.sound && run.sound.rate !== cardRateHz) {
        note(`The sound plays at ${run.sound.rate} Hz, the card at ${cardRateHz} Hz: running silent.`);
        run.sound.close();
        run.sound = null;
      }
    },
    audio(samples) {
      if (run.sound && !run.fast) run.sound.post(samples);
    },
    frame(frame) {
      run.pending = frame;
    },
    pace,
    end(exitCode, stopped) {
      if (run.sound) run.sound.send();
      // The frame's memory goes with the machine: it is drawn now.
      if (run.pending) draw(run.pending);
      setStatus('ended');
      if (exitCode === built.exitTimeLimit) {
        note(`Stopped after ${run.maxSeconds} seconds of virtual time (max-seconds).`);
      } else if (exitCode !== 0) {
        note(`The program ended with exit code ${exitCode}.`);
      }
      note(stopped ? 'The demo was stopped and has ended.' : 'The demo has ended.');
    },
  };

  // What the page takes from the machine's build instead of keeping copies.
  const built = {
    dataFiles: [],      // the files the program opens, fetched beside the page
    exitTimeLimit: 0,   // the exit code of a run that max-seconds ended
    runKeys: new Map(), // the character a key types to 'stop' or 'pause' (the program's one key table)
  };
  let runtimeReady;
  const runtime = new Promise((resolve) => { runtimeReady = resolve; });
  window.Module = {
    page,
    onRuntimeInitialized: () => {
      built.dataFiles = Module.ccall('zv_data_file_names', 'string', [], []).split('\n');
      built.exitTimeLimit = Module.ccall('zv_exit_time_limit', 'number', [], []);
      built.runKeys = new Map(Module.ccall('zv_run_keys', 'string', [], []).split('\n').map((line) => {
        const [code, request] = line.split(' ');
        return [Number(code), request];
      }));
      runtimeReady();
    },
    print: (text) => note(text),
    printErr: (text) => note(text),
  };

  // max-seconds as zwermvonk reads --max-seconds (by the same code): the
  // reason it is refused, or null once run.maxSeconds holds it.
  function readMaxSeconds() {
    if (!params.has('max-seconds')) return null;
    const text = params.get('max-seconds');
    const error = Module.ccall('zv_max_seconds_error', 'string', ['string'], [text]);
    if (error) return error;
    run.maxSeconds = Number(text);
    return null;
  }

  async function load() {
    await runtime;
    const refusal = readMaxSeconds();
    if (refusal) {
      startButton.textContent = 'Cannot start';
      note(`${refusal}: the demo does not start.`);
      setStatus('refused');
      return;
    }
    const files = await Promise.all(built.dataFiles.map(async (name) => {
      const response = await fetch(name);
      if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
      return new Uint8Array(await response.arrayBuffer());
    }));
    Module.FS.mkdir(kDataFolder);
    files.forEach((data, i) => Module.FS.writeFile(`${kDataFolder}/${built.dataFiles[i]}`, data));
    startButton.textContent = 'Click to start';
    startButton.disabled = false;
    setStatus('ready');
  }

  // A run of the demo on a fresh machine: at the first click, and again
  // from the start after the end or a stop.
  let machineBusy = false;
  async function start() {
    if (machineBusy || (run.status !== 'ready' && run.status !== 'ended')) return;
    machineBusy = true;
    if (run.sound) run.sound.close();
    run.sound = null;
    startAnew();
    consoleText.replaceChildren();
    hostNotes.replaceChildren();
    run.timing.clickMs = performance.now();
    startButton.hidden = true;
    setStatus('running');
    if (!run.fast) {
      try {
        run.sound = new Sound(kCardRateHz);
        await run.sound.start(run.captureFrames);
      } catch (error) {
        note(`No sound (${error.message}): running silent, paced by the display.`);
        if (run.sound) run.sound.close();
        run.sound = null;
      }
    }
    restartClock();
    run.sliceStartMs = performance.now();
    if (!refreshing) {
      refreshing = true;
      requestAnimationFrame(refresh);
    }
    try {
      await Module.ccall('zv_run_demo', 'number', ['string', 'number'], [kDataFolder, run.maxSeconds],
                         { async: true });
    } catch (error) {
      // A fault of the machine itself (a trap, an abort): nothing more will come of it.
      if (run.sound) run.sound.stop();
      setStatus('ended');
      note(`The machine stopped: ${error.message || error}`);
    }
    // Once the machine has returned, a fresh one may run.
    machineBusy = false;
    againButton.hidden = false;
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen();
    }
  }

  // The run's keys come from the machine's build: the table the window and
  // zwermplay use. A key is named by the character it types, Esc by its
  // control character, letters in lower case.
  function keyCode(event) {
    if (event.key === 'Escape') return 0x1b;
    return [...event.key].length === 1 ? event.key.toLowerCase().codePointAt(0) : null;
  }

  const requests = { stop, pause: togglePause };  // what the page does for each of the table's requests

  function onKey(event) {
    if (event.key === 'F11') {
      event.preventDefault();
      toggleFullScreen();
      return;
    }
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    const action = requests[built.runKeys.get(keyCode(event))];
    if (!action) return;
    event.preventDefault();  // a focused button or the page's scrolling takes no Space
    if (event.repeat) return;
    // In full screen Esc leaves full screen, as the browser has it, and nothing more.
    if (action === stop && document.fullscreenElement) {
      document.exitFullscreen();
      return;
    }
    action();
  }

  // A button clicked gives the keys back to the page.
  const onClick = (button, action) => button.addEventListener('click', () => {
    button.blur();
    action();
  });
  onClick(startButton, start);
  onClick(againButton, start);
  onClick(pauseButton, togglePause);
  onClick(byId('fullscreen'), toggleFullScreen);
  document.addEventListener('keydown', onKey);
  new ResizeObserver(layout).observe(stage);
  layout();
  setStatus('loading');
  load().catch((error) => {
    startButton.textContent = 'Cannot start';
    note(`The page could not load: ${error.message}`);
  });

  // --- for tests: watch the run, pause it at a virtual time, compare what it made ---
  const hex = (buffer) => [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');
  const sha256 = async (bytes) => hex(await crypto.subtle.digest('SHA-256', bytes));
  const nextRefresh = () => new Promise((resolve) => requestAnimationFrame(resolve));

  window.zwermvonk = {
    get status() { return run.status; },
    get virtualTimePs() { return run.virtualPs; },
    get frame() { return run.shown; },
    get timing() { return { ...run.timing }; },
    get sound() { return run.sound !== null; },
    get soundFeed() { return run.sound ? run.sound.feed : null; },
    get underruns() { return run.sound ? run.sound.underruns : 0; },
    consoleText: () => consoleText.textContent,
    notes: () => hostNotes.textContent,
    // Before the click: the worklet keeps the first `frames` frames it receives.
    captureAudio(frames) { run.captureFrames = frames; },
    // The machine holds at its first turn at or after the virtual time.
    pauseAt(seconds) { run.pauseAtPs = seconds * 1e12; },
    resume,
    // The machine holds at its turn: nothing more is made until it resumes.
    get held() { return run.paused && run.sleeper !== null; },
    setFast(fast) {
      run.fast = fast;
      restartClock();
    },
    // The canvas's pixels once the newest frame is drawn, as SHA-256 of RGB.
    async frameHash() {
      await nextRefresh();
      const rgba = screen.getImageData(0, 0, canvas.width, canvas.height).data;
      const rgb = new Uint8Array(canvas.width * canvas.height * 3);
      for (let i = 0, j = 0; j < rgba.length; i += 3, j += 4) {
        rgb[i] = rgba[j];
        rgb[i + 1] = rgba[j + 1];
        rgb[i + 2] = rgba[j + 2];
      }
      return sha256(rgb);
    },
    // The frames the worklet received, and SHA-256 of the first ones it kept.
    async audio() {
      if (!run.sound) return null;
      const reply = await run.sound.capture();
      return { received: reply.received, queued: reply.queued, captured: reply.samples ? reply.samples.length / 2 : 0,
               sha256: reply.samples ? await sha256(reply.samples) : null };
    },
  };
})();
