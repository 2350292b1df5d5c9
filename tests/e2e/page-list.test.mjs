// The page "Liste & Druck": which persons are chosen and how the choice is stored, the rows of the
// table, the cards, the size passports and the mini cards, and what lands in the data file.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, waitForData, clickDeletePerson, ANNA, BEN, CARA } from './lib/browser.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

async function openList(document, opts = {}) {
  const s = await openPage(browser, { document, ...opts });
  await s.page.click('#listBtn');
  await s.page.waitForSelector('.list-page');
  return s;
}

// The table as a person reads it: column names, then per body row its cells' texts.
function tableText(page) {
  return page.$eval('.list-table', (t) => ({
    names: [...t.querySelectorAll('thead .lt-name')].map((e) => e.textContent),
    rows: [...t.querySelectorAll('tbody tr')].map((tr) => [...tr.children].map((c) => c.textContent.trim())),
  }));
}

function chosenChips(page) {
  return page.$$eval('[data-act="list-person"][aria-pressed="true"]', (els) => els.map((e) => e.dataset.id));
}

// The persons of the shared fixtures with a shoe size each, so that the table has a row.
const [ANNA1, BEN1, CARA1] = [ANNA, BEN, CARA].map((p) => ({ ...p, sizes: { schuh: 38 } }));

const today = () => new Date().toISOString().slice(0, 10);
const deDate = (d) => d.split('-').reverse().join('.');

describe('choosing persons', () => {
  it('shows the favourites of a fresh document, and a first chip click makes the choice explicit', async () => {
    // The last person is set, so that opening the page writes nothing of its own.
    const s = await openList({ persons: [ANNA1, BEN1, CARA1], settings: { lastPerson: 'p-anna' } });
    try {
      const { page } = s;
      assert.deepEqual((await tableText(page)).names, ['★ Ben', '★ Cara']);
      assert.deepEqual(await chosenChips(page), ['p-ben', 'p-cara']);
      // Filling in the defaults is no change: nothing is written until the user changes something.
      await page.waitForTimeout(900);
      assert.equal(s.puts.length, 0);

      await page.click('[data-act="list-person"][data-id="p-anna"]');
      // Appended to the implicit choice, shown in the document's order.
      const d = await waitForData(s, (x) => x.settings.list && Array.isArray(x.settings.list.sel));
      assert.deepEqual(d.settings.list, {
        mode: 'table', regions: ['UK', 'US'], sel: ['p-ben', 'p-cara', 'p-anna'],
        sections: { measures: true, sizes: true, brands: true, shops: true, notes: false },
      });
      assert.deepEqual((await tableText(page)).names, ['Anna', '★ Ben', '★ Cara']);

      await page.click('[data-act="list-person"][data-id="p-ben"]');
      await waitForData(s, (x) => x.settings.list.sel.join() === 'p-cara,p-anna');
      assert.deepEqual((await tableText(page)).names, ['Anna', '★ Cara']);
    } finally { await s.close(); }
  });

  it('takes all persons when there is no favourite', async () => {
    const s = await openList({ persons: [ANNA1, { ...BEN1, fav: false }] });
    try {
      assert.deepEqual((await tableText(s.page)).names, ['Anna', 'Ben']);
      assert.equal(await s.page.textContent('[data-quick="fav"]'), '★ Favoriten (0)');
      assert.equal(await s.page.getAttribute('[data-quick="fav"]', 'title'), 'Noch keine Favoriten – Stern neben dem Namen setzen');
      assert.ok(await s.page.isDisabled('[data-quick="fav"]'));
    } finally { await s.close(); }
  });

  it('"Keine" chooses nobody and disables the phone button; a chip then chooses just that person', async () => {
    const s = await openList({ persons: [ANNA1, BEN1, CARA1] });
    try {
      const { page } = s;
      await page.click('[data-quick="none"]');
      await page.waitForSelector('text=Keine Person ausgewählt.');
      assert.ok(await page.isDisabled('[data-act="list-phone"]'));
      assert.equal(await page.textContent('.list-stand'), `0 Personen · Stand ${deDate(today())}`);
      await waitForData(s, (x) => x.settings.list && Array.isArray(x.settings.list.sel) && x.settings.list.sel.length === 0);

      await page.click('[data-act="list-person"][data-id="p-cara"]');
      await waitForData(s, (x) => x.settings.list.sel.join() === 'p-cara');
      assert.ok(!(await page.isDisabled('[data-act="list-phone"]')));
      assert.equal(await page.textContent('.list-stand'), `1 Person · Stand ${deDate(today())}`);

      await page.click('[data-quick="all"]');
      await waitForData(s, (x) => x.settings.list.sel.join() === 'p-anna,p-ben,p-cara');
      assert.equal(await page.textContent('.list-stand'), `3 Personen · Stand ${deDate(today())}`);
      await page.click('[data-quick="fav"]');
      await waitForData(s, (x) => x.settings.list.sel.join() === 'p-ben,p-cara');
      assert.deepEqual(await chosenChips(page), ['p-ben', 'p-cara']);
    } finally { await s.close(); }
  });

  it('drops deleted persons from the choice', async () => {
    const s = await openPage(browser, {
      document: { persons: [ANNA1, BEN1, CARA1], settings: { lastPerson: 'p-anna', list: { sel: ['p-gone', 'p-anna', 'p-cara'] } } },
    });
    try {
      const { page } = s;
      await page.click('#listBtn');
      assert.deepEqual((await tableText(page)).names, ['Anna', '★ Cara']);
      await page.click('[data-person="p-anna"]');
      await clickDeletePerson(page);
      await page.click('#modal .btn-danger');
      await waitForData(s, (x) => !x.persons.some((p) => p.id === 'p-anna'));
      await page.click('#listBtn');
      assert.deepEqual((await tableText(page)).names, ['★ Cara']);
      assert.deepEqual(await chosenChips(page), ['p-cara']);
    } finally { await s.close(); }
  });
});

