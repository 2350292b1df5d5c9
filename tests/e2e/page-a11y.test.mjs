// axe-core on the frame's screens in both themes: no violation of serious or critical impact.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, seriousViolations, ANNA, BEN, CARA } from './lib/browser.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// Every person colour appears, so that the derived accent colours are checked on each.
const COLORS = ['#c2552d', '#2f6f9f', '#6b4fa1', '#2f7d4f', '#b0306a', '#a77a12', '#227a7a', '#5b6470'];
const persons = COLORS.map((color, i) => ({
  id: 'p' + i, name: ['Anna', 'Ben', 'Cara', 'Dora', 'Emil', 'Frieda', 'Gustav', 'Hanna'][i],
  kind: ['damen', 'herren', 'kinder'][i % 3], color, fav: i % 4 === 1,
  measures: { brust: 90 + i }, measuredAt: { brust: i % 2 ? '2020-03-01' : '2025-12-01' },
  sizes: { oberteil: 38, schuh: 38.5 },
}));

const screens = [
  ['the welcome screen', { persons: [] }, async () => {}],
  ['a person page', { persons, settings: { lastPerson: 'p5' } }, async () => {}],
  ['the add dialog', { persons: [ANNA, BEN, CARA] }, async (page) => {
    await page.click('#addPerson');
    await page.locator('#modal').waitFor();
  }],
  ['the edit dialog', { persons: [ANNA] }, async (page) => {
    await page.click('[data-act="edit-person"][title="Person umbenennen"]');
    await page.locator('#modal').waitFor();
  }],
];

describe('accessibility', () => {
  for (const theme of ['light', 'dark']) {
    for (const [name, doc, prepare] of screens) {
      it(`${name} in the ${theme} theme has no serious violations`, async () => {
        const s = await openPage(browser, { document: { ...doc, settings: { ...doc.settings, theme } } });
        try {
          await prepare(s.page);
          assert.deepEqual(await seriousViolations(s.page), []);
        } finally { await s.close(); }
      });
    }
  }

  it('the error screen of a broken data file has no serious violations', async () => {
    const s = await openPage(browser, { document: '{"persons": [' });
    try {
      await s.page.locator('.error-screen').waitFor();
      assert.deepEqual(await seriousViolations(s.page), []);
    } finally { await s.close(); }
  });

  it('every person colour keeps its page free of serious violations', async () => {
    const s = await openPage(browser, { document: { persons, settings: { theme: 'light' } } });
    try {
      for (const p of persons) {
        await s.page.click(`[data-person="${p.id}"]`);
        assert.deepEqual(await seriousViolations(s.page), [], p.color);
      }
    } finally { await s.close(); }
  });
});
