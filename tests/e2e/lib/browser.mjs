// Drives Debian's chromium (playwright-core) against the real program in headless mode.
// `openPage` hands each test a page on the real program, waits until the start has finished
// and records every write of the document. A test file keeps one program and one page: between
// tests the harness writes the next data file and reloads, since the program re-reads the file
// on every load and the page keeps nothing but its session secret. One chromium serves the
// whole end-to-end step when FS_E2E_BROWSER names a running browser server (see the end).
import { chromium } from 'playwright-core';
import { spawn } from 'node:child_process';
import { readFile, readdir, rm, writeFile } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startProgram } from './program.mjs';
import { until } from './until.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const SESSION_KEY = 'fadenschachtel-session';
const BROWSER_ENV = 'FS_E2E_BROWSER';

export const CHROMIUM_ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'];

// The headless shell draws no browser window around the page: the full chromium's headless mode
// composites its tab strip and loading throbber on every frame, about a sixth of the step's CPU.
export const CHROMIUM_PATH = process.env.FS_CHROMIUM || '/usr/bin/chromium-headless-shell';
const launchOptions = () => ({ executablePath: CHROMIUM_PATH, args: CHROMIUM_ARGS });

// The shared browser when the step runs under `serveBrowser`, else one of this file's own.
// Closing it also ends the programs this file's tests kept open.
export async function launchBrowser() {
  const endpoint = process.env[BROWSER_ENV];
  const browser = endpoint ? await chromium.connect(endpoint) : await chromium.launch(launchOptions());
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await closeKept(browser);
    await close();
  };
  return browser;
}

// A document text for the data file from a list of persons and optional settings/extra members.
export function docText({ persons = [], settings = {}, ...rest } = {}) {
  return JSON.stringify({ version: 1, persons, settings, ...rest });
}

// Programs kept per browser for the next test; each holds { prog, context, page, secret, ... }.
const kept = new Map();
// Events a test may listen to on its page; dropped when the page goes to the next test.
const TEST_EVENTS = ['request', 'response', 'requestfinished', 'requestfailed', 'dialog', 'popup', 'console',
  'pageerror', 'download', 'filechooser', 'framenavigated', 'load', 'domcontentloaded', 'websocket', 'worker'];

// Opens the program's page for a test. `document` is the data file: a text, an object for
// docText, or undefined for no file. Options: viewport, colorScheme, userAgent, beforeLoad(page)
// to install routes before the page loads, waitReady, and `fresh` for a program of the test's
// own (start-up, the data file's folder, backups); `args` also make one.
// Answers { prog, context, page, puts, errors, data(), close() }; `puts` collects { at, body } of
// every PUT /api/data the page sends, `at` in ms of the test's clock. close() hands a kept
// program back for the next test.
export async function openPage(browser, { document, args, fresh = false, viewport = { width: 1200, height: 800 }, colorScheme = 'light', userAgent, beforeLoad, waitReady = true } = {}) {
  const text = document === undefined || typeof document === 'string' ? document : docText(document);
  const own = fresh || document === undefined || (args && args.length > 0);
  let entry;
  try {
    entry = own ? null : await takeKept(browser, text);
    const reused = !!entry;
    if (!entry) {
      const prog = await startProgram({ document: text, args });
      entry = { browser, prog, own, busy: true };
      if (!own) list(browser).push(entry);
    }
    // A page that a test set up before loading, or with its own user agent, gets a context of its own.
    const needContext = !entry.page || entry.dirty || beforeLoad || userAgent || entry.userAgent;
    if (needContext) await newTab(entry, { viewport, colorScheme, userAgent });
    else await entry.page.setViewportSize(viewport);
    await entry.page.emulateMedia({ media: null, colorScheme });
    entry.puts = [];
    entry.errors = [];
    if (beforeLoad) await beforeLoad(entry.page);
    // A write of the last test's page that slipped past would show in what this page is given.
    // Only a request of the new page: an answer to the old one could still be on its way.
    const since = Date.now() - 1;
    const given = reused && !beforeLoad && waitReady
      ? entry.page.waitForResponse((r) => r.url() === entry.prog.origin + '/api/data' && r.request().method() === 'GET' &&
          r.request().timing().startTime >= since)
      : null;
    given?.catch(() => {});
    if (entry.secret) await entry.page.goto(entry.prog.origin + '/');
    else {
      // The launch address hands the tab its session and replaces itself with the page.
      await entry.page.goto(entry.prog.launchUrl);
      await entry.page.waitForURL(entry.prog.origin + '/');
      entry.secret = await entry.page.evaluate((k) => sessionStorage.getItem(k), SESSION_KEY);
    }
    if (waitReady) await waitStarted(entry.page);
    // A broken file is answered with the host's message instead.
    const answer = await given;
    if (answer?.ok()) {
      const got = await answer.text();
      if (got !== text) throw new Error(`the data file changed under the page before the test began:\n${got.slice(0, 400)}\ninstead of\n${text.slice(0, 400)}`);
    }
  } catch (e) {
    if (entry) await discard(entry);
    throw new Error(`${e.message}\nprogram output:\n${entry?.prog.output ?? ''}`);
  }
  const { prog, context, page, puts, errors } = entry;
  return {
    prog, context, page, puts, errors,
    async data() { return JSON.parse(await prog.readData()); },
    async close() {
      if (entry.own) await discard(entry);
      else entry.busy = false;
    },
  };
}

