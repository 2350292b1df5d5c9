// The fit log on the brands tab: entering, editing and deleting purchases, the proposal a second
// agreeing purchase brings and its taking over into the brand notes (and nothing before that
// click), the household's tendency for a person who has not bought the brand, the overview's
// brand card, the list and the phone page's "Zuletzt gekauft", English, and axe on the new parts.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, waitForData, seriousViolations } from './lib/browser.mjs';
import { today, deDate as shown } from './lib/dates.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const monthYear = (d) => `${d.slice(5, 7)}/${d.slice(0, 4)}`;
// A purchase some months before today, so that the tests do not depend on the calendar.
const monthsAgo = (m) => { const d = new Date(); d.setUTCDate(1); d.setUTCMonth(d.getUTCMonth() - m); return d.toISOString().slice(0, 10); };
const U = (id, date, brand, size, fit, more = {}) => ({ id, date, brand, category: 'Oberteile', size, system: 'DE', shop: '', fit, note: '', ...more });

const ANNA = {
  id: 'p-anna', name: 'Anna', kind: 'damen', color: '#c2552d', sizes: { oberteil: 38 },
  brands: [{ id: 'b-acme', brand: 'Acme', category: 'Oberteile', size: '', offset: 0, fit: 'normal', note: '' }],
  shops: [{ id: 's1', name: 'Laden', url: '', note: '' }],
  purchases: [U('u1', monthsAgo(3), 'Acme', '38', 'zuKlein')],
};
const BEN = { id: 'p-ben', name: 'Ben', kind: 'herren', color: '#2f6f9f', sizes: { oberteil: 50 }, purchases: [U('u2', monthsAgo(2), 'Zeta', '50', 'zuGross')] };
const CARA = { id: 'p-cara', name: 'Cara', kind: 'kinder', color: '#6b4fa1', sizes: { oberteil: 128 }, purchases: [U('u3', monthsAgo(1), 'Zeta', '128', 'zuGross', { returned: true })] };
// Has a note for Zeta but never bought there.
const DORA = { id: 'p-dora', name: 'Dora', kind: 'damen', color: '#2f7d4f', sizes: { oberteil: 40 },
  brands: [{ id: 'b-zeta', brand: 'Zeta', category: 'Oberteile', size: '', offset: 0, fit: 'normal', note: '' }] };

const doc = (settings = {}) => ({ persons: structuredClone([ANNA, BEN, CARA, DORA]), settings: { lastPerson: 'p-anna', ...settings } });

async function modalOpen(page) { await page.waitForSelector('#modal', { state: 'visible' }); }
async function modalClosed(page) { await page.waitForSelector('#modal', { state: 'hidden' }); }

// The purchase form, filled as a person does; the date stays today unless given.
async function enterPurchase(page, { brand, category, size, system, shop, fit, returned, note, date }) {
  if (date) await page.fill('#puDate', date);
  await page.fill('#puBrand', brand);
  if (category) await page.selectOption('#puCat', category);
  await page.fill('#puSize', size);
  if (system) await page.selectOption('#puSys', system);
  if (shop) await page.fill('#puShop', shop);
  if (fit) await page.locator('#purchaseCard').getByRole('radio', { name: fit, exact: true }).check();
  if (returned) await page.check('#puReturned');
  if (note) await page.fill('#puNote', note);
  await page.click('#addPurchase');
}

const learnedRows = (page) => page.$$eval('#purchaseCard .learned-row', (rows) => rows.map((r) => r.innerText.replace(/\s+/g, ' ').trim()));
const purchaseRows = (page) => page.$$eval('#purchaseTable tbody tr', (rows) => rows.map((r) =>
  [...r.querySelectorAll('td')].slice(0, 7).map((td) => td.innerText.replace(/\s+/g, ' ').trim())));

