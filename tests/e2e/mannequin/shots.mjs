// Pictures of the figure for a look by eye: the 22 measure views per kind and close-ups of
// the joins (hip and legs, wrist, ankle), with WebGL and flat, written as PNG files.
//   node tests/e2e/mannequin/shots.mjs OUTDIR [kinds] [other-mannequin.js]
import { mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { open } from './harness.mjs';

const out = process.argv[2];
if (!out) { console.error('usage: shots.mjs OUTDIR [damen,herren,kinder] [mannequin.js]'); process.exit(2); }
const kinds = (process.argv[3] || 'damen,herren,kinder').split(',');
const script = process.argv[4] || null;

// Close-ups of the left side: name, focus ('W' is the left wrist), yaw, pitch, zoom.
const JOINS = [
  ['hip-front', [9, 80, 0], 0.35, 0.05, 4],
  ['hip-side', [12, 80, 0], -1.3, 0.05, 4],
  ['hip-back', [9, 80, 0], Math.PI - 0.3, 0.05, 4],
  ['hip-below', [6, 78, 4], 0.5, -0.4, 4.5],
  ['wrist-out', 'W', -1.2, 0.1, 7],
  ['wrist-front', 'W', 0, 0.1, 7],
  ['wrist-back', 'W', Math.PI + 0.4, 0.2, 7],
  ['ankle-side', [7.5, 6, 3], -1.4, 0.1, 7],
  ['ankle-front', [7.5, 6, 3], 0.35, 0.3, 7],
  ['ankle-back', [7.5, 6, 3], Math.PI - 0.5, 0.2, 7],
];
const only = process.env.SHOTS_ONLY || '';

await mkdir(out, { recursive: true });
for (const webgl of [true, false]) {
  const s = await open({ webgl, script });
  try {
    for (const kind of kinds) {
      const keys = await s.page.evaluate(() => window.test.KEYS);
      for (const key of only === 'joins' ? [] : keys) {
        await s.page.evaluate(async ([kind, key]) => window.test.showMeasure(window.test.main(), kind, key, key, true), [kind, key]);
        await writeFile(join(out, `${webgl ? 'gl' : 'flat'}-${kind}-${key}.png`), await s.page.locator('.stage').first().screenshot());
      }
      for (const [name, focus, yaw, pitch, zoom] of JOINS) {
        await s.page.evaluate(async ([kind, f, yaw, pitch, zoom]) => {
          const t = window.test; t.main();
          const m = t.stages[1] || t.addStage(560, 560);
          m.setBody(kind, t.MEASURES[kind]);
          m.ov = null;
          m.view = { yaw, pitch, zoom, focus: f === 'W' ? [...m.body.arms[0].W] : f };
          m.draw();
          await t.settle(m);
        }, [kind, focus, yaw, pitch, zoom]);
        await writeFile(join(out, `${webgl ? 'gl' : 'flat'}-${kind}-join-${name}.png`), await s.page.locator('.stage').nth(1).screenshot());
      }
      await s.page.evaluate(() => { const t = window.test; for (const m of t.stages.splice(1)) m.cv.parentNode.remove(); });
    }
  } finally {
    await s.close();
  }
}
