// axe-core on the frame's screens in both themes: no violation of serious or critical impact.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, seriousViolations, ANNA, BEN, CARA } from './lib/browser.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// What a person's colour can break: the contrast of its accent on text and on links.
const CONTRAST_RULES = ['color-contrast', 'link-in-text-block'];

// Every person colour appears, so that the derived accent colours are checked on each.
const COLORS = ['#c2552d', '#2f6f9f', '#6b4fa1', '#2f7d4f', '#b0306a', '#a77a12', '#227a7a', '#5b6470'];
const persons = COLORS.map((color, i) => ({
  id: 'p' + i, name: ['Anna', 'Ben', 'Cara', 'Dora', 'Emil', 'Frieda', 'Gustav', 'Hanna'][i],
  kind: ['damen', 'herren', 'kinder'][i % 3], color, fav: i % 4 === 1,
  measures: { brust: 90 + i }, measuredAt: { brust: i % 2 ? '2020-03-01' : '2025-12-01' },
  sizes: { oberteil: 38, schuh: 38.5 },
}));

// A woman with every size group, measures for the advisor, an old measure, brands, shops and notes;
// a child with a growth forecast.
const full = {
  id: 'full', name: 'Frieda', kind: 'damen', color: '#a77a12',
  measures: { koerpergroesse: 168, brust: 92, taille: 74, huefte: 100, unterbrust: 76, fussLinks: 24.5, fussBreite: 9.4, kopf: 56, hand: 19 },
  measuredAt: { brust: '2020-01-01' },
  sizes: {
    oberteil: 38, laenge: 'kurz', hose: 40, jeansW: 30, jeansL: 32, kragen: 38, hemdArm: 62, schuh: 39, braBand: 75, braCup: 'B',
    ring: 54, hut: 56, handschuh: 7.5, extra: [{ label: 'Gürtel', value: '85' }],
  },
  brands: [{ id: 'b1', brand: 'Acme', category: 'Jeans', size: '', offset: 1, fit: 'klein', note: 'Modell' }],
  shops: [{ id: 's1', name: 'Laden', url: 'https://laden.example/', note: '' }],
  notes: 'Notiz',
};
const child = {
  id: 'kid', name: 'Kai', kind: 'kinder', color: '#6b4fa1', sizes: { schuh: 29, oberteil: 110 },
  measures: { koerpergroesse: 112, fussRechts: 17.2 }, measuredAt: { koerpergroesse: '2025-01-15', fussRechts: '2025-01-15' },
};
const sizePages = { persons: [full, child], settings: { region: 'UK', lastPerson: 'full' } };

const screens = [
  ['the overview with size cards and the advisor', sizePages, async () => {}],
  ['a child\'s overview with the growth card', { ...sizePages, settings: { lastPerson: 'kid' } }, async () => {}],
  ['the garment advisor with a warning', sizePages, async (page) => {
    await page.click('.advisor-card [data-act="adv-mode"][data-mode="garment"]');
    await page.fill('#gf-brustBreite', '95');
  }],
  ['the overwrite question', sizePages, async (page) => {
    await page.click('.advisor-card [data-act="apply"][data-key="konfektion"]');
    await page.locator('#modal').waitFor();
  }],
  ['the sizes tab with a bad number', sizePages, async (page) => {
    await page.click('#tab-sizes');
    await page.fill('#sz-ring', 'abc');
  }],
  ['the converter with the marked table and bra inputs', sizePages, async (page) => {
    await page.click('#tab-convert');
    await page.click('[data-act="conv-cat"][data-cat="schuh"]');
    await page.click('[data-act="conv-cat"][data-cat="bh"]');
    await page.click('.conv-body summary');
    await page.click('[data-act="conv-cat"][data-cat="ring"]');
    await page.click('.conv-ref summary');
  }],
  ['the converter with a prompt, all categories', sizePages, async (page) => {
    await page.click('#tab-convert');
    await page.click('[data-act="conv-all"]');
    await page.selectOption('#convSys', '1');
  }],
  ['the welcome screen\'s converter', { persons: [] }, async (page) => {
    await page.click('.welcome [data-act="tab"][data-tab="convert"]');
    await page.click('[data-act="conv-cat"][data-cat="handschuh"]');
  }],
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

  // The person page is scanned whole above; a person's colour changes only contrasts.
  it('every person colour keeps its page free of serious contrast violations', async () => {
    const s = await openPage(browser, { document: { persons, settings: { theme: 'light' } } });
    try {
      for (const p of persons) {
        await s.page.click(`[data-person="${p.id}"]`);
        assert.deepEqual(await seriousViolations(s.page, { rules: CONTRAST_RULES }), [], p.color);
      }
    } finally { await s.close(); }
  });
});
