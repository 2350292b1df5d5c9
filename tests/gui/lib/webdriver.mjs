// Drives the program's real window through WebKitWebDriver (package webkit2gtk-driver) with
// plain W3C WebDriver calls. Run under `xvfb-run -a dbus-run-session` like the other window
// tests. `startDriver` starts the driver on a free port; `openWindow` starts the program with
// --automation on a temp data file and answers page-level helpers like the chromium tests'.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { createInterface } from 'node:readline';
import { inflateSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { programPath } from '../../e2e/lib/program.mjs';
import { until } from '../../e2e/lib/until.mjs';

export const DRIVER = '/usr/bin/WebKitWebDriver';
export const haveDriver = existsSync(DRIVER);
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export function freePort() {
  return new Promise((resolve) => {
    const srv = createServer().listen(0, '127.0.0.1', () => {
      const { port } = srv.address();
      srv.close(() => resolve(port));
    });
  });
}

export { until };

// The processes a process started (the driver's: the program it launched for a session).
export async function childrenOf(pid) {
  const tasks = await readFile(`/proc/${pid}/task/${pid}/children`, 'utf8').catch(() => '');
  return tasks.split(' ').filter(Boolean).map(Number);
}

export function alive(pid) {
  try { process.kill(pid, 0); return true; } catch { return false; }
}

// Starts WebKitWebDriver on a free port with its own runtime folder. Answers
// { base, dir, env, pid, call(method, path, body, ms), stop() }; `call` answers { status, body }.
export async function startDriver() {
  const dir = await mkdtemp(join(tmpdir(), 'fs-driver-'));
  const env = { ...process.env, XDG_RUNTIME_DIR: dir, NO_AT_BRIDGE: '1' };
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const proc = spawn(DRIVER, [`--port=${port}`], { env, stdio: 'ignore' });
  const d = {
    base, dir, env, pid: proc.pid, proc,
    // The time limit is a timer of our own: Debian's node 18 can collect an AbortSignal.timeout()
    // that only fetch holds, and the request then waits for undici's 300 s header timeout.
    async call(method, path, body, ms = 30000) {
      const abort = new AbortController();
      let timer;
      const limit = new Promise((_, reject) => {
        timer = setTimeout(() => {
          const e = new Error(`${method} ${path}: no answer within ${ms} ms`);
          abort.abort(e);
          reject(e);
        }, ms);
      });
      const answer = (async () => {
        const res = await fetch(base + path, {
          method, headers: { 'content-type': 'application/json' }, body: body && JSON.stringify(body), signal: abort.signal,
        });
        return { status: res.status, body: await res.json() };
      })();
      answer.catch(() => {});
      try { return await Promise.race([answer, limit]); } finally { clearTimeout(timer); }
    },
    async stop() {
      for (const pid of await childrenOf(proc.pid)) { try { process.kill(pid, 'SIGKILL'); } catch { /* gone */ } }
      proc.kill('SIGTERM');
      await rm(dir, { recursive: true, force: true });
    },
  };
  await until('the driver', async () => (await fetch(base + '/status')).ok);
  return d;
}

// Asks the driver for a session on the program started with `args`; answers the raw reply.
export function newSession(driver, args, ms) {
  return driver.call('POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: programPath, args } } },
  }, ms);
}

// A data file text from persons and settings (the chromium tests' docText).
export function docText({ persons = [], settings = {}, ...rest } = {}) {
  return JSON.stringify({ version: 1, persons, settings, ...rest });
}

