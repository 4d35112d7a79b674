'use strict';
// The web page's CPU against the floor in the same headless Chromium: the
// CPU time of all Chromium processes (from /proc) over SECONDS of the tunnel
// in real time with sound, against a bare 320x200 canvas put at the
// display's refresh at the same size on screen, alone and with a silent
// audio worklet at the card's rate (what Web Audio costs by itself). The page
// is served as make serve serves it (cross-origin isolated: its sound goes
// through shared memory) and as a plain static server does (in messages).
// BEFORE_WEB_DIR, an earlier build of the page, is measured beside it (as make
// serve serves it). In each of ROUNDS rounds every kind runs in a browser of
// its own, all of them over the same SECONDS, so a machine shared with others
// slows them alike; each kind gives its median, its ratios to the bare canvas
// and to the canvas with a silent worklet (of the medians, and the median of
// each round's pair) and its threads' shares. Run by hand, not a test.
//
//   node tests/bench/page_cpu.js [WEB_DIR [ROUNDS [SECONDS [BEFORE_WEB_DIR]]]]   (default build-web 3 30)

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { chromium } = require('../web/node_modules/playwright-core');

const kWebDir = path.resolve(process.argv[2] || 'build-web');
const kRounds = Number(process.argv[3] || 3);
const kSeconds = Number(process.argv[4] || 30);
const kBeforeDir = process.argv[5] ? path.resolve(process.argv[5]) : null;
const kTunnelSeconds = 105;  // of virtual time: the tunnel runs from 102.7 s to 146.7 s
const kTicksPerSecond = Number(execFileSync('getconf', ['CLK_TCK']).toString());

const kBarePage = `<!DOCTYPE html>
<html><head><meta charset="utf-8"><style>html, body { margin: 0; background: #111; }
canvas { display: block; image-rendering: pixelated; }</style></head>
<body><canvas width="320" height="200"></canvas><script>
const params = new URLSearchParams(location.search);
const canvas = document.querySelector('canvas');
canvas.style.width = params.get('width') + 'px';
canvas.style.height = params.get('height') + 'px';
const screen = canvas.getContext('2d', { alpha: false });
const image = screen.createImageData(320, 200);
const words = new Uint32Array(image.data.buffer);
let n = 0;
function put() {
  requestAnimationFrame(put);
  ++n;
  for (let i = 0; i < words.length; ++i) words[i] = 0xff000000 | (((i + n) * 2654435761) >>> 8);
  screen.putImageData(image, 0, 0);
}
requestAnimationFrame(put);
if (params.has('sound')) {
  const source = 'registerProcessor("silence", class extends AudioWorkletProcessor { process() { return true; } });';
  const context = new AudioContext({ sampleRate: 44100, latencyHint: 'interactive' });
  context.audioWorklet.addModule(URL.createObjectURL(new Blob([source], { type: 'text/javascript' }))).then(() => {
    new AudioWorkletNode(context, 'silence', { numberOfInputs: 0, outputChannelCount: [2] }).connect(context.destination);
    context.resume();
  });
}
</script></body></html>`;

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