const list = (browser) => {
  if (!kept.has(browser)) kept.set(browser, []);
  return kept.get(browser);
};

// A free kept program, its page taken off the last test's page and the data file replaced.
async function takeKept(browser, text) {
  const entries = list(browser);
  for (;;) {
    const entry = entries.find((e) => !e.busy);
    if (!entry) return null;
    entry.busy = true;
    if (entry.prog.proc.exitCode !== null || entry.prog.proc.signalCode !== null) {
      await discard(entry);
      continue;
    }
    if (entry.page?.isClosed()) entry.dirty = true;
    else if (entry.page) await leavePage(entry);
    await writeFile(entry.prog.dataPath, text);
    // Files the last test saved through the program (exports, phone pages).
    for (const f of await readdir(entry.prog.saveDir)) await rm(join(entry.prog.saveDir, f), { recursive: true, force: true });
    return entry;
  }
}

// Takes the last test's page away so that it cannot write after the next test's data file. The
// last save a page sends as it goes is a keep-alive request that leaves the browser on its own,
// and a change may still wait for its timer although the status line says "Bereit"; so the page
// saves at once first (Ctrl+S, which also stops the timer), and writes under way are waited for.
async function leavePage(entry) {
  const { page } = entry;
  await page.unrouteAll({ behavior: 'ignoreErrors' });
  for (const name of TEST_EVENTS) page.removeAllListeners(name);
  listen(entry);
  const origin = entry.prog.origin;
  const loaded = await page.evaluate(() => !!document.querySelector('#saveState') && !document.querySelector('.error-screen'))
    .catch(() => false);
  if (loaded) {
    await Promise.all([
      page.waitForResponse((r) => r.url() === origin + '/api/data' && r.request().method() === 'PUT', { timeout: 10000 }),
      page.keyboard.press('Control+s'),
    ]).catch(() => {});
  }
  // The old page writes nothing more, not even its keepalive write as it goes: one that reached
  // the host after the next test's file would be taken for that test's start.
  await page.evaluate(() => {
    const send = window.fetch;
    window.fetch = (url, o) => (o?.method && o.method !== 'GET' ? new Promise(() => {}) : send(url, o));
  }).catch(() => {});
  await page.route((u) => u.origin === origin, (r) => (r.request().method() === 'GET' ? r.continue() : r.abort()));
  // A browser tab asks before it goes; the next test's page must not wait for an answer.
  const leave = (d) => (d.type() === 'beforeunload' ? d.accept() : d.dismiss()).catch(() => {});
  page.on('dialog', leave);
  try {
    await page.goto('about:blank');
    const end = Date.now() + 15000;
    while (entry.writes.size && Date.now() < end) await new Promise((r) => setTimeout(r, 20));
  } finally {
    page.off('dialog', leave);
    await page.unrouteAll({ behavior: 'ignoreErrors' });
  }
}

// A new browser context and page for the program; once the tab has its session, the secret is
// put into each new tab's session storage the way the launch address does.
async function newTab(entry, { viewport, colorScheme, userAgent }) {
  if (entry.context) await entry.context.close().catch(() => {});
  entry.context = await entry.browser.newContext({ viewport, colorScheme, ...(userAgent ? { userAgent } : {}) });
  entry.userAgent = userAgent;
  entry.dirty = false;
  if (entry.secret) {
    await entry.context.addInitScript(([key, secret, origin]) => {
      if (location.origin === origin) sessionStorage.setItem(key, secret);
    }, [SESSION_KEY, entry.secret, entry.prog.origin]);
  }
  const page = entry.page = await entry.context.newPage();
  entry.writes = new Set();
  // A script a test adds to every load would stay for the next test: that page is not reused.
  const addInitScript = page.addInitScript.bind(page);
  page.addInitScript = (...a) => { entry.dirty = true; return addInitScript(...a); };
  listen(entry);
}

