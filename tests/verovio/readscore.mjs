// Reads a MusicXML file with verovio, an engraver of its own, and prints what it understood as
// JSON: whether it loaded, the pages it engraved, the errors it logged, the key and every
// note and rest in order (pitch name, octave, accidental written or implied, duration).
// Usage: node readscore.mjs FILE NODE_MODULES (the folder npm installed verovio into).
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [file, modules] = process.argv.slice(2);
const dist = (name) => pathToFileURL(path.join(modules, 'verovio', 'dist', name)).href;
const { default: createVerovioModule } = await import(dist('verovio-module.mjs'));
const { VerovioToolkit } = await import(dist('verovio.mjs'));
const module = await createVerovioModule();
const toolkit = new VerovioToolkit(module);
const loaded = toolkit.loadData(fs.readFileSync(file, 'utf8'));
const pages = loaded ? toolkit.getPageCount() : 0;
let svgok = true;
for (let page = 1; page <= Math.min(pages, 3); ++page) svgok = svgok && toolkit.renderToSVG(page).includes('<svg');
const log = toolkit.getLog();
const mei = loaded ? toolkit.getMEI() : '';
const events = [];
// A note's written accidental is an element inside it.
// A bar's whole rest is a measure rest, an element of its own: "r:1".
for (const match of mei.matchAll(/<(note|rest|mRest)\b([^>]*?)(\/?)>/g)) {
  const attrs = Object.fromEntries([...match[2].matchAll(/([\w.:]+)="([^"]*)"/g)].map((m) => [m[1], m[2]]));
  if (match[1] === 'mRest') {
    events.push('r:1');
    continue;
  }
  if (match[1] === 'rest') {
    events.push(`r:${attrs.dur}`);
    continue;
  }
  let accid = attrs.accid ?? '';
  if (match[3] !== '/') {
    const body = mei.slice(match.index + match[0].length, mei.indexOf('</note>', match.index));
    accid = (body.match(/<accid\b[^>]*\baccid="([^"]*)"/) ?? [])[1] ?? accid;
  }
  events.push(`${attrs.pname}${attrs.oct}${accid}:${attrs.dur}`);
}
const keysig = (mei.match(/<keySig\b[^>]*sig="([^"]*)"/) ?? [])[1] ?? (mei.match(/key\.sig="([^"]*)"/) ?? [])[1] ?? '0';
const errors = log.split('\n').filter((line) => /error/i.test(line));
console.log(JSON.stringify({ loaded, pages, svgok, errors, keysig, events }));
