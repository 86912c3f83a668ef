// The web edition in headless Chromium: its exports and its render against zirpelrender's,
// the link, the self-contained page from a file, and the sound it plays on the test server.
//
// Environment: ZIRPEL_WEB_PAGE (the bundled page), ZIRPELRENDER, ZIRPEL_NODE_MODULES (where
// puppeteer-core is), CHROMIUM (else chromium on PATH); ZIRPEL_TEST_SINK names the private
// sound server's sink whose monitor is recorded.
import {execFile, execFileSync} from 'node:child_process';
import {promisify} from 'node:util';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import {fail, launch, open as openin, recording as recordingof, tones, workfolder} from './browser.mjs';

const execFileAsync = promisify(execFile);
const pagepath = process.env.ZIRPEL_WEB_PAGE, render = process.env.ZIRPELRENDER;
if (!pagepath || !fs.existsSync(pagepath)) fail(`the web edition's page is not built (make web): ${pagepath}`);
if (!render || !fs.existsSync(render)) fail(`zirpelrender is not built: ${render}`);
const sink = process.env.ZIRPEL_TEST_SINK;
const work = workfolder();
const browser = await launch(work);
const open = (url, languages) => openin(browser, url, languages);
const recording = (body) => recordingof(sink, work, body);

let failures = 0;
async function test(name, body) {
  const started = Date.now();
  try {
    await body();
    console.log(`PASS   : ${name} (${Date.now() - started} ms)`);
  } catch (error) {
    failures++;
    console.log(`FAIL!  : ${name}: ${error.stack || error}`);
  }
}
function check(condition, what) { if (!condition) throw new Error(what); }

const pageurl = pathToFileURL(pagepath).href;
// Bytes out of the page as base64, which crosses the DevTools protocol far faster than arrays.
async function exported(page, kind, title) {
  return Buffer.from(await page.evaluate((k, t) => {
    const bytes = zirpel.exportbytes(k, t);
    let binary = '';
    for (let i = 0; i < bytes.length; i += 32768) binary += String.fromCharCode(...bytes.subarray(i, i + 32768));
    return btoa(binary);
  }, kind, title), 'base64');
}
const linkof = (settings) => pageurl + '#' + new URLSearchParams(settings).toString();

// zirpelrender's file for a text written to `name`.txt.
function rendered(text, name, format, options) {
  const input = path.join(work, name + '.txt');
  fs.writeFileSync(input, text, 'utf8');
  const output = path.join(work, `${name}.${format}`);
  execFileSync(render, ['-f', format, ...options, '-o', output, input]);
  return fs.readFileSync(output);
}
const modes = ['chromatic', 'wholetone', 'major', 'minor', 'harmonic', 'wordbased'];
const texts = ['qwertyuiop', 'Hello World, asdf\r\ngh jkl', 'zxcv  bnm QWE.rty', 'mmmm nnnn bbbb vvvv cccc xxxx zzzz llll'];
const settings = [{tempo: 100, transpose: 0, voice: 0}, {tempo: 150, transpose: -3, voice: 1}, {tempo: 37, transpose: 12, voice: 0}];
const optionsof = (mode, s) => ['-m', modes[mode], '--tempo', String(s.tempo), '--transpose', String(s.transpose),
                               '--voice', s.voice ? 'square' : 'sine'];

// zirpelrender's files for many cases at once, as many at a time as there are cores.
async function renderedall(cases) {
  const queue = cases.map((c, i) => ({...c, i}));
  const out = new Array(cases.length);
  const worker = async () => {
    for (let c; (c = queue.shift());) {
      const input = path.join(work, `case${c.i}`, c.name + '.txt');
      fs.mkdirSync(path.dirname(input), {recursive: true});
      fs.writeFileSync(input, c.text, 'utf8');
      const output = input.replace(/\.txt$/, '.' + c.format);
      await execFileAsync(render, ['-f', c.format, ...c.options, '-o', output, input]);
      out[c.i] = fs.readFileSync(output);
    }
  };
  await Promise.all(Array.from({length: os.availableParallelism?.() || 2}, worker));
  return out;
}

