// buildMobileHtml for 10 full persons, in chromium against the real program (headless). It is
// reached through the list page's "📱 Aufs Handy" button, whose click builds the page with the
// save bar and hands it to fetch at once; a stand-in fetch notes the time and never answers, so
// no dialog opens and the next click starts afresh. Peer in the same run: parsing the same page
// text with DOMParser, the browser's share of a page that size.
//
//   node bench/phone-bench.mjs [runs] [lang]     (default 50, "de"; prints a Markdown table)
import { launchBrowser, openPage } from '../tests/e2e/lib/browser.mjs';
import { FULL_MEASURES as MEASURES } from './lib/full-measures.mjs';

const runs = Number(process.argv[2] || 50);
const lang = process.argv[3] === 'en' ? 'en' : 'de';

const KINDS = ['damen', 'herren', 'kinder'];

function person(i) {
  return {
    id: 'p' + i, name: 'Person ' + i, kind: KINDS[i % 3], color: '#2f7d4f',
    measures: MEASURES, measuredAt: { brust: '2025-11-02' },
    sizes: {
      oberteil: [38, 50, 116][i % 3], hose: [40, 50, 116][i % 3], jeansW: 30, jeansL: 32, kragen: 38, schuh: 39,
      braBand: 75, braCup: 'C', ring: 54, hut: 56, handschuh: 7.5,
      extra: ['Gürtel', 'Socken', 'Skihelm'].map((label, k) => ({ label, value: String(80 + k) })),
    },
    brands: Array.from({ length: 5 }, (_, k) => ({
      id: `b${i}-${k}`, brand: 'Marke ' + k, category: ['Oberteile', 'Hosen', 'Jeans', 'Schuhe', 'Unterwäsche'][k],
      size: '', offset: [0, 1, -1, 0.5, -0.5][k], fit: 'normal', note: 'Modell ' + k,
    })),
    shops: [{ id: 's' + i, name: 'Laden', url: 'https://laden.example/', note: 'Konto' }],
    notes: 'Lieblingsfarbe grün',
  };
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };
const fmt = (ms) => ms.toFixed(2) + ' ms';

const browser = await launchBrowser();
const persons = Array.from({ length: 10 }, (_, i) => person(i));
const s = await openPage(browser, { document: { persons, settings: { lang, list: { sel: persons.map((p) => p.id), regions: ['UK', 'US'] } } } });
try {
  await s.page.click('#listBtn');
  await s.page.waitForSelector('[data-act="list-phone"]');
  const r = await s.page.evaluate((runs) => {
    let sent = null;
    window.fetch = (path, o) => {
      if (String(path).startsWith('/api/share')) sent = { at: performance.now(), body: o.body };
      return new Promise(() => {});
    };
    const btn = () => document.querySelector('[data-act="list-phone"]');
    for (let i = 0; i < 5; i++) btn().click(); // warm-up
    const build = [];
    const peer = [];
    let bytes = 0;
    for (let i = 0; i < runs; i++) {
      sent = null;
      const t0 = performance.now();
      btn().click();
      if (!sent) throw new Error('the click posted nothing');
      build.push(sent.at - t0);
      bytes = new Blob([sent.body]).size;
      const p0 = performance.now();
      new DOMParser().parseFromString(sent.body, 'text/html');
      peer.push(performance.now() - p0);
    }
    return { build, peer, bytes };
  }, runs);
  const b = median(r.build);
  const p = median(r.peer);
  console.log(`| \`buildMobileHtml(true)\`, 10 persons, ${lang} | ${fmt(b)} | peer DOMParser ${fmt(p)} (×${(b / p).toFixed(2)}) | ${(r.bytes / 1024).toFixed(1)} KiB | ${runs} runs |`);
} finally {
  await s.close();
  await browser.close();
}
