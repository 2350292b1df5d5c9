// The help page in the real window (WebKitGTK through WebKitWebDriver): F1 pressed in the window
// opens it at the topic for the current place, and typing into its search filters the topics.
// Runs under `xvfb-run -a dbus-run-session`.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { haveDriver, startDriver, openWindow } from './lib/webdriver.mjs';

const F1 = '\uE031';   // WebDriver's key codes for F1 and F11
const F11 = '\uE03B';
const CARA = { id: 'p-cara', name: 'Cara', kind: 'kinder', color: '#6b4fa1', sizes: { schuh: 29 } };
const ANNA = { id: 'p-anna', name: 'Anna', kind: 'damen', color: '#c2552d' };

// A real key press through the window's input path.
function press(w, key) {
  return w.call('POST', '/actions', {
    actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: key }, { type: 'keyUp', value: key }] }],
  });
}

describe('help in the real window', { skip: !haveDriver && 'webkit2gtk-driver is not installed' }, () => {
  let driver;
  before(async () => { driver = await startDriver(); });
  after(async () => { await driver?.stop(); });

  it('F1 on a child\'s overview opens "Kinder & Wachstum", and the search hides what does not match', async () => {
    const w = await openWindow(driver, { document: { persons: [ANNA, CARA], settings: { lastPerson: 'p-cara' } } });
    try {
      // A real key press through the window's input path, with the focus on the page.
      await w.click(await w.css('#tab-overview'));
      await press(w, F1);
      const shown = await w.waitFor('the help page', `const a = document.querySelector('.help-link[aria-current="true"]');
        return a && [a.textContent.trim(), document.activeElement.id];`);
      assert.deepEqual(shown, ['🧒 Kinder & Wachstum', 'helpSearch']);
      // The topic is scrolled to the top of the page area.
      const offset = await w.evaluate(`return Math.round(document.getElementById('help-kinder').getBoundingClientRect().top
        - document.querySelector('#main').getBoundingClientRect().top)`);
      assert.ok(Math.abs(offset) < 40, `topic ${offset} px from the top`);

      await w.type(await w.css('#helpSearch'), 'Pariser');
      const left = await w.waitFor('the filtered topics', `const s = [...document.querySelectorAll('.help-topic')].filter((e) => !e.hidden).map((e) => e.dataset.topic);
        return s.length < 14 && s;`);
      assert.deepEqual(left, ['faq']);
      await w.type(await w.css('#helpSearch'), 'xyz');
      const none = await w.waitFor('no matches', `const n = document.querySelector('#helpNone');
        return !n.hidden && [n.textContent, document.querySelectorAll('.help-links li:not([hidden])').length];`);
      assert.deepEqual(none, ['Keine Treffer.', 0]);
    } finally {
      await w.close();
    }
  });

  it('F11 makes the window full screen and back, as the key table says', async () => {
    const w = await openWindow(driver, { document: { persons: [ANNA] } });
    try {
      await w.click(await w.css('#tab-overview'));
      await press(w, F11);
      assert.equal(await w.waitFor('full screen', 'return document.fullscreenElement === document.documentElement'), true);
      await press(w, F11);
      assert.equal(await w.waitFor('the window again', 'return document.fullscreenElement === null'), true);
    } finally {
      await w.close();
    }
  });
});