describe('the fit log on the brands tab', () => {
  it('enters a purchase, learns from the second one, and takes the proposal over only on the click', async () => {
    const s = await openPage(browser, { document: doc() });
    try {
      const { page } = s;
      await page.click('#tab-brands');
      assert.equal(await page.inputValue('#puDate'), shown(today()), 'the date starts at today');
      // A single purchase proposes nothing.
      assert.deepEqual(await learnedRows(page), []);
      assert.match(await page.textContent('#purchaseCard .learned-box'), /Ab zwei übereinstimmenden Käufen/);

      // The missing pieces are refused with a message, and nothing is stored.
      await enterPurchase(page, { brand: '', size: '38' });
      await page.waitForSelector('#toast:has-text("Bitte eine Marke angeben")');
      await enterPurchase(page, { brand: 'Acme', size: ' ' });
      await page.waitForSelector('#toast:has-text("Bitte die gekaufte Größe angeben")');
      await enterPurchase(page, { brand: 'Acme', size: '38', date: '31.04.2026' });
      await page.waitForSelector('#toast:has-text("Bitte ein Kaufdatum angeben, z. B. 16.12.2026")');
      await page.fill('#puDate', shown(today()));
      assert.equal((await purchaseRows(page)).length, 1);

      // The shop comes from the household's catalogue; the fit is one click.
      const shops = await page.$$eval('#purchaseShops option', (o) => o.map((x) => x.value));
      assert.deepEqual(shops, ['Laden']);
      const brands = await page.$$eval('#purchaseBrands option', (o) => o.map((x) => x.value));
      assert.deepEqual(brands, ['Acme', 'Zeta']);
      await enterPurchase(page, { brand: 'acme', size: '38', shop: 'Laden', fit: 'zu klein', returned: true, note: 'Ärmel kurz' });
      await page.waitForFunction(() => document.querySelectorAll('#purchaseTable tbody tr').length === 2);
      assert.deepEqual((await purchaseRows(page))[0], [shown(today()), 'acme', 'Oberteile', '38 DE', 'zu klein zurückgeschickt', 'Laden', 'Ärmel kurz']);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'puBrand');

      // The proposal with its evidence; the stored note still says "passt normal".
      assert.deepEqual(await learnedRows(page), [
        `acme Oberteile fällt 1 Größe klein aus bisher: passt normal aus 2 Käufen, zuletzt ${monthYear(today())}, davon 1 zurückgeschickt Als Marken-Hinweis übernehmen`]);
      const saved = await waitForData(s, (d) => d.persons[0].purchases.length === 2);
      assert.deepEqual(saved.persons[0].purchases[1], {
        id: saved.persons[0].purchases[1].id, date: today(), brand: 'acme', category: 'Oberteile', size: '38', system: 'DE',
        shop: 'Laden', fit: 'zuKlein', returned: true, note: 'Ärmel kurz',
      });
      assert.equal(saved.persons[0].brands[0].offset, 0, 'learning alone changes no stored offset');
      // The brand table says what was learned, beside the stored fit.
      assert.match(await page.textContent('#brandTable tbody tr'), new RegExp(`gelernt: fällt 1 Größe klein aus · aus 2 Käufen, zuletzt ${monthYear(today()).replace('/', '\\/')}`));

      await page.click('button:has-text("Als Marken-Hinweis übernehmen")');
      await page.waitForSelector('#toast:has-text("Als Marken-Hinweis übernommen")');
      assert.match((await learnedRows(page))[0], /✓ steht so in den Markenhinweisen$/);
      const taken = await waitForData(s, (d) => d.persons[0].brands[0].offset === 1);
      assert.deepEqual(taken.persons[0].brands.map((b) => [b.brand, b.category, b.offset, b.fit]), [['Acme', 'Oberteile', 1, 'klein']]);
      assert.equal(await page.textContent('#brandTable tbody tr td:nth-child(4) b'), '40', 'the size there now follows the learned offset');
    } finally { await s.close(); }
  });

  it('takes a proposal for a brand without a note over as a new note', async () => {
    const d = doc();
    d.persons[1].purchases.push(U('u9', monthsAgo(1), 'Zeta', '52', 'passt', { category: 'Jacken' }), U('u10', monthsAgo(0), 'Zeta', '52', 'passt', { category: 'Jacken' }));
    const s = await openPage(browser, { document: d });
    try {
      const { page } = s;
      await page.click('[data-person="p-ben"]');
      await page.click('#tab-brands');
      // 52 for a man of 50 that fit, twice: the brand runs one size small there.
      assert.match((await learnedRows(page))[0], /^Zeta Jacken fällt 1 Größe klein aus aus 2 Käufen/);
      await page.click('button:has-text("Als Marken-Hinweis übernehmen")');
      const saved = await waitForData(s, (x) => x.persons[1].brands.length === 1);
      assert.deepEqual(saved.persons[1].brands.map((b) => [b.brand, b.category, b.size, b.offset, b.fit]), [['Zeta', 'Jacken', '', 1, 'klein']]);
    } finally { await s.close(); }
  });

  it('edits and deletes a purchase', async () => {
    const s = await openPage(browser, { document: doc() });
    try {
      const { page } = s;
      await page.click('#tab-brands');
      await page.click('#purchaseTable [data-act="edit-purchase"]');
      await modalOpen(page);
      assert.equal(await page.inputValue('#epBrand'), 'Acme');
      assert.equal(await page.isChecked('#modal input[name="epFit"][value="zuKlein"]'), true);
      await page.fill('#epSize', '40');
      await page.locator('#modal').getByRole('radio', { name: 'passt', exact: true }).check();
      await page.selectOption('#epCat', 'Kleider');
      await page.click('#modalActions .btn-primary');
      await modalClosed(page);
      const edited = await waitForData(s, (d) => d.persons[0].purchases[0].size === '40');
      assert.deepEqual([edited.persons[0].purchases[0].fit, edited.persons[0].purchases[0].category], ['passt', 'Kleider']);
      await page.click('#purchaseTable [data-act="del-purchase"]');
      await page.waitForSelector('#purchaseTable:has-text("Noch keine Käufe eingetragen.")');
      await waitForData(s, (d) => d.persons[0].purchases.length === 0);
    } finally { await s.close(); }
  });
});