const kIsolation = { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' };

// The page's folder and the bare canvas on 127.0.0.1, cross-origin isolated as
// make serve has them, or under /plain/ without the two headers; the earlier
// build under /before/.
function serve() {
  const server = http.createServer((request, response) => {
    const pathname = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    const headers = pathname.startsWith('/plain/') ? {} : kIsolation;
    const name = path.basename(pathname) || 'index.html';
    if (name === 'bare.html') {
      response.writeHead(200, { ...headers, 'Content-Type': 'text/html' });
      response.end(kBarePage);
      return;
    }
    const file = path.join(pathname.startsWith('/before/') ? kBeforeDir : kWebDir, name);
    fs.readFile(file, (error, data) => {
      response.writeHead(error ? 404 : 200,
                         { ...headers, 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
      response.end(error ? '' : data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function statFields(file) {
  const stat = fs.readFileSync(file, 'utf8');
  return { name: stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')),
           fields: stat.slice(stat.lastIndexOf(')') + 2).split(' ') };
}

// Each process's parent.
function parents() {
  const parent = new Map();
  for (const pid of fs.readdirSync('/proc').filter((entry) => /^\d+$/.test(entry))) {
    try {
      parent.set(Number(pid), Number(statFields(`/proc/${pid}/stat`).fields[1]));
    } catch {
      // gone meanwhile
    }
  }
  return parent;
}

const childrenOfThis = () => new Set([...parents()].filter(([, parent]) => parent === process.pid).map(([pid]) => pid));

// CPU ticks of each thread of a browser's processes, by process type and thread name.
function browserTicks(root) {
  const parent = parents();
  const tree = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, up] of parent) {
      if (tree.has(up) && !tree.has(pid)) {
        tree.add(pid);
        grew = true;
      }
    }
  }
  const ticks = new Map();
  for (const pid of tree) {
    try {
      const type = (/--type=([a-z-]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8')) || [null, 'browser'])[1];
      for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
        const { name, fields } = statFields(`/proc/${pid}/task/${tid}/stat`);
        const key = `${type} ${name.replace(/\d+$/, '')}`;
        ticks.set(key, (ticks.get(key) || 0) + Number(fields[11]) + Number(fields[12]));
      }
    } catch {
      // gone meanwhile
    }
  }
  return ticks;
}

// A browser of its own, and the process at the root of its tree.
async function launchBrowser() {
  const before = childrenOfThis();
  const browser = await chromium.launch({
    executablePath: execFileSync('sh', ['-c', 'command -v chromium']).toString().trim(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'],
  });
  const root = [...childrenOfThis()].find((pid) => !before.has(pid));
  const page = await (await browser.newContext({ viewport: { width: 800, height: 640 } })).newPage();
  return { browser, root, page };
}

// The page run fast to the tunnel, where it holds; its screen's size.
async function openTunnel(page, origin, folder) {
  await page.goto(`${origin}${folder}index.html?max-seconds=200`);
  await page.waitForFunction(() => window.zwermvonk && zwermvonk.status === 'ready', null, { timeout: 60000 });
  await page.click('#start');
  await page.waitForFunction(() => zwermvonk.virtualTimePs > 1e12, null, { timeout: 60000 });
  if (!(await page.evaluate(() => zwermvonk.sound))) throw new Error('the page plays no sound');
  await page.evaluate((seconds) => { zwermvonk.setFast(true); zwermvonk.pauseAt(seconds); }, kTunnelSeconds);
  await page.waitForFunction(() => zwermvonk.status === 'paused', null, { timeout: 300000, polling: 500 });
  return page.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    return { width: box.width, height: box.height };
  });
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

(async () => {
  const server = await serve();
  const origin = `http://127.0.0.1:${server.address().port}`;
  const kPage = 'the page in the tunnel';
  const kPlainPage = 'the page from a plain static server';
  const kBeforePage = 'the earlier build of the page';
  const kBare = 'bare canvas';
  const kBareWithSound = 'bare canvas with a silent worklet';
  const kinds = [kBare, kBareWithSound, kPlainPage, ...(kBeforeDir ? [kBeforePage] : []), kPage];
  const folders = { [kPage]: '/', [kPlainPage]: '/plain/', [kBeforePage]: '/before/' };
  const runs = new Map(kinds.map((kind) => [kind, []]));
  for (let round = 0; round < kRounds; ++round) {
    const browsers = new Map();
    for (const kind of kinds) browsers.set(kind, await launchBrowser());
    // The pages to the tunnel side by side; then the bare canvases at their screen's size.
    const sizes = await Promise.all(kinds.filter((kind) => folders[kind]).map(async (kind) => {
      const { page } = browsers.get(kind);
      const size = await openTunnel(page, origin, folders[kind]);
      const isolated = await page.evaluate(() => crossOriginIsolated);
      if (isolated !== (kind !== kPlainPage)) throw new Error(`${kind}: crossOriginIsolated is ${isolated}`);
      return size;
    }));
    for (const kind of [kBare, kBareWithSound]) {
      await browsers.get(kind).page.goto(`${origin}/bare.html?width=${sizes[0].width}&height=${sizes[0].height}` +
                                         `${kind === kBareWithSound ? '&sound' : ''}`);
    }
    await Promise.all(kinds.filter((kind) => folders[kind]).map((kind) => browsers.get(kind).page.evaluate(() => {
      zwermvonk.setFast(false);
      zwermvonk.resume();
    })));
    await sleep(2000);
    const before = new Map(kinds.map((kind) => [kind, browserTicks(browsers.get(kind).root)]));
    const start = process.hrtime.bigint();
    await sleep(kSeconds * 1000);
    const after = new Map(kinds.map((kind) => [kind, browserTicks(browsers.get(kind).root)]));
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    for (const kind of kinds) {
      const shares = new Map([...after.get(kind)].map(([key, ticks]) =>
        [key, (ticks - (before.get(kind).get(key) || 0)) / kTicksPerSecond / seconds * 100]));
      const run = { total: [...shares.values()].reduce((sum, share) => sum + share, 0), shares };
      runs.get(kind).push(run);
      console.log(`round ${round + 1}, ${kind}: ${run.total.toFixed(1)} % of a core`);
    }
    for (const { browser } of browsers.values()) await browser.close();
  }
  const totalsOf = (kind) => runs.get(kind).map((run) => run.total);
  const ratios = (kind, floorKind) => {
    const paired = totalsOf(kind).map((total, round) => total / totalsOf(floorKind)[round]);
    return `${(median(totalsOf(kind)) / median(totalsOf(floorKind))).toFixed(2)}x (paired ${median(paired).toFixed(2)}x)`;
  };
  for (const kind of kinds) {
    const totals = totalsOf(kind);
    const threads = new Map();
    for (const run of runs.get(kind)) for (const [key, share] of run.shares) threads.set(key, [...(threads.get(key) || []), share]);
    const busiest = [...threads].map(([key, shares]) => [key, median(shares)]).filter(([, share]) => share >= 0.2)
      .sort((a, b) => b[1] - a[1]).map(([key, share]) => `${key} ${share.toFixed(1)}`).join(', ');
    console.log(`${kind}: median ${median(totals).toFixed(1)} % of a core, ${ratios(kind, kBare)} the bare canvas, ` +
                `${ratios(kind, kBareWithSound)} the canvas with a silent worklet; threads: ${busiest}`);
  }
  server.close();
})().catch((error) => {
  console.error(`page_cpu: ${error.message}`);
  process.exit(1);
});
