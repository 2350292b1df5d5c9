// What the translation engine costs the page, measured in Debian's chromium where the page runs.
//  1. tr per call: an exact text, a text that needs a rule, a compound that is split into pieces,
//     and a text nobody knows (a name); first call (rules and splits tried) and repeated call
//     (answered from the cache).
//  2. A redraw: a busy screen's markup (rows of labels, sizes, compounds, tooltips, names)
//     written into the page with innerHTML, until the mutation observer has translated it.
//     German (the engine idle) is the peer; the two pages take turns so that both meet the same
//     load. The first English redraw meets every text for the first time; later ones find them
//     in the cache, as repeated renders do.
// Usage: node bench/i18n-bench.mjs [runs]
import { chromium } from 'playwright-core';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { CHROMIUM_PATH } from '../tests/e2e/lib/browser.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const runs = Number(process.argv[2]) || 20;
const ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'];

const med = (a) => { const s = [...a].sort((x, y) => x - y); return s[s.length >> 1]; };

const browser = await chromium.launch({ executablePath: CHROMIUM_PATH, args: ARGS });

async function open(lang) {
  const page = await browser.newPage();
  await page.setContent('<!DOCTYPE html><html lang="de"><head><title>Fadenschachtel</title></head><body><main id="main"></main></body></html>');
  await page.addScriptTag({ path: path.join(repo, 'web/i18n.js') });
  await page.addScriptTag({ path: path.join(repo, 'web/i18n-en.js') });
  await page.evaluate((l) => { I18N.setLang(l, I18N_EN); I18N.start(); }, lang);
  return page;
}

// Per-call times of tr in µs, [first call, repeated call]: each round empties the cache and
// times `n` distinct texts of a kind twice over; the median round is answered.
function trTimes(page, n, rounds) {
  return page.evaluate(([count, roundCount]) => {
    const kinds = {
      exact: (i) => (i % 2 ? 'Körpermaße' : 'Person suchen …'),
      rule: (i) => `Person ${i} löschen?`,
      compound: (i) => `Damen · Gr. ${i} · Schuh ${36 + (i % 10)}`,
      unknown: (i) => `Anna-Lena Beispiel ${i}`,
    };
    const median = (a) => { a.sort((x, y) => x - y); return a[a.length >> 1]; };
    const out = {};
    for (const [name, make] of Object.entries(kinds)) {
      const first = [], again = [];
      for (let r = 0; r < roundCount; r++) {
        const texts = Array.from({ length: count }, (_, i) => make(i + r * count));
        I18N.setLang('en', I18N_EN); // empties the cache
        let t0 = performance.now();
        for (const t of texts) I18N.tr(t);
        first.push(((performance.now() - t0) * 1000) / count);
        t0 = performance.now();
        for (const t of texts) I18N.tr(t);
        again.push(((performance.now() - t0) * 1000) / count);
      }
      out[name] = [median(first), median(again)];
    }
    return out;
  }, [n, rounds]);
}

// A busy screen: `rows` rows of label, value, compound summary, a button with a tooltip, a name.
function markup(rows) {
  const labels = ['Körpermaße', 'Größen', 'Übersicht', 'Umrechner', 'Marken, Shops & Notizen', 'Farbe'];
  let html = '<section>';
  for (let i = 0; i < rows; i++) {
    html += `<div class="row"><span class="label">${labels[i % labels.length]}</span>` +
      `<span class="value">${36 + (i % 12)}</span>` +
      `<span class="sum">Damen · Gr. ${30 + (i % 15) * 2} · Schuh ${36 + (i % 10)}</span>` +
      `<button title="Person umbenennen" aria-label="Person umbenennen">ändern</button>` +
      `<span class="name">Person ${i}</span>` +
      `<span class="stand">Zuletzt gemessen: ${String(1 + (i % 28)).padStart(2, '0')}/03/2024</span></div>`;
  }
  return html + '</section>';
}

// Milliseconds of script from writing the markup until the observer has run, for one redraw
// (layout and painting come after, the same in both languages).
function redraw(page, html) {
  return page.evaluate(async (h) => {
    const main = document.getElementById('main');
    const t0 = performance.now();
    main.innerHTML = h;
    // The observer's delivery was queued by the first change, before this continuation; the
    // engine takes its own writes back out of the queue, so nothing of it runs later.
    await null;
    return performance.now() - t0;
  }, html);
}

const rows = 200;
const html = markup(rows);
const elements = rows * 7;

const en = await open('en');
const de = await open('de');
const tr = await trTimes(en, 4000, runs);
console.log(`chromium; tr: median of ${runs} rounds of 4000 distinct texts per kind; ${runs} redraws per language`);
console.log('\ntr per call (µs): first / cached');
for (const [k, [a, b]] of Object.entries(tr)) console.log(`  ${k.padEnd(9)} ${a.toFixed(2)} / ${b.toFixed(2)}`);

await en.evaluate(() => I18N.setLang('en', I18N_EN)); // forget what trTimes cached
const enFirst = await redraw(en, html);
const deTimes = [], enTimes = [];
for (let i = 0; i < runs; i++) {
  deTimes.push(await redraw(de, html));
  enTimes.push(await redraw(en, html));
}
const deMed = med(deTimes);
const enMed = med(enTimes);
const extra = med(enTimes.map((t, i) => t - deTimes[i]));
console.log(`\nredraw of ${elements} elements (${rows} rows), innerHTML until the observer has run (ms, medians)`);
console.log(`  German (engine idle)       ${deMed.toFixed(2)}`);
console.log(`  English, first redraw      ${enFirst.toFixed(2)}  (every text new to the cache)`);
console.log(`  English, later redraws     ${enMed.toFixed(2)}  (${(enMed / deMed).toFixed(2)} × German; extra per redraw ${extra.toFixed(2)})`);
await browser.close();
