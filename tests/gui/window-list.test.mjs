// The page "Liste & Druck" in the real window (WebKitGTK through WebKitWebDriver): its four views
// drawn as a person sees them, the choices kept in the data file, and the mini card at its print
// size. Runs under `xvfb-run -a dbus-run-session`.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { haveDriver, startDriver, openWindow, decodePng } from './lib/webdriver.mjs';

const ANNA = { id: 'p-anna', name: 'Anna', kind: 'damen', color: '#c2552d',
  measures: { koerpergroesse: 168, brust: 92 }, measuredAt: { brust: '2025-03-02' }, sizes: { oberteil: 38, schuh: 39 } };
const BEN = { id: 'p-ben', name: 'Ben', kind: 'herren', color: '#2f6f9f', sizes: { oberteil: 50 } };

describe('the list page in the real window', { skip: !haveDriver && 'webkit2gtk-driver is not installed' }, () => {
  let driver;
  before(async () => { driver = await startDriver(); });
  after(async () => { await driver?.stop(); });

  it('draws the table, the cards, the passports and the mini cards, and keeps the view in the file', async () => {
    const w = await openWindow(driver, { document: { persons: [ANNA, BEN] } });
    try {
      await w.click(await w.byRole('button', 'Liste & Druck'));
      const table = await w.waitFor('the table', `const t = document.querySelector('.list-table');
        return t && [...t.querySelectorAll('tbody tr')].map((tr) => tr.innerText.replace(/\\s+/g, ' ').trim());`);
      // As drawn: the heading rows in capitals.
      assert.deepEqual(table.slice(0, 5), ['KÖRPERMASSE', 'Körpergröße 168 cm –', 'Brustumfang 92 cm –', 'KONFEKTIONSGRÖSSEN',
        'Oberteile 38 DE UK / AUS 12 · US / CA 8 50 DE UK / US 40']);
      // The heading row is shaded, unlike a data row: read from the drawn window.
      const shot = decodePng(await w.elementShot(await w.css('.list-table')));
      const rect = await w.evaluate(`const t = document.querySelector('.list-table').getBoundingClientRect();
        const h = document.querySelector('.lt-head th').getBoundingClientRect();
        const r = document.querySelector('.list-table tbody tr:nth-child(2) td').getBoundingClientRect();
        return { head: [h.left - t.left + 4, h.top - t.top + 4], cell: [r.right - t.left - 4, r.top - t.top + 4], dpr: devicePixelRatio };`);
      const at = ([x, y]) => shot.px(Math.round(x * rect.dpr), Math.round(y * rect.dpr));
      assert.notDeepEqual(at(rect.head), at(rect.cell), 'heading row shaded');

      await w.click(await w.byRole('button', 'Karten je Person'));
      const cards = await w.waitFor('the cards', `const c = [...document.querySelectorAll('.lcard')];
        return c.length === 2 && c.map((e) => [...e.querySelectorAll('.lcard-sub')].map((h) => h.innerText));`);
      assert.deepEqual(cards, [['KÖRPERMASSE', 'KONFEKTIONSGRÖSSEN'], ['KONFEKTIONSGRÖSSEN']]);

      await w.click(await w.byRole('button', 'Größenpass'));
      const passes = await w.waitFor('the passports', `const p = [...document.querySelectorAll('.pass')];
        return p.length === 2 && p.map((e) => e.querySelector('.pass-name').innerText + ' / ' + e.querySelectorAll('.size-card').length);`);
      assert.deepEqual(passes, ['Anna / 2', 'Ben / 1']);
      assert.equal(await w.text(await w.css('[data-act="list-print"]')), '🖨 Größenpass drucken');

      await w.click(await w.byRole('button', 'Mini-Karten'));
      const mini = await w.waitFor('the mini cards', `const c = [...document.querySelectorAll('.mini-card')];
        if (c.length !== 2) return false;
        const r = c[0].getBoundingClientRect();
        const mm = (px) => Math.round(px * 25.4 / 96 * 10) / 10;
        return { size: [mm(r.width), mm(r.height)], head: getComputedStyle(c[0].querySelector('.mini-head')).backgroundColor,
          lines: [...c[0].querySelectorAll('.mini-line')].map((l) => l.innerText.replace(/\\s+/g, ' ').trim()) };`);
      assert.deepEqual(mini.size, [85.6, 54]);
      // #c2552d darkened toward black until white on it reaches 4.6:1 (4.71; #c2552d itself has 4.53).
      assert.equal(mini.head, 'rgb(190, 83, 44)', "the head band in Anna's strong colour");
      assert.deepEqual(mini.lines, ['Oberteil 38 UK 12', 'Schuhe 39 EU UK 5½']);
      const d = await w.waitForData((x) => x.settings.list && x.settings.list.mode === 'mini');
      assert.deepEqual(d.settings.list.regions, ['UK', 'US']);
    } finally {
      await w.close();
    }
  });
});
