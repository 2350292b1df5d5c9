// Export, import, the settings and about dialogs, quitting and the page's side of the close
// handshake, against the real program in headless mode: what a person sees and what lands in the
// data file. The host asks the page about closing by calling window.fsCloseRequested(); headless
// mode has no window to evaluate that in, so the tests call it the way the host does.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile, readdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { launchBrowser, openPage, waitForData, sidebarNames, seriousViolations, ANNA, BEN } from './lib/browser.mjs';
import { waitExit } from './lib/program.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const MiB = 1024 * 1024;
const anna = { ...ANNA, measures: { brust: 90, taille: 70 }, measuredAt: { brust: '2025-01-02', taille: '2025-01-02' },
  sizes: { oberteil: 38, schuh: 39, extra: [{ label: 'Gürtel', value: '85' }] } };
const ben = { ...BEN, measures: { koerpergroesse: 180 } };
// lastPerson matches the first person, so that the document is clean after the start.
const household = () => ({ persons: [structuredClone(anna), structuredClone(ben)], settings: { region: 'UK', lastPerson: anna.id } });

async function dialogShown(page, title) {
  await page.waitForSelector('#modal', { state: 'visible' });
  if (title !== undefined) assert.equal(await page.textContent('#modalTitle'), title);
}
async function dialogGone(page) { await page.waitForSelector('#modal', { state: 'hidden' }); }
async function toastText(page) {
  await page.waitForSelector('#toast', { state: 'visible' });
  return page.textContent('#toast');
}
async function pressButton(page, label) {
  await page.click(`#modalActions button:text-is("${label}")`);
}
function chooseFile(page, text, name = 'daten.json') {
  return page.setInputFiles('#importFile', { name, mimeType: 'application/json', buffer: Buffer.from(text) });
}
// Large files go by path: a buffer would be sent through the browser's protocol.
async function chooseBigFile(s, text) {
  const path = join(s.prog.dir, 'gross.json');
  await writeFile(path, text);
  await s.page.setInputFiles('#importFile', path);
}
// A marker on the window that a reload removes.
const mark = (page) => page.evaluate(() => { window.__sameLoad = true; });
const sameLoad = (page) => page.evaluate(() => window.__sameLoad === true);