// The harness's own listeners: the page's errors, its writes of the document, and every
// write in flight.
function listen(entry) {
  const { page } = entry;
  page.on('pageerror', (e) => entry.errors?.push(e));
  page.on('request', (req) => {
    if (req.method() === 'GET' || !req.url().startsWith(entry.prog.origin)) return;
    entry.writes.add(req);
    if (req.method() === 'PUT' && new URL(req.url()).pathname === '/api/data') {
      entry.puts?.push({ at: Date.now(), body: req.postData() });
    }
  });
  const done = (req) => entry.writes.delete(req);
  page.on('requestfinished', done);
  page.on('requestfailed', done);
}

async function discard(entry) {
  const entries = kept.get(entry.browser);
  if (entries?.includes(entry)) entries.splice(entries.indexOf(entry), 1);
  await entry.context?.close().catch(() => {});
  await entry.prog.stop();
}

async function closeKept(browser) {
  for (const entry of [...(kept.get(browser) || [])]) await discard(entry);
  kept.delete(browser);
}

// A test that never closes its browser must not leave programs behind.
process.on('exit', () => {
  for (const entries of kept.values()) for (const e of entries) e.prog.proc.kill('SIGKILL');
});

// The start has ended when the status line says "Bereit" in green, or the error screen shows.
// A start takes a second on a quiet machine; the test command runs three files at once beside a
// C++ build, where a start has been seen to take over 10 s.
export async function waitStarted(page) {
  await page.waitForFunction(() => {
    const st = document.querySelector('#saveState');
    return (st && st.classList.contains('ok')) || document.querySelector('.error-screen');
  }, null, { timeout: 30000 });
}

// Waits until the data file parses to a value for which `pred` holds; answers that value.
export async function waitForData(s, pred, timeout = 5000) {
  let last;
  return until('the data file to match', async () => pred(last = await s.data()) && last, timeout,
    { detail: () => 'last: ' + JSON.stringify(last) });
}

// Presses the person's "Löschen …" button, which lives on the brands tab.
export async function clickDeletePerson(page) {
  await page.click('[data-act="tab"][data-tab="brands"]');
  await page.click('#tabPanel [data-act="del-person"]');
}

// Texts of the sidebar's person list, top to bottom (names only).
export function sidebarNames(page) {
  return page.$$eval('#personList .person-name', (els) => els.map((e) => e.textContent.replace('★', '').replace('⟳', '').trim()));
}

let axeSource;
// Runs axe-core on the page; answers the violations of serious or critical impact. `rules`
// limits the scan to those axe rules, for a screen already scanned whole that changed only in
// what they check.
export async function seriousViolations(page, { rules } = {}) {
  axeSource ??= await readFile(resolve(root, 'node_modules/axe-core/axe.min.js'), 'utf8');
  if (!(await page.evaluate(() => typeof window.axe !== 'undefined'))) await page.evaluate(axeSource);
  const options = { resultTypes: ['violations'], ...(rules ? { runOnly: { type: 'rule', values: rules } } : {}) };
  const result = await page.evaluate((o) => window.axe.run(document, o), options);
  return result.violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => ({ id: v.id, impact: v.impact, help: v.help, nodes: v.nodes.map((n) => n.target.join(' ')).slice(0, 5) }));
}

// A few persons for tests; colours and kinds chosen to cover the palette and the kinds.
export const ANNA = { id: 'p-anna', name: 'Anna', kind: 'damen', color: '#c2552d' };
export const BEN = { id: 'p-ben', name: 'Ben', kind: 'herren', color: '#2f6f9f', fav: true };
export const CARA = { id: 'p-cara', name: 'Cara', kind: 'kinder', color: '#6b4fa1', fav: true };

// `node tests/e2e/lib/browser.mjs COMMAND...` runs the command with one chromium for all of its
// test files, which the test runner starts as processes of their own: they find the browser
// server's address in FS_E2E_BROWSER. Answers the command's exit status.
async function serveBrowser(command) {
  const server = await chromium.launchServer(launchOptions());
  const child = spawn(command[0], command.slice(1), {
    stdio: 'inherit', env: { ...process.env, [BROWSER_ENV]: server.wsEndpoint() },
  });
  const forward = (sig) => child.kill(sig);
  process.on('SIGINT', forward);
  process.on('SIGTERM', forward);
  const [code, signal] = await new Promise((res) => child.once('exit', (c, sg) => res([c, sg])));
  await server.close();
  if (signal) console.error(`ended by ${signal}`);
  return code ?? 1;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  if (process.argv.length < 3) {
    console.error('usage: node tests/e2e/lib/browser.mjs COMMAND [ARG...]');
    process.exit(2);
  }
  process.exit(await serveBrowser(process.argv.slice(2)));
}
