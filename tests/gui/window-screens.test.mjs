// Screenshots of each screen from the real window at 1400 × 900, light and dark, and the same
// screens from chromium beside them (when Debian's chromium is there), into a folder the test
// prints (FS_SCREENS picks it). A person looks at both; the test checks that the window was
// drawn at the size asked and in the theme the document sets.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { haveDriver, startDriver, openWindow } from './lib/webdriver.mjs';
import { launchBrowser, openPage } from '../e2e/lib/browser.mjs';

// Sizes and measures so that the overview shows its size cards and the advisor.
const ANNA = { id: 'p-anna', name: 'Anna', kind: 'damen', color: '#c2552d',
  sizes: { oberteil: 38, hose: 38, schuh: 39 }, measures: { koerpergroesse: 168, brust: 92, taille: 74, huefte: 100, kopf: 56 } };
const BEN = { id: 'p-ben', name: 'Ben', kind: 'herren', color: '#2f6f9f', fav: true };
// UTC dates some days back: the window's clock cannot be set, so the child's history and the
// copies move with it.
const daysAgo = (n) => new Date(Date.now() - n * 86400000).toISOString().slice(0, 10);
// A child with a year of heights and foot lengths, for the growth card's chart.
const KAI = { id: 'p-kai', name: 'Kai', kind: 'kinder', color: '#6b4fa1', sizes: { schuh: 29, oberteil: 110 },
  measures: { koerpergroesse: 112, fussLinks: 17.2 }, measuredAt: { koerpergroesse: daysAgo(90), fussLinks: daysAgo(90) },
  history: [{ key: 'koerpergroesse', value: 104, date: daysAgo(460) }, { key: 'koerpergroesse', value: 108, date: daysAgo(280) },
    { key: 'fussLinks', value: 15.9, date: daysAgo(280) }] };
const PERSONS = [ANNA, BEN, KAI];
const SIZE = { width: 1400, height: 900 };

// Dated copies beside the data file (in `dir`, named `stem`.json), named after it as the host
// names them, for the settings' list.
async function layBackups(dir, stem) {
  const folder = join(dir, 'fadenschachtel-sicherungen');
  await mkdir(folder, { recursive: true, mode: 0o700 });
  const copies = {
    [`${stem}-${daysAgo(1)}.json`]: { version: 1, persons: PERSONS, settings: {} },
    [`${stem}-${daysAgo(2)}-import-101500.json`]: { version: 1, persons: [ANNA], settings: {} },
    [`${stem}-${daysAgo(40)}.json`]: '{"persons":[',
  };
  for (const [name, doc] of Object.entries(copies)) {
    await writeFile(join(folder, name), typeof doc === 'string' ? doc : JSON.stringify(doc), { mode: 0o600 });
  }
}

const SAVED = 'return document.querySelector("#saveState").classList.contains("ok")';
// Escape closes whatever dialog the screen before left open.
const CLOSE_DIALOG = 'document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));';
// A tab of the person page, ready once it is the selected one and drawn.
const tab = (id) => ({ name: id, open: `document.querySelector("#tab-${id}").click(); return true;`,
  ready: `return document.querySelector("#tab-${id}").getAttribute("aria-selected") === "true" && !!document.querySelector("#tabPanel").firstElementChild` });