// A woman and a man with measures, sizes, extra sizes, brands, shops and notes; a child with nothing.
const DORA = {
  id: 'p-dora', name: 'Dora Maier', kind: 'damen', color: '#2f7d4f',
  measures: { koerpergroesse: 168, brust: 92.5 }, measuredAt: { brust: '2025-03-02', koerpergroesse: '2025-01-10' },
  sizes: { oberteil: 38, schuh: 39, braBand: 75, braCup: 'B', extra: [{ label: 'Gürtel', value: '85' }] },
  brands: [
    { id: 'b1', brand: 'Zeta', category: 'Oberteile', size: '', offset: 1, fit: 'klein', note: 'Modell Slim' },
    { id: 'b2', brand: 'Äpfel', category: 'Schuhe', size: '40', offset: 0, fit: 'normal', note: '' },
  ],
  shops: [{ id: 's1', name: 'Laden', url: 'https://www.laden.example/x', note: 'Rabattcode' }],
  notes: 'Mag Blau\nkeine Wolle',
};
const EMIL = {
  id: 'p-emil', name: 'Emil', kind: 'herren', color: '#b0306a',
  measures: { brust: 104 }, measuredAt: {},
  sizes: { oberteil: 50, kragen: 41, extra: [{ label: 'Gürtel', value: '95' }, { label: 'Mütze', value: 'L' }] },
};
const FINN = { id: 'p-finn', name: 'Finn', kind: 'kinder', color: '#227a7a' };
const ROWS_DOC = { persons: [DORA, EMIL, FINN], settings: { list: { sel: ['p-dora', 'p-emil', 'p-finn'] } } };