await test('exports are zirpelrender\'s bytes, for a table of texts in every mode', async () => {
  const cases = [];
  for (const [t, text] of texts.entries()) {
    for (let mode = 0; mode < modes.length; ++mode) {
      for (const s of settings) {
        for (const [kind, format] of ['wav', 'mid', 'musicxml'].entries())
          cases.push({text, mode, s, kind, format, name: `tune${t}`, options: optionsof(mode, s)});
      }
    }
  }
  const wanted = renderedall(cases);
  let page = await open(pageurl);
  const got = [];
  for (let c = 0; c < cases.length; c += 3) {
    const {text, mode, s, name} = cases[c];
    // Word Based keeps the scale before it: as zirpelrender, a page just opened has Chromatic.
    if (mode === 5) { await page.close(); page = await open(pageurl); }
    await page.evaluate((l) => { location.hash = l; }, new URLSearchParams({text, mode, ...s}).toString());
    await page.waitForFunction((text) => zirpel.state().text === text.replace(/\r\n/g, '\n'), {}, text);
    for (let k = 0; k < 3; ++k)
      got.push(await exported(page, k, name));
  }
  const want = await wanted;
  for (const [i, c] of cases.entries()) {
    check(got[i].equals(want[i]), `${c.format} of ${JSON.stringify(c.text)} in ${modes[c.mode]} ${JSON.stringify(c.s)}: ` +
          `${got[i].length} bytes, zirpelrender's ${want[i].length}, first difference at ${got[i].findIndex((b, j) => b !== want[i][j])}`);
  }
  check(got.length === texts.length * modes.length * settings.length * 3, 'every case compared');
  check(page.errors.length === 0, page.errors.join('; '));
  await page.close();
});

// The 16-bit samples of a WAV file's data.
const pcmof = (wav) => new Int16Array(wav.buffer.slice(wav.byteOffset + 44, wav.byteOffset + wav.length));
// As libsndfile writes a float: to 32 bits rounded half to even, clipped, then the upper half.
function pcm16(x) {
  const w = x * 2147483648;
  if (w >= 2147483647) return 32767;
  if (w <= -2147483648) return -32768;
  let r = Math.round(w);
  if (r - w === 0.5 && r % 2 !== 0) r -= 1;
  return r >> 16;
}

await test('Go! rendered offline by the worklet is the engine\'s render and zirpelrender\'s', async () => {
  const page = await open(pageurl);
  for (const [mode, text, s] of [[2, 'qwer tyui, op', settings[1]], [4, 'Hello World', settings[2]], [0, 'q', settings[0]]]) {
    await page.evaluate((l) => { location.hash = l; }, new URLSearchParams({text, mode, ...s}).toString());
    await page.waitForFunction((text) => zirpel.state().text === text, {}, text);
    const [same, samples] = await page.evaluate(async () => {
      const engine = zirpel.render(48000), offline = await zirpel.renderoffline(48000);
      const differs = engine.length !== offline.length || engine.some((x, i) => x !== offline[i]);
      return [!differs, Array.from(offline)];
    });
    check(same, `the worklet's samples of ${text} are not the engine's`);
    const want = pcmof(rendered(text, 'offline', 'wav', optionsof(mode, s)));
    check(want.length === samples.length, `${samples.length} samples, zirpelrender's ${want.length}`);
    const first = samples.findIndex((x, i) => pcm16(x) !== want[i]);
    check(first < 0, `sample ${first} of ${text} differs from zirpelrender's`);
    check(want.some((x) => Math.abs(x) > 10000), 'the render is not silence');
  }
  await page.close();
});

