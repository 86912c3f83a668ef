// The web edition's figures in headless Chromium on the private sound server: the page's size,
// the time from loading it to playable, and the holes in a 60 s Go! beside a peer stream at
// the same latency on the same server. Run through scripts/with-test-services.sh with
// ZIRPEL_WEB_PAGE, ZIRPEL_NODE_MODULES (puppeteer-core) set, as `make bench` does.
// The key's latency is bench_keytosound's, with ZIRPEL_BENCH_WEB naming the page.
import {execFileSync, spawn} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {pathToFileURL} from 'node:url';
import {fail, launch, open, recording, workfolder} from '../web/tests/browser.mjs';

const pagepath = process.env.ZIRPEL_WEB_PAGE, sink = process.env.ZIRPEL_TEST_SINK;
if (!pagepath || !fs.existsSync(pagepath)) fail(`the web edition's page is not built (make web): ${pagepath}`);
if (!sink) fail('no test sound server (run through scripts/with-test-services.sh)');
const work = workfolder();
const gz = (bytes) => zlib.gzipSync(bytes, {level: 9}).length;
const kb = (n) => (n / 1024).toFixed(1) + ' KB';
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// Size: the engine (the WebAssembly module and the scripts that run it) and the whole page.
const html = fs.readFileSync(pagepath, 'utf8');
const section = (id) => html.match(new RegExp(`<script id="${id}"[^>]*>([\\s\\S]*?)</script>`))[1];
const wasm = Buffer.from(section('engine').trim(), 'base64');
const glue = Buffer.from(section('worklet') + html.match(/<script>([\s\S]*?)<\/script>\s*<\/body>/)[1]);
console.log(`engine: wasm ${kb(wasm.length)} (${kb(gz(wasm))} gzip), glue ${kb(glue.length)} (${kb(gz(glue))} gzip): ` +
            `${kb(gz(wasm) + gz(glue))} compressed (goal under 400 KB)`);
console.log(`the whole page: ${kb(Buffer.byteLength(html))} (${kb(gz(Buffer.from(html)))} gzip)`);

const browser = await launch(work);
const url = pathToFileURL(pagepath).href;

// Load to playable: from the navigation's start to the engine running in the worklet.
const loads = [];
for (let i = 0; i < 10; ++i) {
  const page = await open(browser, url);
  loads.push(await page.evaluate(() => zirpel.soundready));
  await page.close();
}
console.log(`load to playable (10 loads): median ${median(loads).toFixed(1)} ms, max ${Math.max(...loads).toFixed(1)} ms (goal under 1000)`);

// A 60 s Go!: 600 letters, no two neighbours alike, against the engine's own render.
const letters = 'qwertyuiopasdfghjklzxcvbnm';
let text = '';
for (let i = 0; text.length < 600; ++i) text += letters[(i * 7) % 26];
const page = await open(browser, url + '#' + new URLSearchParams({text, mode: 2}));
const rendered = await page.evaluate(() => Array.from(zirpel.render(48000)));
// The peer: a plain sine through pacat, on a sink of its own, at the page's own latency.
const peersink = execFileSync('pactl', ['load-module', 'module-null-sink', 'sink_name=peer', 'rate=48000', 'channels=1']).toString().trim();
const sine = path.join(work, 'sine.raw');
const seconds = 64, samples = new Int16Array(48000 * seconds);
for (let i = 0; i < samples.length; ++i) samples[i] = Math.round(12000 * Math.sin(2 * Math.PI * 440 * i / 48000));
fs.writeFileSync(sine, Buffer.from(samples.buffer));
let peerheard, latencyms = 0;
const heard = await recording(sink, work, async () => {
  await page.click('#go');
  await new Promise((r) => setTimeout(r, 1000));
  // Chromium's stream as the server has it: its latency, which the peer asks for.
  const inputs = execFileSync('pactl', ['list', 'sink-inputs']).toString();
  const latency = /Buffer Latency: (\d+) usec/.exec(inputs);
  latencyms = latency ? Math.max(1, Math.round(+latency[1] / 1000)) : 20;
  peerheard = await recording('peer', work, async () => {
    const peer = spawn('pacat', ['-d', 'peer', '--raw', '--rate=48000', '--channels=1', '--format=s16le',
                                 `--latency-msec=${latencyms}`, sine], {stdio: 'ignore'});
    await new Promise((r) => setTimeout(r, 61000));
    peer.kill();
  });
  await page.waitForFunction(() => zirpel.state().playing === 0, {timeout: 20000});
});
execFileSync('pactl', ['unload-module', peersink]);

// Holes: runs of at least 1 ms of exact silence, with sound on both sides, where the render
// (placed at the recording's first sound) sounds.
function holes(recorded, render) {
  let first = recorded.findIndex((x) => x !== 0);
  const last = recorded.findLastIndex((x) => x !== 0);
  const found = [];
  for (let i = first; i < last; ++i) {
    if (recorded[i] !== 0) continue;
    let j = i;
    while (j < last && recorded[j] === 0) ++j;
    if (j - i >= 48) {
      let sounds = !render;
      for (let k = i; render && k < j && !sounds; ++k) sounds = Math.abs(render[k - first] || 0) > 0.002;
      if (sounds) found.push({atms: (i - first) / 48, ms: (j - i) / 48});
    }
    i = j;
  }
  return found;
}
const ours = holes(heard, rendered), theirs = holes(peerheard, null);
console.log(`a 60 s Go! in Chromium (its stream ${latencyms} ms): ${ours.length} holes` +
            (ours.length ? ' ' + JSON.stringify(ours.slice(0, 5)) : '') +
            `; peer pacat at ${latencyms} ms in the same run: ${theirs.length} holes`);
await browser.close();
fs.rmSync(work, {recursive: true, force: true});