describe('the table', () => {
  it('lists measures, sizes with their conversion lines, extra sizes, brands and shops per person', async () => {
    const s = await openList(ROWS_DOC);
    try {
      const t = await tableText(s.page);
      assert.deepEqual(t.names, ['Dora Maier', 'Emil', 'Finn']);
      const rows = t.rows.map((r) => r.join(' | '));
      assert.deepEqual(rows, [
        'Körpermaße',
        'Körpergröße | 168 cm | – | –',
        'Brustumfang | 92,5 cm | 104 cm | –',
        'Konfektionsgrößen',
        // "UK / US (Brust in Zoll)" loses its bracket; "UK / AUS" and "US / CA" match as whole words.
        'Oberteile | 38 DEUK / AUS 12 · US / CA 8 | 50 DEUK / US 40 | –',
        'Hemd | – | 41 cmUK / US 16 | –',
        'Schuhe | 39 EUUK 5½ · US Herren 6½ · US Damen 8 | – | –',
        'BH | 75B DEUK / AUS 34B · US 34B | – | –',
        'Gürtel | 85 | 95 | –',
        'Mütze | – | L | –',
        'Marken',
        // Sorted by German collation ("Ä" with "A"); a computed size for an empty stored one.
        'Markenhinweise | Äpfel 40Zeta 40 (fällt 1 Größe klein aus)Modell Slim | – | –',
        'Onlineshops',
        'Shops | Laden laden.exampleRabattcode | – | –',
      ]);
      const fit = await s.page.$eval('.list-table .fit-klein', (e) => e.textContent);
      assert.equal(fit, '(fällt 1 Größe klein aus)');
    } finally { await s.close(); }
  });

  it('follows the content and conversion chips and stores them', async () => {
    const s = await openList(ROWS_DOC);
    try {
      const { page } = s;
      for (const k of ['measures', 'brands', 'shops']) await page.click(`[data-section="${k}"]`);
      await page.click('[data-section="notes"]');
      await page.click('[data-region="UK"]');
      await page.click('[data-region="JP"]');
      const d = await waitForData(s, (x) => x.settings.list.regions.join() === 'US,JP');
      assert.deepEqual(d.settings.list.sections, { measures: false, sizes: true, brands: false, shops: false, notes: true });
      assert.equal(await page.textContent('[data-section="notes"]'), '✓ Notizen');
      assert.equal(await page.textContent('[data-section="measures"]'), 'Körpermaße');
      const rows = (await tableText(page)).rows.map((r) => r.join(' | '));
      assert.deepEqual(rows.slice(0, 2), ['Konfektionsgrößen', 'Oberteile | 38 DEUS / CA 8 · JP 11 | 50 DEUK / US 40 | –']);
      assert.deepEqual(rows.slice(-2), ['Notizen', 'Notizen | Mag Blaukeine Wolle | – | –']);
      // The line break of the notes is kept.
      assert.equal(await page.$eval('.list-table tbody tr:last-child td', (td) => td.innerHTML), 'Mag Blau<br>keine Wolle');

      // Without regions a size shows its main value only.
      await page.click('[data-region="US"]');
      await page.click('[data-region="JP"]');
      await waitForData(s, (x) => x.settings.list.regions.length === 0);
      assert.equal(await page.$$eval('.list-table .lc', (e) => e.length), 0);
    } finally { await s.close(); }
  });

  it('says so when the chosen persons have nothing to list', async () => {
    const s = await openList({ persons: [FINN, { ...ANNA, notes: 'nur eine Notiz' }] });
    try {
      assert.equal(await s.page.textContent('.list-view'), 'Für die Auswahl sind noch keine Daten erfasst.');
      // Only a view switch, and the passports still show.
      await s.page.click('[data-mode="pass"]');
      assert.equal(await s.page.$$eval('.pass', (e) => e.length), 2);
    } finally { await s.close(); }
  });
});

