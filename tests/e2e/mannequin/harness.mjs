// Serves the mannequin test page from the repository and opens it in chromium, with WebGL
// or with WebGL switched off. Independent of the program: only web/mannequin.js is used.
import http from 'node:http';
import { readFile, writeFile, mkdir } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import os from 'node:os';
import { chromium } from 'playwright-core';
import { CHROMIUM_ARGS, CHROMIUM_PATH } from '../lib/browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../../..');
const FILES = {
  '/': [join(here, 'index.html'), 'text/html; charset=utf-8'],
  '/page.js': [join(here, 'page.js'), 'text/javascript; charset=utf-8'],
  '/web/mannequin.js': [join(root, 'web/mannequin.js'), 'text/javascript; charset=utf-8'],
};

// Software WebGL without a GPU; newer chromium asks for this flag explicitly.
const ARGS = [...CHROMIUM_ARGS, '--enable-unsafe-swiftshader'];

// `script` serves another copy of the mannequin script in place of the repository's (the
// benchmark compares two versions in one run).
export function serve(script) {
  const files = script ? { ...FILES, '/web/mannequin.js': [resolve(script), FILES['/web/mannequin.js'][1]] } : FILES;
  const server = http.createServer(async (req, res) => {
    const f = files[new URL(req.url, 'http://x').pathname];
    if (!f) { res.writeHead(404).end(); return; }
    res.writeHead(200, { 'Content-Type': f[1], 'Cache-Control': 'no-store' });
    res.end(await readFile(f[0]));
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok({
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((done) => server.close(done)),
  })));
}

// Opens the test page; `webgl: false` makes every getContext('webgl') answer null; `dpr`
// is the device pixel ratio.
export async function open({ webgl = true, dpr = 1, script = null } = {}) {
  const srv = await serve(script);
  // Under the end-to-end step's wrapper, the step's one chromium (playwright-core starts it with
  // software WebGL too); on its own, a chromium of this page's own.
  const shared = process.env.FS_E2E_BROWSER;
  const browser = shared ? await chromium.connect(shared)
    : await chromium.launch({ executablePath: CHROMIUM_PATH, args: ARGS });
  const context = await browser.newContext({ viewport: { width: 1200, height: 900 }, deviceScaleFactor: dpr });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  if (!webgl) {
    await page.addInitScript(() => {
      const orig = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
        return /webgl/i.test(type) ? null : orig.call(this, type, ...rest);
      };
    });
  }
  await page.goto(srv.url);
  await page.waitForFunction(() => window.test && window.Mannequin);
  return {
    page, errors,
    // Closing a connected browser closes this page's context and leaves the shared one running.
    async close() { await browser.close(); await srv.close(); },
  };
}

// Checks one stage's picture against a kept reference: a PNG of the stage is written to the
// temp folder each run; the reference is created when missing or with MANNEQUIN_UPDATE=1.
// Answers the share of pixels that differ clearly.
export async function compareWithReference(page, index, name) {
  const png = await page.locator('.stage').nth(index).screenshot();
  const outDir = join(os.tmpdir(), 'mannequin-screens');
  await mkdir(outDir, { recursive: true });
  await writeFile(join(outDir, name), png);
  const ref = join(here, 'reference', name);
  if (!existsSync(ref) || process.env.MANNEQUIN_UPDATE === '1') {
    await mkdir(dirname(ref), { recursive: true });
    await writeFile(ref, png);
    return 0;
  }
  const refPng = await readFile(ref);
  return page.evaluate(async ([a, b]) => {
    const load = async (b64) => { const i = new Image(); i.src = 'data:image/png;base64,' + b64; await i.decode(); return i; };
    const [ia, ib] = await Promise.all([load(a), load(b)]);
    if (ia.width !== ib.width || ia.height !== ib.height) return 1;
    const px = (img) => {
      const c = document.createElement('canvas'); c.width = img.width; c.height = img.height;
      const x = c.getContext('2d'); x.drawImage(img, 0, 0); return x.getImageData(0, 0, c.width, c.height).data;
    };
    const da = px(ia), db = px(ib);
    let diff = 0;
    for (let i = 0; i < da.length; i += 4) {
      if (Math.abs(da[i] - db[i]) + Math.abs(da[i + 1] - db[i + 1]) + Math.abs(da[i + 2] - db[i + 2]) > 60) diff++;
    }
    return diff / (da.length / 4);
  }, [png.toString('base64'), refPng.toString('base64')]);
}