describe('a long fit log', () => {
  it('lists the latest ten purchases and shows all on request', async () => {
    const d = doc();
    d.persons[0].purchases = Array.from({ length: 12 }, (_, i) => U('l' + i, `2025-${String(i + 1).padStart(2, '0')}-10`, 'Acme', '38', 'passt'));
    const s = await openPage(browser, { document: d });
    try {
      const { page } = s;
      await page.click('#tab-brands');
      const dates = async () => (await purchaseRows(page)).map((r) => r[0]);
      assert.deepEqual(await dates(), ['10.12.2025', '10.11.2025', '10.10.2025', '10.09.2025', '10.08.2025', '10.07.2025', '10.06.2025', '10.05.2025', '10.04.2025', '10.03.2025']);
      await page.click('button:has-text("Alle 12 Käufe zeigen")');
      assert.deepEqual((await dates()).slice(-2), ['10.02.2025', '10.01.2025']);
      await page.click('button:has-text("Nur die letzten 10 zeigen")');
      assert.equal((await dates()).length, 10);
    } finally { await s.close(); }
  });
});

describe('the household and where the fit log shows', () => {
  it('shows the household\'s tendency to a person who has not bought the brand, as a hint only', async () => {
    const s = await openPage(browser, { document: doc({ lastPerson: 'p-dora' }) });
    try {
      const { page } = s;
      // The overview's brand card: the size is still computed from the stored offset.
      const cell = await page.textContent('.ov-brands tbody tr td:nth-child(4)');
      assert.match(cell, /^40 berechnet\s*im Haushalt: bei 2 Personen eher groß$/);
      await page.click('#tab-brands');
      // Anna's one purchase at Acme is not yet a tendency.
      assert.equal((await page.innerText('#purchaseCard .household-line')).replace(/\s+/g, ' '), 'Im Haushalt: Zeta bei 2 Personen eher groß');
      assert.match(await page.textContent('#brandTable tbody tr td:nth-child(4)'), /im Haushalt: bei 2 Personen eher groß/);
      // Ben has bought there himself: his own purchases speak, not the household.
      await page.click('[data-person="p-ben"]');
      await page.click('#tab-overview');
      assert.equal(await page.$('.ov-brands'), null, 'one purchase teaches Ben nothing to show');
    } finally { await s.close(); }
  });

  it('lists the latest purchase per brand on the list and the phone page, with what was learned', async () => {
    const d = doc();
    d.persons[0].purchases.push(U('u5', monthsAgo(1), 'Acme', '38', 'zuKlein', { category: 'Hosen' }), U('u6', monthsAgo(0), 'Acme', '38', 'zuKlein', { category: 'Hosen' }));
    const s = await openPage(browser, { document: d });
    try {
      const { page } = s;
      // The overview mentions the learned offset for trousers, which have no note yet.
      assert.match(await page.textContent('.ov-brands .learned-extra'), /Acme Hosen gelernt: fällt 1 Größe klein aus aus 2 Käufen/);
      await page.click('#listBtn');
      const row = await page.$$eval('.list-table tbody tr', (rows) => rows.map((r) => [...r.children].map((c) => c.innerText.replace(/\s+/g, ' ').trim()))
        .find((r) => r[0] === 'Zuletzt gekauft'));
      assert.deepEqual(row, ['Zuletzt gekauft',
        `Acme, 38, zu klein ${shown(monthsAgo(0))} gelernt: fällt 1 Größe klein aus · aus 2 Käufen, zuletzt ${monthYear(monthsAgo(0))}`,
        `Zeta, 50, zu groß ${shown(monthsAgo(2))}`, `Zeta, 128, zu groß, zurückgeschickt ${shown(monthsAgo(1))}`, '–']);

      const [req] = await Promise.all([
        page.waitForRequest((r) => new URL(r.url()).pathname === '/api/share' && r.method() === 'POST'),
        page.click('[data-act="list-phone"]'),
      ]);
      const lines = await page.evaluate((html) => {
        const d = new DOMParser().parseFromString(html, 'text/html');
        return [...d.querySelectorAll('section.p')].map((sec) => [...sec.querySelectorAll('.row')]
          .filter((r) => r.querySelector('.ll').textContent === 'Zuletzt gekauft')
          .map((r) => [...r.querySelectorAll('.lb')].map((b) => {
            const c = b.cloneNode(true);
            for (const x of c.querySelectorAll('.lc')) x.remove();
            return c.textContent.trim();
          })));
      }, req.postData());
      assert.deepEqual(lines, [[['Acme, 38, zu klein']], [['Zeta, 50, zu groß']], [['Zeta, 128, zu groß, zurückgeschickt']], []]);
      await page.keyboard.press('Escape');
    } finally { await s.close(); }
  });
});

