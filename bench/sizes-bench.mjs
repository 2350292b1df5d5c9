// Cost of the advisors, which the page runs on every keystroke.
// Usage: node bench/sizes-bench.mjs [calls per sample] [--browser]
//
// The script is loaded twice: into this realm as a classic script (what a browser does with
// the page's <script>), and into a vm context as the tests do; a vm context's global object is
// an interceptor, which makes every lookup of Math, String and the like slower.
// Times are CPU time of this process (user + system), so that other work on the machine
// inflates them less than wall-clock time would. With --browser the same calls also run inside
// Debian's chromium (through playwright-core), timed by wall clock in the page.
import { readFileSync } from 'node:fs';
import { loadScript, repoPath } from '../tests/web/lib/load-script.mjs';
import { CHROMIUM_PATH } from '../tests/e2e/lib/browser.mjs';

const args = process.argv.slice(2);
const perSample = Number(args.find((a) => /^\d+$/.test(a))) || 2000;
const samples = 51;

function loadHere() {
  const root = {};
  new Function(readFileSync(repoPath('web/sizes.js'), 'utf8')).call(root);
  return root.Sizes;
}

// A woman with all 22 measures.
const woman = {
  koerpergroesse: 168, gewicht: 62, hals: 34, schulter: 39, brust: 92, unterbrust: 77, taille: 74,
  armlaenge: 60, oberarm: 28, rueckenlaenge: 41, huefte: 104, innenbein: 78, leibhoehe: 26,
  oberschenkel: 56, wade: 36, fussLinks: 24.5, fussRechts: 24.8, fussBreite: 9.5, kopf: 56.4,
  hand: 18.5, handgelenk: 15.5, ringfinger: 53.6
};

function cpuMicros() {
  const u = process.cpuUsage();
  return u.user + u.system;
}

function median(fn) {
  let sink = 0;
  for (let i = 0; i < perSample * 5; i++) sink += fn().length; // warm up the JIT
  const times = [];
  for (let s = 0; s < samples; s++) {
    const t0 = cpuMicros();
    for (let i = 0; i < perSample; i++) sink += fn().length;
    times.push((cpuMicros() - t0) / perSample);
  }
  if (sink === 0) throw new Error('nothing computed');
  times.sort((a, b) => a - b);
  return times[samples >> 1];
}

const cases = (S) => [
  ['suggest("damen", 22 Maße)', () => S.suggest('damen', woman)],
  ['fromGarment("damen", "hose", 3 Felder)', () => S.fromGarment('damen', 'hose', { bundBreite: 38, hueftBreite: 50, innenbein: 78 }, 'fest')],
  ['fromGarment("herren", "oberteil", 2 Felder)', () => S.fromGarment('herren', 'oberteil', { brustBreite: 55, aermel: 65 }, 'weit')]
];

console.log(`node ${process.version}, ${samples} samples × ${perSample} calls, median CPU µs per call`);
for (const [where, S] of [['page realm', loadHere()], ['vm context', loadScript('web/sizes.js').Sizes]]) {
  for (const [name, fn] of cases(S)) console.log(`${where.padEnd(11)} ${name.padEnd(44)} ${median(fn).toFixed(2)} µs`);
}

if (args.includes('--browser')) {
  const { chromium } = await import('playwright-core');
  const browser = await chromium.launch({
    executablePath: CHROMIUM_PATH,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic']
  });
  try {
    const page = await browser.newPage();
    await page.setContent('<!DOCTYPE html><meta charset="utf-8"><title>bench</title>');
    await page.addScriptTag({ content: readFileSync(repoPath('web/sizes.js'), 'utf8') });
    const got = await page.evaluate(({ woman, perSample, samples }) => {
      const S = window.Sizes;
      const fns = {
        suggest: () => S.suggest('damen', woman),
        hose: () => S.fromGarment('damen', 'hose', { bundBreite: 38, hueftBreite: 50, innenbein: 78 }, 'fest'),
        oberteil: () => S.fromGarment('herren', 'oberteil', { brustBreite: 55, aermel: 65 }, 'weit')
      };
      const out = {};
      for (const [name, fn] of Object.entries(fns)) {
        let sink = 0;
        for (let i = 0; i < perSample * 5; i++) sink += fn().length;
        const times = [];
        for (let s = 0; s < samples; s++) {
          const t0 = performance.now();
          for (let i = 0; i < perSample; i++) sink += fn().length;
          times.push((performance.now() - t0) * 1000 / perSample);
        }
        times.sort((a, b) => a - b);
        out[name] = sink > 0 ? times[samples >> 1] : NaN;
      }
      return out;
    }, { woman, perSample, samples });
    console.log(`chromium ${browser.version()}, median wall-clock µs per call`);
    const names = { suggest: cases({})[0][0], hose: cases({})[1][0], oberteil: cases({})[2][0] };
    for (const [k, us] of Object.entries(got)) console.log(`${'chromium'.padEnd(11)} ${names[k].padEnd(44)} ${us.toFixed(2)} µs`);
  } finally {
    await browser.close();
  }
}
