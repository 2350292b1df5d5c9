// The measures tab: what typing, leaving a field and the correction button store (values, dates,
// history) and show (date line, warnings), the fields and help positions of the three kinds, the
// one mannequin kept over tab changes, and no serious accessibility violation.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, waitForData, seriousViolations } from './lib/browser.mjs';
import { today, deDate as de } from './lib/dates.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// Stands for the date on which a case runs.
const TODAY = 'TODAY';
// An adult's chest measured in 2023 is past its twelve months: marked, with its age.
const STALE = /^⟳ gemessen 10\.01\.2023 · \d+ Mon\. alt$/;
const P = (id, kind, extra = {}) => ({ id, name: id, kind, color: '#2f6f9f', ...extra });
const personOf = (d, id = 'w') => d.persons.find((p) => p.id === id);

async function openMeasures(doc, opts = {}) {
  const s = await openPage(browser, { document: doc, ...opts });
  await s.page.click('#tab-measures');
  await s.page.waitForSelector('.measures input[data-measure]');
  return s;
}

// Types into a field as a person does: focus, select all, type (or clear), optionally leave it.
async function type(page, key, text, leave = true) {
  const f = page.locator(`#m-${key}`);
  await f.click();
  await f.press('Control+a');
  if (text === '') await f.press('Backspace');
  else await f.pressSequentially(text);
  if (leave) await page.locator('#personName').click();
}

