// The page: the melody box and its controls, wired to the engine (the desktop's C++ as
// WebAssembly). Nothing of the music is computed here: the engine keeps the piece, plays it
// through the audio worklet and writes its files; this script only carries events and bytes.
'use strict';
(async () => {
const $ = (id) => document.getElementById(id);
const box = $('Text1');

// --- Languages: the desktop's own translations, by context and source text.
const translations = JSON.parse($('translations').textContent || '{}');
const language = (navigator.languages || [navigator.language || 'en'])
  .map((l) => l.slice(0, 2)).find((l) => l === 'en' || translations[l]) || 'en';
const dictionary = translations[language] || {};
const plain = (caption) => caption.replace(/&(&?)/g, '$1');  // "&Loop" is "Loop"
// Named as lupdate knows it, so that `lupdate src web/page` keeps the page's own texts.
const qsTranslate = (context, source) => plain(dictionary[context + '|' + source] || source);
document.documentElement.lang = language;
// The controls carry the desktop's captions of the same items.
for (const [selector, caption] of [
  ['#go', qsTranslate('PlayMenu', 'Go!')], ['#stop', qsTranslate('PlayMenu', 'Stop!')],
  ['#record', qsTranslate('PlayMenu', 'Record!')], ['#gofromcaret', qsTranslate('PracticeMenu', 'Go! from &Caret')],
  ['#modelabel', qsTranslate('ModeMenu', '&Mode')], ['#mode [value="0"]', qsTranslate('ModeMenu', 'Chromatic')],
  ['#mode [value="1"]', qsTranslate('ModeMenu', 'Whole Tone')], ['#mode [value="2"]', qsTranslate('ModeMenu', 'Major')],
  ['#mode [value="3"]', qsTranslate('ModeMenu', 'Minor')], ['#mode [value="4"]', qsTranslate('ModeMenu', 'Harmonic minor')],
  ['#mode [value="5"]', qsTranslate('ModeMenu', 'Word Based')], ['#voicelabel', qsTranslate('VoiceMenu', '&Voice')],
  ['#voice [value="0"]', qsTranslate('VoiceMenu', 'Sine')], ['#voice [value="1"]', qsTranslate('VoiceMenu', 'Square')],
  ['#tempolabel', qsTranslate('PracticeMenu', 'Tempo')], ['#transposelabel', qsTranslate('PracticeMenu', 'Transpose')],
  ['#looplabel', qsTranslate('PracticeMenu', '&Loop')], ['#metronomelabel', qsTranslate('PracticeMenu', '&Metronome')],
  ['#open', qsTranslate('FileMenu', 'Open')], ['#save', qsTranslate('FileMenu', 'Save')],
  ['#exportlabel', qsTranslate('FileMenu', 'Export…')], ['#share', qsTranslate('Web', 'Copy Link')],
  ['#melodylabel', qsTranslate('Web', 'Melody')],
]) document.querySelector(selector).textContent = caption;
$('note').setAttribute('aria-label', qsTranslate('Web', 'Note'));
$('scorebox').setAttribute('aria-label', qsTranslate('Web', 'Score'));

// --- The engine, from the bytes inside the page.
const engineBytes = Uint8Array.from(atob($('engine').textContent.trim()), (c) => c.charCodeAt(0));
const module = await WebAssembly.compile(engineBytes);
const page = {};  // what the engine calls, filled in below
let engine;
const memory = () => engine.memory.buffer;
const instance = await WebAssembly.instantiate(module, {
  // Bound when the module is instantiated: each forwards to the page's function of its name.
  zirpel: new Proxy(page, {get: (target, name) => (...args) => (target[name] ? target[name](...args) : 0)}),
  env: {emscripten_notify_memory_growth() {}},
  wasi_snapshot_preview1: {
    clock_time_get(id, precision, out) {
      new DataView(memory()).setBigInt64(out, BigInt(Math.round(performance.now() * 1e6)), true);
      return 0;
    },
    proc_exit() {},
  },
});
engine = instance.exports;
engine._initialize();

// Texts go into the engine's memory as UTF-16 for the length of a call.
function withtext(text, use) {
  const pointer = engine.zp_alloc(text.length * 2);
  const units = new Uint16Array(memory(), pointer, text.length);
  for (let i = 0; i < text.length; ++i) units[i] = text.charCodeAt(i);
  try { return use(pointer, text.length); } finally { engine.zp_free(pointer); }
}
const textof = (pointer, length) => String.fromCharCode(...new Uint16Array(memory(), pointer, length));
const resultbytes = (size) => new Uint8Array(memory(), engine.zp_resultbytes(), size).slice();
const stepsat = (pointer, count) => Array.from(new Int32Array(memory(), pointer, count * 3));

// --- Sound: one context and its worklet, prepared at once and started by the first gesture.
// A data: address, which a page opened from a file may load as a worklet (a blob: one it may not).
const workletURL = 'data:text/javascript;base64,' + btoa(unescape(encodeURIComponent($('worklet').textContent)));
let context = null, node = null, ready = null;
let voice = 0;
function prepare() {
  if (ready) return ready;
  // The smallest buffer the browser has: Chromium's 'interactive' keeps four times as much.
  context = new AudioContext({latencyHint: 0});
  ready = context.audioWorklet.addModule(workletURL).then(() => {
    node = new AudioWorkletNode(context, 'zirpel', {numberOfInputs: 0, outputChannelCount: [2],
                                                    processorOptions: {module, voice}});
    node.port.onmessage = (event) => heard(event.data);
    node.connect(context.destination);
    for (const c of pending.splice(0)) node.port.postMessage(c);
  });
  return ready;
}
const pending = [];
function send(command) {
  if (node) node.port.postMessage(command); else pending.push(command);
  if (context && context.state !== 'running') context.resume();
}
function wake() { prepare(); if (context.state !== 'running') context.resume(); }
for (const gesture of ['pointerdown', 'keydown']) addEventListener(gesture, wake, {capture: true});
prepare();

// Where the sound is: how long after now a block rendered now is heard.
function outputdelayms() {
  if (!context) return 0;
  return ((context.outputLatency || 0) + (context.baseLatency || 0)) * 1000 + 128 / context.sampleRate * 1000;
}
let placing = false, heardat = 0;
function heard(message) {
  if (message.started === undefined) return;
  const stamp = context.getOutputTimestamp();
  heardat = stamp.performanceTime + (message.started / message.rate - stamp.contextTime) * 1000;
  placing = false;
}

// --- The engine's calls to the page.
Object.assign(page, {
  beep(freq, ms, chained) { send({cmd: 'beep', freq, ms, chained}); },
  playtune(pointer, count) {
    placing = true;
    send({cmd: 'play', steps: stepsat(pointer, count)});
    return performance.now() + outputdelayms();
  },
  tuneplacing() { return placing ? 1 : 0; },
  tuneheardat() { return heardat; },
  retune(p, n, q, m) { send({cmd: 'retune', steps: stepsat(p, n), rounds: m ? stepsat(q, m) : null}); },
  setloop(on) { send({cmd: 'loop', on}); },
  stoptune() { send({cmd: 'stop'}); },
  setvoice(v) { send({cmd: 'voice', voice: v}); },
  armtimer(id, ms) {
    clearTimeout(timers[id]);
    if (ms >= 0) timers[id] = setTimeout(() => { engine.zp_timerfired(id); shownow(); }, ms);
  },
  settext(pointer, length) { box.value = textof(pointer, length); },
});
const timers = [0, 0];

// --- The melody box: typing plays the held letter keys.
// A letter's key by the letter it types, or by its place where the layout types no Latin letter.
function virtualkey(event) {
  if (event.key === 'Shift') return 16;
  if (event.code === 'Space' || event.key === ' ') return 32;
  if (/^[a-zA-Z]$/.test(event.key)) return event.key.toUpperCase().charCodeAt(0);
  const place = /^Key([A-Z])$/.exec(event.code);
  return place && event.key.length === 1 && !/[\x20-\x7e]/.test(event.key) ? place[1].charCodeAt(0) : -1;
}
const typed = () => withtext(box.value, (p, n) => engine.zp_typed(p, n));
box.addEventListener('keydown', (event) => {
  if (event.ctrlKey || event.altKey || event.metaKey) return;
  const vk = virtualkey(event);
  if (vk >= 0) engine.zp_key(vk, 1);
});
box.addEventListener('keyup', (event) => {
  const vk = virtualkey(event);
  if (vk >= 0) engine.zp_key(vk, 0);
  if (event.key === 'Shift') engine.zp_key(16, 0);
});
box.addEventListener('input', () => { typed(); changed(); });
box.addEventListener('blur', () => engine.zp_releasekeys());

// --- Go!, Stop!, Record! and the practice controls.
const status = $('status'), note = $('note');
let shown = -1;
// The box's index of a character the engine counts with CR LF line breaks.
function boxindex(index) {
  const text = box.value;
  let count = 0, i = 0;
  for (; i < text.length && count < index; ++i) count += text[i] === '\n' ? 2 : 1;
  return i;
}
function shownow() {
  const index = engine.zp_playedindex();
  const playing = engine.zp_playing() === 1, recording = engine.zp_recording() === 1;
  // A live region says what changes in it: it is written only when it changes.
  const said = recording ? qsTranslate('Web', 'Recording') : playing ? qsTranslate('Web', 'Playing') : '';
  if (status.textContent !== said) status.textContent = said;
  if (!playing || index < 0) {
    if (shown >= 0) { note.textContent = ''; markscore(-1); }
    shown = -1;
    return;
  }
  if (index === shown) return;
  shown = index;
  markscore(index);
  const at = boxindex(index);
  box.setSelectionRange(at, at + 1);  // Go!'s note highlighted, the box following it
  note.textContent = box.value[at] === ' ' ? '·' : box.value[at] || '';
}
// The box keeps (or takes back) the keyboard, so that Go!'s note is shown and followed there.
function go() { wake(); typed(); engine.zp_go(); box.focus(); shownow(); }
function gofromcaret() {
  wake(); typed();
  const before = box.value.slice(0, box.selectionStart);
  const start = before.length + (before.match(/\n/g) || []).length;
  engine.zp_goover(start, 1 << 30);
  box.focus();
  shownow();
}
function stop() { engine.zp_stop(); shownow(); }
function record() { wake(); typed(); engine.zp_record(); box.focus(); shownow(); }
$('go').onclick = go;
$('stop').onclick = stop;
$('record').onclick = record;
$('gofromcaret').onclick = gofromcaret;
$('mode').onchange = () => { engine.zp_setmode(+$('mode').value); changed(); };
$('voice').onchange = () => { voice = +$('voice').value; engine.zp_setvoice(voice); changed(); };
$('tempo').onchange = () => { engine.zp_settempo(+$('tempo').value || 100); $('tempo').value = engine.zp_tempo(); changed(); };
$('transpose').onchange = () => {
  engine.zp_settranspose(+$('transpose').value || 0); $('transpose').value = engine.zp_transpose(); changed();
};
$('loop').onchange = () => engine.zp_setloop($('loop').checked ? 1 : 0);
$('metronome').onchange = () => engine.zp_setmetronome($('metronome').checked ? 1 : 0);

function step(input, by) { input.value = +input.value + by; input.onchange(); }
addEventListener('keydown', (event) => {
  const ctrl = event.ctrlKey || event.metaKey;
  const keys = {
    'g': go, 'G': gofromcaret, 'e': record, 'o': () => $('open').click(), 's': save,
    ']': () => step($('tempo'), 10), '[': () => step($('tempo'), -10),
  };
  let action = null;
  if (event.key === 'Escape') action = stop;
  else if (ctrl && event.shiftKey && event.key === 'ArrowUp') action = () => step($('transpose'), 12);
  else if (ctrl && event.shiftKey && event.key === 'ArrowDown') action = () => step($('transpose'), -12);
  else if (ctrl && !event.altKey) action = keys[event.shiftKey ? event.key.toUpperCase() : event.key.toLowerCase()];
  if (!action) return;
  event.preventDefault();
  action();
});

// --- Files: open and save plain text, export what the engine writes.
let filename = '';
const titleof = () => (filename ? filename.replace(/\.[^.]*$/, '') : 'Untitled');
let crlf = true;  // a file keeps its own line breaks
$('open').onclick = () => $('openfile').click();
$('openfile').onchange = async () => {
  const file = $('openfile').files[0];
  if (!file) return;
  if (file.size > 32766) { status.textContent = qsTranslate('Web', 'The file is too long to open.'); return; }
  const text = new TextDecoder().decode(await file.arrayBuffer());
  crlf = !/(^|[^\r])\n/.test(text) || /\r\n/.test(text);
  stop();
  box.value = text.replace(/\r\n?/g, '\n');
  filename = file.name;
  typed(); changed();
  $('openfile').value = '';
};
function download(bytes, name, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], {type}));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}
function save() {
  const text = crlf ? box.value.replace(/\n/g, '\r\n') : box.value;
  download(new TextEncoder().encode(text), filename || 'Untitled.txt', 'text/plain');
}
$('save').onclick = save;
function exportbytes(kind, title) {
  typed();
  return withtext(title, (p, n) => resultbytes(engine.zp_export(kind, p, n)));
}
$('export').onchange = () => {
  const kind = $('export').value;
  if (kind === '') return;
  const [extension, type] = [['wav', 'audio/wav'], ['mid', 'audio/midi'],
                             ['musicxml', 'application/vnd.recordare.musicxml+xml']][+kind];
  download(exportbytes(+kind, titleof()), titleof() + '.' + extension, type);
  $('export').value = '';
};