describe('the fit log in English', () => {
  it('translates the card, the proposal, the household and the list row', async () => {
    const d = doc({ lang: 'en' });
    d.persons[0].purchases.push(U('u7', monthsAgo(0), 'Acme', '38', 'zuKlein', { returned: true }));
    const s = await openPage(browser, { document: d });
    try {
      const { page } = s;
      await page.click('#tab-brands');
      const card = (await page.innerText('#purchaseCard')).replace(/\s+/g, ' ');
      for (const want of ['Bought & how it fit', '2 purchases', 'Size system', 'How did it fit?', 'fits', 'too small', 'too large',
        'returned', 'Add purchase', 'Learned from purchases', 'runs 1 size small', 'so far: fits as usual',
        `from 2 purchases, last ${monthYear(monthsAgo(0))}, 1 of them returned`, 'Take over as brand note',
        'In the household:', 'runs large for 2 people']) {
        assert.ok(card.includes(want), `"${want}" in: ${card}`);
      }
      assert.equal(await page.getAttribute('#puNote', 'placeholder'), 'optional, e.g. model, cut');
      await page.click('#addPurchase');
      await page.waitForSelector('#toast:has-text("Please enter a brand")');
      await page.click('#listBtn');
      assert.match(await page.innerText('.list-table'), /Last bought\s+Acme, 38, too small, returned/);
    } finally { await s.close(); }
  });
});

describe('accessibility of the fit log', () => {
  for (const [name, settings] of [['light', { theme: 'light' }], ['dark', { theme: 'dark' }]]) {
    it(`the brands tab with purchases, proposal and household has no serious violations (${name})`, async () => {
      const d = doc(settings);
      d.persons[0].purchases.push(U('u8', monthsAgo(0), 'Acme', '38', 'zuKlein'));
      const s = await openPage(browser, { document: d });
      try {
        await s.page.click('#tab-brands');
        await s.page.waitForSelector('#purchaseCard .learned-row');
        assert.deepEqual(await seriousViolations(s.page), []);
        await s.page.click('#purchaseTable [data-act="edit-purchase"]');
        await modalOpen(s.page);
        assert.deepEqual(await seriousViolations(s.page), []);
      } finally { await s.close(); }
    });
  }
});
