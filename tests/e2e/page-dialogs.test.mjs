// Dialogs by keyboard: Enter takes the primary action (and so cancels a deletion), Escape
// dismisses, Tab stays inside, the frame behind is inert, and the focus comes back.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, sidebarNames, clickDeletePerson, ANNA, BEN } from './lib/browser.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const focusedId = (page) => page.evaluate(() => document.activeElement && (document.activeElement.id || document.activeElement.textContent.trim()));

async function openDelete(page) {
  await clickDeletePerson(page);
  await page.locator('#modal').waitFor();
}

describe('dialogs', () => {
  it('cancels a deletion with Enter, even with the focus on "Endgültig löschen"', async () => {
    const s = await openPage(browser, { document: { persons: [ANNA, BEN], settings: { lastPerson: ANNA.id } } });
    try {
      const { page } = s;
      await openDelete(page);
      // Without fields the last button has the focus: the dangerous one. Enter must not use it.
      assert.equal(await focusedId(page), 'Endgültig löschen');
      await page.keyboard.press('Enter');
      await page.locator('#modal').waitFor({ state: 'hidden' });
      await page.waitForTimeout(700);
      assert.deepEqual(await sidebarNames(page), ['Ben', 'Anna']);
      assert.equal(s.puts.length, 0);
    } finally { await s.close(); }
  });

  it('dismisses with Escape, resolving nothing, and gives the focus back to the opener', async () => {
    const s = await openPage(browser, { document: { persons: [ANNA], settings: { lastPerson: ANNA.id } } });
    try {
      const { page } = s;
      await page.focus('#addPerson');
      await page.keyboard.press('Enter');
      await page.getByRole('dialog', { name: 'Neue Person' }).waitFor();
      assert.equal(await focusedId(page), 'npName');
      await page.keyboard.type('Zoe');
      await page.keyboard.press('Escape');
      await page.locator('#modal').waitFor({ state: 'hidden' });
      await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'addPerson');
      await page.waitForTimeout(700);
      assert.deepEqual(await sidebarNames(page), ['Anna']);
      assert.equal(s.puts.length, 0);
      assert.equal(await page.evaluate(() => document.querySelector('#app').inert), false);
    } finally { await s.close(); }
  });

  it('keeps Tab and Shift+Tab inside the dialog and makes the frame behind inert', async () => {
    const s = await openPage(browser, { document: { persons: [ANNA] } });
    try {
      const { page } = s;
      await page.click('#addPerson');
      await page.getByRole('dialog', { name: 'Neue Person' }).waitFor();
      assert.equal(await page.evaluate(() => document.querySelector('#app').inert), true);
      const order = ['npName', 'Damen', 'Herren', 'Kinder', 'Abbrechen', 'Anlegen'];
      const seen = [];
      for (let i = 0; i < order.length + 2; i++) {
        seen.push(await focusedId(page));
        await page.keyboard.press('Tab');
      }
      assert.deepEqual(seen, [...order, 'npName', 'Damen']);
      // Backwards from the first field wraps to the last button.
      await page.focus('#npName');
      await page.keyboard.press('Shift+Tab');
      assert.equal(await focusedId(page), 'Anlegen');
      // The frame behind cannot take the focus, not even by script.
      assert.equal(await page.evaluate(() => { document.querySelector('#personSearch').focus(); return document.activeElement.textContent; }), 'Anlegen');
    } finally { await s.close(); }
  });

  it('creates with Enter in the name field and chooses the kind by its toggle buttons', async () => {
    const s = await openPage(browser, { document: {} });
    try {
      const { page } = s;
      await page.click('#addPerson');
      await page.click('#npKind button[data-kind="herren"]');
      const pressed = await page.$$eval('#npKind button', (bs) => bs.map((b) => b.getAttribute('aria-pressed')));
      assert.deepEqual(pressed, ['false', 'true', 'false']);
      await page.fill('#npName', 'Otto');
      await page.press('#npName', 'Enter');
      await page.locator('#personName', { hasText: 'Otto' }).waitFor();
      assert.equal(await page.textContent('.badge'), 'Herrenändern');
    } finally { await s.close(); }
  });
});
