// The fit log in the real window (WebKitGTK through WebKitWebDriver): a purchase entered on the
// brands tab, typed through the window's own key path, the proposal it brings, and the file.
// Runs under `xvfb-run -a dbus-run-session`.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { haveDriver, startDriver, openWindow } from './lib/webdriver.mjs';
import { today } from '../e2e/lib/dates.mjs';

const earlier = (() => { const d = new Date(); d.setUTCDate(1); d.setUTCMonth(d.getUTCMonth() - 2); return d.toISOString().slice(0, 10); })();
const ANNA = {
  id: 'p-anna', name: 'Anna', kind: 'damen', color: '#c2552d', sizes: { oberteil: 38 },
  purchases: [{ id: 'u1', date: earlier, brand: 'Acme', category: 'Oberteile', size: '38', system: 'DE', shop: '', fit: 'zuKlein', note: '' }],
};

describe('the fit log in the real window', { skip: !haveDriver && 'webkit2gtk-driver is not installed' }, () => {
  let driver;
  before(async () => { driver = await startDriver(); });
  after(async () => { await driver?.stop(); });

  it('enters a purchase on the brands tab: the list, the proposal and the file follow', async () => {
    const w = await openWindow(driver, { document: { persons: [ANNA] } });
    try {
      await w.click(await w.byRole('tab', 'Marken, Shops & Notizen'));
      await w.type(await w.css('#puBrand'), 'Acme');
      await w.type(await w.css('#puSize'), '38');
      await w.type(await w.css('#puNote'), 'Ärmel kurz');
      // The fit is one click on its label, as a person picks it.
      await w.click(await w.css('#purchaseCard .fit-opt.fit-klein span'));
      await w.click(await w.byRole('button', 'Kauf eintragen'));
      const rows = await w.waitFor('the second purchase in the list', `const r = [...document.querySelectorAll('#purchaseTable tbody tr')];
        return r.length === 2 && r.map((tr) => tr.innerText.replace(/\\s+/g, ' ').trim());`);
      assert.match(rows[0], /^\d\d\.\d\d\.\d{4} Acme Oberteile 38 DE zu klein Ärmel kurz Bearbeiten ?✕$/);
      const proposal = await w.waitFor('the proposal', `const r = document.querySelector('#purchaseCard .learned-row');
        return r && r.innerText.replace(/\\s+/g, ' ').trim();`);
      assert.match(proposal, /^Acme Oberteile fällt 1 Größe klein aus aus 2 Käufen, zuletzt \d\d\/\d{4} Als Marken-Hinweis übernehmen$/);
      if (process.env.FS_SHOTS) await w.screenshot(join(process.env.FS_SHOTS, 'window-fitlog.png'));
      const data = await w.waitForData((d) => d.persons[0].purchases.length === 2);
      const u = data.persons[0].purchases[1];
      assert.deepEqual({ ...u, id: '' }, { id: '', date: today(), brand: 'Acme', category: 'Oberteile', size: '38', system: 'DE', shop: '', fit: 'zuKlein', note: 'Ärmel kurz' });
      assert.deepEqual(data.persons[0].brands, [], 'nothing is taken over before the click');
    } finally {
      await w.close();
    }
  });
});