// Finds elements by role and accessible name in the page; runs there, so plain ES2019.
const FIND_BY_ROLE = `
const [role, text, all] = arguments;
const implicit = (el) => {
  const t = el.tagName.toLowerCase();
  if (t === 'button') return 'button';
  if (t === 'a' && el.hasAttribute('href')) return 'link';
  if (/^h[1-6]$/.test(t)) return 'heading';
  if (t === 'dialog') return 'dialog';
  if (t === 'select') return 'combobox';
  if (t === 'textarea') return 'textbox';
  if (t === 'input') {
    const ty = (el.getAttribute('type') || 'text').toLowerCase();
    if (ty === 'checkbox') return 'checkbox';
    if (ty === 'radio') return 'radio';
    if (ty === 'button' || ty === 'submit') return 'button';
    if (ty === 'number') return 'spinbutton';
    return 'textbox';
  }
  return '';
};
const nameOf = (el) => {
  if (el.getAttribute('aria-labelledby')) {
    return el.getAttribute('aria-labelledby').split(/\\s+/).map((id) => (document.getElementById(id) || {}).textContent || '').join(' ');
  }
  if (el.getAttribute('aria-label')) return el.getAttribute('aria-label');
  if (el.id) { const l = document.querySelector('label[for="' + CSS.escape(el.id) + '"]'); if (l) return l.textContent; }
  if (el.labels && el.labels.length) return el.labels[0].textContent;
  return el.textContent || el.getAttribute('title') || el.getAttribute('placeholder') || '';
};
const visible = (el) => !!(el.offsetWidth || el.offsetHeight || el.getClientRects().length) && !el.closest('[inert],[hidden]');
const found = [...document.querySelectorAll('*')].filter((el) => (el.getAttribute('role') || implicit(el)) === role && visible(el)
  && (text === null || nameOf(el).replace(/\\s+/g, ' ').trim().includes(text)));
return all ? found : (found[0] || null);`;

// Starts the program with --automation on a temp data file holding `document` (a text, an
// object for docText, or undefined for no file) and opens a session on its window. Answers
// the page-level helpers; `close()` ends the session (and the program).
export async function openWindow(driver, { document, args = [], size = { width: 1400, height: 900 } } = {}) {
  const dir = await mkdtemp(join(tmpdir(), 'fs-window-'));
  const file = join(dir, 'daten.json');
  if (document !== undefined) await writeFile(file, typeof document === 'string' ? document : docText(document));
  const created = await newSession(driver, ['--automation', '-data', file, ...args]);
  if (created.status !== 200) {
    await rm(dir, { recursive: true, force: true });
    throw new Error('no session: ' + JSON.stringify(created.body));
  }
  const id = created.body.value.sessionId;
  const [program] = await childrenOf(driver.pid);
  const call = async (method, path, body, ms) => {
    const r = await driver.call(method, `/session/${id}${path}`, body, ms);
    if (r.status !== 200) throw new Error(`${method} ${path}: ${r.status} ${JSON.stringify(r.body.value)}`);
    return r.body.value;
  };
  const ref = (el) => {
    if (!el || !el[ELEMENT]) throw new Error('not an element: ' + JSON.stringify(el));
    return el[ELEMENT];
  };
  const w = {
    id, file, dir, program, call,
    // Runs `script` (a function body; `arguments` holds args) in the page and answers its value.
    evaluate: (script, ...args) => call('POST', '/execute/sync', { script, args }),
    // Like evaluate; the body ends by calling arguments[arguments.length - 1] with the answer.
    evaluateAsync: (script, ...args) => call('POST', '/execute/async', { script, args }),
    // Polls a page expression (a function body answering a value) until it is truthy.
    // The window files run beside the end-to-end files and the host tests' build: a save or a
    // redraw may wait seconds for a core, so the waits allow as much as the end-to-end ones.
    waitFor: (what, script, ms = 30000, ...args) => until(what, () => w.evaluate(script, ...args), ms),
    async css(selector) { return call('POST', '/element', { using: 'css selector', value: selector }); },
    async byRole(role, text = null) {
      return until(`${role} "${text}"`, () => w.evaluate(FIND_BY_ROLE, role, text, false), 5000);
    },
    async allByRole(role, text = null) { return w.evaluate(FIND_BY_ROLE, role, text, true); },
    async click(el) { await call('POST', `/element/${ref(el)}/click`, {}); },
    // Keys through the window's own input path (WebDriver element send keys).
    async type(el, text) { await call('POST', `/element/${ref(el)}/value`, { text }); },
    async clear(el) { await call('POST', `/element/${ref(el)}/clear`, {}); },
    async text(el) { return call('GET', `/element/${ref(el)}/text`); },
    // One element as drawn, as PNG bytes (the same frame wait as the window's screenshot).
    async elementShot(el) {
      return Buffer.from(await w.withTicker(() => call('GET', `/element/${ref(el)}/screenshot`)), 'base64');
    },
    async setSize(width, height) { return call('POST', '/window/rect', { width, height }); },
    // The window as drawn (WebDriver's screenshot of the view), written to `path` as PNG.
    // WebKit answers a screenshot at the next drawn frame, which a still page never draws: a
    // one-pixel, near-transparent ticker repaints each frame meanwhile.
    async withTicker(fn) {
      await w.evaluate(`const t = document.createElement('div');
        t.id = 'fs-shot-ticker';
        t.style.cssText = 'position:fixed;right:0;bottom:0;width:1px;height:1px;opacity:0.01;pointer-events:none;z-index:2147483647';
        document.body.append(t);
        let i = 0;
        (function tick() { if (!t.isConnected) return; t.style.transform = 'translateX(' + (i++ % 2) + 'px)'; requestAnimationFrame(tick); })();`);
      try { return await fn(); } finally {
        await w.evaluate('document.getElementById("fs-shot-ticker")?.remove()').catch(() => {});
      }
    },
    async screenshot(path) {
      const shot = await w.withTicker(() => call('GET', '/screenshot'));
      const png = Buffer.from(shot, 'base64');
      if (path) await writeFile(path, png);
      return png;
    },
    async readData() { return readFile(file, 'utf8'); },
    async data() { return JSON.parse(await w.readData()); },
    // Waits until the data file parses to a value for which `pred` holds; answers that value.
    async waitForData(pred, ms = 15000) {
      let last;
      return until('the data file', async () => {
        try { last = await w.data(); } catch (e) { last = String(e); return false; }
        return pred(last) && last;
      }, ms).catch((e) => { throw new Error(`${e.message}; last: ${JSON.stringify(last)}`); });
    },
    // The start has ended when the status line says "Bereit" in green, or the error screen shows.
    async waitStarted() {
      await w.waitFor('the started page', 'const st = document.querySelector("#saveState"); return (st && st.classList.contains("ok")) || !!document.querySelector(".error-screen");', 30000);
    },
    async close() {
      await driver.call('DELETE', `/session/${id}`).catch(() => {});
      if (program) await until('the program to end', async () => !alive(program), 15000).catch(() => process.kill(program, 'SIGKILL'));
      await rm(dir, { recursive: true, force: true });
    },
  };
  try {
    if (size) await w.setSize(size.width, size.height);
    await w.waitStarted();
  } catch (e) {
    await w.close();
    throw e;
  }
  return w;
}

