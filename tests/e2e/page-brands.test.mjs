// The brands tab: recommended sizes across offsets, kinds and size systems, the fit texts, shop
// addresses and the household's shop catalogue, notes, the delete button and what reaches the file.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, waitForData, seriousViolations } from './lib/browser.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const P = (id, kind, sizes, extra = {}) => ({ id, name: id, kind, color: '#2f6f9f', sizes, ...extra });
const B = (id, category, offset, size = '') => ({ id, brand: 'B-' + id, category, size, offset, fit: offset > 0 ? 'klein' : offset < 0 ? 'gross' : 'normal', note: '' });

async function modalOpen(page) { await page.waitForSelector('#modal', { state: 'visible' }); }
async function modalClosed(page) { await page.waitForSelector('#modal', { state: 'hidden' }); }

// The size column of the brand row with the edit button `id`, as a person reads it.
function sizeCell(page, id) {
  return page.$eval(`#tabPanel tr:has([data-id="${id}"]) td:nth-child(4)`, (td) => ({
    value: td.querySelector('b')?.textContent ?? '',
    small: td.querySelector('small')?.textContent ?? '',
    tag: td.querySelector('.tag')?.textContent ?? '',
    title: td.querySelector('.tag')?.getAttribute('title') ?? '',
  }));
}

