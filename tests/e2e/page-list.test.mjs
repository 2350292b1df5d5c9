// The page "Liste & Druck": which persons are chosen and how the choice is stored, the rows of the
// table, the cards, the size passports and the mini cards, and what lands in the data file.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { copyFile, mkdtemp, readdir, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { launchBrowser, openPage, waitForData, clickDeletePerson, seriousViolations, ANNA, BEN, CARA } from './lib/browser.mjs';
import { decodePng } from '../gui/lib/webdriver.mjs';
import { today, deDate } from './lib/dates.mjs';

const run = promisify(execFile);
const havePoppler = existsSync('/usr/bin/pdftotext') && existsSync('/usr/bin/pdftoppm');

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
        // A woman's shoe line leaves out the men's US row.
        'Schuhe | 39 EUUK 5½ · US Damen 8 | – | –',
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

describe('a child\'s size passport', () => {
  it('shows the growth chart after the measures, for the child only', async () => {
    const kai = {
      id: 'p-kai', name: 'Kai', kind: 'kinder', color: '#6b4fa1', sizes: { schuh: 29 },
      measures: { koerpergroesse: 112, fussRechts: 17.2 },
      measuredAt: { koerpergroesse: '2025-01-15', fussRechts: '2025-01-15' },
      history: [{ key: 'koerpergroesse', value: 104, date: '2024-01-10' }, { key: 'koerpergroesse', value: 108, date: '2024-07-01' }],
    };
    const doc = { persons: [DORA, kai], settings: { list: { sel: ['p-dora', 'p-kai'], mode: 'pass' } } };
    const s = await openList(doc);
    try {
      const passes = await s.page.$$eval('.pass', (els) => els.map((p) => ({
        blocks: [...p.querySelectorAll('.pass-h, .pass-sub')].map((h) => h.textContent).slice(0, 3),
        charts: [...p.querySelectorAll('.pass-growth svg[role="img"]')].map((svg) => svg.getAttribute('aria-label')),
        points: p.querySelectorAll('.pass-growth circle').length,
      })));
      assert.deepEqual(passes[0].charts, []);
      assert.deepEqual(passes[1].blocks, ['Körpermaße', 'Wachstum', 'Konfektionsgrößen']);
      assert.equal(passes[1].charts.length, 2, 'a height and a foot chart');
      assert.ok(passes[1].points >= 3, `the three heights are drawn (${passes[1].points} points)`);
      // The chart's summary ids are per person, so two children never share one.
      const ids = await s.page.$$eval('.list-page [id]', (els) => els.map((e) => e.id));
      assert.equal(new Set(ids).size, ids.length);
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

describe('in English', () => {
  it('translates a mini card\'s conversion value, such as a child\'s age', async () => {
    const kid = { ...FINN, sizes: { oberteil: 116 } };
    const s = await openList({ persons: [kid], settings: { lang: 'en', list: { mode: 'mini' } } });
    try {
      assert.equal(await s.page.textContent('.mini-conv'), 'UK 5–6 yrs');
      assert.equal(await s.page.textContent('.mini-label'), 'Top');
    } finally { await s.close(); }
  });
});

// The page printed by chromium into an A4 PDF (without the option that prints every background:
// what keeps its colours does so through the style sheet), read back with poppler: the text of
// each page, and each page as PNG. With FS_SCREENS set the PNGs are kept there for a look.
async function printed(page, name) {
  const dir = await mkdtemp(join(tmpdir(), 'fs-print-'));
  try {
    const pdf = join(dir, name + '.pdf');
    await writeFile(pdf, await page.pdf({ format: 'A4', preferCSSPageSize: true }));
    const info = (await run('pdfinfo', [pdf])).stdout;
    const pages = Number(/^Pages:\s+(\d+)/m.exec(info)[1]);
    const texts = [];
    for (let i = 1; i <= pages; i++) texts.push((await run('pdftotext', ['-layout', '-f', String(i), '-l', String(i), pdf, '-'])).stdout);
    await run('pdftoppm', ['-r', '60', '-png', pdf, join(dir, name)]);
    const pngs = (await readdir(dir)).filter((f) => f.endsWith('.png')).sort();
    if (process.env.FS_SCREENS) for (const f of pngs) await copyFile(join(dir, f), join(process.env.FS_SCREENS, f));
    const { readFile } = await import('node:fs/promises');
    const images = [];
    for (const f of pngs) images.push(decodePng(await readFile(join(dir, f))));
    return { pages, texts, images };
  } finally { await rm(dir, { recursive: true, force: true }); }
}

// Pixels of an image within `tol` of the colour `hex` in every channel.
function countColour(img, hex, tol = 12) {
  const want = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
  let n = 0;
  for (let y = 0; y < img.height; y++) {
    for (let x = 0; x < img.width; x++) {
      const px = img.px(x, y);
      if (px.every((v, i) => Math.abs(v - want[i]) <= tol)) n++;
    }
  }
  return n;
}

describe('printing', { skip: !havePoppler && 'poppler-utils is not installed' }, () => {
  const all = { measures: true, sizes: true, brands: true, shops: true, notes: true };

  it('prints each size passport on a page of its own, without controls and notes, in light colours also in the dark theme', async () => {
    const doc = { persons: [DORA, EMIL, FINN], settings: { theme: 'dark', list: { sel: ['p-dora', 'p-emil', 'p-finn'], mode: 'pass', sections: all } } };
    const s = await openList(doc, { colorScheme: 'dark' });
    try {
      const { page } = s;
      const out = await printed(page, 'passports');
      assert.equal(out.pages, 3);
      const names = ['Dora Maier', 'Emil', 'Finn'];
      out.texts.forEach((t, i) => {
        assert.ok(t.includes(names[i]), `page ${i + 1} holds ${names[i]}`);
        for (const other of names.filter((n, k) => k !== i && n !== 'Emil')) assert.ok(!t.includes(other), `page ${i + 1} without ${other}`);
      });
      const text = out.texts.join('\n');
      for (const hidden of ['Jede Person wird', 'Aufs Handy', 'drucken', 'Umrechnung', 'Ansicht', 'Person suchen']) {
        assert.ok(!text.includes(hidden), `"${hidden}" is not printed`);
      }
      // Paper stays white in the dark theme: the page's corner, in the top margin.
      assert.deepEqual(out.images[0].px(5, 5), [255, 255, 255]);
      assert.deepEqual(out.images[0].px(out.images[0].width >> 1, 40), [255, 255, 255]);
      // The size cards of a passport sit four to a row.
      await page.emulateMedia({ media: 'print' });
      const tops = await page.$$eval('.pass:first-of-type .pass-sizes > .size-card', (els) => els.map((e) => Math.round(e.getBoundingClientRect().top)));
      assert.equal(tops.length, 4);
      assert.equal(new Set(tops).size, 1, 'four cards in one row');
      assert.equal(await page.$eval('.pass + .pass', (e) => getComputedStyle(e).breakBefore), 'page');
      assert.equal(await page.$eval('body', (e) => getComputedStyle(e).color), 'rgb(17, 17, 17)');
      assert.equal(await page.$eval('.list-page', (e) => getComputedStyle(e).getPropertyValue('--small-text').trim()), '#9e5100');
    } finally { await s.close(); }
  });

  it('repeats the table head on every printed page', async () => {
    const measures = { koerpergroesse: 170, gewicht: 60, hals: 34, schulter: 40, brust: 92, unterbrust: 76, taille: 74, armlaenge: 60,
      oberarm: 28, rueckenlaenge: 42, huefte: 100, innenbein: 78, leibhoehe: 26, oberschenkel: 56, wade: 36,
      fussLinks: 24.5, fussRechts: 24.3, fussBreite: 9.4, kopf: 56, hand: 19, handgelenk: 15, ringfinger: 54 };
    const many = { ...DORA, measures, sizes: { ...DORA.sizes, hose: 40, jeansW: 30, jeansL: 32, ring: 54, hut: 56, handschuh: 7.5,
      extra: Array.from({ length: 12 }, (_, i) => ({ label: 'Extra ' + i, value: String(i) })) } };
    const s = await openList({ persons: [many, EMIL], settings: { list: { sel: ['p-dora', 'p-emil'], sections: all } } });
    try {
      const out = await printed(s.page, 'table');
      assert.ok(out.pages >= 2, `${out.pages} pages`);
      out.texts.forEach((t, i) => assert.match(t, /Dora Maier\s+.*Emil/, `head on page ${i + 1}`));
      // A row is never split: every size label is on exactly one page.
      const rowsOn = (label) => out.texts.filter((t) => t.includes(label)).length;
      for (const label of ['Oberteile', 'Schuhe', 'Extra 11']) assert.equal(rowsOn(label), 1, label);
      // A heading row is not left alone at the foot of a page.
      const pageOf = (re) => out.texts.findIndex((t) => re.test(t));
      assert.equal(pageOf(/^\s*MARKEN\s*$/m), pageOf(/Markenhinweise/));
      assert.equal(pageOf(/^\s*NOTIZEN\s*$/m), pageOf(/Mag Blau/));
    } finally { await s.close(); }
  });

  it('prints person cards two to a row', async () => {
    const s = await openList({ persons: [DORA, EMIL, FINN], settings: { list: { sel: ['p-dora', 'p-emil', 'p-finn'], mode: 'cards' } } });
    try {
      await s.page.emulateMedia({ media: 'print' });
      const boxes = await s.page.$$eval('.lcard', (els) => els.map((e) => e.getBoundingClientRect()).map((r) => [r.left, r.top]));
      assert.equal(boxes[0][1], boxes[1][1]);
      assert.ok(boxes[1][0] > boxes[0][0]);
      assert.ok(boxes[2][1] > boxes[0][1]);
      assert.equal(boxes[2][0], boxes[0][0]);
    } finally { await s.close(); }
  });

  it('prints mini cards at 85.6 × 54 mm edge to edge with a dashed border, their head bands in colour', async () => {
    const doc = { persons: [DORA, EMIL, FINN], settings: { theme: 'dark', list: { sel: ['p-dora', 'p-emil', 'p-finn'], mode: 'mini' } } };
    const s = await openList(doc, { colorScheme: 'dark' });
    try {
      const { page } = s;
      await page.emulateMedia({ media: 'print' });
      const boxes = await page.$$eval('.mini-card', (els) => els.map((e) => {
        const r = e.getBoundingClientRect();
        const st = getComputedStyle(e);
        return { left: r.left, right: r.right, top: r.top, w: r.width * 25.4 / 96, h: r.height * 25.4 / 96,
          border: st.borderTopStyle, radius: st.borderTopLeftRadius, line: parseFloat(st.borderTopWidth) * 25.4 / 96 };
      }));
      assert.equal(boxes.length, 3);
      for (const b of boxes) {
        assert.ok(Math.abs(b.w - 85.6) < 0.1 && Math.abs(b.h - 54) < 0.1, `${b.w} × ${b.h} mm`);
        assert.equal(b.border, 'dashed');
        assert.equal(b.radius, '0px');
        assert.ok(Math.abs(b.line - 0.25) < 0.03, `${b.line} mm line`);
      }
      assert.equal(boxes[1].left, boxes[0].right, 'side by side without a gap');
      await page.emulateMedia({ media: null });

      const out = await printed(page, 'mini');
      assert.equal(out.pages, 1);
      assert.ok(!out.texts[0].includes('Scheckkartenformat'));
      // Each head band prints in its person's strong colour, which is the colour itself for these.
      for (const c of ['#2f7d4f', '#b0306a', '#227a7a']) assert.ok(countColour(out.images[0], c) > 300, `band ${c}`);
    } finally { await s.close(); }
  });
});

describe('accessibility', () => {
  for (const theme of ['light', 'dark']) {
    it(`has no serious axe violation in any view, ${theme}`, async () => {
      const doc = { persons: [DORA, EMIL, FINN], settings: { theme, list: { sel: ['p-dora', 'p-emil', 'p-finn'], sections: { measures: true, sizes: true, brands: true, shops: true, notes: true } } } };
      const s = await openList(doc, { colorScheme: theme });
      try {
        for (const mode of ['table', 'cards', 'pass', 'mini']) {
          await s.page.click(`[data-mode="${mode}"]`);
          await s.page.waitForSelector(`.list-${mode}`);
          assert.deepEqual(await seriousViolations(s.page), [], mode);
        }
        await s.page.click('[data-quick="none"]');
        await s.page.waitForSelector('text=Keine Person ausgewählt.');
        assert.deepEqual(await seriousViolations(s.page), [], 'nobody chosen');
      } finally { await s.close(); }
    });
  }

  it('keeps the keyboard focus on a chip it switched', async () => {
    const s = await openList(ROWS_DOC);
    try {
      const { page } = s;
      await page.focus('[data-region="IT"]');
      await page.keyboard.press('Enter');
      await waitForData(s, (x) => x.settings.list.regions.join() === 'UK,US,IT');
      assert.equal(await page.evaluate(() => document.activeElement.dataset.region), 'IT');
      await page.keyboard.press('Space');
      await waitForData(s, (x) => x.settings.list.regions.join() === 'UK,US');
      assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-pressed')), 'false');
    } finally { await s.close(); }
  });
});
