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
const SIZE = { width: 1400, height: 900 };

// The screens that exist: the person page's overview, its measures tab, the person dialog.
const SCREENS = [
  { name: 'person', open: null },
  { name: 'measures', open: 'document.querySelector("#tab-measures").click(); return true;', ready: 'return !!document.querySelector(".measures input[data-measure]")' },
  { name: 'person-dialog', open: 'document.querySelector("#addPerson").click(); return true;', ready: 'return !document.querySelector("#modal").hidden' },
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
      const document = { persons: [ANNA, BEN], settings: { theme, lastPerson: 'p-anna' } };
      const w = await openWindow(driver, { document, size: SIZE });
      try {
        assert.equal(await w.evaluate('return document.documentElement.getAttribute("data-theme")'), theme);
        for (const s of SCREENS) {
          if (s.open) {
            await w.evaluate(s.open);
            await w.waitFor(s.name, s.ready);
          }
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
        const s = await openPage(browser, { document: { persons: [ANNA, BEN], settings: { theme, lastPerson: 'p-anna' } }, viewport: SIZE });
        try {
          for (const sc of SCREENS) {
            if (sc.open) {
              await s.page.evaluate(new Function(sc.open));
              await s.page.waitForFunction(new Function(sc.ready));
            }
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