describe('recommended sizes', () => {
  // [person, sizes, category, offset, own size, shown value, small line, tag]
  const MISSING = 'eigene Größe fehlt';
  const cases = [
    ['damen', { oberteil: 38 }, 'Oberteile', 1, '', '40', '', 'berechnet'],
    ['damen', { oberteil: 38 }, 'Kleider', 0.5, '', '38–40', '', 'berechnet'],
    ['damen', { oberteil: 38 }, 'Jacken', -2, '', '34', '', 'berechnet'],
    ['damen', { oberteil: 38, laenge: 'kurz' }, 'Sport', 1, '', '40 (Kurzgröße 20)', '', 'berechnet'],
    ['damen', { oberteil: 30 }, 'Oberteile', -1, '', '', MISSING, ''],
    ['damen', { hose: 40, oberteil: 36 }, 'Hosen', -1, '', '38', '', 'berechnet'],
    ['damen', { oberteil: 36 }, 'Hosen', 0, '', '', MISSING, ''],
    ['herren', { oberteil: 50 }, 'Oberteile', 1, '', '52', '', 'berechnet'],
    ['kinder', { oberteil: 116 }, 'Oberteile', 1, '', '122', '', 'berechnet'],
    ['kinder', { oberteil: 116 }, 'Oberteile', 0.5, '', '116–122', '', 'berechnet'],
    ['damen', { jeansW: 30, jeansL: 32 }, 'Jeans', -0.5, '', 'W30 L32', '', 'berechnet'],
    ['damen', { jeansW: 30, jeansL: 32 }, 'Jeans', 0.5, '', 'W31 L32', '', 'berechnet'],
    ['herren', { jeansW: 34 }, 'Jeans', -2, '', 'W32', '', 'berechnet'],
    ['damen', { jeansL: 32 }, 'Jeans', 1, '', '', MISSING, ''],
    ['damen', { schuh: 38.5 }, 'Schuhe', -1, '', '37,5', '', 'berechnet'],
    ['damen', { braBand: 75, braCup: 'B' }, 'Unterwäsche', 1, '', '75C', '', 'berechnet'],
    ['damen', { braBand: 75, braCup: 'B' }, 'Unterwäsche', -2, '', '75AA', '', 'berechnet'],
    ['damen', { braBand: 75, braCup: 'K' }, 'Unterwäsche', 1, '', '', MISSING, ''],
    ['herren', { braBand: 75, braCup: 'B' }, 'Unterwäsche', 0, '', '', MISSING, ''],
    ['damen', { oberteil: 38 }, 'Sonstiges', 0, '', '', MISSING, ''],
    ['damen', { oberteil: 38 }, 'Oberteile', 1, 'M', 'M', 'Rechnung: 40', ''],
    ['damen', { oberteil: 38 }, 'Oberteile', 1, '40', '40', '', ''],
  ];
  const persons = cases.map(([kind, sizes, cat, off, size], i) => P('p' + i, kind, sizes, { brands: [B('b' + i, cat, off, size)] }));

  it('computes each row from the person\'s own size and the offset', async () => {
    const s = await openPage(browser, { document: { persons } });
    try {
      const { page } = s;
      for (let i = 0; i < cases.length; i++) {
        const [kind, sizes, cat, off, , value, small, tag] = cases[i];
        const name = `${kind} ${JSON.stringify(sizes)} ${cat} ${off}`;
        await page.click(`[data-person="p${i}"]`);
        if (i === 0) await page.click('#tab-brands');
        await page.waitForSelector(`#tabPanel [data-id="b${i}"]`);
        const cell = await sizeCell(page, 'b' + i);
        assert.deepEqual([cell.value, cell.small, cell.tag], [value, small, tag], name);
        if (tag) assert.match(cell.title, /^Aus deiner Größe \S+ und der Abweichung berechnet$/, name);
      }
    } finally { await s.close(); }
  });

  it('shows the fit text in its colour with the short offset as badge, and the same table on the overview', async () => {
    const offs = [2, 1, 0.5, 0, -0.5, -1, -2];
    const texts = ['fällt 2 Größen klein aus', 'fällt 1 Größe klein aus', 'fällt ½ Größe klein aus', 'passt normal',
      'fällt ½ Größe groß aus', 'fällt 1 Größe groß aus', 'fällt 2 Größen groß aus'];
    const badges = ['+2', '+1', '+½', '', '−½', '−1', '−2'];
    const classes = ['fit-klein', 'fit-klein', 'fit-klein', 'fit-normal', 'fit-gross', 'fit-gross', 'fit-gross'];
    const p = P('w', 'damen', { oberteil: 38 }, { brands: offs.map((o, i) => B('o' + i, 'Oberteile', o)) });
    const s = await openPage(browser, { document: { persons: [p], settings: { lastPerson: 'w' } } });
    try {
      const { page } = s;
      const read = (sel) => page.$$eval(sel, (rows) => rows.map((r) => {
        const td = r.querySelectorAll('td')[2];
        return { cls: td.className, text: td.firstChild.textContent.trim(), badge: td.querySelector('.badge-outline')?.textContent ?? '',
          size: r.querySelectorAll('td')[3].querySelector('b')?.textContent ?? '', cells: r.querySelectorAll('td').length };
      }));
      // The overview keeps the stored order and has no buttons.
      const ov = await read('.ov-brands tbody tr');
      assert.deepEqual(ov.map((r) => [r.cls, r.text, r.badge]), offs.map((o, i) => [classes[i], texts[i], badges[i]]));
      assert.deepEqual(ov.map((r) => r.size), ['42', '40', '38–40', '38', '36–38', '36', '34']);
      assert.ok(ov.every((r) => r.cells === 5));
      await page.click('#tab-brands');
      const tab = await read('#brandTable tbody tr');
      assert.deepEqual(tab.map((r) => r.size).sort(), ov.map((r) => r.size).sort());
      assert.ok(tab.every((r) => r.cells === 6));
      // The colours differ: small, large and normal fits are told apart on screen.
      const colors = await page.$$eval('#brandTable td[class^="fit-"]', (tds) => [...new Set(tds.map((t) => getComputedStyle(t).color))]);
      assert.equal(colors.length, 3);
    } finally { await s.close(); }
  });
});