describe('import', () => {
  it('adds the program\'s own file with "Hinzufügen": every person doubled, each copy with a new id', async () => {
    const s = await openPage(browser, { document: household() });
    try {
      const own = await s.prog.readData();
      await chooseFile(s.page, own);
      await dialogShown(s.page, 'Daten importieren');
      assert.match(await s.page.textContent('#modalBody'), /Die Datei enthält 2 Person\(en\)\. Wie soll importiert werden\?/);
      await pressButton(s.page, 'Hinzufügen');
      assert.equal(await toastText(s.page), '2 Person(en) importiert');
      assert.deepEqual(await sidebarNames(s.page), ['Ben', 'Ben', 'Anna', 'Anna']); // favourites first
      const d = await waitForData(s, (x) => x.persons.length === 4);
      assert.deepEqual(d.persons.map((p) => p.name), ['Anna', 'Ben', 'Anna', 'Ben']);
      assert.equal(new Set(d.persons.map((p) => p.id)).size, 4);
      assert.deepEqual(d.persons.slice(0, 2).map((p) => p.id), [anna.id, ben.id]);
      assert.deepEqual(d.persons[2].measures, anna.measures);
      assert.deepEqual(d.persons[2].sizes, d.persons[0].sizes);
      assert.equal(d.settings.region, 'UK');
    } finally {
      await s.close();
    }
  });

  it('replaces the persons with "Alles ersetzen" and keeps the document\'s settings', async () => {
    const s = await openPage(browser, { document: household() });
    try {
      const file = { version: 7, persons: [{ id: 'p-x', name: 'Xaver', kind: 'herren', color: '#227a7a' }],
        settings: { theme: 'dark', lang: 'en', region: 'US', confirmClose: false } };
      await chooseFile(s.page, JSON.stringify(file));
      await dialogShown(s.page, 'Daten importieren');
      await pressButton(s.page, 'Alles ersetzen');
      assert.equal(await toastText(s.page), '1 Person(en) importiert');
      assert.equal(await s.page.textContent('#personName'), 'Xaver');
      const d = await waitForData(s, (x) => x.persons.length === 1);
      assert.equal(d.persons[0].id, 'p-x');
      assert.equal(d.version, 1);
      assert.equal(d.settings.region, 'UK');
      assert.equal(d.settings.theme, undefined);
      assert.equal(d.settings.lang, undefined);
      assert.equal(d.settings.confirmClose, undefined);
      assert.equal(await s.page.getAttribute('html', 'lang'), 'de');
    } finally {
      await s.close();
    }
  });

  it('completes persons that lack fields and gives a used id a new one', async () => {
    const s = await openPage(browser, { document: household() });
    try {
      const file = { persons: [{}, { id: '', name: '  ', kind: 'mann', color: 'rot', brands: [{ brand: 'Acme', fit: 'klein' }] },
        { id: anna.id, name: 'Zweite Anna', unknown: { kept: true } }] };
      await chooseFile(s.page, JSON.stringify(file));
      await dialogShown(s.page);
      await pressButton(s.page, 'Hinzufügen');
      assert.equal(await toastText(s.page), '3 Person(en) importiert');
      const d = await waitForData(s, (x) => x.persons.length === 5);
      const added = d.persons.slice(2);
      assert.equal(new Set(d.persons.map((p) => p.id)).size, 5);
      for (const p of added) {
        assert.ok(typeof p.id === 'string' && p.id.length > 0);
        assert.deepEqual([p.measures, p.measuredAt, p.history, p.sizes.extra, p.shops, p.notes], [{}, {}, [], [], [], '']);
      }
      assert.deepEqual(added.map((p) => [p.name, p.kind, p.color]),
        [['Ohne Namen', 'damen', '#c2552d'], ['Ohne Namen', 'damen', '#c2552d'], ['Zweite Anna', 'damen', '#c2552d']]);
      assert.notEqual(added[2].id, anna.id);
      assert.deepEqual(added[1].brands[0], { brand: 'Acme', fit: 'klein', offset: 1, size: '' });
      assert.deepEqual(added[2].unknown, { kept: true });
    } finally {
      await s.close();
    }
  });

  it('refuses bad files with a message and leaves the document unchanged', async () => {
    const s = await openPage(browser, { document: household() });
    try {
      const before = await s.prog.readData();
      const cases = [
        ['not JSON', '{"persons": [', 'Datei ist kein gültiges JSON'],
        ['empty file', '', 'Datei ist kein gültiges JSON'],
        ['no person list', '{"version":1,"settings":{}}', 'Keine Fadenschachtel-Datei'],
        ['persons not a list', '{"persons":{"a":1}}', 'Keine Fadenschachtel-Datei'],
        ['a list at the top', '[{"name":"Anna"}]', 'Keine Fadenschachtel-Datei'],
        ['a person that is no object', '{"persons":[{"name":"A"},"B"]}', 'Die Datei ist beschädigt: Eintrag 2 in „persons“ ist keine Person.'],
        // One byte over the host's document limit: such a document could never be saved.
        ['over 20 MiB', '{"persons":[]}' + ' '.repeat(20 * MiB - 13), 'Datei ist zu groß: höchstens 20 MiB'],
      ];
      for (const [what, text, message] of cases) {
        await s.page.evaluate(() => { document.querySelector('#toast').hidden = true; });
        if (text.length > MiB) await chooseBigFile(s, text);
        else await chooseFile(s.page, text);
        assert.equal(await toastText(s.page), message, what);
        assert.equal(await s.page.isVisible('#modal'), false, what + ': no import question');
      }
      await s.page.waitForTimeout(700);
      assert.deepEqual(s.puts, []);
      assert.equal(await s.prog.readData(), before);
      assert.deepEqual(await sidebarNames(s.page), ['Ben', 'Anna']);
    } finally {
      await s.close();
    }
  });

  it('takes a file of exactly 20 MiB, and the same file again after a cancel', async () => {
    const s = await openPage(browser, { document: household() });
    try {
      const text = '{"persons":[]}' + ' '.repeat(20 * MiB - 14);
      assert.equal(Buffer.byteLength(text), 20 * MiB);
      await chooseBigFile(s, text);
      await dialogShown(s.page, 'Daten importieren');
      await s.page.keyboard.press('Escape');
      await dialogGone(s.page);
      // The chooser was reset, so choosing the same file again asks again.
      assert.equal(await s.page.inputValue('#importFile'), '');
      await chooseBigFile(s, text);
      await dialogShown(s.page, 'Daten importieren');
      await pressButton(s.page, 'Abbrechen');
      await dialogGone(s.page);
      await s.page.waitForTimeout(700);
      assert.deepEqual(s.puts, []);
    } finally {
      await s.close();
    }
  });
});

