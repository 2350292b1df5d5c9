// Cost of merging a document changed on another device: two 50-person households that went apart
// from the same file in 100 fields (50 on each side, 20 of them the same fields on both: 10
// measures and 10 persons' notes).
// Usage: node bench/merge-bench.mjs [rounds] [--browser]
//
// In node the figure is CPU time of this process (user + system) per merge; with --browser the
// module also runs inside Debian's chromium (through playwright-core), timed by wall clock.
import { readFileSync } from 'node:fs';
import { repoPath } from '../tests/web/lib/load-script.mjs';
import { merge } from '../web/app/merge.js';
import { CHROMIUM_PATH } from '../tests/e2e/lib/browser.mjs';

const args = process.argv.slice(2);
const rounds = Number(args.find((a) => /^\d+$/.test(a))) || 200;

const KEYS = ['koerpergroesse', 'gewicht', 'hals', 'schulter', 'brust', 'unterbrust', 'taille', 'armlaenge', 'oberarm', 'rueckenlaenge', 'huefte',
  'innenbein', 'leibhoehe', 'oberschenkel', 'wade', 'fussLinks', 'fussRechts', 'fussBreite', 'kopf', 'hand', 'handgelenk', 'ringfinger'];

// A household member with every measure, some history, brands, shops and a fit log.
function person(i) {
  const p = {
    id: `p${i}`, name: `Person ${i}`, kind: ['damen', 'herren', 'kinder'][i % 3], color: '#c2552d',
    measures: {}, measuredAt: {}, history: [],
    sizes: { oberteil: 38, hose: 40, schuh: 39, extra: [{ label: 'Gürtel', value: '85' }, { label: 'Mütze', value: '56' }] },
    brands: [], shops: [], purchases: [], notes: `Notizen zu Person ${i}`, hoseLaengeGetrennt: true,
  };
  KEYS.forEach((k, j) => {
    p.measures[k] = 40 + j + i / 10;
    p.measuredAt[k] = '2026-01-10';
    if (j % 4 === 0) p.history.push({ key: k, value: 38 + j, date: '2025-06-01' });
  });
  for (let j = 0; j < 5; j++) p.brands.push({ id: `b${i}-${j}`, brand: `Marke ${j}`, category: 'Oberteile', size: '', offset: 0, fit: 'normal', note: '' });
  for (let j = 0; j < 3; j++) p.shops.push({ id: `s${i}-${j}`, name: `Laden ${j}`, url: `https://laden${j}.example/`, note: '' });
  for (let j = 0; j < 10; j++) {
    p.purchases.push({ id: `u${i}-${j}`, date: `2025-0${1 + (j % 9)}-15`, brand: `Marke ${j % 5}`, category: 'Oberteile', size: '38', system: 'DE', shop: '', fit: 'passt', note: '' });
  }
  return p;
}

function setMeasure(p, k, v, date) {
  p.history.push({ key: k, value: p.measures[k], date: p.measuredAt[k] });
  p.measures[k] = v;
  p.measuredAt[k] = date;
}

// 50 changes per side over the persons: 30 of its own (measures, sizes, notes, brands, purchases)
// and the same 10 measures and 10 notes as the other side, with other values.
function edit(doc, side) {
  const persons = doc.persons;
  for (let n = 0; n < 30; n++) {
    const p = persons[(n * 7 + (side === 'mine' ? 0 : 3)) % persons.length];
    switch (n % 5) {
      case 0: setMeasure(p, KEYS[(n + (side === 'mine' ? 1 : 2)) % KEYS.length], 99 + n, side === 'mine' ? '2026-03-01' : '2026-03-02'); break;
      case 1: p.sizes.oberteil = side === 'mine' ? 40 : 42; break;
      case 2: p.notes = `${side} ${n}`; break;
      case 3: p.brands.push({ id: `${side}-b${n}`, brand: 'Neu', category: 'Hosen', size: '40', offset: 1, fit: 'klein', note: '' }); break;
      default: p.purchases.push({ id: `${side}-u${n}`, date: '2026-03-01', brand: 'Neu', category: 'Hosen', size: '40', system: 'DE', shop: '', fit: 'passt', note: '' });
    }
  }
  for (let n = 0; n < 10; n++) {
    setMeasure(persons[n * 5 + 1], 'taille', side === 'mine' ? 70 + n : 80 + n, side === 'mine' ? '2026-04-01' : '2026-04-02');
    persons[n * 5 + 4].notes = `${side}: beide ${n}`;
  }
}

const base = { version: 1, persons: Array.from({ length: 50 }, (_, i) => person(i)), settings: { region: 'all', lang: 'de' } };
const mine = JSON.parse(JSON.stringify(base));
const theirs = JSON.parse(JSON.stringify(base));
edit(mine, 'mine');
edit(theirs, 'theirs');

function cpuMicros() {
  const u = process.cpuUsage();
  return u.user + u.system;
}

const median = (xs) => xs.slice().sort((a, b) => a - b)[xs.length >> 1];

const check = merge(base, mine, theirs);
console.log(`document ${(JSON.stringify(mine).length / 1024).toFixed(0)} KiB per side; merge: ${check.document.persons.length} persons, ${check.conflicts.length} conflicts`);
for (let i = 0; i < 20; i++) merge(base, mine, theirs); // warm up the JIT
const times = [];
for (let i = 0; i < rounds; i++) {
  const t0 = cpuMicros();
  merge(base, mine, theirs);
  times.push((cpuMicros() - t0) / 1000);
}
console.log(`node ${process.version}: median ${median(times).toFixed(2)} ms CPU per merge (${rounds} rounds, p90 ${times.sort((a, b) => a - b)[Math.floor(rounds * 0.9)].toFixed(2)} ms)`);

if (args.includes('--browser')) {
  const { chromium } = await import('playwright-core');
  const browser = await chromium.launch({
    executablePath: CHROMIUM_PATH,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
  });
  try {
    const page = await browser.newPage();
    await page.setContent('<!DOCTYPE html><meta charset="utf-8"><title>bench</title>');
    const source = readFileSync(repoPath('web/app/merge.js'), 'utf8');
    await page.addScriptTag({ type: 'module', content: `${source}\nwindow.benchMerge = merge;` });
    await page.waitForFunction(() => typeof window.benchMerge === 'function');
    const got = await page.evaluate(({ base, mine, theirs, rounds }) => {
      for (let i = 0; i < 20; i++) window.benchMerge(base, mine, theirs);
      const t = [];
      for (let i = 0; i < rounds; i++) {
        const t0 = performance.now();
        window.benchMerge(base, mine, theirs);
        t.push(performance.now() - t0);
      }
      t.sort((a, b) => a - b);
      return { median: t[rounds >> 1], p90: t[Math.floor(rounds * 0.9)] };
    }, { base, mine, theirs, rounds });
    console.log(`chromium ${browser.version()}: median ${got.median.toFixed(2)} ms wall per merge (p90 ${got.p90.toFixed(2)} ms)`);
  } finally {
    await browser.close();
  }
}
