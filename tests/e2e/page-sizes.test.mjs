// The sizes tab and the size advisor: typed and chosen sizes with their conversion chips and what
// lands in the data file, extra sizes, taking proposals over with and without the overwrite
// question, and the garment advisor.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, waitForData } from './lib/browser.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const P = (id, kind, sizes, extra = {}) => ({ id, name: id, kind, color: '#6b4fa1', sizes, ...extra });
const sizesOf = (d, id = 'w') => d.persons.find((p) => p.id === id).sizes;
// The sizes without the extra list, keys sorted: the data file sorts its members.
const plainSizes = (sz) => JSON.stringify(Object.entries(sz).filter(([k]) => k !== 'extra').sort());
const chips = (page, group) => page.$$eval(`[data-chips="${group}"] .conv-chip`, (cs) => cs.map((c) => ({
  text: c.textContent.replace(/\s+/g, ' ').trim(), cls: c.className.replace('conv-chip', '').trim(), title: c.title,
})));

async function openSizes(doc) {
  const s = await openPage(browser, { document: doc });
  await s.page.click('#tab-sizes');
  await s.page.waitForSelector('.size-form');
  return s;
}

describe('sizes tab', () => {
  it('stores chosen and typed sizes, converts them at once, and keeps bad input out of the file', async () => {
    const s = await openSizes({ persons: [P('w', 'damen', {})] });
    try {
      const { page } = s;
      // [what the person does, the stored sizes afterwards]
      const steps = [
        [() => page.selectOption('#sz-oberteil', '38'), { oberteil: 38 }],
        [() => page.selectOption('#sz-laenge', 'kurz'), { oberteil: 38, laenge: 'kurz' }],
        [() => page.fill('#sz-handschuh', '7,5'), { oberteil: 38, laenge: 'kurz', handschuh: 7.5 }],
        [() => page.fill('#sz-handschuh', '7,5x'), { oberteil: 38, laenge: 'kurz', handschuh: 7.5 }],
        [() => page.selectOption('#sz-laenge', ''), { oberteil: 38, handschuh: 7.5 }],
        [() => page.fill('#sz-schuh', '39'), { oberteil: 38, handschuh: 7.5, schuh: 39 }],
        [() => page.fill('#sz-schuh', ''), { oberteil: 38, handschuh: 7.5 }],
      ];
      for (const [act, want] of steps) {
        await act();
        const d = await waitForData(s, (x) => plainSizes(sizesOf(x)) === plainSizes(want));
        assert.deepEqual(sizesOf(d).extra, []);
      }
      // The invalid text was never stored, and the field says so until it is valid again.
      assert.equal(await page.getAttribute('#sz-handschuh', 'aria-invalid'), 'true');
      await page.fill('#sz-handschuh', '7,5');
      assert.equal(await page.getAttribute('#sz-handschuh', 'aria-invalid'), 'false');
      assert.deepEqual((await chips(page, 'handschuh')).map((c) => c.text), ['Handumfang 19,1 cm', 'Handschuhgröße (Zoll) 7½', 'International L']);
      assert.deepEqual(await chips(page, 'schuh'), []);
      assert.equal(await page.textContent('[data-chips="schuh"]'), 'Wert eintragen für Umrechnung');
      // The sidebar's summary follows at once.
      assert.equal(await page.textContent('[data-person="w"] .person-sum'), 'Damen · Gr. 38');
    } finally { await s.close(); }
  });

  it('marks the region chip and the chosen length chip, and shows an unknown stored size as its own option', async () => {
    const s = await openSizes({ persons: [P('w', 'damen', { oberteil: 39, hose: 38, hoseLaenge: 'kurz' })], settings: { region: 'UK' } });
    try {
      const { page } = s;
      assert.deepEqual(await page.$eval('#sz-oberteil', (e) => [e.value, e.options[e.options.length - 1].textContent, e.options[0].textContent]), ['39', '39', '–']);
      assert.equal(await page.$eval('#sz-hoseLaenge', (e) => e.options[0].textContent), 'Normalgröße');
      const hose = await chips(page, 'hose');
      assert.deepEqual(hose.filter((c) => c.cls).map((c) => [c.text, c.cls, c.title]), [
        ['UK / AUS 12', 'hi', ''], ['✓ Kurzgröße 19', 'len', 'Gewählte Größenlänge'],
      ]);
      await page.click('.region-chip[data-region="all"]');
      await page.waitForSelector('.region-chip[data-region="all"][aria-pressed="true"]');
      assert.deepEqual((await chips(page, 'hose')).filter((c) => c.cls).map((c) => c.text), ['✓ Kurzgröße 19']);
    } finally { await s.close(); }
  });

  it('marks the US chip of the person\'s own sex for shoes, not the first US row', async () => {
    const doc = { persons: [P('w', 'damen', { schuh: 39 }), P('m', 'herren', { schuh: 43 })], settings: { region: 'US' } };
    const s = await openSizes(doc);
    try {
      const { page } = s;
      for (const [id, want] of [['w', ['US Damen 8']], ['m', ['US Herren 10']]]) {
        await page.click(`[data-person="${id}"]`);
        await page.waitForSelector(`[data-person="${id}"][aria-current="true"]`);
        assert.deepEqual((await chips(page, 'schuh')).filter((c) => c.cls === 'hi').map((c) => c.text), want, id);
      }
    } finally { await s.close(); }
  });

  it('offers each kind its own size groups and fields', async () => {
    const doc = { persons: [P('w', 'damen', {}), P('m', 'herren', {}), P('k', 'kinder', {})] };
    const s = await openSizes(doc);
    try {
      const { page } = s;
      const seen = {};
      for (const id of ['w', 'm', 'k']) {
        await page.click(`[data-person="${id}"]`);
        seen[id] = await page.$$eval('.size-form[data-group]', (fs) => fs.map((f) => f.dataset.group + ':' + [...f.querySelectorAll('[data-size]')].map((i) => i.dataset.size).join(',')));
      }
      assert.deepEqual(seen.w, ['oberteil:oberteil,laenge', 'hose:hose,hoseLaenge', 'jeans:jeansW,jeansL', 'kragen:kragen,hemdArm', 'schuh:schuh', 'bh:braBand,braCup', 'ring:ring', 'hut:hut', 'handschuh:handschuh']);
      assert.deepEqual(seen.m, ['oberteil:oberteil,laenge', 'hose:hose,hoseLaenge', 'jeans:jeansW,jeansL', 'kragen:kragen,hemdArm', 'anzug:sakko,anzugHose', 'schuh:schuh', 'ring:ring', 'hut:hut', 'handschuh:handschuh']);
      assert.deepEqual(seen.k, ['oberteil:oberteil', 'hose:hose', 'jeans:jeansW,jeansL', 'schuh:schuh', 'ring:ring', 'hut:hut', 'handschuh:handschuh']);
      assert.deepEqual(await page.$$eval('#sz-oberteil option', (os) => os.map((o) => o.value).slice(0, 4)), ['', '50', '56', '62']);
    } finally { await s.close(); }
  });

  it('adds, edits and removes extra sizes', async () => {
    const s = await openSizes({ persons: [P('w', 'damen', { extra: [{ label: 'Gürtel', value: '85' }] })] });
    try {
      const { page } = s;
      // Both texts are needed.
      await page.fill('#extraLabel', 'Socken');
      await page.click('#addExtra');
      assert.equal(await page.textContent('#toast'), 'Bitte Bezeichnung und Größe angeben');
      await page.fill('#extraValue', ' 39–42 ');
      await page.press('#extraValue', 'Enter');
      assert.equal(await page.inputValue('#extraLabel'), '');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'extraLabel');
      await page.fill('#extraLabel', 'Skihelm');
      await page.fill('#extraValue', 'M');
      await page.click('#addExtra');
      await waitForData(s, (d) => sizesOf(d).extra.length === 3);
      // Edit the value in place; an emptied label is refused and comes back on leaving.
      await page.fill('[data-extra="1"][data-part="value"]', '43–46');
      await page.fill('[data-extra="0"][data-part="label"]', '');
      assert.equal(await page.getAttribute('[data-extra="0"][data-part="label"]', 'aria-invalid'), 'true');
      await page.click('#extraValue');
      assert.equal(await page.inputValue('[data-extra="0"][data-part="label"]'), 'Gürtel');
      await page.click('[data-act="del-extra"][data-i="2"]');
      const d = await waitForData(s, (x) => sizesOf(x).extra.length === 2);
      assert.deepEqual(sizesOf(d).extra, [{ label: 'Gürtel', value: '85' }, { label: 'Socken', value: '43–46' }]);
      await page.click('#tab-overview');
      assert.deepEqual(await page.$$eval('.extra-card .conv-row', (rs) => rs.map((r) => r.textContent)), ['Gürtel85', 'Socken43–46']);
      assert.equal(await page.textContent('#tab-sizes .count'), '2');
    } finally { await s.close(); }
  });
});

