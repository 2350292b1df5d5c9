import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { open, compareWithReference } from './harness.mjs';
import { showAll, assertPicture, SCREENS } from './checks.mjs';

describe('mannequin without WebGL', () => {
  let s;
  before(async () => { s = await open({ webgl: false }); });
  after(async () => { await s.close(); });

  for (const kind of ['damen', 'herren', 'kinder']) {
    it(`shows every measure of ${kind} flat with its tape beside the label`, async () => {
      const results = await showAll(s.page, kind);
      assert.equal(results.length, 22);
      for (const r of results) assertPicture(r, { gl: false });
      assert.equal(await s.page.locator('canvas').count(), 1, 'no WebGL canvas left behind');
      assert.deepEqual(s.errors, []);
    });
  }

  it('paints the scale plate, shadow and figure in the flat picture', async () => {
    const r = await s.page.evaluate(async () => {
      const t = window.test, m = t.main();
      await t.showMeasure(m, 'herren', 'gewicht', '80 kg');
      const pic = t.capture(m);
      const at = (p) => { const [x, y] = t.projectPoint(p, m.view, m.w, m.h, m.view.zoom); const i = (Math.round(y) * pic.W + Math.round(x)) * 4; return [...pic.all.slice(i, i + 3)]; };
      return { plate: at([-14, -0.4, 22]), shadow: at([0, 0, -11]), outside: at([0, 0, 40]) };
    });
    assert.ok(r.plate[2] > r.plate[0] + 10, `plate fill is bluish: ${r.plate}`);
    assert.ok(r.shadow[0] < r.outside[0], `shadow ${r.shadow} darker than the floor ${r.outside}`);
  });

  it('waits while hidden and draws when its container is shown and resized', async () => {
    const r = await s.page.evaluate(async () => {
      const t = window.test, m = t.addStage(200, 260, true), box = m.cv.parentNode;
      await t.showMeasure(m, 'damen', 'hals', '34 cm', true);
      const hidden = { w: m.w, box: m.labelBox };
      box.style.display = '';
      for (let i = 0; i < 100 && !m.w; i++) await new Promise((ok) => setTimeout(ok, 20));
      const shown = { w: m.w, h: m.h, px: m.cv.width };
      box.style.width = '300px';
      for (let i = 0; i < 100 && m.w !== 300; i++) await new Promise((ok) => setTimeout(ok, 20));
      const wider = { ...t.inspect(m), key: 'hals after resize', px: m.cv.width };
      box.remove();
      t.stages.pop();
      return { hidden, shown, wider };
    });
    assert.deepEqual(r.hidden, { w: 0, box: null });
    assert.deepEqual(r.shown, { w: 200, h: 260, px: 200 });
    assert.equal(r.wider.px, 300);
    assertPicture(r.wider, { gl: false });
  });

  for (const [i, [kind, key, label]] of SCREENS.entries()) {
    it(`looks as before: ${kind} ${key}`, async () => {
      await s.page.evaluate(([kind, key, label]) => window.test.showMeasure(window.test.main(), kind, key, label), [kind, key, label]);
      const diff = await compareWithReference(s.page, 0, `flat-${i + 1}-${kind}-${key}.png`);
      assert.ok(diff < 0.03, `${(diff * 100).toFixed(2)} % of the pixels differ from the reference`);
    });
  }
});
