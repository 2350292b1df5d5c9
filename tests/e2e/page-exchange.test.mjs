// Measures in and out of spreadsheets and pattern-making programs, against the real program in
// headless mode: the list page's CSV export and export for pattern programs read back from the
// saved file, the import's preview and the user's choice, hostile files, English, and axe.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile, readdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { launchBrowser, openPage, waitForData, seriousViolations, ANNA, BEN } from './lib/browser.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const fixture = (name) => readFile(new URL('../web/fixtures/exchange/' + name, import.meta.url));

const anna = { ...ANNA, name: 'Anna Berg', measures: { brust: 90, taille: 70.5 }, measuredAt: { brust: '2024-01-02', taille: '2024-01-02' },
  sizes: { oberteil: 38 }, purchases: [{ id: 'k1', date: '2026-01-05', brand: 'Acme', category: 'Oberteile', size: '38', system: 'DE', shop: 'Laden', fit: 'passt', note: 'Jacke', item: 'Jacke' }] };
const ben = { ...BEN, fav: false, measures: { koerpergroesse: 180 }, measuredAt: { koerpergroesse: '2024-05-06' } };
// lastPerson matches the first person, so that the document is clean after the start.
const household = (settings = {}) => ({ persons: [structuredClone(anna), structuredClone(ben)], settings: { lastPerson: anna.id, ...settings } });

async function openList(document) {
  const s = await openPage(browser, { document });
  await s.page.click('#listBtn');
  await s.page.waitForSelector('.list-page');
  return s;
}
async function toastText(page) {
  await page.waitForSelector('#toast', { state: 'visible' });
  return page.textContent('#toast');
}
async function dialogShown(page, title) {
  await page.waitForSelector('#modal', { state: 'visible' });
  assert.equal(await page.textContent('#modalTitle'), title);
}
const press = (page, label) => page.click(`#modalActions button:text-is("${label}")`);
const chooseFile = (page, name, buffer, mimeType = 'text/csv') => page.setInputFiles('#importFile', { name, mimeType, buffer: Buffer.from(buffer) });
async function savedFile(s) {
  const files = await readdir(s.prog.saveDir);
  assert.equal(files.length, 1, files.join());
  return { name: files[0], text: await readFile(join(s.prog.saveDir, files[0]), 'utf8') };
}

describe('export from the list page', () => {
  it('saves the chosen persons as a German spreadsheet table and reads the file back', async () => {
    const s = await openList(household());
    try {
      await s.page.click('[data-act="list-csv"]');
      assert.match(await toastText(s.page), /^Exportiert: .*fadenschachtel-\d{4}-\d{2}-\d{2}\.csv$/);
      const { text } = await savedFile(s);
      assert.ok(text.startsWith('\uFEFF'), 'byte-order mark');
      const lines = text.slice(1).split('\r\n');
      const head = lines[0].split(';');
      assert.deepEqual(head.slice(0, 4), ['Name', 'Kategorie', 'Körpergröße (cm)', 'Körpergröße gemessen am']);
      // The list's default regions UK and US are extra size columns.
      assert.ok(head.includes('Oberteile UK') && head.includes('Oberteile US'), lines[0]);
      const row = Object.fromEntries(head.map((h, i) => [h, lines[1].split(';')[i]]));
      assert.equal(row.Name, 'Anna Berg');
      assert.equal(row['Taillenumfang (cm)'], '70,5');
      assert.equal(row['Brustumfang gemessen am'], '2024-01-02');
      assert.equal(row['Oberteile UK'], '12');
      assert.equal(lines[2].split(';')[0], 'Ben');
    } finally { await s.close(); }
  });

  it('saves one person as a .vit file that imports again as a new person', async () => {
    const s = await openList(household());
    try {
      await s.page.click('[data-act="list-pattern"]');
      await dialogShown(s.page, 'Für Schnittprogramme exportieren');
      await s.page.selectOption('#xchPerson', { label: 'Anna Berg' });
      await s.page.check('input[name="xchFormat"][value="vit"]');
      await press(s.page, 'Speichern');
      assert.match(await toastText(s.page), /Anna Berg-\d{4}-\d{2}-\d{2}\.vit$/);
      const { text } = await savedFile(s);
      assert.match(text, /<m name="bust_circ" value="90"\/>/);
      assert.match(text, /<m name="waist_circ" value="70.5"\/>/);

      await chooseFile(s.page, 'anna.vit', text, 'application/xml');
      await dialogShown(s.page, 'Daten importieren');
      await press(s.page, 'Als neue Personen hinzufügen');
      const d = await waitForData(s, (x) => x.persons.length === 3);
      assert.equal(d.persons[2].name, 'Anna Berg');
      assert.deepEqual(d.persons[2].measures, anna.measures);
    } finally { await s.close(); }
  });

  it('saves a FreeSewing set in millimetres', async () => {
    const s = await openList(household());
    try {
      await s.page.click('[data-act="list-pattern"]');
      await s.page.check('input[name="xchFormat"][value="fs"]');
      await press(s.page, 'Speichern');
      await toastText(s.page);
      const { name, text } = await savedFile(s);
      assert.match(name, /^Anna Berg-\d{4}-\d{2}-\d{2}-freesewing\.json$/);
      assert.deepEqual(JSON.parse(text), { name: 'Anna Berg', units: 'metric', measies: { chest: 900, waist: 705 } });
    } finally { await s.close(); }
  });
});

