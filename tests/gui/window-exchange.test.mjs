// Importing a spreadsheet in the real window (WebKitGTK through WebKitWebDriver): the file goes
// into the import button's file field, the preview is drawn, and the user's choice lands in the
// data file. Runs under `xvfb-run -a dbus-run-session`. FS_SHOTS=DIR keeps screenshots of the
// preview (light, dark, English, narrow).
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { haveDriver, startDriver, openWindow } from './lib/webdriver.mjs';

const ANNA = { id: 'p-anna', name: 'Anna', kind: 'damen', color: '#c2552d', measures: { brust: 90 }, measuredAt: { brust: '2024-01-02' } };
const CSV = '\uFEFFName;Kategorie;Brustumfang (cm);Taillenumfang (cm);Lieblingsfarbe\r\nAnna;Damen;92,5;71;rot\r\nBen;Herren;104;;blau\r\nCara;Kinder;zwei;;gelb\r\n';

async function preview(w, { shot } = {}) {
  const path = join(w.dir, 'masse.csv');
  await writeFile(path, CSV);
  // WebDriver's send keys on a file field chooses that file, as the file chooser would.
  await w.type(await w.css('#importFile'), path);
  const summary = await w.waitFor('the preview', `const s = document.querySelector('#modal:not([hidden]) .xch-summary');
    return s && s.innerText.replace(/\\s+/g, ' ').trim();`);
  if (shot && process.env.FS_SHOTS) await w.screenshot(join(process.env.FS_SHOTS, shot));
  return summary;
}

describe('importing a spreadsheet in the real window', { skip: !haveDriver && 'webkit2gtk-driver is not installed' }, () => {
  let driver;
  before(async () => { driver = await startDriver(); });
  after(async () => { await driver?.stop(); });

  it('shows the preview and updates the person of the same name', async () => {
    const w = await openWindow(driver, { document: { persons: [ANNA], settings: { lastPerson: 'p-anna' } } });
    try {
      assert.equal(await preview(w, { shot: 'exchange-light.png' }), '2 Personen, 3 Maße; 1 Spalte nicht erkannt: Lieblingsfarbe');
      const bad = await w.evaluate(`return document.querySelector('.xch-bad li').innerText;`);
      assert.equal(bad, 'Zeile 4: „zwei“ ist kein gültiger Wert für „Brustumfang (cm)“');
      assert.deepEqual((await w.data()).persons.map((p) => p.name), ['Anna'], 'nothing taken before the choice');
      await w.click(await w.byRole('button', 'Gleichnamige aktualisieren'));
      const d = await w.waitForData((x) => x.persons.length === 2);
      assert.deepEqual(d.persons[0].measures, { brust: 92.5, taille: 71 });
      assert.deepEqual(d.persons[0].history, [{ key: 'brust', value: 90, date: '2024-01-02' }]);
      assert.deepEqual([d.persons[1].name, d.persons[1].kind, d.persons[1].measures], ['Ben', 'herren', { brust: 104 }]);
    } finally {
      await w.close();
    }
  });

  it('draws the preview in the dark theme, in English and narrow', async () => {
    const w = await openWindow(driver, { document: { persons: [ANNA], settings: { lastPerson: 'p-anna', theme: 'dark', lang: 'en' } } });
    try {
      assert.equal(await preview(w, { shot: 'exchange-dark-en.png' }), '2 people, 3 measurements; 1 column not recognised: Lieblingsfarbe');
      await w.setSize(900, 800);
      const fits = await w.waitFor('the narrow preview', `const b = document.querySelector('.modal-box').getBoundingClientRect();
        return b.right <= innerWidth && b.left >= 0 && b.width > 0 && 'fits';`);
      assert.equal(fits, 'fits');
      if (process.env.FS_SHOTS) await w.screenshot(join(process.env.FS_SHOTS, 'exchange-narrow-en.png'));
    } finally {
      await w.close();
    }
  });
});
