'use strict';
// The web page in headless Chromium against the native program: the start-up
// log, the first ten seconds of sound and a frame of the opening as
// `zwermvonk --headless --fast` records them, three frames (the opening, the
// picture show, the tunnel) as the same machine makes them natively at the
// same host turns, with the user's pauses along the way, and Esc; then the
// page without Web Audio, a run to the credits, Esc in full screen and Play
// again, and the max-seconds the command line refuses. The page comes from
// `make serve`'s server (cross-origin isolated: its sound goes through shared
// memory), and for Play again from a plain static server (in messages).
//
// Environment: ZV_WEB_DIR (the built page), ZV_PROGRAM (the native
// zwermvonk), ZV_REFERENCE (web_reference, the native frames at given
// seconds), ZV_DATA_DIR (the data), ZV_OUT_DIR (for the page's screenshot).

const assert = require('node:assert/strict');
const { spawn, execFileSync } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, before, test } = require('node:test');
const { chromium } = require('playwright-core');
const { PNG } = require('pngjs');

const kWebDir = process.env.ZV_WEB_DIR;
const kProgram = process.env.ZV_PROGRAM;
const kReference = process.env.ZV_REFERENCE;
const kDataDir = process.env.ZV_DATA_DIR;
const kOutDir = process.env.ZV_OUT_DIR;
const kServeScript = path.join(__dirname, '..', '..', 'scripts', 'serve.py');

const kPicosecondsPerSecond = 1e12;
const kFramePeriodPs = 800 * 449 * kPicosecondsPerSecond / 25175000;  // the VGA's 70 Hz
const kCardRateHz = 44100;
const kAudioSeconds = 10;
// Paused at: the start-up log on the text screen and the opening in real time, then
// the picture show and the tunnel run fast.
const kStartUpLogSeconds = 0.6;
const kOpeningSeconds = 5;
const kPictureShowSeconds = 60;
const kTunnelSeconds = 104;
const kWaitMs = 60000;

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// Runs a native program to its end; resolves with its standard output.
function runNative(file, args, cwd, wantExit) {
  return new Promise((resolve, reject) => {
    const child = spawn(file, args, { cwd, stdio: ['ignore', 'pipe', 'inherit'] });
    let stdout = '';
    child.stdout.on('data', (data) => { stdout += data; });
    const timer = setTimeout(() => child.kill('SIGKILL'), kWaitMs);
    child.on('error', reject);
    child.on('close', (code) => {
      clearTimeout(timer);
      if (code !== wantExit) reject(new Error(`${file} exited with ${code}`));
      else resolve(stdout);
    });
  });
}

// The program's recording of the first seconds: frames, sound and console
// text (exit code 124: it reached --max-seconds, as asked).
function recordNative(dir) {
  return runNative(kProgram, ['--headless', '--fast', '--data', kDataDir, '--frames', path.join(dir, 'frames'),
                              '--wav', path.join(dir, 'demo.wav'), '--max-seconds', String(kAudioSeconds + 0.2)],
                   dir, 124);
}

// The native frames at the pauses: by second, their number, retrace time and RGB hash.
async function referenceFrames(dir, seconds) {
  const lines = await runNative(kReference, [kDataDir, dir, ...seconds.map(String)], dir, 0);
  return Object.fromEntries(lines.trim().split('\n').map((line) => {
    const [second, number, timePs] = line.split('\t');
    return [second, { number: Number(number), timePs: Number(timePs),
                      hash: sha256(fs.readFileSync(path.join(dir, `frame_${second}.rgb`))) }];
  }));
}

function nativeFrameHash(dir, number) {
  const name = `frame_${String(number).padStart(6, '0')}.png`;
  const png = PNG.sync.read(fs.readFileSync(path.join(dir, 'frames', name)));
  const rgb = Buffer.alloc(png.width * png.height * 3);
  for (let i = 0, j = 0; j < png.data.length; i += 3, j += 4) png.data.copy(rgb, i, j, j + 3);
  return sha256(rgb);
}

// The first `frames` frames of the WAV's sample data.
function nativeAudioHash(dir, frames) {
  const wav = fs.readFileSync(path.join(dir, 'demo.wav'));
  let at = 12;
  while (wav.toString('ascii', at, at + 4) !== 'data') at += 8 + wav.readUInt32LE(at + 4);
  return sha256(wav.subarray(at + 8, at + 8 + frames * 4));
}

