// Measures typed in inches on the measures tab: what the field shows after it is left, the line
// under it that says what was read, what lands in the data file (centimetres, date, history), in
// German and English; a warning from an inch value; a bad inch text that stores nothing; and the
// tab's count and "Zuletzt gemessen" line that follow a typed measure without a redraw.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, waitForData, seriousViolations } from './lib/browser.mjs';
import { today, deDate } from './lib/dates.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const P = (extra = {}) => ({ id: 'w', name: 'Wanda', kind: 'damen', color: '#2f6f9f', measures: {}, measuredAt: {}, ...extra });
const wanda = (d) => d.persons.find((p) => p.id === 'w');
const text = async (page, sel) => ((await page.textContent(sel)) || '').replace(/\s+/g, ' ').trim();

async function openMeasures(doc, opts = {}) {
  const s = await openPage(browser, { document: doc, ...opts });
  await s.page.click('#tab-measures');
  await s.page.waitForSelector('.measures input[data-measure]');
  return s;
}

// Types as a person does, key by key, so every prefix of the text passes through the field
// ("" clears it).
async function type(page, key, value, leave = true) {
  const f = page.locator(`#m-${key}`);
  await f.click();
  await f.press('Control+a');
  if (value === '') await f.press('Backspace');
  else await f.pressSequentially(value);
  if (leave) await page.locator('#personName').click();
}

describe('typing inches and leaving the field', () => {
  // [measure, typed, shown afterwards, hint] per language; the chest replaces 92 of 2023.
  const LANGS = {
    de: [
      ['brust', '34 in', '86,4', '34 Zoll = 86,4 cm'],
      ['koerpergroesse', `5'7"`, '170,2', '5 Fuß 7 Zoll = 170,2 cm'],
      ['hals', '13½″', '34,3', '13,5 Zoll = 34,3 cm'],
      ['taille', '30,5 Zoll', '77,5', '30,5 Zoll = 77,5 cm'],
      ['ringfinger', '2 1/8"', '54', '2,125 Zoll = 54 mm'],
    ],
    en: [
      ['brust', '34"', '86.4', '34 in = 86.4 cm'],
      ['koerpergroesse', '5 ft 7 in', '170.2', '5 ft 7 in = 170.2 cm'],
      ['hals', '13 1/2 in', '34.3', '13.5 in = 34.3 cm'],
      ['taille', '30.5 in', '77.5', '30.5 in = 77.5 cm'],
      ['ringfinger', '2.125 in', '54', '2.125 in = 54 mm'],
    ],
  };
  const STORED = { brust: 86.4, koerpergroesse: 170.2, hals: 34.3, taille: 77.5, ringfinger: 54 };

  for (const [lang, rows] of Object.entries(LANGS)) {
    it(`stores centimetres and shows what was read (${lang})`, async () => {
      const s = await openMeasures({
        persons: [P({ measures: { brust: 92 }, measuredAt: { brust: '2023-01-10' } })],
        settings: { lang, lastPerson: 'w' },
      });
      try {
        const { page } = s;
        for (const [key, typed, shown, hint] of rows) {
          await type(page, key, typed);
          assert.equal(await page.inputValue(`#m-${key}`), shown, key);
          await page.waitForFunction(([k, h]) => document.getElementById('mc-' + k).textContent.trim() === h, [key, hint]);
          assert.equal(await page.getAttribute(`#m-${key}`, 'aria-invalid'), null, key);
        }
        // The last field is dated when it is left; a write between its keys and that is no answer.
        const d = await waitForData(s, (x) => wanda(x).measuredAt.ringfinger === today());
        const w = wanda(d);
        assert.deepEqual(w.measures, STORED);
        for (const key of Object.keys(STORED)) assert.equal(w.measuredAt[key], today(), key);
        assert.deepEqual(w.history, [{ key: 'brust', value: 92, date: '2023-01-10' }]);
        // The date line counts from the replaced centimetres.
        const before = lang === 'en' ? 'before 92 (10/01/2023) −5.6' : 'vorher 92 (10.01.2023) −5,6';
        assert.match((await text(page, '#md-brust')).replace('-', '−'), new RegExp(before.replace(/[().]/g, '\\$&') + '$'));
        // The mannequin's instructions show the stored value in the field's unit.
        assert.equal(await text(page, '#helpValue'), '54 mm');
        // The hint lines stand in the accent colour on the card: readable in both languages.
        assert.deepEqual(await seriousViolations(page), []);
        // Typing a number again takes the hint away.
        await type(page, 'brust', '90', false);
        assert.equal(await text(page, '#mc-brust'), '');
        assert.equal(await page.isVisible('#mc-brust'), false);
        assert.deepEqual(s.errors.map(String), []);
      } finally {
        await s.close();
      }
    });
  }

  it('writes an inch text that gives the stored value again in centimetres, without a history entry', async () => {
    const s = await openMeasures({ persons: [P({ measures: { brust: 86.4 }, measuredAt: { brust: '2023-01-10' } })] });
    try {
      const { page } = s;
      await type(page, 'brust', '34 in');
      assert.equal(await page.inputValue('#m-brust'), '86,4');
      assert.equal(await text(page, '#mc-brust'), '34 Zoll = 86,4 cm');
      await type(page, 'hals', '35');
      const w = wanda(await waitForData(s, (x) => wanda(x).measures.hals === 35));
      assert.equal(w.measures.brust, 86.4);
      assert.equal(w.measuredAt.brust, '2023-01-10');
      assert.deepEqual(w.history, []);
    } finally {
      await s.close();
    }
  });
});

