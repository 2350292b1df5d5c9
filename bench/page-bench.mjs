// The page in chromium against the real program (headless): time from navigation to the first
// drawn person page for a household of 10 persons, and the time of one render() of a person page.
// render() is reached through the tab button, whose click handler does nothing but set the tab
// and call render(); both it and the peer include the style and layout pass that follows. Peer in
// the same run: assigning the finished markup of the same page with innerHTML, the DOM's share.
//
//   node bench/page-bench.mjs [runs]      (default 20; prints a Markdown table)
import { launchBrowser, openPage } from '../tests/e2e/lib/browser.mjs';

const runs = Number(process.argv[2] || 20);
const COLORS = ['#c2552d', '#2f6f9f', '#6b4fa1', '#2f7d4f', '#b0306a', '#a77a12', '#227a7a', '#5b6470'];
const KEYS = ['koerpergroesse', 'gewicht', 'hals', 'brust', 'taille', 'huefte', 'innenbein', 'fussLinks', 'fussRechts', 'kopf'];

function household() {
  const persons = [];
  for (let i = 0; i < 10; i++) {
    const measures = {};
    const measuredAt = {};
    KEYS.forEach((k, j) => { measures[k] = 20 + i + j * 7.5; measuredAt[k] = `202${i % 6}-0${1 + (j % 9)}-1${j % 10}`; });
    persons.push({
      id: 'p' + i, name: `Person ${i} Beispiel`, kind: ['damen', 'herren', 'kinder'][i % 3], color: COLORS[i % 8], fav: i % 4 === 0,
      measures, measuredAt,
      history: KEYS.slice(0, 4).map((k) => ({ key: k, value: measures[k] - 2, date: '2019-05-01' })),
      sizes: { oberteil: 38 + (i % 3) * 2, hose: 38, schuh: 38.5, extra: [{ label: 'Mütze', value: 'M' }] },
      brands: [{ id: 'b' + i, brand: 'Marke', category: 'Jeans', size: '', offset: 0.5, fit: 'klein', note: '' }],
      shops: [{ id: 's' + i, name: 'Laden', url: 'https://example.org/', note: '' }],
      notes: 'Notiz',
    });
  }
  return { persons, settings: { lastPerson: 'p3', theme: 'light' } };
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };
const fmt = (ms) => (ms < 10 ? ms.toFixed(2) : ms.toFixed(1)) + ' ms';

// Records when the person page's heading enters the DOM and the next frame after it.
function watchFirstDraw() {
  window.__firstDraw = new Promise((resolve) => {
    const mo = new MutationObserver(() => {
      if (!document.getElementById('personName')) return;
      mo.disconnect();
      const inserted = performance.now();
      requestAnimationFrame(() => setTimeout(() => {
        const nav = performance.getEntriesByType('navigation')[0];
        resolve({ inserted, frame: performance.now(), html: nav.responseEnd, dcl: nav.domContentLoadedEventStart });
      }));
    });
    mo.observe(document, { childList: true, subtree: true });
  });
}

const browser = await launchBrowser();
const s = await openPage(browser, { document: household(), beforeLoad: (page) => page.addInitScript(watchFirstDraw) });
try {
  const { page } = s;
  const loads = [];
  for (let i = 0; i < runs; i++) {
    if (i > 0) await page.reload();
    loads.push(await page.evaluate(() => window.__firstDraw));
  }
  const tabs = ['overview', 'measures', 'sizes', 'brands'];
  const result = await page.evaluate(({ runs, tabs }) => {
    const out = {};
    for (const tab of tabs) {
      const btn = () => document.getElementById('tab-' + tab);
      btn().click(); // warm-up
      const render = [];
      const peer = [];
      for (let i = 0; i < runs; i++) {
        const t0 = performance.now();
        btn().click();
        document.body.offsetHeight; // eslint-disable-line no-unused-expressions
        render.push(performance.now() - t0);
        const html = document.getElementById('main').innerHTML;
        const t1 = performance.now();
        document.getElementById('main').innerHTML = html;
        document.body.offsetHeight; // eslint-disable-line no-unused-expressions
        peer.push(performance.now() - t1);
      }
      out[tab] = { render, peer, empty: document.getElementById('tabPanel').innerHTML.trim() === '' };
    }
    return out;
  }, { runs, tabs });

  console.log(`| measure (median of ${runs}) | time |`);
  console.log('| --- | --- |');
  console.log(`| navigation → index.html received (reload) | ${fmt(median(loads.map((l) => l.html)))} |`);
  console.log(`| navigation → all scripts run (DOMContentLoaded) | ${fmt(median(loads.map((l) => l.dcl)))} |`);
  console.log(`| navigation → person page in the DOM (reload) | ${fmt(median(loads.map((l) => l.inserted)))} |`);
  console.log(`| navigation → next frame after it | ${fmt(median(loads.map((l) => l.frame)))} |`);
  for (const tab of tabs) {
    const r = result[tab];
    const m = median(r.render);
    const p = median(r.peer);
    console.log(`| render() of the person page, tab ${tab}${r.empty ? ' (tab screen not built yet)' : ''} | ${fmt(m)} (innerHTML peer ${fmt(p)}, ratio ${(m / p).toFixed(2)}) |`);
  }
} finally {
  await s.close();
  await browser.close();
}