// The page's folder on a free port of 127.0.0.1: by `make serve`'s server
// (cross-origin isolated, so the page shares its sound's ring with the audio
// thread), or by python3's plain static server (so it sends its sound in messages).
function serve(dir, isolated) {
  const args = isolated ? [kServeScript, '0', dir] : ['-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir];
  const server = spawn('python3', ['-u', ...args], { stdio: ['ignore', 'pipe', 'ignore'] });
  const address = new Promise((resolve, reject) => {
    server.stdout.on('data', (data) => {
      const match = /127\.0\.0\.1(?::| port )(\d+)/.exec(String(data));
      if (match) resolve(`http://127.0.0.1:${match[1]}/`);
    });
    server.on('error', reject);
    server.on('close', (code) => reject(new Error(`the static server exited with ${code}`)));
  });
  return { server, address };
}

async function pausedAt(page, seconds, graphics = true) {
  await page.waitForFunction(() => zwermvonk.status === 'paused', null, { timeout: kWaitMs });
  const state = await page.evaluate(() => ({ frame: zwermvonk.frame, now: zwermvonk.virtualTimePs }));
  assert.ok(state.now >= seconds * kPicosecondsPerSecond, `paused at ${state.now} ps, before ${seconds} s`);
  // The canvas shows the newest frame completed by the pause.
  assert.ok(state.frame.timePs <= state.now && state.now - state.frame.timePs < 2 * kFramePeriodPs,
            `frame of ${state.frame.timePs} ps shown at ${state.now} ps`);
  assert.equal(state.frame.graphics, graphics);
  assert.deepEqual([state.frame.width, state.frame.height], graphics ? [320, 200] : [720, 400]);
  return { ...state, hash: await page.evaluate(() => zwermvonk.frameHash()) };
}

// The page as a user sees it: its state, title and buttons.
const shownState = (page) => page.evaluate(() => ({
  status: zwermvonk.status, state: document.getElementById('state').textContent, title: document.title,
  pause: document.getElementById('pause').textContent, again: !document.getElementById('again').hidden }));

// A pause by the user: the page says so at once, the machine holds at its turn
// and no sound is made or played meanwhile; then the same key or button resumes it.
async function pauseAndResume(page, press) {
  await press();
  assert.deepEqual(await shownState(page), { status: 'paused', state: 'Paused', title: 'Zwermvonk (paused)',
                                             pause: 'Resume', again: false });
  await page.waitForFunction(() => zwermvonk.held, null, { timeout: kWaitMs });
  const held = await page.evaluate(async () => ({ now: zwermvonk.virtualTimePs, audio: await zwermvonk.audio() }));
  await page.waitForTimeout(300);
  const later = await page.evaluate(async () => ({ now: zwermvonk.virtualTimePs, audio: await zwermvonk.audio() }));
  assert.equal(later.now, held.now, 'the machine went on while paused');
  assert.deepEqual([later.audio.received, later.audio.queued], [held.audio.received, held.audio.queued],
                   'sound was made or played while paused');
  await press();
  assert.deepEqual(await shownState(page), { status: 'running', state: 'Running', title: 'Zwermvonk',
                                             pause: 'Pause', again: false });
  await page.waitForFunction((now) => zwermvonk.virtualTimePs > now, held.now, { timeout: kWaitMs });
}

async function runTo(page, seconds, graphics = true) {
  await page.evaluate((s) => { zwermvonk.pauseAt(s); zwermvonk.resume(); }, seconds);
  return pausedAt(page, seconds, graphics);
}

// The two static servers and one browser for all the tests.
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zv-web-test-'));
const servers = [];
let origin;        // make serve's
let plainOrigin;   // a plain static server's
let browser;

before(async () => {
  for (const [name, value] of Object.entries({ kWebDir, kProgram, kReference, kDataDir, kOutDir })) {
    assert.ok(value, `${name} is not set`);
  }
  assert.ok(fs.existsSync(path.join(kWebDir, 'index.html')), `${kWebDir} has no page: run make web`);
  const served = [serve(kWebDir, true), serve(kWebDir, false)];
  servers.push(...served.map(({ server }) => server));
  [origin, plainOrigin] = await Promise.all(served.map(({ address }) => address));
  browser = await chromium.launchPersistentContext(path.join(work, 'chromium-profile'), {
    executablePath: execFileSync('sh', ['-c', 'command -v chromium']).toString().trim(),
    headless: true,
    viewport: { width: 800, height: 640 },
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  if (browser) await browser.close();
  for (const server of servers) server.kill();
  fs.rmSync(work, { recursive: true, force: true });
});

// A fresh page that records its errors and any request beyond the page's own server.
async function openPage(t, initScript, query = 'max-seconds=130', settled = 'ready', from = origin) {
  const page = await browser.newPage();
  t.after(() => page.close());
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('request', (request) => { if (!request.url().startsWith(from)) problems.push(request.url()); });
  if (initScript) await page.addInitScript(initScript);
  // By default nothing the test does runs the machine past 130 s of virtual time.
  await page.goto(`${from}?${query}`);
  await page.waitForFunction((status) => window.zwermvonk && zwermvonk.status === status, settled,
                             { timeout: kWaitMs });
  return { page, problems };
}

test('the page shows and plays what the native program records, through pauses, and Esc ends it', async (t) => {
  // Served by make serve: its sound goes through the ring it shares with the audio thread.
  // The native runs go on while the page plays its first seconds in real time.
  const record = path.join(work, 'native');
  fs.mkdirSync(record);
  const native = recordNative(record);
  const reference = referenceFrames(record, [kStartUpLogSeconds, kOpeningSeconds, kPictureShowSeconds,
                                             kTunnelSeconds]);
  native.catch(() => {});
  reference.catch(() => {});
  const { page, problems } = await openPage(t);
  assert.equal(await page.evaluate(() => crossOriginIsolated), true);
  await page.evaluate(([frames, seconds]) => { zwermvonk.captureAudio(frames); zwermvonk.pauseAt(seconds); },
                      [kAudioSeconds * kCardRateHz, kStartUpLogSeconds]);
  await page.click('#start');

  const startUpLog = await pausedAt(page, kStartUpLogSeconds, false);
  // Paused by the user along the way (Space, P, the button): the sound and the frames compared below are
  // the native program's, which never paused.
  await page.evaluate(() => zwermvonk.resume());
  for (const [seconds, press] of [[1.5, () => page.keyboard.press('Space')], [2.5, () => page.keyboard.press('p')],
                                  [3, () => page.keyboard.press('P')], [3.5, () => page.click('#pause')]]) {
    await page.waitForFunction((ps) => zwermvonk.virtualTimePs >= ps, seconds * kPicosecondsPerSecond,
                               { timeout: kWaitMs });
    await pauseAndResume(page, press);
  }
  const opening = await runTo(page, kOpeningSeconds);
  assert.equal(await page.evaluate(() => zwermvonk.sound), true, await page.evaluate(() => zwermvonk.notes()));
  assert.equal(await page.evaluate(() => zwermvonk.soundFeed), 'shared ring');
  const consoleText = await page.evaluate(() => zwermvonk.consoleText());
  await runTo(page, kAudioSeconds + 0.1);
  const audio = await page.evaluate(() => zwermvonk.audio());

  await page.evaluate(() => zwermvonk.setFast(true));
  const pictureShow = await runTo(page, kPictureShowSeconds);
  await page.screenshot({ path: path.join(kOutDir, 'web-page.png') });
  const tunnel = await runTo(page, kTunnelSeconds);

  // In real time again, with sound, then Esc.
  await page.evaluate(() => { zwermvonk.setFast(false); zwermvonk.resume(); });
  const before = (await page.evaluate(() => zwermvonk.audio())).received;
  await page.waitForFunction(({ n, more }) => zwermvonk.audio().then((a) => a.received > n + more),
                             { n: before, more: kCardRateHz / 10 }, { timeout: kWaitMs });
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => zwermvonk.status === 'ended', null, { timeout: kWaitMs });
  const atEnd = await page.evaluate(() => zwermvonk.audio());
  await page.waitForTimeout(500);
  const later = await page.evaluate(() => zwermvonk.audio());
  const notes = await page.evaluate(() => zwermvonk.notes());

  const nativeConsole = await native;
  assert.equal(consoleText, nativeConsole);
  assert.match(consoleText, /^Zwermvonk by Quillworks\n\nResetting Gus\.\.\.Ok\n[^]*Running\.\.\.$/);
  assert.equal(audio.captured, kAudioSeconds * kCardRateHz);
  assert.equal(audio.sha256, nativeAudioHash(record, audio.captured));
  for (const shown of [startUpLog, opening]) {
    assert.equal(shown.hash, nativeFrameHash(record, shown.frame.number), `frame ${shown.frame.number}`);
  }
  const frames = await reference;
  for (const [seconds, shown] of [[kStartUpLogSeconds, startUpLog], [kOpeningSeconds, opening],
                                  [kPictureShowSeconds, pictureShow], [kTunnelSeconds, tunnel]]) {
    assert.deepEqual({ number: shown.frame.number, timePs: shown.frame.timePs, hash: shown.hash },
                     frames[seconds], `the frame at ${seconds} s`);
  }
  assert.equal(atEnd.queued, 0, 'sound was left to play after Esc');
  assert.equal(later.received, atEnd.received, 'sound reached the worklet after Esc');
  assert.match(notes, /has ended/);
  assert.deepEqual(problems, []);
});

test('without Web Audio the page runs silent, paced by the display, and says so; its screen fits at 4:3', async (t) => {
  const { page, problems } = await openPage(t, () => {
    delete window.AudioContext;
    delete window.webkitAudioContext;
  });
  await page.click('#start');
  await page.waitForFunction(() => zwermvonk.virtualTimePs >= 2e12, null, { timeout: kWaitMs });
  const run = await page.evaluate(() => ({ seconds: zwermvonk.virtualTimePs / 1e12, graphics: zwermvonk.frame.graphics,
                                           wall: (performance.now() - zwermvonk.timing.clickMs) / 1000 }));
  // Paced: never ahead of the page's clock by more than the longest touch (a 200 ms wait);
  // a loaded machine only makes it later.
  assert.ok(run.seconds <= run.wall + 0.25, `${run.seconds} s of virtual time after ${run.wall} s`);
  assert.equal(run.graphics, true);
  assert.equal(await page.evaluate(() => zwermvonk.sound), false);
  assert.match(await page.evaluate(() => zwermvonk.notes()), /no Web Audio\): running silent/);
  // Space pauses (the machine's clock stands still), P resumes: the keys of the program's one table.
  await page.keyboard.press(' ');
  await page.waitForFunction(() => zwermvonk.status === 'paused', null, { timeout: kWaitMs });
  const pausedAt = await page.evaluate(() => zwermvonk.virtualTimePs);
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => zwermvonk.virtualTimePs), pausedAt, 'the clock moved while paused');
  await page.keyboard.press('p');
  await page.waitForFunction((t) => zwermvonk.status === 'running' && zwermvonk.virtualTimePs > t, pausedAt,
                             { timeout: kWaitMs });
  // The screen at 4:3, as large as fits, in a wide and in a tall window.
  for (const viewport of [{ width: 800, height: 640 }, { width: 500, height: 900 }]) {
    await page.setViewportSize(viewport);
    await page.waitForFunction(() => new Promise((resolve) => requestAnimationFrame(() => resolve(true))));
    const box = await page.evaluate(() => {
      const screen = document.getElementById('screen').getBoundingClientRect();
      const stage = document.getElementById('stage').getBoundingClientRect();
      return { width: screen.width, height: screen.height, stageWidth: stage.width, stageHeight: stage.height,
               rendering: getComputedStyle(document.getElementById('screen')).imageRendering };
    });
    assert.ok(Math.abs(box.width * 3 - box.height * 4) <= 4, JSON.stringify(box));
    assert.ok(box.width <= box.stageWidth && box.height <= box.stageHeight, JSON.stringify(box));
    assert.ok(box.stageWidth - box.width <= 1 || box.stageHeight - box.height <= 1, JSON.stringify(box));
    assert.equal(box.rendering, 'pixelated');
  }
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => zwermvonk.status === 'ended', null, { timeout: kWaitMs });
  assert.deepEqual(problems, []);
});