describe('warnings and bad inch texts', () => {
  it('warns about an implausible value typed in inches and offers the correction', async () => {
    const s = await openMeasures({ persons: [P({ measures: { brust: 90 } })] });
    try {
      const { page } = s;
      // 30 in = 76.2 cm around the neck: outside 20–60, and more than 0.6 × the chest.
      await type(page, 'hals', '30 in');
      assert.equal(await page.inputValue('#m-hals'), '76,2');
      const warn = await text(page, '#mw-hals');
      assert.match(warn, /^⚠ Ungewöhnlicher Wert \(üblich 20–60\)\./);
      assert.match(warn, /Halsumfang ungewöhnlich groß im Verhältnis zur Brust/);
      // A body height of 700 in = 1778 cm is taken as millimetres; the button stores 177.8.
      await type(page, 'koerpergroesse', '700 in');
      assert.equal(await text(page, '#mw-koerpergroesse'),
        '⚠ Ungewöhnlicher Wert (üblich 45–220). mm statt cm eingegeben? → 177,8 übernehmen');
      await page.click('#mw-koerpergroesse .m-fix');
      const w = wanda(await waitForData(s, (x) => wanda(x).measures.koerpergroesse === 177.8));
      assert.equal(w.measures.hals, 76.2);
      assert.deepEqual(w.history, [{ key: 'koerpergroesse', value: 1778, date: today() }]);
      assert.equal(await text(page, '#mw-koerpergroesse'), '');
    } finally {
      await s.close();
    }
  });

  // [measure, stored before, typed]: each keeps its red border and leaves the data untouched,
  // although prefixes such as 5'1 or 34 in were good lengths while being typed.
  const BAD = [
    ['koerpergroesse', 170, `5'13"`],
    ['koerpergroesse', 170, '5 ft 7 in x'],
    ['brust', 92, '34 inch foo'],
    ['brust', 92, `5'7"`],
    ['gewicht', 60, '70 in'],
    ['hals', 35, '1/0 in'],
  ];
  for (const [key, old, typed] of BAD) {
    it(`keeps ${typed} on ${key} red and stores nothing`, async () => {
      const s = await openMeasures({ persons: [P({ measures: { [key]: old, fussLinks: 24 }, measuredAt: { [key]: '2024-03-01' } })] });
      try {
        const { page } = s;
        await type(page, key, typed);
        assert.equal(await page.getAttribute(`#m-${key}`, 'aria-invalid'), 'true');
        assert.equal(await page.inputValue(`#m-${key}`), typed);
        assert.match(await page.getAttribute(`#m-${key}`, 'class'), /\binvalid\b/);
        assert.equal(await text(page, `#mc-${key}`), '');
        // Another field is changed, so the file is written whatever happened to this one.
        await type(page, 'fussLinks', '25');
        const w = wanda(await waitForData(s, (x) => wanda(x).measures.fussLinks === 25));
        assert.equal(w.measures[key], old);
        assert.equal(w.measuredAt[key], '2024-03-01');
        assert.deepEqual(w.history.filter((h) => h.key === key), []);
        assert.equal(await page.getAttribute(`#m-${key}`, 'aria-invalid'), 'true');
        assert.deepEqual(s.errors.map(String), []);
      } finally {
        await s.close();
      }
    });
  }
});

describe('the page head follows a typed measure', () => {
  it('updates the tab count and "Zuletzt gemessen" without redrawing the focused field', async () => {
    const s = await openMeasures({ persons: [P({ measures: { brust: 92 } })] });
    try {
      const { page } = s;
      const count = () => text(page, '#tab-measures .count');
      assert.equal(await count(), '1');
      assert.equal(await page.$('.last-measured'), null);
      // The field node is marked: a redraw would put a new, unmarked one in its place.
      await page.$eval('#m-taille', (el) => { el.dataset.mark = 'kept'; });
      await type(page, 'taille', '30 in', false);
      assert.equal(await count(), '2');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'm-taille');
      assert.equal(await page.getAttribute('#m-taille', 'data-mark'), 'kept');
      assert.equal(await page.$('.last-measured'), null);
      // Leaving dates the measure; the line appears beside the still marked field.
      await page.locator('#personName').click();
      assert.equal(await text(page, '.last-measured'), `Zuletzt gemessen: ${deDate(today())}`);
      assert.equal(await page.getAttribute('#m-taille', 'data-mark'), 'kept');
      // Clearing takes the count down and the date with it (the chest has none).
      await type(page, 'taille', '', false);
      assert.equal(await count(), '1');
      await page.locator('#personName').click();
      assert.equal(await page.$('.last-measured'), null);
      // Clearing the last measure drops the badge.
      await type(page, 'brust', '', false);
      assert.equal(await page.$('#tab-measures .count'), null);
      await waitForData(s, (x) => Object.keys(wanda(x).measures).length === 0);
      // A full redraw draws the same head.
      await page.click('#tab-overview');
      await page.click('#tab-measures');
      assert.equal(await page.$('#tab-measures .count'), null);
      assert.deepEqual(s.errors.map(String), []);
    } finally {
      await s.close();
    }
  });
});