describe('import with preview', () => {
  const csv = 'Name;Kategorie;Brustumfang (cm);Kopfumfang (cm);<i>Lieblingsfarbe</i>\r\n' +
    'anna berg;Damen;92,5;;rot\r\n' +
    '<img src=x onerror="window.__hacked=1">;Kinder;60;50;blau\r\n' +
    'Dora;Damen;neunzig;;gelb\r\n';

  it('shows what will be taken before anything changes; "Abbrechen" changes nothing', async () => {
    const s = await openPage(browser, { document: household() });
    try {
      const before = await s.prog.readData();
      await chooseFile(s.page, 'masse.csv', csv);
      await dialogShown(s.page, 'Daten importieren');
      assert.equal((await s.page.textContent('.xch-summary')).replace(/\s+/g, ' ').trim(),
        '2 Personen, 3 Maße; 1 Spalte nicht erkannt: <i>Lieblingsfarbe</i>');
      const rows = await s.page.$$eval('.xch-table tbody tr', (trs) => trs.map((tr) => [...tr.children].map((c) => c.textContent.trim())));
      assert.deepEqual(rows, [
        ['anna berg', 'Damen', 'Brustumfang 92,5 cm', 'gleichnamig vorhanden'],
        ['<img src=x onerror="window.__hacked=1">', 'Kinder', 'Brustumfang 60 cm · Kopfumfang 50 cm', 'neu'],
      ]);
      assert.equal(await s.page.textContent('.xch-bad li'), 'Zeile 4: „neunzig“ ist kein gültiger Wert für „Brustumfang (cm)“');
      assert.equal(await s.page.$('#modal img, #modal i'), null, 'imported texts are shown as text');
      assert.deepEqual(await seriousViolations(s.page), []);

      await press(s.page, 'Abbrechen');
      await s.page.waitForSelector('#modal', { state: 'hidden' });
      await s.page.waitForTimeout(700);
      assert.equal(s.puts.length, 0);
      assert.equal(await s.prog.readData(), before);
      assert.equal(await s.page.evaluate(() => window.__hacked), undefined);
    } finally { await s.close(); }
  });

  it('"Gleichnamige aktualisieren" updates the person of the same name and adds the others', async () => {
    const s = await openPage(browser, { document: household() });
    try {
      await chooseFile(s.page, 'masse.csv', csv);
      await dialogShown(s.page, 'Daten importieren');
      await press(s.page, 'Gleichnamige aktualisieren');
      assert.equal(await toastText(s.page), '1 neu, 1 aktualisiert');
      const d = await waitForData(s, (x) => x.persons.length === 3);
      const [a, b, c] = d.persons;
      assert.equal(a.name, 'Anna Berg');
      assert.equal(a.measures.brust, 92.5);
      assert.equal(a.measures.taille, 70.5);
      assert.deepEqual(a.history, [{ key: 'brust', value: 90, date: '2024-01-02' }]);
      assert.deepEqual(a.purchases, anna.purchases);
      assert.equal(b.name, 'Ben');
      assert.equal(c.name, '<img src=x onerror="window.__hacked=1">');
      assert.equal(c.kind, 'kinder');
      assert.deepEqual(c.measures, { brust: 60, kopf: 50 });
    } finally { await s.close(); }
  });

  it('"Als neue Personen hinzufügen" adds every row, also a person of an existing name', async () => {
    const s = await openPage(browser, { document: household() });
    try {
      await chooseFile(s.page, 'masse.csv', csv);
      await dialogShown(s.page, 'Daten importieren');
      await press(s.page, 'Als neue Personen hinzufügen');
      assert.equal(await toastText(s.page), '2 neu, 0 aktualisiert');
      const d = await waitForData(s, (x) => x.persons.length === 4);
      assert.deepEqual(d.persons[0].measures, anna.measures);
      assert.equal(d.persons[2].name, 'anna berg');
    } finally { await s.close(); }
  });

  it('fills an empty box and shows the first imported person', async () => {
    const s = await openPage(browser, { document: { persons: [] } });
    try {
      await chooseFile(s.page, 'masse.csv', csv);
      await dialogShown(s.page, 'Daten importieren');
      await press(s.page, 'Als neue Personen hinzufügen');
      await s.page.waitForSelector('#personName');
      assert.equal(await s.page.textContent('#personName'), 'anna berg');
      await waitForData(s, (x) => x.persons.length === 2);
    } finally { await s.close(); }
  });

  it('reads a spreadsheet saved in Windows-1252', async () => {
    const s = await openPage(browser, { document: household() });
    try {
      await chooseFile(s.page, 'alt.csv', Buffer.from('Name;K\xf6rpergr\xf6\xdfe (cm)\r\nJ\xfcrgen;180\r\n', 'latin1'));
      await dialogShown(s.page, 'Daten importieren');
      assert.equal((await s.page.textContent('.xch-summary')).trim(), '1 Person, 1 Maß');
      assert.equal(await s.page.textContent('.xch-table tbody th'), 'Jürgen');
    } finally { await s.close(); }
  });

  it('reads a FreeSewing set and names the measures it does not carry over', async () => {
    const s = await openPage(browser, { document: household() });
    try {
      await chooseFile(s.page, 'set.json', await fixture('freesewing-set.json'), 'application/json');
      await dialogShown(s.page, 'Daten importieren');
      assert.match(await s.page.textContent('.xch-summary'), /^1 Person, 13 Maße; 6 Maße nicht übernommen: ankle, crossSeam, highBust, hips, hpsToWaistBack, shoulderSlope$/);
    } finally { await s.close(); }
  });

  for (const name of ['billion-laughs.vit', 'external-entity.vit']) {
    it(`refuses ${name} with a message and changes nothing`, async () => {
      const s = await openPage(browser, { document: household() });
      try {
        await chooseFile(s.page, name, await fixture(name), 'application/xml');
        assert.equal(await toastText(s.page), 'Die Datei enthält eine DTD oder Entitäten und wird aus Sicherheitsgründen nicht gelesen.');
        assert.equal(await s.page.isVisible('#modal'), false);
        await s.page.waitForTimeout(700);
        assert.equal(s.puts.length, 0);
      } finally { await s.close(); }
    });
  }

  it('refuses a spreadsheet larger than the JSON import takes, before reading it', async () => {
    const s = await openPage(browser, { document: household() });
    try {
      const path = join(s.prog.dir, 'gross.csv');
      await writeFile(path, 'Name;Brustumfang (cm)\n' + 'Anna;90\n'.repeat(Math.ceil((20 * 1024 * 1024) / 8)));
      await s.page.setInputFiles('#importFile', path);
      assert.equal(await toastText(s.page), 'Datei ist zu groß: höchstens 20 MiB');
      assert.equal(await s.page.isVisible('#modal'), false);
    } finally { await s.close(); }
  });

  it('still imports the program\'s own JSON file the old way', async () => {
    const s = await openPage(browser, { document: household() });
    try {
      await chooseFile(s.page, 'daten.json', await s.prog.readData(), 'application/json');
      await dialogShown(s.page, 'Daten importieren');
      assert.match(await s.page.textContent('#modalBody'), /Die Datei enthält 2 Person\(en\)/);
    } finally { await s.close(); }
  });
});