test('a page run for at most a few seconds of virtual time ends there by itself and says so', async (t) => {
  const { page, problems } = await openPage(t, null, 'fast&max-seconds=3');
  await page.click('#start');
  await page.waitForFunction(() => zwermvonk.status === 'ended', null, { timeout: kWaitMs });
  const seconds = await page.evaluate(() => zwermvonk.virtualTimePs / 1e12);
  assert.ok(seconds >= 3 && seconds < 3.1, `${seconds} s`);
  assert.match(await page.evaluate(() => zwermvonk.notes()), /Stopped after 3 seconds of virtual time/);
  assert.deepEqual(problems, []);
});

test('a fast page run to the end shows the credits on its closing screen and in the console', async (t) => {
  const [{ page, problems }, nativeConsole] = await Promise.all([
    openPage(t, null, 'fast&max-seconds=200'),
    runNative(kProgram, ['--headless', '--fast', '--data', kDataDir], work, 0)]);
  await page.click('#start');
  await page.waitForFunction(() => zwermvonk.status === 'ended', null, { timeout: kWaitMs });
  const end = await page.evaluate(() => ({ frame: zwermvonk.frame, console: zwermvonk.consoleText(),
                                          notes: zwermvonk.notes() }));
  assert.deepEqual([end.frame.graphics, end.frame.width, end.frame.height], [false, 720, 400]);
  // The mode change to text cleared the console as it cleared the screen.
  assert.equal(end.console, nativeConsole.slice(nativeConsole.indexOf('Running...') + 'Running...'.length));
  assert.match(end.console, /^\n\n  \u2550{76}\n {15}Quillworks\n/);
  assert.match(end.notes, /^The demo has ended\.$/m);
  assert.deepEqual(await shownState(page), { status: 'ended', state: 'The demo has ended.', title: 'Zwermvonk',
                                             pause: 'Pause', again: true });
  assert.deepEqual(problems, []);
});

