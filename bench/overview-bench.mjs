// render() of the overview for a full person: all 22 measures, every size group, 5 extra sizes,
// 10 brand notes, shops and notes, in chromium against the real program (headless). render() is
// reached through the overview's tab button, whose click does nothing but set the tab and call
// render(). Two figures per sample: render() alone (the click returning) and render() with the
// style and layout pass that follows. Peer in the same run: assigning the finished markup with
// innerHTML (plus layout), the DOM's share. Region "UK", so every card does its region search.
//
//   node bench/overview-bench.mjs [runs] [lang]     (default 50, "de"; prints a Markdown table)
import { launchBrowser, openPage } from '../tests/e2e/lib/browser.mjs';
import { FULL_MEASURES as MEASURES } from './lib/full-measures.mjs';

const runs = Number(process.argv[2] || 50);
const lang = process.argv[3] === 'en' ? 'en' : 'de';


function person() {
  const measuredAt = {};
  Object.keys(MEASURES).forEach((k, i) => { measuredAt[k] = i % 3 ? '2025-11-02' : '2023-03-01'; });
  return {
    id: 'full', name: 'Frieda Voll', kind: 'damen', color: '#2f7d4f',
    measures: MEASURES, measuredAt,
    history: [{ key: 'brust', value: 90, date: '2022-01-01' }],
    sizes: {
      oberteil: 38, laenge: 'kurz', hose: 40, hoseLaenge: 'kurz', jeansW: 30, jeansL: 32, kragen: 38, hemdArm: 62,
      sakko: 48, anzugHose: 48, schuh: 39, braBand: 75, braCup: 'C', ring: 54, hut: 56, handschuh: 7.5,
      extra: ['Gürtel', 'Strumpfhose', 'Socken', 'Skihelm', 'Uhrenarmband'].map((label, i) => ({ label, value: String(80 + i) })),
    },
    brands: Array.from({ length: 10 }, (_, i) => ({
      id: 'b' + i, brand: 'Marke ' + i, category: ['Oberteile', 'Hosen', 'Jeans', 'Schuhe', 'Unterwäsche'][i % 5],
      size: i % 2 ? '' : String(38 + i), offset: [0, 1, -1, 0.5, -0.5][i % 5], fit: 'normal', note: 'Modell ' + i,
    })),
    shops: [{ id: 's1', name: 'Laden', url: 'https://laden.example/', note: 'Konto' }],
    notes: 'Lieblingsfarbe grün\nkeine Wolle',
  };
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };
const fmt = (ms) => ms.toFixed(2) + ' ms';

const browser = await launchBrowser();
const s = await openPage(browser, { document: { persons: [person()], settings: { region: 'UK', lang } }, viewport: { width: 1600, height: 1000 } });
try {
  const r = await s.page.evaluate((runs) => {
    const btn = () => document.getElementById('tab-overview');
    for (let i = 0; i < 5; i++) btn().click(); // warm-up
    const alone = [];
    const laid = [];
    const peer = [];
    for (let i = 0; i < runs; i++) {
      const t0 = performance.now();
      btn().click();
      const t1 = performance.now();
      document.body.offsetHeight; // eslint-disable-line no-unused-expressions
      const t2 = performance.now();
      alone.push(t1 - t0);
      laid.push(t2 - t0);
      const html = document.getElementById('main').innerHTML;
      const t3 = performance.now();
      document.getElementById('main').innerHTML = html;
      document.body.offsetHeight; // eslint-disable-line no-unused-expressions
      peer.push(performance.now() - t3);
    }
    return { alone, laid, peer, cards: document.querySelectorAll('.size-card').length, tiles: document.querySelectorAll('.tile').length, brands: document.querySelectorAll('.brand-table tbody tr').length, elements: document.getElementById('main').getElementsByTagName('*').length };
  }, runs);
  console.log(`Overview of one person (${r.tiles} measure tiles, ${r.cards} size cards, ${r.brands} brand rows, ${r.elements} elements), language ${lang}, median of ${runs}:\n`);
  console.log('| measure | time |');
  console.log('| --- | --- |');
  console.log(`| render() of the overview | ${fmt(median(r.alone))} |`);
  console.log(`| render() with style and layout | ${fmt(median(r.laid))} |`);
  console.log(`| peer: innerHTML of the same markup with layout | ${fmt(median(r.peer))} |`);
} finally {
  await s.close();
  await browser.close();
}