describe('brand entries', () => {
  it('adds, filters, edits and removes entries, and the file holds what was typed', async () => {
    const p = P('w', 'damen', { oberteil: 38, jeansW: 30 }, { brands: [B('z', 'Schuhe', 0, '39')] });
    const q = P('m', 'herren', {}, { brands: [{ ...B('q', 'Hosen', 0), brand: 'Zara' }] });
    const s = await openPage(browser, { document: { persons: [p, q], settings: { lastPerson: 'w' } } });
    try {
      const { page } = s;
      await page.click('#tab-brands');
      assert.equal(await page.textContent('.brand-bar .muted'), '1 Eintrag');
      // The household's brand names are offered once each, in order of first appearance.
      assert.deepEqual(await page.$$eval('#brandNames option', (o) => o.map((x) => x.value)), ['B-z', 'Zara']);
      assert.equal(await page.$eval('#brCat', (e) => e.value), 'Oberteile');
      assert.equal(await page.$eval('#brOffset option:checked', (e) => e.textContent), 'passt normal');

      await page.fill('#brName', '   ');
      await page.click('#addBrand');
      assert.equal(await page.textContent('#toast'), 'Bitte eine Marke angeben');

      await page.fill('#brName', " Levi's ");
      await page.selectOption('#brCat', 'Jeans');
      await page.selectOption('#brOffset', '0.5');
      await page.fill('#brNote', ' 501 <b>x</b> ');
      await page.press('#brNote', 'Enter');
      await page.waitForSelector('#brandTable tbody tr:nth-child(2)');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'brName');
      assert.equal(await page.$eval('#brName', (e) => e.value), '');
      // Sorted by name: B-z before Levi's; the note is text, not markup.
      const rows = await page.$$eval('#brandTable tbody tr', (tr) => tr.map((r) => r.querySelector('td b').textContent));
      assert.deepEqual(rows, ['B-z', "Levi's"]);
      assert.equal(await page.$$eval('#brandTable .brand-note b', (b) => b.length), 0);
      assert.equal(await page.textContent('#brandTable tr:nth-child(2) .brand-note'), '501 <b>x</b>');
      assert.equal(await page.textContent('#tab-brands .count'), '2');
      assert.equal(await page.textContent('.brand-bar .muted'), '2 Einträge');
      let d = await waitForData(s, (x) => x.persons[0].brands.length === 2);
      const added = d.persons[0].brands[1];
      assert.deepEqual({ ...added, id: typeof added.id }, {
        id: 'string', brand: "Levi's", category: 'Jeans', size: '', offset: 0.5, fit: 'klein', note: '501 <b>x</b>',
      });

      // The filter looks at brand, category, size and note, and survives a change of person.
      await page.fill('#brandFilter', 'JEANS');
      assert.equal(await page.$$eval('#brandTable tbody tr', (tr) => tr.length), 1);
      await page.fill('#brandFilter', '39');
      assert.equal(await page.textContent('#brandTable tbody tr b'), 'B-z');
      await page.fill('#brandFilter', 'nichts');
      assert.equal(await page.textContent('#brandTable'), 'Noch keine Einträge.');
      await page.click('[data-person="m"]');
      assert.equal(await page.$eval('#brandFilter', (e) => e.value), 'nichts');
      await page.fill('#brandFilter', '');
      await page.click('[data-person="w"]');

      // Editing: an empty name keeps the old one, an emptied size is computed again.
      await page.click(`[data-act="edit-brand"][data-id="${added.id}"]`);
      await modalOpen(page);
      assert.equal(await page.$eval('#ebCat', (e) => e.value), 'Jeans');
      assert.equal(await page.$eval('#ebOffset', (e) => e.value), '0.5');
      await page.fill('#ebName', '  ');
      await page.selectOption('#ebCat', 'Oberteile');
      await page.selectOption('#ebOffset', '-1');
      await page.fill('#ebSize', ' M ');
      await page.fill('#ebNote', '');
      await page.click('#modalActions .btn-primary');
      await modalClosed(page);
      const cell = await sizeCell(page, added.id);
      assert.deepEqual([cell.value, cell.small], ['M', 'Rechnung: 36']);
      d = await waitForData(s, (x) => x.persons[0].brands[1].size === 'M');
      assert.deepEqual(d.persons[0].brands[1], { id: added.id, brand: "Levi's", category: 'Oberteile', size: 'M', offset: -1, fit: 'gross', note: '' });

      await page.click('[data-act="del-brand"][data-id="z"]');
      d = await waitForData(s, (x) => x.persons[0].brands.length === 1);
      assert.equal(d.persons[0].brands[0].id, added.id);
      assert.equal(d.persons[1].brands.length, 1, 'the other person keeps hers');
    } finally { await s.close(); }
  });

  it('stores the German category and offset when the page is shown in English', async () => {
    const s = await openPage(browser, { document: { persons: [P('w', 'damen', { oberteil: 38 })], settings: { lastPerson: 'w', lang: 'en' } } });
    try {
      const { page } = s;
      await page.click('#tab-brands');
      await page.fill('#brName', 'X');
      await page.selectOption('#brCat', { label: 'Dresses' });
      await page.selectOption('#brOffset', { label: 'runs ½ size large' });
      await page.click('#addBrand');
      const d = await waitForData(s, (x) => x.persons[0].brands.length === 1);
      assert.deepEqual([d.persons[0].brands[0].category, d.persons[0].brands[0].offset], ['Kleider', -0.5]);
      assert.equal(await page.textContent('#brandTable tbody tr td:nth-child(2)'), 'Dresses');
    } finally { await s.close(); }
  });

  it('preselects the first category and offset when a stored one is not in the lists', async () => {
    const p = P('w', 'damen', {}, { brands: [{ id: 'x', brand: 'X', category: 'Hüte', size: '', offset: 3, fit: 'klein', note: '' }] });
    const s = await openPage(browser, { document: { persons: [p], settings: { lastPerson: 'w' } } });
    try {
      const { page } = s;
      await page.click('#tab-brands');
      await page.click('[data-act="edit-brand"]');
      await modalOpen(page);
      await page.click('#modalActions .btn-primary');
      const d = await waitForData(s, (x) => x.persons[0].brands[0].category === 'Oberteile');
      assert.deepEqual([d.persons[0].brands[0].offset, d.persons[0].brands[0].fit], [2, 'klein']);
    } finally { await s.close(); }
  });
});

