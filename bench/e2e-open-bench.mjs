// What an end-to-end test pays before it does anything: a page on a program of its own (a
// program started, a browser context, the launch address, "Bereit") against the kept program's
// page (data file written, page reloaded), alternating in one run so that both see the same load.
// Usage: node bench/e2e-open-bench.mjs [rounds]   (after bash scripts/build.sh)
import { performance } from 'node:perf_hooks';
import { launchBrowser, openPage, ANNA, BEN, CARA } from '../tests/e2e/lib/browser.mjs';

const rounds = Number(process.argv[2] || 10);
const document = { persons: [ANNA, BEN, CARA], settings: { lastPerson: ANNA.id } };
const browser = await launchBrowser();
const times = { own: [], kept: [] };
try {
  // The first kept page pays the program's start; it is not counted.
  await (await openPage(browser, { document })).close();
  for (let i = 0; i < rounds; i++) {
    for (const kind of i % 2 ? ['kept', 'own'] : ['own', 'kept']) {
      const t0 = performance.now();
      const s = await openPage(browser, { document, fresh: kind === 'own' });
      await s.page.click('#tab-sizes');
      times[kind].push(performance.now() - t0);
      await s.close();
    }
  }
} finally {
  await browser.close();
}
const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
for (const kind of ['own', 'kept']) {
  console.log(`${kind === 'own' ? 'program of its own' : 'kept program, reload'}: median ${median(times[kind]).toFixed(0)} ms ` +
    `(${times[kind].map((t) => t.toFixed(0)).join('/')})`);
}