await test('the link carries the tune, typed and set through the controls', async () => {
  const page = await open(pageurl);
  await page.focus('#Text1');
  await page.keyboard.type('Zirpel qwer\nasdf & ü');
  await page.select('#mode', '3');
  await page.select('#voice', '1');
  for (const [id, value] of [['#tempo', '175'], ['#transpose', '-5']]) {
    await page.$eval(id, (input, v) => { input.value = v; input.dispatchEvent(new Event('change')); }, value);
  }
  await page.click('#share');
  const link = await page.evaluate(() => location.href);
  const before = await page.evaluate(() => zirpel.state());
  check(before.text === 'Zirpel qwer\nasdf & ü' && before.mode === 3 && before.tempo === 175 &&
        before.transpose === -5 && before.voice === 1, 'the controls set ' + JSON.stringify(before));
  check(link.startsWith(pageurl + '#'), 'the tune is in the fragment: ' + link);
  // Word Based over Minor: the link names the scale it keeps.
  await page.select('#mode', '5');
  const wordbased = [await page.evaluate(() => zirpel.linkof()), await exported(page, 2, 'w')];
  const reopened = await open(wordbased[0]);
  const score = await exported(reopened, 2, 'w');
  check(score.equals(wordbased[1]), 'Word Based over Minor comes back as it was');
  await reopened.close();
  await page.select('#mode', '3');
  const again = await open(link);
  const after = await again.evaluate(() => zirpel.state());
  for (const key of ['text', 'mode', 'tempo', 'transpose', 'voice'])
    check(after[key] === before[key], `${key}: ${after[key]}, was ${before[key]}`);
  const controls = await again.evaluate(() => ['mode', 'voice', 'tempo', 'transpose'].map((id) => document.getElementById(id).value));
  check(JSON.stringify(controls) === JSON.stringify(['3', '1', '175', '-5']), 'the controls show ' + controls);
  // Out-of-range values come back in range.
  const odd = await open(linkof({text: 'q', mode: 9, tempo: 9000, transpose: -40, voice: 7}));
  const brought = await odd.evaluate(() => zirpel.state());
  check(brought.mode === 5 && brought.tempo === 400 && brought.transpose === -12 && brought.voice === 0,
        'out of range: ' + JSON.stringify(brought));
  await Promise.all([page.close(), again.close(), odd.close()]);
});

await test('zirpelrender --format html writes a page that plays its tune from a file', async () => {
  const text = 'qwer </script> <!-- <script> <b>"x"</b> tyui';
  const input = path.join(work, 'Mein Lied.txt');
  fs.writeFileSync(input, text);
  const output = path.join(work, 'tune.html');
  execFileSync(render, ['--format', 'html', '-m', 'minor', '--tempo', '150', '--transpose', '2', '--voice', 'square',
                        '-o', output, input]);
  const page = await open(pathToFileURL(output).href);
  const state = await page.evaluate(() => zirpel.state());
  check(state.text === text && state.mode === 3 && state.tempo === 150 && state.transpose === 2 && state.voice === 1,
        'the page holds ' + JSON.stringify(state));
  check((await page.title()).startsWith('Mein Lied'), 'titled ' + await page.title());
  const samples = await page.evaluate(async () => Array.from(await zirpel.renderoffline(48000)));
  const want = pcmof(rendered(text, 'Mein Lied', 'wav', ['-m', 'minor', '--tempo', '150', '--transpose', '2', '--voice', 'square']));
  check(samples.length === want.length && samples.every((x, i) => pcm16(x) === want[i]), 'the page plays the render');
  const midi = await exported(page, 1, 'Mein Lied');
  check(midi.equals(rendered(text, 'Mein Lied', 'mid', ['-m', 'minor', '--tempo', '150', '--transpose', '2'])), 'its MIDI');
  // Go! runs to the end of the tune and stops by itself.
  await page.click('#go');
  await page.waitForFunction(() => zirpel.state().playing === 1, {timeout: 5000});
  await page.waitForFunction(() => zirpel.state().playing === 0, {timeout: 10000});
  check(page.errors.length === 0, page.errors.join('; '));
  await page.close();
});