describe('shops', () => {
  it('stores typed addresses cleaned: https added, other schemes refused', async () => {
    // [typed address, stored address]
    const cases = [
      ['zalando.de', 'https://zalando.de/'],
      ['  www.Otto.DE/mode  ', 'https://www.otto.de/mode'],
      ['HTTPS://Shop.Example/a?b=1', 'https://shop.example/a?b=1'],
      ['Http://plain.example', 'http://plain.example/'],
      ['//slashes.example/p', 'https://slashes.example/p'],
      ['///three.example', 'https://three.example/'],
      ['localhost:8080/x', 'https://localhost:8080/x'],
      ['ftp://files.example/', ''],
      ['javascript:alert(1)', ''],
      ['mailto:a@b.example', ''],
      ['data:text/html,<b>x</b>', ''],
      ['https://', ''],
      ['', ''],
    ];
    const s = await openPage(browser, { document: { persons: [P('w', 'damen', {})], settings: { lastPerson: 'w' } } });
    try {
      const { page } = s;
      await page.click('#tab-brands');
      for (let i = 0; i < cases.length; i++) {
        await page.fill('#shopName', 'Shop' + String(i).padStart(2, '0'));
        await page.fill('#shopUrl', cases[i][0]);
        await page.press('#shopUrl', 'Enter');
        await page.waitForSelector(`#shopArea .shop-row:nth-child(${i + 1})`);
        assert.equal(await page.evaluate(() => document.activeElement.id), 'shopName');
      }
      const d = await waitForData(s, (x) => x.persons[0].shops.length === cases.length);
      assert.deepEqual(d.persons[0].shops.map((x) => x.url), cases.map((c) => c[1]));
      // Only http and https become links, with their host; the others show the name alone.
      const links = await page.$$eval('#shopArea .shop-row', (rows) => rows.map((r) => {
        const a = r.querySelector('a');
        return a ? [a.getAttribute('href'), a.target, a.rel, a.querySelector('small').textContent] : null;
      }));
      assert.deepEqual(links[0], ['https://zalando.de/', '_blank', 'noopener noreferrer', 'zalando.de ↗']);
      assert.deepEqual(links[1][3], 'otto.de ↗', 'www. is left off the host');
      assert.deepEqual(links.map((l) => l !== null), cases.map((c) => c[1] !== ''));
    } finally { await s.close(); }
  });

  it('shows an address from the file as a link only when it is http or https, and escapes every text', async () => {
    const evil = '<img src=x onerror="window.__hit=1">';
    const shops = [
      { id: 'a', name: evil, url: 'javascript:window.__hit=1', note: evil },
      { id: 'b', name: 'Ftp', url: 'ftp://files.example/', note: '' },
      { id: 'c', name: 'Good', url: 'HTTPS://Good.Example/x', note: '' },
      { id: 'd', name: 'Data', url: 'data:text/html,<script>1</script>', note: '' },
    ];
    const p = P('w', 'damen', {}, {
      shops, notes: evil, brands: [{ id: 'e', brand: evil, category: evil, size: evil, offset: 0, fit: 'normal', note: evil }],
    });
    const s = await openPage(browser, { document: { persons: [p], settings: { lastPerson: 'w' } } });
    try {
      const { page } = s;
      for (const where of ['overview', 'brands']) {
        await page.click(`#tab-${where}`);
        await page.waitForSelector(`#tab-${where}[aria-selected="true"]`);
        const hrefs = await page.$$eval('#tabPanel a', (as) => as.map((a) => a.getAttribute('href')));
        assert.deepEqual(hrefs, ['https://good.example/x'], where);
        assert.equal(await page.$$eval('#tabPanel img, #tabPanel script', (x) => x.length), 0, where);
        const text = await page.textContent('#tabPanel');
        assert.ok(text.includes(evil), where);
      }
      assert.equal(await page.$eval('#notesArea', (t) => t.value), evil);
      assert.equal(await page.evaluate(() => window.__hit), undefined);
    } finally { await s.close(); }
  });

  it('offers the household\'s shops, takes them over with one click and refuses duplicates', async () => {
    const anna = P('Anna', 'damen', {}, { shops: [{ id: 'a1', name: 'Zalando', url: 'https://www.zalando.de/', note: '' }] });
    const ben = P('Ben', 'herren', {}, {
      shops: [{ id: 'b1', name: 'Otto', url: '', note: '' }, { id: 'b2', name: 'zalando', url: '', note: 'Konto' }],
    });
    const cara = P('Cara', 'kinder', {}, { shops: [{ id: 'c1', name: 'OTTO', url: 'https://otto.de/', note: '' }] });
    const dora = P('Dora', 'damen', {});
    const s = await openPage(browser, { document: { persons: [anna, ben, cara, dora], settings: { lastPerson: 'Dora' } } });
    try {
      const { page } = s;
      await page.click('#tab-brands');
      assert.equal(await page.textContent('#shopArea > p'), 'Noch keine Shops gespeichert.');
      const chips = () => page.$$eval('[data-act="add-shop-quick"]', (b) => b.map((x) => [x.textContent, x.title]));
      // The name of the first shop with an address wins; the users keep the document's order.
      assert.deepEqual(await chips(), [['+ OTTO', 'Gespeichert bei: Ben, Cara'], ['+ Zalando', 'Gespeichert bei: Anna, Ben']]);
      assert.deepEqual(await page.$$eval('#shopNames option', (o) => o.map((x) => [x.value, x.textContent])),
        [['OTTO', 'otto.de'], ['Zalando', 'zalando.de']]);

      await page.click('[data-act="add-shop-quick"][data-name="OTTO"]');
      assert.equal(await page.textContent('#toast'), 'OTTO übernommen');
      assert.deepEqual(await chips(), [['+ Zalando', 'Gespeichert bei: Anna, Ben']]);
      assert.equal(await page.textContent('#shopCount'), '1 gespeichert');

      // Typing a known name fills the address; emptied again, the catalogue's name and address are taken.
      await page.fill('#shopName', 'zalando');
      assert.equal(await page.$eval('#shopUrl', (e) => e.value), 'https://www.zalando.de/');
      await page.fill('#shopUrl', '');
      await page.click('#addShop');
      await page.waitForSelector('#shopArea .shop-row:nth-child(2)');
      assert.equal(await page.$$eval('[data-act="add-shop-quick"]', (b) => b.length), 0);

      await page.fill('#shopName', 'ZALANDO');
      await page.click('#addShop');
      assert.equal(await page.textContent('#toast'), 'ZALANDO ist schon gespeichert');
      await page.fill('#shopName', ' ');
      await page.press('#shopName', 'Enter');
      assert.equal(await page.textContent('#toast'), 'Bitte einen Shopnamen angeben');

      // Ben has Otto himself: the same name in another letter case is a duplicate.
      await page.click('[data-person="Ben"]');
      await page.fill('#shopName', 'otto');
      await page.fill('#shopUrl', 'otto.example');
      await page.click('#addShop');
      assert.equal(await page.textContent('#toast'), 'otto ist schon gespeichert');

      const d = await waitForData(s, (x) => x.persons[3].shops.length === 2);
      assert.deepEqual(d.persons[3].shops.map((x) => [x.name, x.url, x.note]),
        [['OTTO', 'https://otto.de/', ''], ['Zalando', 'https://www.zalando.de/', '']]);
      assert.equal(d.persons[1].shops.length, 2, 'the refused shop was not stored');
    } finally { await s.close(); }
  });

  it('keeps the typed name when an address of its own is given, edits and removes shops', async () => {
    const anna = P('Anna', 'damen', {}, { shops: [{ id: 'a1', name: 'Zalando', url: 'https://www.zalando.de/', note: '' }] });
    const ben = P('Ben', 'herren', {}, { shops: [{ id: 'b0', name: 'Aldi', url: '', note: '' }] });
    const s = await openPage(browser, { document: { persons: [anna, ben], settings: { lastPerson: 'Ben' } } });
    try {
      const { page } = s;
      await page.click('#tab-brands');
      await page.fill('#shopName', 'zalando');
      await page.fill('#shopUrl', 'zalando.at');
      await page.fill('#shopNote', ' Rabatt ');
      await page.press('#shopNote', 'Enter');
      await page.waitForSelector('#shopArea .shop-row:nth-child(2)');
      let d = await waitForData(s, (x) => x.persons[1].shops.length === 2);
      assert.deepEqual(d.persons[1].shops.map((x) => [x.name, x.url, x.note]), [['Aldi', '', ''], ['zalando', 'https://zalando.at/', 'Rabatt']]);

      const id = d.persons[1].shops[1].id;
      await page.click(`[data-act="edit-shop"][data-id="${id}"]`);
      await modalOpen(page);
      await page.fill('#esName', '  ');
      await page.fill('#esUrl', 'ftp://zalando.at');
      await page.fill('#esNote', '');
      await page.click('#modalActions .btn-primary');
      await modalClosed(page);
      d = await waitForData(s, (x) => x.persons[1].shops[1].url === '');
      assert.deepEqual(d.persons[1].shops[1], { id, name: 'zalando', url: '', note: '' });

      await page.click('[data-act="del-shop"][data-id="b0"]');
      d = await waitForData(s, (x) => x.persons[1].shops.length === 1);
      assert.equal(d.persons[1].shops[0].id, id);
      assert.equal(d.persons[0].shops.length, 1);
    } finally { await s.close(); }
  });
});