// The screens that exist: the person page's overview and its tabs, the person dialog, a child's
// overview with the growth chart, the settings dialog scrolled to its backups, the list page and
// the help page (the dummy's script loads with the measures tab's first opening). `show` runs once
// the screen is ready; `settle` waits that many ms more.
const SCREENS = [
  { name: 'person', open: null },
  { name: 'measures', open: 'document.querySelector("#tab-measures").click(); return true;', ready: 'return !!document.querySelector(".measures input[data-measure]") && !!document.querySelector("#mqArea canvas")',
    // The dummy's first WebGL picture takes WebKit's software path a moment.
    settle: 800 },
  tab('sizes'),
  tab('brands'),
  tab('convert'),
  { name: 'person-dialog', open: 'document.querySelector("#addPerson").click(); return true;', ready: 'return !document.querySelector("#modal").hidden' },
  { name: 'growth', open: `${CLOSE_DIALOG} document.querySelector('[data-person="p-kai"]').click();
      document.querySelector('#tab-overview').click(); return true;`,
    ready: 'return document.querySelector("#modal").hidden && !!document.querySelector(".growth-card .gc-height .gc-dot")',
    show: 'document.querySelector(".growth-card").scrollIntoView({ block: "end" }); return true;' },
  { name: 'settings-backups', open: 'document.querySelector("#settingsBtn").click(); return true;',
    // Three copies laid and today's, which the change of person before made.
    ready: 'return document.querySelectorAll("#bkList .backup-row").length === 4',
    show: 'document.querySelector(".backups-section").scrollIntoView({ block: "end" }); return true;' },
  { name: 'list', open: `${CLOSE_DIALOG} document.querySelector("#listBtn").click(); return true;`,
    ready: 'return document.querySelector("#modal").hidden && !!document.querySelector(".list-page")' },
  { name: 'help', open: 'document.querySelector("#helpBtn").click(); return true;', ready: 'return !!document.querySelector(".help-page .help-topic")' },
];

// Width and height from a PNG's header.
function pngSize(png) {
  return { width: png.readUInt32BE(16), height: png.readUInt32BE(20) };
}

describe('screenshots of the real window', { skip: !haveDriver && 'webkit2gtk-driver is not installed' }, () => {
  let driver, folder;
  before(async () => {
    driver = await startDriver();
    folder = process.env.FS_SCREENS || await mkdtemp(join(tmpdir(), 'fs-screens-'));
    await mkdir(folder, { recursive: true });
    console.log(`# screenshots in ${folder}`);
  });
  after(async () => { await driver?.stop(); });

  for (const theme of ['light', 'dark']) {
    it(`takes each screen in ${theme}`, async () => {
      const document = { persons: PERSONS, settings: { theme, lastPerson: 'p-anna' } };
      const w = await openWindow(driver, { document, size: SIZE });
      try {
        await layBackups(w.dir, 'daten');
        assert.equal(await w.evaluate('return document.documentElement.getAttribute("data-theme")'), theme);
        for (const s of SCREENS) {
          if (s.open) {
            await w.evaluate(s.open);
            await w.waitFor(s.name, s.ready);
          }
          if (s.show) await w.evaluate(s.show);
          if (s.settle) await w.evaluateAsync(`setTimeout(arguments[0], ${s.settle})`);
          // The status line as it rests, not "Ungespeichert …" of the change just made.
          await w.waitFor('the document saved', SAVED);
          await w.evaluateAsync('requestAnimationFrame(() => requestAnimationFrame(arguments[0]))');
          const png = await w.screenshot(join(folder, `webkit-${s.name}-${theme}.png`));
          const { width, height } = pngSize(png);
          // The view fills the window: the width asked for; the height less any title bar.
          assert.equal(width, SIZE.width);
          assert.ok(height > SIZE.height - 60 && height <= SIZE.height, `height ${height}`);
        }
      } finally {
        await w.close();
      }
    });
  }

  it('takes the same screens in chromium', { skip: !existsSync(process.env.FS_CHROMIUM || '/usr/bin/chromium') && 'no chromium' }, async () => {
    const browser = await launchBrowser();
    try {
      for (const theme of ['light', 'dark']) {
        const s = await openPage(browser, { document: { persons: PERSONS, settings: { theme, lastPerson: 'p-anna' } }, viewport: SIZE });
        try {
          await layBackups(s.prog.dir, 'fadenschachtel');
          for (const sc of SCREENS) {
            if (sc.open) {
              await s.page.evaluate(new Function(sc.open));
              await s.page.waitForFunction(new Function(sc.ready));
            }
            if (sc.show) await s.page.evaluate(new Function(sc.show));
            await s.page.waitForFunction(new Function(SAVED));
            await writeFile(join(folder, `chromium-${sc.name}-${theme}.png`), await s.page.screenshot());
          }
        } finally {
          await s.close();
        }
      }
    } finally {
      await browser.close();
    }
  });
});