// Decodes an 8-bit RGB or RGBA PNG (what WebDriver screenshots are) into { width, height, px(x, y) }.
export function decodePng(png) {
  const width = png.readUInt32BE(16), height = png.readUInt32BE(20), depth = png[24], type = png[25];
  if (depth !== 8 || (type !== 2 && type !== 6)) throw new Error(`PNG depth ${depth} type ${type} not handled`);
  const bpp = type === 6 ? 4 : 3, stride = width * bpp;
  const parts = [];
  for (let o = 8; o < png.length;) {
    const len = png.readUInt32BE(o), kind = png.toString('latin1', o + 4, o + 8);
    if (kind === 'IDAT') parts.push(png.subarray(o + 8, o + 8 + len));
    o += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(parts));
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], src = y * (stride + 1) + 1, row = y * stride;
    for (let i = 0; i < stride; i++) {
      const a = i >= bpp ? out[row + i - bpp] : 0, b = y ? out[row - stride + i] : 0, c = y && i >= bpp ? out[row - stride + i - bpp] : 0;
      const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
      out[row + i] = (raw[src + i] + pred) & 255;
    }
  }
  return { width, height, px: (x, y) => [...out.subarray(y * stride + x * bpp, y * stride + x * bpp + 3)] };
}

// One X11 probe (tests/gui/lib/x11.py) for a test file: x11('close', id) sends the close a
// window manager sends for the title bar's X button.
export function startX11Probe() {
  const probe = spawn('/usr/bin/python3', [join(dirname(fileURLToPath(import.meta.url)), 'x11.py')], { stdio: ['pipe', 'pipe', 'inherit'] });
  const answers = createInterface({ input: probe.stdout });
  const waiting = [];
  answers.on('line', (l) => waiting.shift()?.(l));
  const x11 = (...args) => new Promise((resolve, reject) => {
    waiting.push((l) => (l.startsWith('error ') ? reject(new Error(l)) : resolve(l.trim())));
    probe.stdin.write(args.join(' ') + '\n');
  });
  x11.stop = () => probe.stdin.end();
  return x11;
}
