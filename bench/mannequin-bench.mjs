// Mannequin timings: a new body with its mesh (setBody with changed girths, which also
// draws the first frame) and one frame of draw, in chromium with WebGL and flat, plus the
// pure body and mesh build in node. With WebGL a moving picture is drawn unsmoothed and the
// smoothed resting picture follows once nothing changes; that one is timed as well
// (`drawStill`, where the script has it). Medians over many runs.
//   node bench/mannequin-bench.mjs [runs] [other-mannequin.js]
// With a second script (for example `git show HEAD~3:web/mannequin.js > /tmp/old.js`) both
// versions are timed in the same run, their page runs interleaved, since the shared machine's
// load changes from minute to minute.
import fs from 'node:fs';
import { open } from '../tests/e2e/mannequin/harness.mjs';

const RUNS = Number(process.argv[2]) || 60;
const OTHER = process.argv[3] || null;
const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };
const fmt = (v) => v.toFixed(2).padStart(7);
const both = (r) => `${fmt(r.median)}  (fastest ${r.min.toFixed(2)})`;

// Loaded as a plain function rather than into a vm context: a contextified global makes
// every Math lookup slow and would time the harness, not the code.
function nodeBuild() {
  const mod = { exports: {} };
  new Function('module', fs.readFileSync(new URL('../web/mannequin.js', import.meta.url), 'utf8')).call({}, mod);
  const { Body } = mod.exports;
  const body = [], mesh = [], polys = [];
  for (let i = 0; i < RUNS + 10; i++) {
    const t0 = performance.now();
    const b = new Body('damen', { brust: 85 + i % 30, taille: 70, huefte: 98 });
    const t1 = performance.now();
    b.mesh();
    const t2 = performance.now();
    void b.polys;
    const t3 = performance.now();
    if (i >= 10) { body.push(t1 - t0); mesh.push(t2 - t1); polys.push(t3 - t2); }
  }
  const st = (a) => ({ median: median(a), min: Math.min(...a) });
  return { body: st(body), mesh: st(mesh), polys: st(polys) };
}

// In the page: setBody with a new bust each run (body, mesh, upload, first frame), then a
// frame of draw alone; WebGL frames count until a pixel can be read back.
async function pageRuns(webgl, script, runs) {
  const s = await open({ webgl, script });
  try {
    return await s.page.evaluate(async (runs) => {
      const t = window.test, m = t.addStage(420, 520);
      await t.showMeasure(m, 'damen', 'brust', '92 cm');
      // Reading a pixel back waits until the frame is rasterised: WebGL by the software
      // rasteriser, the 2D canvas (flat body, tapes, label) by the canvas's own.
      const px = new Uint8Array(4);
      const finish = () => {
        if (m.G) m.G.gl.readPixels(0, 0, 1, 1, m.G.gl.RGBA, m.G.gl.UNSIGNED_BYTE, px);
        m.ctx.getImageData(0, 0, 1, 1);
      };
      const setBody = [], draw = [], still = [];
      const hasStill = typeof m.drawStill === 'function' && !!m.G;
      for (let i = 0; i < runs + 10; i++) {
        const t0 = performance.now();
        m.setBody('damen', { brust: 80 + i * 0.5, taille: 72, huefte: 100 });
        finish();
        const t1 = performance.now();
        m.draw();
        finish();
        const t2 = performance.now();
        if (hasStill) { m.drawStill(); finish(); }
        const t3 = performance.now();
        if (i >= 10) { setBody.push(t1 - t0); draw.push(t2 - t1); if (hasStill) still.push(t3 - t2); }
        await new Promise((ok) => setTimeout(ok, 0));
      }
      return { gl: !!m.G, setBody, draw, still };
    }, runs);
  } finally {
    await s.close();
  }
}

// Two halves per script and mode, alternating between the scripts.
async function modeRuns(webgl, scripts) {
  const out = scripts.map(() => ({ gl: null, setBody: [], draw: [], still: [] }));
  for (let half = 0; half < 2; half++) {
    for (let i = 0; i < scripts.length; i++) {
      const r = await pageRuns(webgl, scripts[i], Math.ceil(RUNS / 2));
      out[i].gl = r.gl;
      out[i].setBody.push(...r.setBody);
      out[i].draw.push(...r.draw);
      out[i].still.push(...r.still);
    }
  }
  const st = (a) => (a.length ? { median: median(a), min: Math.min(...a) } : null);
  return out.map((r) => ({ gl: r.gl, setBody: st(r.setBody), draw: st(r.draw), still: st(r.still) }));
}

const scripts = OTHER ? [null, OTHER] : [null];
const n = nodeBuild();
const gl = await modeRuns(true, scripts);
const flat = await modeRuns(false, scripts);
console.log(`runs per figure: ${RUNS}; median ms (fastest)`);
console.log(`node    new Body (fit, smooth, grids)           ${both(n.body)}`);
console.log(`node    body.mesh()                             ${both(n.mesh)}`);
console.log(`node    body.polys (flat polygons, first use)   ${both(n.polys)}`);
scripts.forEach((sc, i) => {
  const name = sc ? `  [${sc}]` : '';
  console.log(`webgl   setBody (body + mesh + first frame)     ${both(gl[i].setBody)}   WebGL ${gl[i].gl ? 'on' : 'OFF'}${name}`);
  console.log(`webgl   draw (one frame)                        ${both(gl[i].draw)}${name}`);
  if (gl[i].still) console.log(`webgl   drawStill (smoothed resting frame)      ${both(gl[i].still)}${name}`);
  console.log(`flat    setBody (body + first frame)            ${both(flat[i].setBody)}   WebGL ${flat[i].gl ? 'ON' : 'off'}${name}`);
  console.log(`flat    draw (one frame)                        ${both(flat[i].draw)}${name}`);
});