describe('typing and committing measures', () => {
  // [case, the person's chest before, what is typed (several texts: typed one after the other
  //  without leaving), what the data file holds afterwards, the date line shown]
  const CASES = [
    ['a first value adds no history', {}, ['92'],
      { brust: 92, date: TODAY, history: [] }, `gemessen {TODAY}`],
    ['a replaced value goes to the history with its old date', { brust: 92, at: '2023-01-10' }, ['94'],
      { brust: 94, date: TODAY, history: [{ key: 'brust', value: 92, date: '2023-01-10' }] },
      `gemessen {TODAY} · vorher 92 (10.01.2023) +2`],
    ['a value typed back before leaving adds nothing and keeps the date', { brust: 92, at: '2023-01-10' }, ['95', '92'],
      { brust: 92, date: '2023-01-10', history: [] }, STALE],
    ['clearing removes value and date and keeps the old value', { brust: 92, at: '2023-01-10' }, [''],
      { brust: undefined, date: undefined, history: [{ key: 'brust', value: 92, date: '2023-01-10' }] }, ''],
    ['a value without a date is kept with an empty date', { brust: 90 }, ['88,5'],
      { brust: 88.5, date: TODAY, history: [{ key: 'brust', value: 90, date: '' }] },
      `gemessen {TODAY} · vorher 90 −1,5`],
    ['38,50 is stored as 38.5', {}, ['38,50'], { brust: 38.5, date: TODAY, history: [] }, `gemessen {TODAY}`],
    ['bad input changes nothing', { brust: 92, at: '2023-01-10' }, ['abc'],
      { brust: 92, date: '2023-01-10', history: [] }, STALE],
  ];
  for (const [name, start, texts, want, line] of CASES) {
    it(name, async () => {
      const p = P('w', 'damen', {
        measures: start.brust === undefined ? { hals: 34 } : { hals: 34, brust: start.brust },
        measuredAt: start.at ? { brust: start.at } : {},
      });
      const s = await openMeasures({ persons: [p] });
      try {
        const { page } = s;
        for (let i = 0; i < texts.length; i++) await type(page, 'brust', texts[i], i === texts.length - 1);
        // The other measure is touched too, so the file is written even when the chest is not.
        await type(page, 'hals', '35');
        const d = await waitForData(s, (x) => personOf(x).measures.hals === 35);
        const w = personOf(d);
        assert.equal(w.measures.brust, want.brust);
        assert.equal(w.measuredAt.brust, want.date === TODAY ? today() : want.date);
        assert.deepEqual(w.history.filter((h) => h.key === 'brust'), want.history);
        const shown = (await page.textContent('#md-brust')).replace(/\s+/g, ' ').trim();
        if (line instanceof RegExp) {
          assert.match(shown, line);
          assert.equal(await page.getAttribute('#md-brust .m-stale', 'title'), 'Älter als 12 Monate – bitte nachmessen');
        } else {
          assert.equal(shown.replace('-', '−'), line.replace('{TODAY}', de(today())).replace('-', '−'));
        }
        const bad = texts.at(-1) === 'abc';
        assert.equal(await page.getAttribute('#m-brust', 'aria-invalid'), bad ? 'true' : null);
        if (!bad) assert.equal(await page.inputValue('#m-brust'), want.brust === undefined ? '' : String(want.brust).replace('.', ','));
        if (want.history.length && want.brust !== undefined) {
          const cls = await page.getAttribute('#md-brust .m-diff', 'class');
          assert.match(cls, want.brust > want.history[0].value ? /\bup\b/ : /\bdown\b/);
          const colour = await page.$eval('#md-brust .m-diff', (e) => getComputedStyle(e).color);
          const expected = await page.evaluate((v) => getComputedStyle(document.documentElement).getPropertyValue(v).trim(),
            want.brust > want.history[0].value ? '--danger-text' : '--ok-text');
          const rgb = (hex) => `rgb(${parseInt(hex.slice(1, 3), 16)}, ${parseInt(hex.slice(3, 5), 16)}, ${parseInt(hex.slice(5, 7), 16)})`;
          assert.equal(colour, rgb(expected));
        }
        assert.deepEqual(s.errors.map(String), []);
      } finally {
        await s.close();
      }
    });
  }

  it('takes the correction on mouse-down, with a history entry only after the field was left', async () => {
    const s = await openMeasures({ persons: [P('w', 'damen', { measures: {}, measuredAt: {} })] });
    try {
      const { page } = s;
      // Left first: 1800 is committed and dated, then replaced by the correction.
      await type(page, 'koerpergroesse', '1800');
      const warn = (await page.textContent('#mw-koerpergroesse')).replace(/\s+/g, ' ').trim();
      assert.equal(warn, '⚠ Ungewöhnlicher Wert (üblich 45–220). mm statt cm eingegeben? → 180 übernehmen');
      const fix = page.locator('#mw-koerpergroesse .m-fix');
      const box = await fix.boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await page.mouse.down();
      // Acted before the button is released; the field holds the focus.
      assert.equal(await page.inputValue('#m-koerpergroesse'), '180');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'm-koerpergroesse');
      await page.mouse.up();
      let d = await waitForData(s, (x) => personOf(x).measures.koerpergroesse === 180);
      assert.deepEqual(personOf(d).history, [{ key: 'koerpergroesse', value: 1800, date: today() }]);
      assert.equal(personOf(d).measuredAt.koerpergroesse, today());
      assert.equal((await page.textContent('#mw-koerpergroesse')).trim(), '');

      // Still in the field from typing: the value at focus was empty, so no history entry.
      await type(page, 'gewicht', '700', false);
      await page.locator('#mw-gewicht .m-fix').dispatchEvent('mousedown', { button: 0 });
      d = await waitForData(s, (x) => personOf(x).measures.gewicht === 70);
      assert.deepEqual(personOf(d).history.filter((h) => h.key === 'gewicht'), []);
      assert.equal(personOf(d).measuredAt.gewicht, today());
    } finally {
      await s.close();
    }
  });

  it('shows relation warnings under the right field while typing', async () => {
    const s = await openMeasures({ persons: [P('w', 'damen', { measures: { brust: 90 } })] });
    try {
      const { page } = s;
      await type(page, 'unterbrust', '95', false);
      assert.match(await page.textContent('#mw-unterbrust'), /Unterbrust ist größer als Brust – vertauscht\?/);
      await type(page, 'brust', '100', false);
      assert.equal((await page.textContent('#mw-unterbrust')).trim(), '');
    } finally {
      await s.close();
    }
  });

  it('keeps a typed value when the tab changes before the field is left', async () => {
    const s = await openMeasures({ persons: [P('w', 'damen', { measures: { taille: 70 }, measuredAt: { taille: '2024-02-02' } })] });
    try {
      await type(s.page, 'taille', '72', false);
      await s.page.click('#tab-sizes');
      // A slow machine may write 72 before the click commits it; the dated write is the answer.
      const d = await waitForData(s, (x) => personOf(x).measures.taille === 72 && personOf(x).measuredAt.taille === today());
      assert.deepEqual(personOf(d).history, [{ key: 'taille', value: 70, date: '2024-02-02' }]);
    } finally {
      await s.close();
    }
  });
});

