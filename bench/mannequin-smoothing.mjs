// How the mannequin's WebGL picture compares with the kept reference pictures: the resting
// (smoothed) picture and the moving (plain) one, as the share of pixels that differ clearly
// (colour distance above 60, as the picture test counts) and slightly (above 20). Writes a
// side-by-side sheet, reference | resting | moving, each a crop enlarged three times.
//   node bench/mannequin-smoothing.mjs [sheet.png] [other-mannequin.js]
// With a second script its resting picture is counted too (the moving one is the same there).
import { readFile, writeFile } from 'node:fs/promises';
import { open } from '../tests/e2e/mannequin/harness.mjs';
import { SCREENS } from '../tests/e2e/mannequin/checks.mjs';

const SHEET = process.argv[2] || 'mannequin-smoothing.png';
const OTHER = process.argv[3] || null;
const refPath = (i, kind, key) => new URL(`../tests/e2e/mannequin/reference/webgl-${i + 1}-${kind}-${key}.png`, import.meta.url);

async function shots(script, moving) {
  const s = await open({ webgl: true, script });
  try {
    const out = [];
    for (const [i, [kind, key, label]] of SCREENS.entries()) {
      await s.page.evaluate(async ([kind, key, label]) => { const t = window.test; await t.showMeasure(t.main(), kind, key, label); }, [kind, key, label]);
      const rest = await s.page.locator('.stage').first().screenshot();
      let plain = null;
      if (moving) {
        // A plain frame with the smoothed one held back, as while the figure moves.
        await s.page.evaluate(() => { const m = window.test.main(); m.draw(); m.restless(); });
        plain = await s.page.locator('.stage').first().screenshot();
      }
      out.push({ name: `${kind} ${key}`, ref: (await readFile(refPath(i, kind, key))).toString('base64'),
        rest: rest.toString('base64'), moving: plain && plain.toString('base64') });
    }
    return { page: s, out };
  } catch (e) { await s.close(); throw e; }
}

const mine = await shots(null, true);
const other = OTHER ? await shots(OTHER, false) : null;
if (other) { other.out.forEach((o, i) => { mine.out[i].other = o.rest; }); await other.page.close(); }
const res = await mine.page.page.evaluate(async (out) => {
  const load = async (b) => { const i = new Image(); i.src = 'data:image/png;base64,' + b; await i.decode(); return i; };
  const px = (img) => { const c = document.createElement('canvas'); c.width = img.width; c.height = img.height; const x = c.getContext('2d'); x.drawImage(img, 0, 0); return x.getImageData(0, 0, c.width, c.height).data; };
  const share = (a, b, thr) => { let d = 0; for (let i = 0; i < a.length; i += 4) if (Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]) > thr) d++; return d / (a.length / 4); };
  const Z = 3, CW = 120, CH = 120, sheet = document.createElement('canvas');
  sheet.width = 3 * (CW * Z + 10); sheet.height = out.length * (CH * Z + 10);
  const g = sheet.getContext('2d');
  g.imageSmoothingEnabled = false; g.fillStyle = '#888'; g.fillRect(0, 0, sheet.width, sheet.height);
  const rows = [];
  for (const [r, o] of out.entries()) {
    const imgs = await Promise.all([o.ref, o.rest, o.moving, o.other].map((b) => b && load(b)));
    const [pr, ...ps] = imgs.map((i) => i && px(i));
    rows.push({ name: o.name, ...Object.fromEntries(['rest', 'moving', 'other'].flatMap((k, j) => ps[j]
      ? [[`${k} >60`, (share(pr, ps[j], 60) * 100).toFixed(3) + ' %'], [`${k} >20`, (share(pr, ps[j], 20) * 100).toFixed(3) + ' %']] : [])) });
    const sx = Math.round(imgs[0].width * 0.3), sy = Math.round(imgs[0].height * 0.3);
    imgs.slice(0, 3).forEach((img, k) => g.drawImage(img, sx, sy, CW, CH, k * (CW * Z + 10), r * (CH * Z + 10), CW * Z, CH * Z));
  }
  return { rows, png: sheet.toDataURL('image/png') };
}, mine.out);
await mine.page.close();
console.log('share of pixels differing from the reference (colour distance above 60 / above 20)');
console.table(res.rows);
await writeFile(SHEET, Buffer.from(res.png.split(',')[1], 'base64'));
console.log(`sheet: ${SHEET} (reference | resting | moving)`);