describe('notes and the delete button', () => {
  it('saves the notes as typed, line breaks and blanks kept, and shows them on the overview', async () => {
    const s = await openPage(browser, { document: { persons: [P('w', 'damen', {})], settings: { lastPerson: 'w' } } });
    try {
      const { page } = s;
      await page.click('#tab-brands');
      const typed = '  Wolle kratzt\n\nWunsch: <Schal>  ';
      await page.fill('#notesArea', typed);
      const d = await waitForData(s, (x) => x.persons[0].notes === typed);
      assert.equal(d.persons[0].notes, typed);
      await page.click('#tab-overview');
      assert.equal(await page.textContent('.notes-text'), typed);
    } finally { await s.close(); }
  });

  it('deletes the person from the button at the bottom of the tab', async () => {
    const s = await openPage(browser, { document: { persons: [P('Anna', 'damen', {}), P('Ben', 'herren', {})], settings: { lastPerson: 'Ben' } } });
    try {
      const { page } = s;
      await page.click('#tab-brands');
      assert.equal(await page.textContent('.danger-card p'), 'Entfernt Ben mit allen Maßen und Größen.');
      await page.click('.danger-card [data-act="del-person"]');
      await modalOpen(page);
      await page.click('#modalActions .btn-danger');
      const d = await waitForData(s, (x) => x.persons.length === 1);
      assert.equal(d.persons[0].name, 'Anna');
    } finally { await s.close(); }
  });
});