await test('the page reads in the languages of the desktop\'s translations', async () => {
  for (const [languages, lang, go, major, link] of [
    [['de-DE', 'en'], 'de', 'Los!', 'Dur', 'Link kopieren'], [['fr-CA'], 'fr', 'Jouer !', 'Majeur', 'Copier le lien'],
    [['es'], 'es', '¡Adelante!', 'Mayor', 'Copiar enlace'], [['ja', 'en-GB'], 'en', 'Go!', 'Major', 'Copy Link'],
  ]) {
    const page = await open(pageurl, languages);
    const shown = await page.evaluate(() => [document.documentElement.lang, document.getElementById('go').textContent,
      document.querySelector('#mode [value="2"]').textContent, document.getElementById('share').textContent]);
    check(JSON.stringify(shown) === JSON.stringify([lang, go, major, link]), `${languages}: ${shown}`);
    await page.close();
  }
});

await test('the score is the engraving\'s, in the music font, and marks the note Go! plays', async () => {
  // Major: every letter a note (a head each), a rest for the space.
  const page = await open(linkof({text: 'qwer tyui opas', mode: 2}));
  await page.waitForFunction(() => document.querySelector('#scorebox svg'));
  const drawn = await page.evaluate(async () => {
    await document.fonts.ready;
    // The heads of the notes (the metronome mark has one of its own, of no event).
    const heads = [...document.querySelectorAll('#scorebox text.m[data-event]')].filter((t) => t.textContent === '\ue0ea');
    return {font: document.fonts.check('20px Emmentaler-20'), heads: heads.length,
            clefs: [...document.querySelectorAll('#scorebox text.m')].filter((t) => t.textContent === '\ue085').length,
            width: document.querySelector('#scorebox svg').getBoundingClientRect().width};
  });
  check(drawn.font, 'the music font is not loaded');
  check(drawn.heads === 12 && drawn.clefs >= 1 && drawn.width > 100, 'the score draws ' + JSON.stringify(drawn));
  // Go! marks each note's signs in turn, and nothing once it is over.
  await page.click('#go');
  const seen = new Set();
  for (let i = 0; i < 40 && seen.size < 6; ++i) {
    const now = await page.evaluate(() => [...document.querySelectorAll('#scorebox .now')].map((e) => e.dataset.bar + ':' + e.dataset.event));
    if (now.length) { check(new Set(now).size === 1, 'one event marked at a time: ' + now); seen.add(now[0]); }
    await new Promise((r) => setTimeout(r, 25));
  }
  check(seen.size >= 6, 'Go! marked ' + [...seen]);
  // In the box too: the character being played is selected, and the box has the keyboard.
  const selected = await page.evaluate(() => [document.activeElement.id, document.getElementById('Text1').selectionStart,
                                             document.getElementById('Text1').selectionEnd]);
  check(selected[0] === 'Text1' && selected[2] === selected[1] + 1 && selected[1] > 0, 'the box shows ' + selected);
  await page.waitForFunction(() => zirpel.state().playing === 0, {timeout: 10000});
  check(await page.evaluate(() => document.querySelectorAll('#scorebox .now').length) === 0, 'a mark is left');
  check(page.errors.length === 0, page.errors.join('; '));
  await page.close();
});