describe('measuring help', () => {
  // [kind, number of fields, hidden measures]
  const KINDS = [['damen', 22, []], ['herren', 21, ['unterbrust']], ['kinder', 20, ['unterbrust', 'leibhoehe']]];
  it('shows each kind its measures and steps through them with wrap-around', async () => {
    const s = await openMeasures({ persons: KINDS.map(([k]) => P(k, k)) });
    try {
      const { page } = s;
      const pos = () => page.textContent('#helpPos');
      const focused = () => page.evaluate(() => document.activeElement.dataset.measure);
      for (const [kind, count, hidden] of KINDS) {
        await page.click(`[data-person="${kind}"]`);
        await page.waitForSelector('#helpPos');
        const keys = await page.$$eval('input[data-measure]', (els) => els.map((e) => e.dataset.measure));
        assert.equal(keys.length, count, kind);
        for (const h of hidden) assert.ok(!keys.includes(h), `${kind} has no ${h}`);
        const groups = await page.$$eval('.m-group h2', (hs) => hs.map((h) => h.textContent));
        assert.deepEqual(groups, ['Allgemein', 'Oberkörper', 'Unterkörper', 'Füße', 'Kopf & Hände']);
        if (kind === 'damen') {
          // From the introduction "Zurück" goes to the last measure, "Weiter" to the first.
          assert.equal(await pos(), `0 / ${count}`);
          assert.match(await page.textContent('#helpSteps'), /So geht's/);
          await page.click('[data-act="help-step"][data-step="-1"]');
        } else {
          // The measure in focus survived the change of person.
          assert.equal(await pos(), `${keys.indexOf('taille') + 1} / ${count}`);
          await page.focus('#m-ringfinger');
        }
        assert.equal(await focused(), 'ringfinger');
        assert.equal(await pos(), `${count} / ${count}`);
        assert.match(await page.textContent('#helpSteps'), /Fingerumfang \(Ring\)/);
        await page.click('[data-act="help-step"][data-step="1"]');
        assert.equal(await focused(), 'koerpergroesse');
        assert.equal(await pos(), `1 / ${count}`);
        await page.click('[data-act="help-step"][data-step="-1"]');
        assert.equal(await focused(), 'ringfinger');
        await page.click('[data-act="help-step"][data-step="1"]');
        await page.click('[data-act="help-step"][data-step="1"]');
        assert.equal(await focused(), 'gewicht');
        // The field after the hidden under-bust: its position counts only visible measures.
        await page.focus('#m-taille');
        assert.equal(await pos(), `${keys.indexOf('taille') + 1} / ${count}`);
        assert.equal(await page.textContent('#helpValue'), 'noch leer');
        await page.locator('#m-taille').pressSequentially('71');
        assert.equal(await page.textContent('#helpValue'), '71 cm');
        assert.equal(await page.evaluate(() => document.querySelector('.m-field.focus').dataset.key), 'taille');
        await page.locator('#m-taille').fill('');
        await page.locator('#personName').click();
        // Back from the introduction: the help of a measure survives leaving the tab.
        await page.click('#tab-overview');
        await page.click('#tab-measures');
        assert.equal(await pos(), `${keys.indexOf('taille') + 1} / ${count}`);
      }
      // A hidden measure in focus falls back to the introduction for a person without it.
      await page.click('[data-person="damen"]');
      await page.focus('#m-unterbrust');
      assert.match(await pos(), /^6 \/ 22$/);
      await page.click('[data-person="herren"]');
      assert.equal(await pos(), '0 / 21');
    } finally {
      await s.close();
    }
  });

  it('keeps one mannequin and one WebGL context over tab, person and mode changes', async () => {
    const s = await openMeasures({ persons: [P('w', 'damen', { measures: { brust: 96 } }), P('m', 'herren')] }, {
      beforeLoad: (page) => page.addInitScript(() => {
        window.glContexts = 0;
        const orig = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
          if (/webgl/i.test(type)) window.glContexts++;
          return orig.call(this, type, ...rest);
        };
      }),
    });
    try {
      const { page } = s;
      await page.waitForSelector('#mqArea canvas.mannequin-gl');
      await page.evaluate(() => { document.querySelector('#mqArea canvas[aria-label]').dataset.first = '1'; });
      await page.click('#tab-sizes');
      await page.click('#tab-measures');
      await page.click('[data-person="m"]');
      await page.click('[data-act="helper-mode"][data-mode="garment"]');
      assert.equal(await page.locator('#mqArea').count(), 0);
      assert.ok(await page.locator('.garment-host .garment').count() > 0, 'garment advisor in the help column');
      assert.equal(await page.evaluate(() => document.activeElement.dataset.mode), 'garment');
      await page.click('[data-act="helper-mode"][data-mode="body"]');
      const r = await page.evaluate(() => ({
        contexts: window.glContexts,
        same: document.querySelector('#mqArea canvas[aria-label]').dataset.first === '1',
        gl: document.querySelectorAll('canvas.mannequin-gl').length,
        w: document.querySelector('#mqArea canvas[aria-label]').width,
      }));
      assert.deepEqual(r.contexts, 1);
      assert.ok(r.same, 'the same canvas came back');
      assert.equal(r.gl, 1);
      assert.ok(r.w > 100, `canvas sized: ${r.w}`);
      await page.click('[data-act="mq-view"][data-view="back"]');
      assert.deepEqual(s.errors.map(String), []);
    } finally {
      await s.close();
    }
  });

  for (const scheme of ['light', 'dark']) {
    it(`has no serious accessibility violation in the ${scheme} theme`, async () => {
      const s = await openMeasures({
        persons: [P('w', 'damen', {
          measures: { koerpergroesse: 1700, brust: 92, unterbrust: 95, fussLinks: 24, fussRechts: 26 },
          measuredAt: { brust: '2020-01-01', koerpergroesse: '2025-12-01' },
          history: [{ key: 'brust', value: 90, date: '2019-05-05' }],
        })],
        settings: { theme: scheme },
      }, { colorScheme: scheme });
      try {
        await s.page.click('#m-brust');
        assert.deepEqual(await seriousViolations(s.page), []);
        await s.page.click('[data-act="helper-mode"][data-mode="garment"]');
        assert.deepEqual(await seriousViolations(s.page), []);
      } finally {
        await s.close();
      }
    });
  }
});