describe('cards per person', () => {
  it('leaves out headings a person has nothing under and shows "Keine Daten" for an empty card', async () => {
    const s = await openList({ ...ROWS_DOC, settings: { list: { ...ROWS_DOC.settings.list, mode: 'cards' } } });
    try {
      const cards = await s.page.$$eval('.lcard', (els) => els.map((c) => ({
        name: c.querySelector('.lcard-name').textContent,
        kind: c.querySelector('.lcard-kind').textContent,
        subs: [...c.querySelectorAll('.lcard-sub')].map((h) => h.textContent),
        labels: [...c.querySelectorAll('.lcard-label')].map((h) => h.textContent),
        empty: c.querySelector('p.muted')?.textContent ?? '',
      })));
      assert.deepEqual(cards, [
        { name: 'Dora Maier', kind: 'Damen', subs: ['Körpermaße', 'Konfektionsgrößen', 'Marken', 'Onlineshops'],
          labels: ['Körpergröße', 'Brustumfang', 'Oberteile', 'Schuhe', 'BH', 'Gürtel', 'Markenhinweise', 'Shops'], empty: '' },
        { name: 'Emil', kind: 'Herren', subs: ['Körpermaße', 'Konfektionsgrößen'],
          labels: ['Brustumfang', 'Oberteile', 'Hemd', 'Gürtel', 'Mütze'], empty: '' },
        { name: 'Finn', kind: 'Kinder', subs: [], labels: [], empty: 'Keine Daten' },
      ]);
    } finally { await s.close(); }
  });

  it('drops "Körpermaße" for a person without measures while the table keeps the heading', async () => {
    const noMeasures = { ...EMIL, measures: {} };
    const s = await openList({ persons: [DORA, noMeasures], settings: { list: { sel: ['p-dora', 'p-emil'] } } });
    try {
      const { page } = s;
      const t = await tableText(page);
      assert.equal(t.rows[0][0], 'Körpermaße');
      await page.click('[data-mode="cards"]');
      await waitForData(s, (x) => x.settings.list.mode === 'cards');
      const subs = await page.$$eval('.lcard', (els) => els.map((c) => [...c.querySelectorAll('.lcard-sub')].map((h) => h.textContent)));
      assert.deepEqual(subs, [['Körpermaße', 'Konfektionsgrößen', 'Marken', 'Onlineshops'], ['Konfektionsgrößen']]);
    } finally { await s.close(); }
  });
});

describe('size passports', () => {
  it('show head, measures, size cards, brands, shops and notes, and a passport without data says so', async () => {
    const doc = { persons: [DORA, FINN], settings: { region: 'UK', list: { sel: ['p-dora', 'p-finn'], mode: 'pass', regions: ['JP'], sections: { measures: true, sizes: true, brands: true, shops: true, notes: true } } } };
    const s = await openList(doc);
    try {
      const { page } = s;
      assert.equal(await page.textContent('.list-note'), 'Jede Person wird auf einer eigenen Seite gedruckt.');
      assert.equal(await page.textContent('[data-act="list-print"]'), '🖨 Größenpass drucken');
      const passes = await page.$$eval('.pass', (els) => els.map((p) => ({
        name: p.querySelector('.pass-name').textContent,
        line: p.querySelector('.pass-line').textContent,
        blocks: [...p.querySelectorAll('.pass-h, .pass-sub, .card-head h2')].map((h) => h.textContent),
        groups: [...p.querySelectorAll('.size-card')].map((c) => c.dataset.group || 'extra'),
        hits: [...p.querySelectorAll('.size-card.hit .big-value')].map((c) => c.textContent),
        empty: p.querySelector('.pass-empty')?.textContent ?? '',
      })));
      const stand = ` · Stand ${deDate(today())}`;
      assert.deepEqual(passes, [
        { name: 'Dora Maier', line: `Damen · zuletzt gemessen 02.03.2025${stand}`,
          blocks: ['Körpermaße', 'Konfektionsgrößen', 'Markenhinweise', 'Onlineshops', 'Notizen'],
          // The overview's region (UK) is highlighted, whatever the list's regions.
          groups: ['oberteil', 'schuh', 'bh', 'extra'], hits: ['12', '5½', '34B'], empty: '' },
        { name: 'Finn', line: `Kinder${stand}`, blocks: [], groups: [], hits: [], empty: 'Keine Daten für die gewählten Inhalte.' },
      ]);
    } finally { await s.close(); }
  });
});