await test('Record! writes the held letter each step, and Stop! ends it', async () => {
  const page = await open(linkof({text: 'q', mode: 2}));
  await page.focus('#Text1');
  await page.$eval('#Text1', (box) => box.setSelectionRange(1, 1));
  await page.keyboard.down('Control');
  await page.keyboard.press('e');  // Record!
  await page.keyboard.up('Control');
  await page.waitForFunction(() => zirpel.state().recording === 1, {timeout: 5000});
  await page.keyboard.down('w');
  await new Promise((r) => setTimeout(r, 600));
  await page.keyboard.up('w');
  await new Promise((r) => setTimeout(r, 300));
  await page.keyboard.press('Escape');  // Stop!
  const state = await page.evaluate(() => zirpel.state());
  check(state.recording === 0, 'Stop! ends the recording');
  // After the text: the key as typed, then the letter held at each step while it was, then
  // rests. As on the desktop, a step with a key held lasts its rest's pace and the key's 100 ms,
  // so three or four fit in the 600 ms; a rest's step lasts 100 ms.
  const written = /^qw(w+)( *)$/.exec(state.text);
  check(written && written[1].length >= 2 && written[1].length <= 4 && written[2].length >= 2,
        'recorded ' + JSON.stringify(state.text));
  await page.close();
});

await test('Open reads a text file the user picks and Save writes it back with its own line breaks', async () => {
  const page = await open(pageurl);
  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads, {recursive: true});
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  for (const [name, bytes] of [['crlf.txt', 'qwe\r\nrty\r\n\r\nuio'], ['lf.txt', 'asd\nfgh'], ['ümlaut.txt', 'Grüße qwe']]) {
    const file = path.join(work, name);
    fs.writeFileSync(file, bytes, 'utf8');
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
    await chooser.accept([file]);
    await page.waitForFunction((t) => zirpel.state().text === t, {}, bytes.replace(/\r\n/g, '\n'));
    // MIDI of the opened text is zirpelrender's of the file, titled after it.
    const title = name.replace(/\.txt$/, '');
    check((await exported(page, 1, title)).equals(rendered(bytes, title, 'mid', [])), `the MIDI of ${name}`);
    for (const old of fs.readdirSync(downloads)) fs.rmSync(path.join(downloads, old));
    await page.keyboard.down('Control');
    await page.keyboard.press('s');
    await page.keyboard.up('Control');
    const saved = path.join(downloads, name);
    for (let i = 0; i < 200 && !fs.existsSync(saved); ++i) await new Promise((r) => setTimeout(r, 25));
    check(fs.existsSync(saved) && fs.readFileSync(saved, 'utf8') === bytes, `${name} saved as ${fs.existsSync(saved) ? JSON.stringify(fs.readFileSync(saved, 'utf8')) : 'nothing'}`);
  }
  // A file longer than the program opens is refused, and the text stays.
  const long = path.join(work, 'long.txt');
  fs.writeFileSync(long, 'q'.repeat(32767));
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
  await chooser.accept([long]);
  await new Promise((r) => setTimeout(r, 200));
  check((await page.evaluate(() => zirpel.state().text)) === 'Grüße qwe', 'a file too long is not opened');
  await page.close();
});

await test('every control is reached with the keyboard alone, and named', async () => {
  const page = await open(pageurl);
  await page.focus('#Text1');
  const reached = [];
  for (let i = 0; i < 30; ++i) {
    await page.keyboard.press('Tab');
    const id = await page.evaluate(() => document.activeElement.id);
    if (id === 'Text1' || reached.includes(id)) break;
    reached.push(id);
  }
  for (const id of ['go', 'stop', 'record', 'gofromcaret', 'mode', 'voice', 'tempo', 'transpose', 'loop', 'metronome',
                    'open', 'save', 'export', 'share'])
    check(reached.includes(id), `${id} is not reached by Tab: ${reached}`);
  // Each has the name a screen reader says: its caption or its label's.
  const names = await page.evaluate(() => [...document.querySelectorAll('button, select, input:not([type=file]), textarea')]
    .map((e) => [e.id, (e.labels && e.labels[0] ? e.labels[0].textContent : e.textContent).trim()]));
  for (const [id, name] of names) check(name.length > 0, `${id} has no name`);
  await page.close();
});