describe('the head of the help column', () => {
  // The boxes of the switch's and the views' buttons, and of the column's inner width.
  const read = (page) => page.evaluate(() => {
    const box = (e) => { const r = e.getBoundingClientRect(); return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, h: r.height }; };
    const side = document.querySelector('.m-side');
    const cs = getComputedStyle(side);
    const inner = { left: box(side).left + parseFloat(cs.paddingLeft), right: box(side).right - parseFloat(cs.paddingRight) };
    const line = (b) => parseFloat(getComputedStyle(b).lineHeight) || 20;
    return {
      inner,
      modes: [...document.querySelectorAll('[data-act="helper-mode"]')].map((b) => ({ ...box(b), lines: Math.round((b.clientHeight - parseFloat(getComputedStyle(b).paddingTop) - parseFloat(getComputedStyle(b).paddingBottom)) / line(b)) })),
      views: [...document.querySelectorAll('[data-act="mq-view"]')].map(box),
    };
  });

  it('keeps "Person" and "Kleidung" on one line each, with the views beside the switch', async () => {
    const s = await openMeasures({ persons: [P('w', 'damen', { measures: { brust: 92 } })] });
    try {
      const { page } = s;
      await page.waitForSelector('[data-act="mq-view"]');
      // [window width, rows of view buttons]
      for (const [width, rows] of [[1280, 2], [1600, 2], [900, 1]]) {
        await page.setViewportSize({ width, height: 900 });
        await page.waitForFunction(() => document.querySelector('.m-side').getBoundingClientRect().width > 0);
        const g = await read(page);
        const at = `${width} px`;
        assert.deepEqual(g.modes.map((b) => b.lines), [1, 1], `${at}: the switch's words each on one line`);
        assert.ok(Math.abs(g.modes[0].h - g.modes[1].h) < 1, `${at}: both switch buttons equally high`);
        const switchRight = Math.max(...g.modes.map((b) => b.right));
        for (const v of g.views) {
          assert.ok(v.left >= switchRight, `${at}: a view button left of the switch's end (${v.left} < ${switchRight})`);
          assert.ok(v.top < g.modes[0].bottom && v.bottom > g.modes[0].top - 40, `${at}: a view button not beside the switch`);
          assert.ok(v.right <= g.inner.right + 0.5, `${at}: a view button past the column (${v.right} > ${g.inner.right})`);
        }
        assert.equal(new Set(g.views.map((v) => Math.round(v.top))).size, rows, `${at}: rows of view buttons`);
      }
    } finally { await s.close(); }
  });
});

describe('the cards in a wide window', () => {
  it('stand in two columns in their order from 1500 px, the left column first, and in one below', async () => {
    const all = {};
    for (const m of ['koerpergroesse', 'gewicht', 'hals', 'brust', 'taille', 'huefte', 'innenbein', 'fussLinks', 'kopf']) all[m] = 50;
    const s = await openMeasures({ persons: [P('w', 'damen', { measures: all })] });
    try {
      const { page } = s;
      for (const [width, columns] of [[1600, 2], [1280, 1]]) {
        await page.setViewportSize({ width, height: 900 });
        const cards = await page.$$eval('.m-group', (cs) => cs.map((c) => {
          const r = c.getBoundingClientRect();
          return { name: c.querySelector('h2').textContent, left: Math.round(r.left), top: r.top, bottom: r.bottom };
        }));
        const lefts = [...new Set(cards.map((c) => c.left))].sort((a, b) => a - b);
        assert.equal(lefts.length, columns, `${width} px: columns`);
        // Read column by column, the cards keep the catalogue's order of groups.
        const read = lefts.flatMap((l) => cards.filter((c) => c.left === l));
        assert.deepEqual(read.map((c) => c.name), cards.map((c) => c.name), `${width} px: order`);
        for (const l of lefts) {
          const col = cards.filter((c) => c.left === l);
          col.forEach((c, i) => { if (i) assert.ok(c.top >= col[i - 1].bottom, `${width} px: ${c.name} overlaps`); });
        }
      }
    } finally { await s.close(); }
  });
});
