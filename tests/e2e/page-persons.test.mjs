// Adding, renaming, recolouring, favouring and deleting persons: what the page shows and what
// lands in the data file.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, waitForData, sidebarNames, clickDeletePerson, ANNA, BEN, CARA } from './lib/browser.mjs';

const COLORS = ['#c2552d', '#2f6f9f', '#6b4fa1', '#2f7d4f', '#b0306a', '#a77a12', '#227a7a', '#5b6470'];

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

async function addViaDialog(page, name, kind) {
  await page.click('#addPerson');
  await page.getByRole('dialog', { name: 'Neue Person' }).waitFor();
  if (name !== undefined) await page.fill('#npName', name);
  if (kind) await page.click(`#npKind button[data-kind="${kind}"]`);
  await page.getByRole('button', { name: 'Anlegen' }).click();
}

describe('persons', () => {
  it('adds a person and sees her selected on the measures tab, stored with the first colour', async () => {
    const s = await openPage(browser, {});
    try {
      const { page } = s;
      assert.equal(await page.textContent('#personList'), 'Noch niemand in der Schachtel.');
      await page.getByRole('button', { name: '+ Erste Person anlegen' }).click();
      await page.fill('#npName', '  anna maria schmidt  ');
      await page.click('#npKind button[data-kind="kinder"]');
      await page.keyboard.press('Enter');
      await page.locator('#personName').waitFor();
      assert.equal(await page.textContent('#personName'), 'anna maria schmidt');
      assert.equal(await page.textContent('.p-head .avatar'), 'AM');
      assert.equal(await page.getAttribute('#tab-measures', 'aria-selected'), 'true');
      assert.deepEqual(await sidebarNames(page), ['anna maria schmidt']);
      assert.match(await page.textContent('#personList .person-sum'), /^Kinder$/);

      const doc = await waitForData(s, (d) => d.persons.length === 1);
      const p = doc.persons[0];
      assert.equal(p.name, 'anna maria schmidt');
      assert.equal(p.kind, 'kinder');
      assert.equal(p.color, COLORS[0]);
      assert.match(p.id, /^[0-9a-f-]{36}$/);
      assert.deepEqual([p.measures, p.measuredAt, p.history, p.sizes, p.brands, p.shops, p.notes],
        [{}, {}, [], { extra: [] }, [], [], '']);
      assert.equal(doc.settings.lastPerson, p.id);
    } finally { await s.close(); }
  });

  it('names an unnamed person "Neue Person" and gives each new person the next palette colour', async () => {
    // Four persons before: the fifth colour. Eight before: the palette starts again.
    for (const [before, color] of [[4, COLORS[4]], [8, COLORS[0]]]) {
      const persons = Array.from({ length: before }, (_, i) => ({ id: 'p' + i, name: 'P' + i, kind: 'damen', color: COLORS[1] }));
      const s = await openPage(browser, { document: { persons } });
      try {
        await addViaDialog(s.page, '   ');
        await s.page.locator('#personName', { hasText: 'Neue Person' }).waitFor();
        const doc = await waitForData(s, (d) => d.persons.length === before + 1);
        assert.equal(doc.persons[before].name, 'Neue Person', `after ${before}`);
        assert.equal(doc.persons[before].color, color, `after ${before}`);
        assert.equal(doc.persons[before].kind, 'damen');
      } finally { await s.close(); }
    }
  });

  it('renames and changes the kind with the matching toast, and ignores an unchanged or empty name', async () => {
    const s = await openPage(browser, { document: { persons: [ANNA], settings: { lastPerson: ANNA.id } } });
    try {
      const { page } = s;
      const edit = async (name, kind) => {
        await page.click('[data-act="edit-person"][title="Person umbenennen"]');
        await page.getByRole('dialog', { name: 'Person bearbeiten' }).waitFor();
        assert.equal(await page.getAttribute('#npName', 'spellcheck'), 'false');
        await page.fill('#npName', name);
        if (kind) await page.click(`#npKind button[data-kind="${kind}"]`);
        await page.getByRole('button', { name: 'Speichern' }).click();
      };

      // Nothing changed: no toast and no write.
      await edit('Anna');
      await page.waitForTimeout(800);
      assert.equal(await page.isVisible('#toast'), false);
      assert.equal(s.puts.length, 0);

      await edit('   ', 'herren');
      assert.equal(await page.textContent('#toast'), 'Der Name darf nicht leer sein');
      assert.equal(await page.textContent('.badge'), 'Damenändern');

      await edit('Annika');
      assert.equal(await page.textContent('#toast'), 'Name geändert');
      await edit('Annika', 'herren');
      assert.equal(await page.textContent('#toast'), 'Kategorie geändert');
      await edit('Anni', 'kinder');
      assert.equal(await page.textContent('#toast'), 'Name und Kategorie geändert');
      assert.equal(await page.textContent('#personName'), 'Anni');
      assert.equal(await page.textContent('#mbarTitle'), 'Anni');
      const doc = await waitForData(s, (d) => d.persons[0].name === 'Anni');
      assert.equal(doc.persons[0].kind, 'kinder');
    } finally { await s.close(); }
  });

  it('opens the edit dialog by a double click on the name and by "ändern"', async () => {
    const s = await openPage(browser, { document: { persons: [ANNA] } });
    try {
      const { page } = s;
      for (const open of [() => page.dblclick('#personName'), () => page.click('.badge [data-act="edit-person"]')]) {
        await open();
        await page.getByRole('dialog', { name: 'Person bearbeiten' }).waitFor();
        assert.equal(await page.inputValue('#npName'), 'Anna');
        await page.keyboard.press('Escape');
        await page.locator('#modal').waitFor({ state: 'hidden' });
      }
    } finally { await s.close(); }
  });

  it('recolours a person: swatch ringed, avatar in the darkened fill, colour stored', async () => {
    const s = await openPage(browser, { document: { persons: [ANNA] } });
    try {
      const { page } = s;
      await page.click('[data-act="color"][data-color="#a77a12"]');
      assert.equal(await page.getAttribute('[data-color="#a77a12"]', 'aria-pressed'), 'true');
      assert.equal(await page.getAttribute('[data-color="#c2552d"]', 'aria-pressed'), 'false');
      // #a77a12 carries white text at 4.6:1 only when darkened to #966e10.
      assert.equal(await page.$eval('.p-head .avatar', (e) => getComputedStyle(e).backgroundColor), 'rgb(150, 110, 16)');
      const doc = await waitForData(s, (d) => d.persons[0].color === '#a77a12');
      assert.equal(doc.persons.length, 1);
    } finally { await s.close(); }
  });

  it('favours and unfavours a person: star, toast, sidebar order and the stored mark', async () => {
    const s = await openPage(browser, { document: { persons: [ANNA, { ...BEN, fav: undefined }], settings: { lastPerson: BEN.id } } });
    try {
      const { page } = s;
      assert.deepEqual(await sidebarNames(page), ['Anna', 'Ben']);
      const star = page.locator('[data-act="fav"]');
      assert.equal(await star.textContent(), '☆');
      assert.equal(await star.getAttribute('title'), 'Als Favorit markieren');
      await star.click();
      assert.equal(await page.textContent('#toast'), 'Zu Favoriten hinzugefügt');
      assert.equal(await star.textContent(), '★');
      assert.equal(await star.getAttribute('title'), 'Aus Favoriten entfernen');
      assert.deepEqual(await sidebarNames(page), ['Ben', 'Anna']);
      await waitForData(s, (d) => d.persons[1].fav === true);
      await star.click();
      assert.equal(await page.textContent('#toast'), 'Aus Favoriten entfernt');
      assert.deepEqual(await sidebarNames(page), ['Anna', 'Ben']);
      await waitForData(s, (d) => d.persons[1].fav === false);
    } finally { await s.close(); }
  });

  it('deletes a person after confirming, selects the first remaining one and stores the rest', async () => {
    const s = await openPage(browser, { document: { persons: [ANNA, BEN, CARA], settings: { lastPerson: BEN.id } } });
    try {
      const { page } = s;
      await clickDeletePerson(page);
      const dialog = page.getByRole('dialog', { name: 'Ben löschen?' });
      await dialog.waitFor();
      assert.match(await page.textContent('#modalBody'), /die vorige Datei bleibt aber als \.bak erhalten/);
      assert.equal(await page.textContent('#modalBody code'), '.bak');
      await page.getByRole('button', { name: 'Endgültig löschen' }).click();
      assert.equal(await page.textContent('#personName'), 'Anna');
      assert.equal(await page.getAttribute('#tab-overview', 'aria-selected'), 'true');
      assert.deepEqual(await sidebarNames(page), ['Cara', 'Anna']);
      const doc = await waitForData(s, (d) => d.persons.length === 2);
      assert.deepEqual(doc.persons.map((p) => p.id), [ANNA.id, CARA.id]);
      assert.equal(doc.settings.lastPerson, ANNA.id);

      // Deleting the last persons ends on the welcome screen.
      for (const name of ['Anna', 'Cara']) {
        await clickDeletePerson(page);
        await page.getByRole('dialog', { name: name + ' löschen?' }).waitFor();
        await page.getByRole('button', { name: 'Endgültig löschen' }).click();
      }
      await page.getByRole('heading', { name: 'Willkommen in der Fadenschachtel' }).waitFor();
      assert.equal(await page.textContent('#personList'), 'Noch niemand in der Schachtel.');
      await waitForData(s, (d) => d.persons.length === 0);
    } finally { await s.close(); }
  });

  it('shows initials, the summary with number format and the latest measuring date', async () => {
    const p = {
      ...ANNA, name: '  anna  maria schmidt ',
      sizes: { oberteil: 38, schuh: 38.5 },
      measures: { brust: 90, taille: 70 },
      measuredAt: { brust: '2023-11-02', taille: '2024-01-15' },
    };
    const s = await openPage(browser, { document: { persons: [p, BEN] } });
    try {
      const { page } = s;
      assert.equal(await page.textContent('.p-head .avatar'), 'AM');
      assert.equal(await page.textContent('.last-measured'), 'Zuletzt gemessen: 15.01.2024');
      assert.equal(await page.textContent('#personList li:last-child .person-sum'), 'Damen · Gr. 38 · Schuh 38,5');
      assert.equal(await page.textContent('#tab-measures .count'), '2');
      // No date, no line; a zero count shows no badge.
      await page.click('[data-person="p-ben"]');
      assert.equal(await page.$('.last-measured'), null);
      assert.equal(await page.$('#tab-measures .count'), null);
    } finally { await s.close(); }
  });
});