test('Esc in full screen only leaves full screen; after a stop, Play again runs the demo anew from the start', async (t) => {
  // From a plain static server: its sound goes to the worklet in messages, and is the native program's.
  const kSoundSeconds = 2;
  const record = path.join(work, 'native-again');
  fs.mkdirSync(record);
  const native = recordNative(record);
  native.catch(() => {});
  const { page, problems } = await openPage(t, null, undefined, undefined, plainOrigin);
  assert.equal(await page.evaluate(() => crossOriginIsolated), false);
  // The start-up log on the text screen, then a frame and the sound of the first seconds, of each run.
  const firstSeconds = async () => {
    const log = await pausedAt(page, kStartUpLogSeconds, false);
    const text = await page.evaluate(() => zwermvonk.consoleText());
    const later = await runTo(page, kSoundSeconds + 0.1);
    const audio = await page.evaluate(() => zwermvonk.audio());
    return { log: log.hash, logFrame: log.frame, text, frame: later.hash, sound: audio.sha256 };
  };
  await page.evaluate(([frames, seconds]) => { zwermvonk.captureAudio(frames); zwermvonk.pauseAt(seconds); },
                      [kSoundSeconds * kCardRateHz, kStartUpLogSeconds]);
  await page.click('#start');
  const first = await firstSeconds();
  assert.equal(first.sound !== null, true, await page.evaluate(() => zwermvonk.notes()));
  assert.equal(await page.evaluate(() => zwermvonk.soundFeed), 'messages');
  await native;
  assert.equal(first.sound, nativeAudioHash(record, kSoundSeconds * kCardRateHz));

  await page.evaluate(() => zwermvonk.resume());
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: kWaitMs });
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: kWaitMs });
  await page.waitForTimeout(300);
  assert.equal((await shownState(page)).status, 'running', 'Esc in full screen ended the demo');

  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.getElementById('again').hidden, null, { timeout: kWaitMs });
  assert.deepEqual(await shownState(page), { status: 'ended', state: 'The demo has ended.', title: 'Zwermvonk',
                                             pause: 'Pause', again: true });
  assert.match(await page.evaluate(() => zwermvonk.notes()), /^The demo was stopped and has ended\.$/m);

  await page.evaluate((seconds) => zwermvonk.pauseAt(seconds), kStartUpLogSeconds);
  await page.click('#again');
  const again = await firstSeconds();
  assert.deepEqual(again, first);
  assert.equal(await page.evaluate(() => zwermvonk.notes()), '', 'the last run\'s notes stayed');
  assert.deepEqual(problems, []);
});

test('a max-seconds that --max-seconds refuses is one note, and the demo does not start', async (t) => {
  const limit = 'above 0 and up to 1000000';
  for (const [value, shown] of [['1e7', '1e7'], ['Infinity', 'Infinity'], ['abc', 'abc'], ['-5', '-5'], ['', ''],
                                ['0x10', '0x10'], ['%1b[2J', '.[2J']]) {
    const { page, problems } = await openPage(t, null, `max-seconds=${value}`, 'refused');
    await page.click('#start', { force: true, timeout: 1000 }).catch(() => {});
    await page.waitForTimeout(200);
    const state = await page.evaluate(() => ({ status: zwermvonk.status, now: zwermvonk.virtualTimePs,
                                              notes: zwermvonk.notes(), console: zwermvonk.consoleText(),
                                              disabled: document.getElementById('start').disabled }));
    assert.deepEqual(state, { status: 'refused', now: 0, console: '', disabled: true,
                              notes: `max-seconds takes a number of seconds ${limit}, not '${shown}': ` +
                                     'the demo does not start.\n' }, `max-seconds=${value}`);
    assert.deepEqual(problems, []);
  }
});