describe('mini cards', () => {
  const FULL = {
    id: 'p-full', name: 'Gustav', kind: 'herren', color: '#5b6470', measures: { koerpergroesse: 181.5 }, hoseLaengeGetrennt: true,
    sizes: { oberteil: 50, laenge: 'lang', hose: 50, jeansW: 33, jeansL: 34, kragen: 41, hemdArm: 64, sakko: 50, anzugHose: 98,
      schuh: 44, braBand: 80, braCup: 'C', ring: 62, hut: 58, handschuh: 9 },
  };

  it('convert into the first region switched on, in the order the regions were chosen', async () => {
    const doc = { persons: [DORA, FULL, FINN], settings: { list: { sel: ['p-dora', 'p-full', 'p-finn'], mode: 'mini', regions: [] } } };
    const s = await openList(doc);
    try {
      const { page } = s;
      const lines = () => page.$$eval('.mini-card', (els) => els.map((c) => [...c.querySelectorAll('.mini-line')].map((l) =>
        [l.querySelector('.mini-label').textContent, l.querySelector('.mini-value').textContent, l.querySelector('.mini-conv')?.textContent ?? ''].join(' | '))));
      assert.match(await page.textContent('.list-note'), /Umrechnung: keine \(oben wählbar\)\.$/);
      assert.equal(await page.textContent('[data-act="list-print"]'), '🖨 Karten drucken');
      await page.click('[data-region="US"]');
      await page.click('[data-region="UK"]');
      await waitForData(s, (x) => x.settings.list.regions.join() === 'US,UK');
      assert.match(await page.textContent('.list-note'), /Umrechnung: US, UK\.$/);
      let all = await lines();
      // A woman's shoe converts into the women's US size, not the first US row ("US Herren").
      assert.deepEqual(all[0], ['Oberteil | 38 | US 8', 'BH | 75B | US 34B', 'Schuhe | 39 EU | US 8']);
      // Every size of a man in the card's order, the bra left out: a length variant and the suit
      // carry no unit, a size without a US row no conversion.
      assert.deepEqual(all[1], [
        'Oberteil | 98 | US 40', 'Hose | 50 | US 40', 'Jeans | W33 / L34 | ', 'Hemd | 41/64 cm | US 16',
        'Anzug | 50 / 98 | US 40R', 'Schuhe | 44 EU | US 10½', 'Ring | 62 mm | US 10', 'Hut | 58 cm | US 7 1/4',
        'Handsch. | 9 Zoll | ',
      ]);
      assert.equal(all[2].length, 0);
      assert.equal(await page.textContent('.mini-card:nth-child(3) .mini-empty'), 'Noch keine Größen');

      await page.click('[data-region="US"]');
      await waitForData(s, (x) => x.settings.list.regions.join() === 'UK');
      all = await lines();
      assert.deepEqual(all[0], ['Oberteil | 38 | UK 12', 'BH | 75B | UK 34B', 'Schuhe | 39 EU | UK 5½']);

      const heads = await page.$$eval('.mini-card', (els) => els.map((c) => [c.querySelector('.mini-name').textContent, c.querySelector('.mini-kind').textContent]));
      assert.deepEqual(heads, [['Dora Maier', 'Damen · 168 cm'], ['Gustav', 'Herren · 181,5 cm'], ['Finn', 'Kinder']]);
      assert.equal(await page.textContent('.mini-foot'), `Fadenschachtel · ${deDate(today())}`);
    } finally { await s.close(); }
  });
});