// --- The tune as a link: everything in the fragment, so nothing goes to a server.
function linkof() {
  const settings = new URLSearchParams({text: box.value, mode: engine.zp_mode(), tempo: engine.zp_tempo(),
                                        transpose: engine.zp_transpose(), voice: $('voice').value});
  if (engine.zp_mode() === 5) settings.set('scale', engine.zp_scale());
  return location.href.replace(/#.*$/, '') + '#' + settings.toString();
}
function apply(settings) {
  if (settings.text !== undefined) box.value = String(settings.text).replace(/\r\n?/g, '\n');
  if (settings.title) { filename = settings.title + '.txt'; document.title = settings.title + ' — Zirpel!'; }
  if (settings.mode !== undefined) {
    // Word Based plays the scale chosen before it, which its link names.
    if (+settings.mode === 5 && settings.scale !== undefined) engine.zp_setmode(+settings.scale || 0);
    engine.zp_setmode(+settings.mode || 0);
    $('mode').value = engine.zp_mode();
  }
  if (settings.tempo !== undefined) { engine.zp_settempo(+settings.tempo || 100); }
  if (settings.transpose !== undefined) { engine.zp_settranspose(+settings.transpose || 0); }
  if (settings.voice !== undefined) { voice = +settings.voice === 1 ? 1 : 0; engine.zp_setvoice(voice); }
  $('tempo').value = engine.zp_tempo();
  $('transpose').value = engine.zp_transpose();
  $('voice').value = voice;
  typed();
  changed();
}
function fromfragment() {
  if (location.hash.length > 1) apply(Object.fromEntries(new URLSearchParams(location.hash.slice(1))));
}
$('share').onclick = async () => {
  history.replaceState(null, '', linkof());
  try { await navigator.clipboard.writeText(location.href); status.textContent = qsTranslate('Web', 'Link copied.'); }
  catch { status.textContent = location.href; }
};
addEventListener('hashchange', fromfragment);
// --- The score, drawn by the engine's engraving as SVG, again after every change.
const scorebox = $('scorebox');
const staffspace = 9;  // pixels
let scoreframe = 0, marked = [];
function changed() {
  if (scoreframe) return;
  scoreframe = requestAnimationFrame(() => {
    scoreframe = 0;
    typed();
    const width = Math.max(20, (scorebox.clientWidth || 800) / staffspace);
    scorebox.innerHTML = new TextDecoder().decode(resultbytes(engine.zp_scoresvg(width)));
    const svg = scorebox.querySelector('svg');
    if (svg) svg.style.width = svg.viewBox.baseVal.width * staffspace + 'px';
    marked = [];
    shown = -1;
  });
}
// Go!'s note in the score: the signs of the event that sounds at the character played.
function markscore(index) {
  for (const element of marked) element.classList.remove('now');
  marked = [];
  const event = index >= 0 ? engine.zp_eventof(index) : -1;
  if (event < 0) return;
  marked = [...scorebox.querySelectorAll(`[data-bar="${event >> 16}"][data-event="${event & 0xffff}"]`)];
  for (const element of marked) element.classList.add('now');
}
new ResizeObserver(changed).observe(scorebox);

// A tune carried inside the page (a page written for one tune), then one in the address.
const carried = $('tune').textContent.trim();
if (carried && carried !== '/*TUNE*/') apply(JSON.parse(carried));
fromfragment();

// What tests and probes ask of the page.
window.zirpel = {
  exportbytes, linkof, engine,
  // Resolves once the sound is ready: the worklet has the engine and the context plays.
  soundready: ready.then(() => performance.now()),
  render(rate) { typed(); return new Float32Array(resultbytes(engine.zp_render(rate)).buffer); },
  // Go! rendered by the worklet in an OfflineAudioContext: what the page would play.
  async renderoffline(rate) {
    typed();
    const length = engine.zp_render(rate) / 4;
    const count = engine.zp_gosteps();
    const steps = stepsat(engine.zp_resultbytes(), count);
    const offline = new OfflineAudioContext(1, length, rate);
    await offline.audioWorklet.addModule(workletURL);
    const worker = new AudioWorkletNode(offline, 'zirpel', {numberOfInputs: 0, outputChannelCount: [1],
                                                             processorOptions: {module, voice, tune: steps}});
    worker.connect(offline.destination);
    return (await offline.startRendering()).getChannelData(0);
  },
  state() {
    return {text: box.value, mode: engine.zp_mode(), tempo: engine.zp_tempo(), transpose: engine.zp_transpose(),
            voice, playing: engine.zp_playing(), recording: engine.zp_recording(), language,
            audio: context ? context.state : 'none'};
  },
  ready: true,
};
document.body.dataset.ready = 'yes';
})();