describe('accessibility', () => {
  const full = P('Frieda', 'damen', { oberteil: 38, jeansW: 30, schuh: 39 }, {
    color: '#a77a12',
    brands: [B('b1', 'Jeans', 1), B('b2', 'Oberteile', 0, 'M'), B('b3', 'Schuhe', -0.5), B('b4', 'Sonstiges', -2)],
    shops: [{ id: 's1', name: 'Laden', url: 'https://laden.example/', note: 'Konto' }, { id: 's2', name: 'Ohne', url: '', note: '' }],
    notes: 'Notiz',
  });
  const other = P('Ole', 'herren', {}, { shops: [{ id: 's3', name: 'Markt', url: 'https://markt.example/', note: '' }] });
  for (const colorScheme of ['light', 'dark']) {
    it(`has no serious violation on the brands tab, ${colorScheme}`, async () => {
      const s = await openPage(browser, { colorScheme, document: { persons: [full, other], settings: { lastPerson: 'Frieda' } } });
      try {
        const { page } = s;
        await page.click('#tab-brands');
        await page.waitForSelector('[data-act="add-shop-quick"]');
        assert.deepEqual(await seriousViolations(page), []);
        await page.click('[data-act="edit-brand"]');
        await modalOpen(page);
        assert.deepEqual(await seriousViolations(page), []);
      } finally { await s.close(); }
    });
  }
});

