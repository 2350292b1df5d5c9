// Drives Debian's chromium (playwright-core) against the real program in headless mode.
// `openPage` starts the program on a data file, opens its page in a fresh browser context,
// waits until the start has finished and records every write of the document.
import { chromium } from 'playwright-core';
import { readFile } from 'node:fs/promises';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startProgram } from './program.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');

// A headless window preloads the address bar's popups as WebUI pages: two more renderers for
// every browser context, which the tests never show and which cost about a second per opened
// page on two cores. Chromium keeps only the last --disable-features switch, so this one repeats
// the list that playwright-core (1.61) passes, its Edge-only entries aside.
const PLAYWRIGHT_DISABLED_FEATURES = ['AvoidUnnecessaryBeforeUnloadCheckSync', 'BoundaryEventDispatchTracksNodeRemoval',
  'DestroyProfileOnBrowserClose', 'DialMediaRouteProvider', 'GlobalMediaControls', 'HttpsUpgrades', 'LensOverlay',
  'MediaRouter', 'PaintHolding', 'ThirdPartyStoragePartitioning', 'Translate', 'AutoDeElevate', 'RenderDocument',
  'OptimizationHints'];
export const DISABLED_FEATURES = [...PLAYWRIGHT_DISABLED_FEATURES, 'WebUIOmniboxPopup', 'WebUIOmniboxAimPopup'];

export const CHROMIUM_ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
  '--disable-features=' + DISABLED_FEATURES.join(',')];

export function launchBrowser() {
  return chromium.launch({ executablePath: process.env.FS_CHROMIUM || '/usr/bin/chromium', args: CHROMIUM_ARGS });
}

// A document text for the data file from a list of persons and optional settings/extra members.
export function docText({ persons = [], settings = {}, ...rest } = {}) {
  return JSON.stringify({ version: 1, persons, settings, ...rest });
}

// Starts the program with `document` (a text, an object for docText, or undefined for no file)
// and opens its page. Options: viewport, colorScheme, beforeLoad(page) to install routes.
// Answers { prog, context, page, puts, data(), close() }; `puts` collects { at, body } of
// every PUT /api/data the page sends, `at` in ms of the test's clock.
export async function openPage(browser, { document, args, viewport = { width: 1200, height: 800 }, colorScheme = 'light', userAgent, beforeLoad, waitReady = true } = {}) {
  const text = document === undefined || typeof document === 'string' ? document : docText(document);
  const prog = await startProgram({ document: text, args });
  const context = await browser.newContext({ viewport, colorScheme, ...(userAgent ? { userAgent } : {}) });
  const page = await context.newPage();
  const puts = [];
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  page.on('request', (req) => {
    if (req.method() === 'PUT' && new URL(req.url()).pathname === '/api/data') {
      puts.push({ at: Date.now(), body: req.postData() });
    }
  });
  if (beforeLoad) await beforeLoad(page);
  const s = {
    prog, context, page, puts, errors,
    async data() { return JSON.parse(await prog.readData()); },
    async close() {
      await context.close().catch(() => {});
      await prog.stop();
    },
  };
  try {
    // The launch address hands the tab its session and replaces itself with the page.
    await page.goto(prog.launchUrl);
    await page.waitForURL(prog.origin + '/');
    if (waitReady) await waitStarted(page);
  } catch (e) {
    await s.close();
    throw new Error(`${e.message}\nprogram output:\n${prog.output}`);
  }
  return s;
}

// The start has ended when the status line says "Bereit" in green, or the error screen shows.
export async function waitStarted(page) {
  await page.waitForFunction(() => {
    const st = document.querySelector('#saveState');
    return (st && st.classList.contains('ok')) || document.querySelector('.error-screen');
  }, null, { timeout: 10000 });
}

// Waits until the data file parses to a value for which `pred` holds; answers that value.
export async function waitForData(s, pred, timeout = 5000) {
  const end = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await s.data();
      if (pred(last)) return last;
    } catch (e) {
      last = e;
    }
    if (Date.now() > end) throw new Error('data file never matched; last: ' + JSON.stringify(last));
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Texts of the sidebar's person list, top to bottom (names only).
// The delete button belongs to the brands tab; until that screen exists the tests put the same
// button into the page, so the real dispatch and dialog are exercised either way.
export async function clickDeletePerson(page) {
  await page.click('[data-act="tab"][data-tab="brands"]');
  if (!(await page.$('[data-act="del-person"]'))) {
    await page.evaluate(() => {
      const b = document.createElement('button');
      b.type = 'button';
      b.dataset.act = 'del-person';
      b.textContent = 'Löschen …';
      document.querySelector('#tabPanel').append(b);
    });
  }
  await page.click('[data-act="del-person"]');
}

export function sidebarNames(page) {
  return page.$$eval('#personList .person-name', (els) => els.map((e) => e.textContent.replace('★', '').replace('⟳', '').trim()));
}

let axeSource;
// Runs axe-core on the page; answers the violations of serious or critical impact.
export async function seriousViolations(page) {
  axeSource ??= await readFile(resolve(root, 'node_modules/axe-core/axe.min.js'), 'utf8');
  if (!(await page.evaluate(() => typeof window.axe !== 'undefined'))) await page.evaluate(axeSource);
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return result.violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => ({ id: v.id, impact: v.impact, help: v.help, nodes: v.nodes.map((n) => n.target.join(' ')).slice(0, 5) }));
}

// A few persons for tests; colours and kinds chosen to cover the palette and the kinds.
export const ANNA = { id: 'p-anna', name: 'Anna', kind: 'damen', color: '#c2552d' };
export const BEN = { id: 'p-ben', name: 'Ben', kind: 'herren', color: '#2f6f9f', fav: true };
export const CARA = { id: 'p-cara', name: 'Cara', kind: 'kinder', color: '#6b4fa1', fav: true };