// A woman whose measures give tops 40 and trousers 40, and the length "Normalgröße" (168 cm).
const measures = { koerpergroesse: 168, brust: 92, taille: 74, huefte: 100, kopf: 56 };

async function suggestionRow(page, key) {
  return page.$eval(`.advisor-card [data-key="${key}"]`, (b) => b.closest('.sugg').textContent.replace(/\s+/g, ' ').trim()).catch(() => null);
}

describe('size advisor', () => {
  it('asks before overwriting, lists every change, and takes only the ticked ones', async () => {
    const s = await openPage(browser, { document: { persons: [P('w', 'damen', { oberteil: 38 }, { measures })] } });
    try {
      const { page } = s;
      await page.click('.advisor-card [data-act="apply"][data-key="konfektion"]');
      await page.waitForSelector('#modal', { state: 'visible' });
      assert.equal(await page.textContent('#modalTitle'), 'Vorhandene Größen überschreiben?');
      const rows = await page.$$eval('#modalBody .ow-row', (rs) => rs.map((r) => [r.querySelector('.ow-label').textContent,
        r.querySelector('.ow-values').textContent.replace(/\s+/g, ' ').trim(), r.classList.contains('ow-change'), r.querySelector('input').checked]));
      assert.deepEqual(rows, [['Oberteile', '38 → 40', true, true], ['Hosen & Röcke', 'neu 40', false, true]]);
      // Cancel first: nothing changes.
      await page.click('#modalActions button:has-text("Abbrechen")');
      await page.click('.advisor-card [data-act="apply"][data-key="konfektion"]');
      await page.waitForSelector('#modal', { state: 'visible' });
      await page.uncheck('#modalBody [data-ow="0"]');
      await page.click('#modalActions .btn-primary');
      assert.equal(await page.textContent('#toast'), '1 von 2 Werten übernommen');
      const d = await waitForData(s, (x) => sizesOf(x).hose === 40);
      assert.equal(sizesOf(d).oberteil, 38);
      // Unticking everything takes nothing.
      await page.click('.advisor-card [data-act="apply"][data-key="konfektion"]');
      await page.uncheck('#modalBody [data-ow="0"]');
      await page.click('#modalActions .btn-primary');
      assert.equal(await page.textContent('#toast'), 'Keine Änderung ausgewählt');
      assert.equal(sizesOf(await s.data()).oberteil, 38);
    } finally { await s.close(); }
  });

  it('fills empty sizes without asking and then shows the proposal as taken', async () => {
    const s = await openPage(browser, { document: { persons: [P('w', 'damen', {}, { measures })] } });
    try {
      const { page } = s;
      await page.click('.advisor-card [data-act="apply"][data-key="hut"]');
      assert.equal(await page.textContent('#toast'), 'Hut / Mütze übernommen');
      assert.ok(await page.isHidden('#modal'));
      await waitForData(s, (d) => sizesOf(d).hut === 56);
      const taken = await page.$$eval('.advisor-card .sugg:has(.sugg-done) .sugg-label b', (bs) => bs.map((b) => b.textContent));
      // The normal length counts as taken too: no length is stored.
      assert.deepEqual(taken, ['Größenlänge', 'Hut / Mütze']);
      assert.equal(await page.$('.advisor-card [data-act="apply"][data-key="hut"]'), null);
      assert.equal(await page.textContent('.size-card[data-group="hut"] .big-value'), '56');
    } finally { await s.close(); }
  });

  it('takes the normal length over by deleting both short lengths after asking', async () => {
    const s = await openPage(browser, { document: { persons: [P('w', 'damen', { laenge: 'kurz', hoseLaenge: 'kurz', oberteil: 40 }, { measures })] } });
    try {
      const { page } = s;
      assert.match(await suggestionRow(page, 'laenge'), /Größenlänge.*Normalgröße/);
      await page.click('.advisor-card [data-act="apply"][data-key="laenge"]');
      const rows = await page.$$eval('#modalBody .ow-row', (rs) => rs.map((r) => [r.querySelector('.ow-label').textContent, r.querySelector('.ow-values').textContent]));
      assert.deepEqual(rows, [['Größenlänge (Oberteile)', 'Kurzgröße → Normalgröße'], ['Größenlänge (Hosen & Röcke)', 'Kurzgröße → Normalgröße']]);
      await page.keyboard.press('Enter');
      assert.equal(await page.textContent('#toast'), 'Größenlänge übernommen');
      const d = await waitForData(s, (x) => !('laenge' in sizesOf(x)) && !('hoseLaenge' in sizesOf(x)));
      assert.equal(sizesOf(d).oberteil, 40);
    } finally { await s.close(); }
  });

  it('proposes from a garment, warns on unusual values, and keeps the state across tabs and modes', async () => {
    const s = await openPage(browser, { document: { persons: [P('m', 'herren', {}), P('k', 'kinder', {})] } });
    try {
      const { page } = s;
      await page.click('.advisor-card [data-act="adv-mode"][data-mode="garment"]');
      assert.equal(await page.getAttribute('.advisor-card [data-mode="garment"]', 'aria-pressed'), 'true');
      assert.deepEqual(await page.$$eval('#gType option', (os) => os.map((o) => o.value)), ['oberteil', 'hemd', 'hose', 'schuh', 'ring', 'hut']);
      assert.ok(await page.$('.garment-sketch'));
      await page.fill('#gf-brustBreite', '95');
      assert.equal(await page.textContent('[data-gwarn="brustBreite"]'), '⚠ Ungewöhnlicher Wert (üblich 20–90).');
      assert.equal(await page.getAttribute('#gf-brustBreite', 'aria-invalid'), 'true');
      assert.equal(await page.$('.garment [data-key="g-oberteil"]'), null);
      await page.fill('#gf-brustBreite', '55');
      assert.equal(await page.textContent('[data-gwarn="brustBreite"]'), '');
      assert.ok(await page.$('.garment [data-key="g-oberteil"]'));
      await page.selectOption('#gType', 'hemd');
      await page.fill('#gf-kragen', '41');
      // Another tab and back: the type and the typed value are still there.
      await page.click('#tab-sizes');
      await page.click('#tab-overview');
      assert.equal(await page.inputValue('#gType'), 'hemd');
      assert.equal(await page.inputValue('#gf-kragen'), '41');
      await page.click('.garment [data-act="apply"][data-key="g-kragen"]');
      await waitForData(s, (d) => sizesOf(d, 'm').kragen === 41);
      // A child has no shirts: types without "hemd".
      await page.click('[data-person="k"]');
      assert.deepEqual(await page.$$eval('#gType option', (os) => os.map((o) => o.value)), ['oberteil', 'hose', 'schuh', 'ring', 'hut']);
      // The man becomes a child with "hemd" chosen: the advisor falls back to the first type.
      await page.click('[data-person="m"]');
      await page.click('.p-head [data-act="edit-person"]');
      await page.click('#npKind button[data-kind="kinder"]');
      await page.click('#modalActions .btn-primary');
      await page.waitForSelector('#modal', { state: 'hidden' });
      assert.equal(await page.inputValue('#gType'), 'oberteil');
      await page.click('.advisor-card [data-act="adv-mode"][data-mode="body"]');
      assert.match(await page.textContent('#liveSuggestions'), /Trage Körpermaße ein/);
    } finally { await s.close(); }
  });
});
