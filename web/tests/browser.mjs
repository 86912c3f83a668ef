// What the web edition's tests and benchmarks share: Chromium driven by puppeteer-core, the
// page opened and ready, and the private sound server's sink recorded and read.
import {execFileSync, spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {createRequire} from 'node:module';

export function fail(why) {
  console.error('FAIL: ' + why);
  process.exit(1);
}

// Chromium from CHROMIUM or PATH, headless, its sound not muted (puppeteer mutes it unless told
// not to), with a profile of its own in `work`.
export async function launch(work) {
  const require = createRequire(path.join(process.env.ZIRPEL_NODE_MODULES || '.', 'x.js'));
  let puppeteer;
  try { puppeteer = require('puppeteer-core'); } catch (e) {
    fail('puppeteer-core is missing (scripts/install-deps.sh test installs it): ' + e.message);
  }
  const which = (name) => { try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch { return ''; } };
  const chromium = process.env.CHROMIUM || which('chromium');
  if (!chromium) fail('chromium is missing (scripts/install-deps.sh test installs it)');
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required',
                `--user-data-dir=${path.join(work, 'profile')}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses to start as root otherwise
  return puppeteer.launch({executablePath: chromium, headless: true, args, protocolTimeout: 120000,
                           ignoreDefaultArgs: ['--mute-audio']});
}

// A page of the web edition once its script has run, in the browser's `languages` when given;
// its errors are kept in page.errors.
export async function open(browser, url, languages) {
  const page = await browser.newPage();
  if (languages) await page.evaluateOnNewDocument((l) => Object.defineProperty(navigator, 'languages', {get: () => l}), languages);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(url);
  await page.waitForSelector('body[data-ready=yes]', {timeout: 10000}).catch(() => {
    throw new Error(`the page did not become ready: ${errors.join('; ')}`);
  });
  page.errors = errors;
  return page;
}

function sourceoutputs() {
  return execFileSync('pactl', ['list', 'short', 'source-outputs']).toString().split('\n').filter(Boolean).length;
}

// What the monitor of `sink` heard while `body` ran: 16-bit mono samples at 48 kHz.
export async function recording(sink, work, body) {
  const file = path.join(work, `heard-${process.hrtime.bigint()}.raw`);
  const before = sourceoutputs();
  const recorder = spawn('parecord', ['-d', `${sink}.monitor`, '--raw', '--rate=48000', '--channels=1',
                                      '--format=s16le', '--latency-msec=10', file], {stdio: 'ignore'});
  // Recording from the moment the server has the recorder.
  for (let i = 0; i < 500 && sourceoutputs() <= before; ++i) await new Promise((r) => setTimeout(r, 10));
  if (sourceoutputs() <= before) throw new Error('the recorder did not reach the sound server');
  try { await body(); } finally {
    recorder.kill('SIGINT');
    await new Promise((r) => recorder.on('exit', r));
  }
  const bytes = fs.readFileSync(file);
  fs.rmSync(file);
  return new Int16Array(bytes.buffer, bytes.byteOffset, Math.floor(bytes.length / 2));
}

// The tones heard: stretches louder than -26 dBFS with their pitch, by rising zero crossings
// in their middle.
export function tones(samples, rate = 48000) {
  const frame = rate / 200, found = [];
  let start = -1, quiet = 0;
  const frames = Math.floor(samples.length / frame);
  for (let f = 0; f <= frames; ++f) {
    let power = 0;
    for (let i = f * frame; i < (f + 1) * frame && i < samples.length; ++i) power += (samples[i] / 32768) ** 2;
    const loud = f < frames && Math.sqrt(power / frame) > 0.05;
    if (loud) { if (start < 0) start = f; quiet = 0; continue; }
    if (start >= 0 && ++quiet > 2) {
      const end = f - quiet + 1;
      if ((end - start) * frame >= rate * 0.04) {
        const from = Math.round((start + (end - start) * 0.2) * frame), to = Math.round((end - (end - start) * 0.2) * frame);
        const crossings = [];
        for (let i = from + 1; i < to; ++i) {
          if (samples[i - 1] < 0 && samples[i] >= 0) crossings.push(i - 1 + samples[i - 1] / (samples[i - 1] - samples[i]));
        }
        const hz = (crossings.length - 1) / ((crossings.at(-1) - crossings[0]) / rate);
        found.push({at: start * frame / rate, ms: (end - start) * 5, hz});
      }
      start = -1;
    }
  }
  return found;
}

export function workfolder() { return fs.mkdtempSync(path.join(os.tmpdir(), 'zirpelweb-')); }