describe('in English', () => {
  it('writes commas and points and shows the preview in English', async () => {
    const s = await openList(household({ lang: 'en' }));
    try {
      await s.page.click('[data-act="list-csv"]');
      assert.match(await toastText(s.page), /^Exported: /);
      const { text } = await savedFile(s);
      const [head, a] = text.slice(1).split('\r\n');
      assert.match(head, /^Name,Category,Height \(cm\),Height measured on,Chest \(cm\),Chest measured on,Waist \(cm\),/);
      assert.match(a, /^Anna Berg,Women,,,90,2024-01-02,70\.5,2024-01-02,/);

      await chooseFile(s.page, 'back.csv', text.replace('Anna Berg,Women,,,90', 'Anna Berg,Women,,,91'));
      await dialogShown(s.page, 'Import data');
      assert.equal((await s.page.textContent('.xch-summary')).replace(/\s+/g, ' ').trim(), '2 people, 3 measurements');
      assert.deepEqual(await s.page.$$eval('#modalActions button', (bs) => bs.map((b) => b.textContent)),
        ['Cancel', 'Update same names', 'Add as new people']);
      assert.equal(await s.page.textContent('.xch-table tbody tr:first-child td:last-child'), 'same name exists');
      await press(s.page, 'Update same names');
      assert.equal(await toastText(s.page), '0 new, 2 updated');
      const d = await waitForData(s, (x) => x.persons[0].measures.brust === 91);
      assert.equal(d.persons.length, 2);
    } finally { await s.close(); }
  });
});
