// Closing the real window through the page's close question, and the language switch, in the
// real window (WebKitGTK through WebKitWebDriver). Runs under `xvfb-run -a dbus-run-session`.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { haveDriver, startDriver, openWindow, startX11Probe, until, alive, sleep } from './lib/webdriver.mjs';

const ANNA = { id: 'p-anna', name: 'Anna', kind: 'damen', color: '#c2552d' };

describe('closing and the language in the real window', { skip: !haveDriver && 'webkit2gtk-driver is not installed' }, () => {
  let driver, x11;
  before(async () => {
    driver = await startDriver();
    x11 = startX11Probe();
  });
  after(async () => {
    x11?.stop();
    await driver?.stop();
  });

  // Sends the window manager's close, as the title bar's X does.
  async function closeWindow() {
    const [id] = (await x11('windows', 'Fadenschachtel')).split(' ').filter(Boolean);
    assert.ok(id, 'the window is mapped');
    await x11('close', id);
  }
  const questionOpen = (w) => w.byRole('dialog', 'Fadenschachtel schließen?');
  const ended = (w) => until('the program to end', async () => !alive(w.program), 15000);

  // A change that the save timer has not written yet when the window is closed.
  async function favourite(w) {
    await w.click(await w.byRole('button', 'Als Favorit markieren'));
  }

  for (const noMoreQuestions of [false, true]) {
    it(`asks when the window is closed and ends on "Schließen" ${noMoreQuestions ? 'with' : 'without'} "Nicht mehr nachfragen"`, async () => {
      const w = await openWindow(driver, { document: { persons: [ANNA], settings: { lastPerson: ANNA.id } } });
      try {
        // "Abbrechen" keeps the window and its program; the next close asks again.
        await closeWindow();
        await questionOpen(w);
        await w.click(await w.byRole('button', 'Abbrechen'));
        await w.waitFor('the question to close', 'return document.querySelector("#modal").hidden');
        await sleep(500);
        assert.ok(alive(w.program), 'the program ended on "Abbrechen"');

        await favourite(w);
        await closeWindow();
        await questionOpen(w);
        if (noMoreQuestions) await w.click(await w.byRole('checkbox', 'Nicht mehr nachfragen'));
        await w.click(await w.byRole('button', 'Schließen'));
        await ended(w);
        const d = await w.data();
        assert.equal(d.persons[0].fav, true, 'the last change is in the file');
        if (noMoreQuestions) assert.equal(d.settings.confirmClose, false);
        else assert.equal('confirmClose' in d.settings, false);
      } finally {
        await w.close().catch(() => {});
      }
    });
  }

  it('closes at once when the question is switched off, keeping the last change', async () => {
    const w = await openWindow(driver, { document: { persons: [ANNA], settings: { lastPerson: ANNA.id, confirmClose: false } } });
    try {
      await favourite(w);
      await closeWindow();
      await ended(w);
      assert.equal((await w.data()).persons[0].fav, true);
    } finally {
      await w.close().catch(() => {});
    }
  });

  it('reloads in English after the language is switched in the settings', async () => {
    const w = await openWindow(driver, { document: { persons: [ANNA], settings: { lastPerson: ANNA.id } } });
    try {
      await w.evaluate('window.__sameLoad = true;');
      await w.click(await w.byRole('button', 'Einstellungen'));
      await w.byRole('dialog', 'Einstellungen');
      await w.click(await w.css('#setLang option[value="en"]'));
      await w.click(await w.byRole('button', 'Speichern'));
      await w.waitFor('the page in English', 'return document.documentElement.lang === "en" && !!document.querySelector("#personName")', 15000);
      assert.equal(await w.evaluate('return window.__sameLoad === true'), false, 'the page was not reloaded');
      assert.equal(await w.evaluate('return document.querySelector("#settingsBtn").title'), 'Settings');
      assert.equal(await w.evaluate('return document.querySelector("#tab-overview").textContent.trim()'), 'Overview');
      assert.equal((await w.data()).settings.lang, 'en');
    } finally {
      await w.close();
    }
  });
});