describe('entry rows', () => {
  // The boxes of an entry row's fields and button, in order.
  const boxes = (page, row) => page.$$eval(`${row} > .field, ${row} > button`, (els) => els.map((e) => {
    const r = e.getBoundingClientRect();
    return { left: Math.round(r.left), bottom: Math.round(r.bottom), right: Math.round(r.right) };
  }));
  // Boxes grouped into lines by their bottom edge (a field's label stands above its input).
  const lines = (bs) => {
    const out = [];
    for (const b of bs) {
      const line = out.find((l) => Math.abs(l[0].bottom - b.bottom) < 4);
      if (line) line.push(b); else out.push([b]);
    }
    return out;
  };

  it('puts the brand and the shop row on one line in a wide window and in two columns up to 980 px', async () => {
    const s = await openPage(browser, { document: { persons: [P('a', 'damen', { oberteil: 38 })] } });
    try {
      const { page } = s;
      await page.click('#tab-brands');
      for (const [width, perLine] of [[1280, [6, 4]], [900, [2, 2]]]) {
        await page.setViewportSize({ width, height: 900 });
        for (const [row, n] of [['.brand-entry', perLine[0]], ['.shop-entry', perLine[1]]]) {
          const where = `${row} at ${width} px`;
          const bs = await boxes(page, row);
          const ls = lines(bs);
          assert.deepEqual(ls.map((l) => l.length), Array(bs.length / n).fill(n), where);
          // The columns line up from line to line, and no box overlaps its neighbour.
          for (const l of ls) {
            l.forEach((b, i) => { if (i) assert.ok(b.left >= l[i - 1].right, `${where}: box ${i} overlaps`); });
            assert.deepEqual(l.map((b) => b.left), ls[0].slice(0, l.length).map((b) => b.left), where);
          }
        }
      }
    } finally { await s.close(); }
  });
});