describe('export', () => {
  it('saves the whole document, indented, under fadenschachtel-<today>.json and names the path', async () => {
    const s = await openPage(browser, { document: household() });
    try {
      // A change still waiting for its timer goes into the file and the export alike.
      await s.page.click('[data-act="fav"]');
      await s.page.click('#exportBtn');
      const name = `fadenschachtel-${new Date().toISOString().slice(0, 10)}.json`;
      const path = join(s.prog.saveDir, name);
      // The favourite's own toast may still show; the export's replaces it.
      await s.page.waitForFunction(() => document.querySelector('#toast').textContent.startsWith('Exportiert'));
      assert.equal(await toastText(s.page), 'Exportiert: ' + path);
      assert.deepEqual(await readdir(s.prog.saveDir), [name]);
      const text = await readFile(path, 'utf8');
      assert.match(text, /^\{\n {2}"version": 1,\n {2}"persons": \[/);
      const exported = JSON.parse(text);
      assert.equal(exported.persons[0].fav, true);
      const d = await waitForData(s, (x) => x.persons[0].fav === true);
      assert.deepEqual(exported, d);
    } finally {
      await s.close();
    }
  });
});

describe('settings', () => {
  async function openSettings(page) {
    await page.click('#settingsBtn');
    await dialogShown(page);
    await page.waitForSelector('#setLang');
  }

  it('shows the stored choices', async () => {
    const cases = [
      [{}, { lang: 'de', theme: 'auto', confirm: true }],
      [{ lang: 'en', theme: 'dark', confirmClose: false }, { lang: 'en', theme: 'dark', confirm: false }],
      [{ theme: 'light', confirmClose: true, lang: 'fr' }, { lang: 'de', theme: 'light', confirm: true }],
    ];
    for (const [settings, shown] of cases) {
      const s = await openPage(browser, { document: { persons: [ANNA], settings: { ...settings, lastPerson: ANNA.id } } });
      try {
        await openSettings(s.page);
        assert.deepEqual(await s.page.evaluate(() => ({
          lang: document.querySelector('#setLang').value,
          theme: document.querySelector('#setTheme').value,
          confirm: document.querySelector('#setConfirm').checked,
        })), shown, JSON.stringify(settings));
      } finally {
        await s.close();
      }
    }
  });

  it('stores the close confirmation and the theme, removing it to follow the system, without a reload', async () => {
    // The system prefers dark; the document says light.
    const s = await openPage(browser, { document: { persons: [ANNA], settings: { theme: 'light', lastPerson: ANNA.id } }, colorScheme: 'dark' });
    try {
      const { page } = s;
      await mark(page);
      assert.equal(await page.getAttribute('html', 'data-theme'), 'light');
      await openSettings(page);
      assert.deepEqual(await page.$$eval('#setTheme option', (os) => os.map((o) => [o.value, o.textContent])),
        [['auto', 'Wie das System'], ['light', 'Hell'], ['dark', 'Dunkel']]);
      await page.selectOption('#setTheme', 'auto');
      await page.uncheck('#setConfirm');
      await pressButton(page, 'Speichern');
      assert.equal(await toastText(page), 'Einstellungen gespeichert');
      assert.equal(await page.getAttribute('html', 'data-theme'), 'dark');
      let d = await waitForData(s, (x) => x.settings.confirmClose === false);
      assert.equal('theme' in d.settings, false);

      await openSettings(page);
      await page.selectOption('#setTheme', 'light');
      await page.check('#setConfirm');
      await pressButton(page, 'Speichern');
      assert.equal(await page.getAttribute('html', 'data-theme'), 'light');
      d = await waitForData(s, (x) => x.settings.confirmClose === true);
      assert.equal(d.settings.theme, 'light');
      assert.ok(await sameLoad(page), 'the page was reloaded');

      // Cancelling keeps everything as it was.
      const puts = s.puts.length;
      await openSettings(page);
      await page.selectOption('#setTheme', 'dark');
      await pressButton(page, 'Abbrechen');
      await page.waitForTimeout(700);
      assert.equal(await page.getAttribute('html', 'data-theme'), 'light');
      assert.equal(s.puts.length, puts);
    } finally {
      await s.close();
    }
  });

  it('switching the language saves the pending change first, then reloads in English', async () => {
    const s = await openPage(browser, { document: { persons: [structuredClone(anna)], settings: { lastPerson: anna.id } } });
    try {
      const { page } = s;
      const events = [];
      // A write has ended for the page when its answer arrives.
      page.on('response', (res) => {
        const r = res.request();
        if (r.method() === 'PUT' && new URL(r.url()).pathname === '/api/data' && res.ok()) events.push(['put', JSON.parse(r.postData())]);
      });
      page.on('request', (r) => { if (r.isNavigationRequest()) events.push(['navigation']); });
      await mark(page);
      // A change whose timer has not run yet.
      await page.click('[data-act="fav"]');
      await openSettings(page);
      await page.selectOption('#setLang', 'en');
      await pressButton(page, 'Speichern');
      await page.waitForFunction(() => document.documentElement.lang === 'en' && document.querySelector('#personName'));
      assert.equal(await sameLoad(page), false, 'the page was not reloaded');
      assert.equal(await page.getAttribute('#settingsBtn', 'title'), 'Settings');
      const nav = events.findIndex((e) => e[0] === 'navigation');
      const saved = events.findIndex((e) => e[0] === 'put' && e[1].settings.lang === 'en' && e[1].persons[0].fav === true);
      assert.ok(saved >= 0 && saved < nav, JSON.stringify(events.map((e) => e[0])));
      const d = await s.data();
      assert.equal(d.settings.lang, 'en');
      assert.equal(d.persons[0].fav, true);
    } finally {
      await s.close();
    }
  });
});

describe('about', () => {
  it('counts persons, measures and sizes and names the data file, also when the host does not answer', async () => {
    const s = await openPage(browser, { document: household() });
    try {
      const { page } = s;
      const read = () => page.evaluate(() => {
        const lines = {};
        for (const dt of document.querySelectorAll('#modalBody dt')) lines[dt.textContent] = dt.nextElementSibling;
        return {
          version: document.querySelector('.about-version').textContent,
          data: lines.Daten.textContent,
          path: lines.Datendatei.textContent,
          pathTitle: lines.Datendatei.querySelector('[title]').title,
          contact: lines.Kontakt && lines.Kontakt.querySelector('a').textContent,
          tech: lines.Technik.textContent,
          labels: Object.keys(lines),
          buttons: [...document.querySelectorAll('#modalActions button')].map((b) => b.textContent),
          title: document.querySelector('#modalTitle').hidden,
        };
      });
      await page.click('#aboutBtn');
      await dialogShown(page);
      const first = await read();
      // Anna: two measures; tops, shoes and one extra size. Ben: one measure.
      assert.equal(first.data, '2 Personen · 3 Maße · 3 Größen');
      assert.equal(first.path, s.prog.dataPath);
      assert.equal(first.pathTitle, s.prog.dataPath);
      assert.match(first.version, /^Version \d+\.\d+\.\d+ · Build \d\d\.\d\d\.\d{4}$/);
      assert.equal(first.contact, 'fadenschachtel.de/kontakt');
      assert.match(first.tech, / · linux\/\w+ · keine externen Abhängigkeiten$/);
      assert.deepEqual(first.labels, ['Autor', 'Kontakt', 'Daten', 'Datendatei', 'Technik']);
      assert.deepEqual(first.buttons, ['Schließen']);
      assert.equal(first.title, true);
      await pressButton(page, 'Schließen');
      await dialogGone(page);

      // The counts follow the document; the host's answers are the last known ones.
      await page.route('**/api/info', (r) => r.abort());
      await page.click('#addPerson');
      await dialogShown(page, 'Neue Person');
      await pressButton(page, 'Anlegen');
      await dialogGone(page);
      await page.click('#aboutBtn');
      await dialogShown(page);
      const second = await read();
      assert.equal(second.data, '3 Personen · 3 Maße · 3 Größen');
      assert.equal(second.version, first.version);
      assert.equal(second.path, first.path);
    } finally {
      await s.close();
    }
  });
});

describe('quitting', () => {
  it('"Beenden" stores the pending change and ends the program; "Abbrechen" keeps it running', async () => {
    const s = await openPage(browser, { document: household() });
    try {
      const { page } = s;
      await page.click('#quitBtn');
      await dialogShown(page, 'Fadenschachtel beenden?');
      await pressButton(page, 'Abbrechen');
      await dialogGone(page);
      await page.click('[data-act="fav"]');
      await page.click('#quitBtn');
      await dialogShown(page, 'Fadenschachtel beenden?');
      await pressButton(page, 'Beenden');
      assert.equal((await waitExit(s.prog)).code, 0);
      assert.equal(JSON.parse(await readFile(s.prog.dataPath, 'utf8')).persons[0].fav, true);
    } finally {
      await s.close();
    }
  });

  it('asks before quitting over changes that could not be saved', async () => {
    const s = await openPage(browser, { document: household() });
    try {
      const { page } = s;
      const before = await s.prog.readData();
      await page.route('**/api/data', (r) => (r.request().method() === 'PUT' ? r.fulfill({ status: 500, body: 'voll' }) : r.continue()));
      await page.click('[data-act="fav"]');
      await page.click('#quitBtn');
      await pressButton(page, 'Beenden');
      await page.waitForFunction(() => document.querySelector('#modalTitle').textContent === 'Nicht gespeichert');
      await pressButton(page, 'Abbrechen');
      await dialogGone(page);
      await page.waitForTimeout(500);
      assert.equal(s.prog.proc.exitCode, null, 'the program ended');
      assert.equal(await s.prog.readData(), before);
      // Once the host takes the document again, quitting saves it and ends.
      await page.unroute('**/api/data');
      await page.click('#quitBtn');
      await pressButton(page, 'Beenden');
      assert.equal((await waitExit(s.prog)).code, 0);
      assert.equal(JSON.parse(await readFile(s.prog.dataPath, 'utf8')).persons[0].fav, true);
    } finally {
      await s.close();
    }
  });

  it('Ctrl+S writes a document without changes at once and says so', async () => {
    const s = await openPage(browser, { document: household() });
    try {
      await s.page.waitForTimeout(700);
      assert.deepEqual(s.puts, [], 'the document is clean after the start');
      await s.page.keyboard.press('Control+s');
      await s.page.waitForFunction(() => /^Gespeichert \d\d:\d\d$/.test(document.querySelector('#saveState').textContent));
      assert.equal(s.puts.length, 1);
    } finally {
      await s.close();
    }
  });

  it('keeps the foot\'s buttons inside the sidebar at 900 pixels', async () => {
    const s = await openPage(browser, { document: household(), viewport: { width: 900, height: 700 } });
    try {
      const boxes = await s.page.evaluate(() => {
        const side = document.querySelector('#sidebar').getBoundingClientRect();
        return [...document.querySelectorAll('.foot-btns button')].map((b) => {
          const r = b.getBoundingClientRect();
          return { id: b.id, inside: r.left >= side.left && r.right <= side.right - 1, width: r.width };
        });
      });
      assert.equal(boxes.length, 6);
      for (const b of boxes) {
        assert.ok(b.inside, `${b.id} leaves the sidebar`);
        assert.ok(b.width >= 24, `${b.id} is only ${b.width} px wide`);
      }
    } finally {
      await s.close();
    }
  });
});

describe('the close question', () => {
  // What the host does when the window is closed.
  const closeRequest = (page) => page.evaluate(() => { window.fsCloseRequested(); });
  function countAcks(page) {
    const seen = { acks: 0, quits: 0 };
    page.on('request', (r) => {
      const path = new URL(r.url()).pathname;
      if (r.method() === 'POST' && path === '/api/close-ack') seen.acks++;
      if (r.method() === 'POST' && path === '/api/quit') seen.quits++;
    });
    return seen;
  }

  it('asks once for repeated requests, acknowledges each, and keeps the program on "Abbrechen" or Escape', async () => {
    const s = await openPage(browser, { document: household() });
    try {
      const { page } = s;
      const seen = countAcks(page);
      await closeRequest(page);
      await dialogShown(page, 'Fadenschachtel schließen?');
      assert.match(await page.textContent('#modalBody'), /Alle Daten werden gespeichert, dann wird das Programm beendet\.\s+Nicht mehr nachfragen\s+\(in den Einstellungen wieder einschaltbar\)/);
      await page.check('#closeNoAsk');
      await closeRequest(page);
      await page.waitForTimeout(300);
      // A second question would have drawn the dialog anew, with the box unticked.
      assert.equal(await page.isChecked('#closeNoAsk'), true);
      assert.equal(seen.acks, 2);
      await pressButton(page, 'Abbrechen');
      await dialogGone(page);
      await closeRequest(page);
      await dialogShown(page, 'Fadenschachtel schließen?');
      assert.equal(await page.isChecked('#closeNoAsk'), false);
      await page.keyboard.press('Escape');
      await dialogGone(page);
      await page.waitForTimeout(700);
      assert.equal(seen.quits, 0);
      assert.equal(s.prog.proc.exitCode, null);
      assert.equal('confirmClose' in (await s.data()).settings, false);
    } finally {
      await s.close();
    }
  });

  it('closes another open dialog by pressing its first button before asking', async () => {
    const s = await openPage(browser, { document: household() });
    try {
      const { page } = s;
      await page.click('#settingsBtn');
      await dialogShown(page, 'Einstellungen');
      await page.selectOption('#setTheme', 'dark');
      await page.evaluate(() => {
        window.__pressed = [];
        for (const b of document.querySelectorAll('#modalActions button')) b.addEventListener('click', () => window.__pressed.push(b.textContent));
      });
      await closeRequest(page);
      await page.waitForFunction(() => document.querySelector('#modalTitle').textContent === 'Fadenschachtel schließen?');
      assert.deepEqual(await page.evaluate(() => window.__pressed), ['Abbrechen']);
      assert.equal(await page.getAttribute('html', 'data-theme'), 'light');
    } finally {
      await s.close();
    }
  });

  it('with the phone dialog open, presses "Freigabe beenden", which stops the share before the question opens', async () => {
    const s = await openPage(browser, { document: household() });
    try {
      const { page } = s;
      await page.click('#listBtn');
      await page.waitForSelector('.list-page');
      const order = [];
      page.on('request', (r) => {
        const path = new URL(r.url()).pathname;
        if (path === '/api/share') order.push(r.method() === 'POST' ? 'shared' : r.method() === 'DELETE' ? 'share stopped' : r.method());
      });
      await page.click('[data-act="list-phone"]');
      await page.waitForSelector('#modal .phone-dlg');
      await page.evaluate(() => {
        window.__pressed = [];
        for (const b of document.querySelectorAll('#modalActions button')) b.addEventListener('click', () => window.__pressed.push(b.textContent));
      });
      await closeRequest(page);
      await page.waitForFunction(() => document.querySelector('#modalTitle').textContent === 'Fadenschachtel schließen?');
      order.push('question');
      assert.deepEqual(await page.evaluate(() => window.__pressed), ['Freigabe beenden']);
      assert.deepEqual(order, ['shared', 'share stopped', 'question']);
    } finally {
      await s.close();
    }
  });

  it('"Nicht mehr nachfragen" stores confirmClose false before the program ends; the next close quits at once', async () => {
    const first = await openPage(browser, { document: household() });
    let text;
    try {
      const { page } = first;
      await page.click('[data-act="fav"]');
      await closeRequest(page);
      await dialogShown(page, 'Fadenschachtel schließen?');
      await page.check('#closeNoAsk');
      await pressButton(page, 'Schließen');
      assert.equal((await waitExit(first.prog)).code, 0);
      text = await readFile(first.prog.dataPath, 'utf8');
    } finally {
      await first.close();
    }
    const d = JSON.parse(text);
    assert.equal(d.settings.confirmClose, false);
    assert.equal(d.persons[0].fav, true);

    const second = await openPage(browser, { document: text });
    try {
      const { page } = second;
      const seen = countAcks(page);
      await page.click('[data-act="fav"]');
      await closeRequest(page);
      assert.equal((await waitExit(second.prog)).code, 0);
      assert.equal(await page.isVisible('#modal').catch(() => false), false);
      assert.equal(seen.acks, 1);
      assert.equal(JSON.parse(await readFile(second.prog.dataPath, 'utf8')).persons[0].fav, false);
    } finally {
      await second.close();
    }
  });
});

describe('a plain browser', () => {
  // Without an answer from /api/info the page takes itself for a plain browser.
  const plain = (page) => page.route('**/api/info', (r) => r.fulfill({ status: 500, body: 'nein' }));

  it('asks before leaving unless the close question is switched off', async () => {
    for (const [confirmClose, asked] of [[undefined, true], [false, false]]) {
      const settings = { lastPerson: ANNA.id, ...(confirmClose === undefined ? {} : { confirmClose }) };
      const s = await openPage(browser, { document: { persons: [ANNA], settings }, beforeLoad: plain });
      try {
        const dialogs = [];
        s.page.on('dialog', (d) => { dialogs.push(d.type()); d.dismiss().catch(() => {}); });
        // A leave question needs a page the person has used.
        await s.page.click('#personName');
        await s.page.close({ runBeforeUnload: true });
        await new Promise((r) => setTimeout(r, 500));
        assert.deepEqual(dialogs, asked ? ['beforeunload'] : [], `confirmClose ${confirmClose}`);
      } finally {
        await s.close();
      }
    }
  });

  it('says goodbye after quitting', async () => {
    const s = await openPage(browser, { document: { persons: [ANNA], settings: { lastPerson: ANNA.id } }, beforeLoad: plain });
    try {
      await s.page.click('#quitBtn');
      await dialogShown(s.page, 'Fadenschachtel beenden?');
      await pressButton(s.page, 'Beenden');
      // The page closes its window 400 ms later; the note is read as soon as it shows.
      const note = await s.page.waitForFunction(() => document.querySelector('.goodbye')?.textContent.replace(/\s+/g, ' ').trim());
      assert.equal(await note.jsonValue(), 'Bis bald! Die Fadenschachtel wurde beendet. Dieses Fenster kann geschlossen werden.');
      assert.equal((await waitExit(s.prog)).code, 0);
    } finally {
      await s.close();
    }
  });
});

describe('accessibility of the dialogs', () => {
  const dialogs = [
    ['settings', async (page) => { await page.click('#settingsBtn'); }],
    ['about', async (page) => { await page.click('#aboutBtn'); }],
    ['quit', async (page) => { await page.click('#quitBtn'); }],
    ['import question', async (page) => { await chooseFile(page, JSON.stringify({ persons: [ANNA] })); }],
    ['close question', async (page) => { await page.evaluate(() => { window.fsCloseRequested(); }); }],
  ];
  for (const theme of ['light', 'dark']) {
    it(`has no serious violations in the ${theme} theme`, async () => {
      const s = await openPage(browser, { document: { ...household(), settings: { ...household().settings, theme } } });
      try {
        const found = {};
        for (const [name, open] of dialogs) {
          await open(s.page);
          await dialogShown(s.page);
          const v = await seriousViolations(s.page);
          if (v.length) found[name] = v;
          await s.page.keyboard.press('Escape');
          await dialogGone(s.page);
        }
        assert.deepEqual(found, {});
      } finally {
        await s.close();
      }
    });
  }
});