await test('the page follows the system\'s dark scheme', async () => {
  const page = await open(pageurl);
  const colours = [];
  for (const scheme of ['light', 'dark']) {
    await page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: scheme}]);
    colours.push(await page.evaluate(() => [getComputedStyle(document.body).backgroundColor,
                                            getComputedStyle(document.getElementById('Text1')).color]));
  }
  const light = (rgb) => rgb.match(/\d+/g).slice(0, 3).reduce((a, b) => a + +b, 0) > 384;
  check(light(colours[0][0]) && !light(colours[0][1]) && !light(colours[1][0]) && light(colours[1][1]),
        'light then dark: ' + JSON.stringify(colours));
  await page.close();
});

// --- Heard on the test sound server: Chromium's own audio, recorded from the sink's monitor.
const near = (hz, want) => Math.abs(hz - want) / want < 0.01;

await test('Go! and typed keys are heard at their pitches on the sound server', async () => {
  check(sink, 'no test sound server (ZIRPEL_TEST_SINK): run the tests through scripts/with-test-services.sh');
  // Chromatic: q is 110 Hz, t four semitones up, p nine; a rest of two steps between them.
  const page = await open(linkof({text: 'q  t  p', mode: 0}));
  const played = tones(await recording(async () => {
    await page.click('#go');
    await page.waitForFunction(() => zirpel.state().playing === 1, {timeout: 5000});
    await page.waitForFunction(() => zirpel.state().playing === 0, {timeout: 10000});
    await new Promise((r) => setTimeout(r, 300));
  }));
  check(played.length === 3, 'Go! sounded ' + JSON.stringify(played));
  for (const [i, want] of [110, 139, 185].entries())
    check(near(played[i].hz, want) && Math.abs(played[i].ms - 100) <= 15, `note ${i}: ${JSON.stringify(played[i])}, not ${want} Hz for 100 ms`);
  check(Math.abs(played[1].at - played[0].at - 0.3) < 0.01 && Math.abs(played[2].at - played[1].at - 0.3) < 0.01,
        'Go! keeps its steps: ' + JSON.stringify(played));
  // Typed in Major, each key tapped once: e is 4 semitones above q, m (degree 25) 42.
  await page.select('#mode', '2');
  await page.$eval('#Text1', (box) => { box.value = ''; box.focus(); });
  const typed = tones(await recording(async () => {
    for (const key of ['q', 'e', 'm']) {
      await page.keyboard.down(key);
      await new Promise((r) => setTimeout(r, 30));
      await page.keyboard.up(key);
      await new Promise((r) => setTimeout(r, 250));
    }
  }));
  const major = (degree) => Math.round(110 * 2 ** ([0, 2, 4, 5, 7, 9, 11][degree % 7] / 12 + Math.floor(degree / 7)));
  const wants = [major(0), major(2), major(25)];
  check(typed.length === 3, `typing sounded ${JSON.stringify(typed)}, wanted ${wants}`);
  for (const [i, want] of wants.entries())
    check(near(typed[i].hz, want) && Math.abs(typed[i].ms - 100) <= 15, `key ${i}: ${JSON.stringify(typed[i])}, not ${want} Hz`);
  check(await page.evaluate(() => zirpel.state().text) === 'qem', 'the box holds what was typed');
  // A layout that types no Latin letter plays the letter at the key's place: й is on q's.
  const session = await page.createCDPSession();
  const cyrillic = tones(await recording(async () => {
    await session.send('Input.dispatchKeyEvent', {type: 'keyDown', key: 'й', code: 'KeyQ', text: 'й', windowsVirtualKeyCode: 81});
    await new Promise((r) => setTimeout(r, 30));
    await session.send('Input.dispatchKeyEvent', {type: 'keyUp', key: 'й', code: 'KeyQ', windowsVirtualKeyCode: 81});
    await new Promise((r) => setTimeout(r, 250));
  }));
  check(cyrillic.length === 1 && near(cyrillic[0].hz, 110), 'й sounded ' + JSON.stringify(cyrillic));
  await page.close();
});

await browser.close();
fs.rmSync(work, {recursive: true, force: true});
if (failures) fail(`${failures} test(s) failed`);
console.log('all web tests passed');
