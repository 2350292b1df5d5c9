import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { loadMannequin, fakeCanvas, fakeContext } from './mannequin-load.mjs';

const near = (actual, expected, tol, what) =>
  assert.ok(Math.abs(actual - expected) <= tol, `${what}: ${actual} is not within ${tol} of ${expected}`);
const sameView = (v, e) => {
  for (const k of ['yaw', 'pitch', 'zoom']) near(v[k], e[k], 1e-12, k);
  assert.deepEqual([...v.focus], e.focus);
};
const plain = (v) => ({ yaw: v.yaw, pitch: v.pitch, zoom: v.zoom, focus: [...v.focus] });

// A flat view on a container-less canvas, a body set, animation frames under test control.
// `drawn: false` gives the canvas no size, as on a hidden tab: the camera moves and nothing is
// drawn, for the tests of the camera alone (a flat picture of every frame costs ~30 ms here).
function setup(kind = 'damen', measures = {}, { drawn = true } = {}) {
  const env = loadMannequin();
  const cv = drawn ? fakeCanvas() : fakeCanvas(0, 0);
  const m = new env.global.Mannequin(cv);
  m.setBody(kind, measures);
  // Runs the running animation to its end.
  const finish = () => { const t0 = env.clock.now; for (let t = 0; t <= 540; t += 20) env.tick(t0 + t); };
  return { ...env, cv, m, finish };
}

const camera = () => setup('damen', {}, { drawn: false });

describe('turning the short way', () => {
  // [from, to, step]: the yaw difference is wrapped into −π … π.
  const rows = [
    [3.0, -3.0, 2 * Math.PI - 6],
    [-3.0, 3.0, 6 - 2 * Math.PI],
    [0, 7, 7 - 2 * Math.PI],
    [0.35, Math.PI, Math.PI - 0.35],
    [10 * Math.PI + 0.1, 0, -0.1],
    [1, 1, 0],
  ];
  for (const [from, to, step] of rows) {
    it(`${from.toFixed(2)} → ${to.toFixed(2)} turns by ${step.toFixed(4)}`, () => {
      const { M } = loadMannequin();
      near(M.yawStep(from, to), step, 1e-9, 'step');
    });
  }

  it('animates from 3.0 to the back view by 0.14 rad and leaves yaw outside 0 … 2π', () => {
    const { m, finish } = camera();
    m.view.yaw = -3.0;
    m.preset('back');
    finish();
    near(m.view.yaw, -3.0 - (2 * Math.PI - 3.0 - Math.PI), 1e-9, 'yaw');
    near(m.view.yaw, -Math.PI, 1e-9, 'the back seen from −π');
    assert.equal(m.anim, null, 'no frame left after the end');
  });
});

describe('camera animation', () => {
  it('eases over 520 ms, zooming geometrically, and lands exactly on the measure view', () => {
    const { m, tick, frames } = camera();
    m.show('ringfinger', '54 mm');
    const target = m.ov.view;
    tick(0);
    near(m.view.zoom, 1, 1e-12, 'start');
    tick(130); // t = 0.25 → e = 0.125
    near(m.view.zoom, Math.pow(6, 0.125), 1e-9, 'quarter way zoom');
    near(m.view.pitch, 0.08 + (0.1 - 0.08) * 0.125, 1e-12, 'quarter way pitch');
    tick(260); // e = 0.5
    near(m.view.zoom, Math.sqrt(6), 1e-9, 'half way zoom');
    tick(520);
    sameView(m.view, { yaw: target.yaw, pitch: target.pitch, zoom: 6, focus: [...target.focus] });
    assert.equal(frames.size, 0);
  });

  it('uses the default focus for a view without one', () => {
    const { m, finish } = camera();
    m.show('koerpergroesse', '170 cm');
    finish();
    sameView(m.view, { yaw: 0.25, pitch: 0.05, zoom: 0.95, focus: [0, 87, 0] });
  });

  it('restarts from where a cancelled animation stood', () => {
    const { m, tick } = camera();
    m.show('hand', '');
    tick(0); tick(260);
    const mid = plain(m.view);
    m.show('brust', '');
    tick(261);
    near(m.view.zoom, mid.zoom, 1e-3, 'no jump');
    near(m.view.yaw, mid.yaw, 1e-3, 'no jump');
  });
});

describe('presets and double click', () => {
  for (const [name, yaw] of [['front', 0], ['side', -Math.PI / 2], ['back', Math.PI]]) {
    it(`${name} turns to yaw ${yaw.toFixed(2)} at the start zoom and focus`, () => {
      const { m, finish } = camera();
      m.show('ringfinger', 'x');
      finish();
      m.preset(name);
      finish();
      // The short way may land a full turn away; the direction is what counts.
      near(Math.cos(m.view.yaw), Math.cos(yaw), 1e-9, 'yaw');
      near(Math.sin(m.view.yaw), Math.sin(yaw), 1e-9, 'yaw');
      assert.deepEqual([m.view.pitch, m.view.zoom, ...m.view.focus], [0.08, 1, 0, 87, 0]);
    });
  }

  it('double click after the right foot returns to that foot’s view', () => {
    const { m, cv, finish } = camera();
    m.show('fussRechts', '26 cm');
    finish();
    cv.fire('pointerdown', { clientX: 100, clientY: 100 });
    cv.fire('pointermove', { clientX: 180, clientY: 40 });
    cv.fire('pointerup');
    cv.fire('wheel', { deltaY: 400 });
    assert.notEqual(m.view.zoom, 4.2);
    cv.fire('dblclick');
    finish();
    near(m.view.yaw, 1.05, 1e-9, 'yaw');
    assert.deepEqual([m.view.pitch, m.view.zoom, ...m.view.focus], [0.55, 4.2, -7.5, 3, 7]);
  });

  it('double click with no measure in focus returns to the start view', () => {
    const { m, cv, finish } = camera();
    cv.fire('wheel', { deltaY: -300 });
    cv.fire('pointerdown', { clientX: 0, clientY: 0 });
    cv.fire('pointermove', { clientX: 50, clientY: 50 });
    cv.fire('dblclick');
    finish();
    sameView(m.view, { yaw: 0.35, pitch: 0.08, zoom: 1, focus: [0, 87, 0] });
  });
});

describe('pointer and wheel', () => {
  it('turns with a drag and clamps the tilt to −0.4 … 1.2', () => {
    const { m, cv } = camera();
    cv.fire('pointerdown', { clientX: 200, clientY: 200 });
    cv.fire('pointermove', { clientX: 300, clientY: 210 });
    near(m.view.yaw, 0.35 - 1.2, 1e-12, 'yaw');
    near(m.view.pitch, 0.08 + 0.06, 1e-12, 'pitch');
    cv.fire('pointermove', { clientX: 300, clientY: 2000 });
    assert.equal(m.view.pitch, 1.2);
    cv.fire('pointermove', { clientX: 300, clientY: -3000 });
    assert.equal(m.view.pitch, -0.4);
    cv.fire('pointerup');
    cv.fire('pointermove', { clientX: 900, clientY: 900 });
    assert.equal(m.view.pitch, -0.4, 'no turning after release');
  });

  it('zooms with the wheel between 0.7 and 7', () => {
    const { m, cv } = camera();
    cv.fire('wheel', { deltaY: -100 });
    near(m.view.zoom, Math.exp(0.15), 1e-12, 'one notch in');
    for (let i = 0; i < 50; i++) cv.fire('wheel', { deltaY: -500 });
    assert.equal(m.view.zoom, 7);
    for (let i = 0; i < 50; i++) cv.fire('wheel', { deltaY: 500 });
    assert.equal(m.view.zoom, 0.7);
  });

  it('stops a running animation when the user grabs the figure', () => {
    const { m, cv, tick } = camera();
    m.show('hand', 'x');
    tick(0);
    cv.fire('pointerdown', { clientX: 1, clientY: 1 });
    const held = plain(m.view);
    tick(600);
    assert.deepEqual(plain(m.view), held);
  });
});

describe('body changes and drawing', () => {
  it('rebuilds only when the kind or one of the four girths changes', () => {
    const { m, cv } = setup('damen', { brust: 90, koerpergroesse: 168 });
    m.show('brust', '90 cm');
    const first = m.body;
    m.setBody('damen', { brust: 90, koerpergroesse: 171, gewicht: 60, hals: 33 });
    assert.equal(m.body, first, 'height, weight and neck leave the body');
    m.setLabel('90,5 cm');
    assert.equal(m.labelText, '90,5 cm');
    m.setBody('damen', { brust: 104 });
    assert.notEqual(m.body, first);
    const ring = m.ov.items[0].r;
    near(Math.PI * (3 * (ring.a + ring.b) - Math.sqrt((3 * ring.a + ring.b) * (ring.a + 3 * ring.b))), 104, 1e-6,
      'tape follows the new body');
    const second = m.body;
    m.setBody('herren', { brust: 104 });
    assert.notEqual(m.body, second, 'kind change');
    assert.ok(cv.ctx.calls.clearRect > 0);
  });

  it('draws a new body and its new label in one picture', () => {
    const { m, cv, finish } = setup('damen', { brust: 90 });
    m.show('brust', '90 cm');
    finish();
    const texts = () => cv.ctx.calls.fillText || 0;
    const before = texts();
    m.setBody('damen', { brust: 91 }, '91 cm');
    assert.equal(m.labelText, '91 cm');
    assert.equal(texts() - before, 1, 'the label drawn once, with the new body');
    const body = m.body;
    m.setBody('damen', { brust: 91, hals: 33 }, '33 cm');
    assert.equal(m.body, body, 'the same body');
    assert.equal(m.labelText, '33 cm');
    assert.equal(texts() - before, 2, 'a new label alone is drawn too');
  });

  it('waits while the canvas is hidden and draws once it has a size', () => {
    const env = loadMannequin();
    const cv = fakeCanvas(0, 0);
    const m = new env.global.Mannequin(cv);
    m.setBody('kinder', {});
    m.show('kopf', '52 cm');
    env.tick(0); env.tick(600);
    assert.equal(cv.ctx.calls.clearRect, undefined, 'nothing drawn while hidden');
    assert.equal(cv.width, 0);
    cv.clientWidth = 320; cv.clientHeight = 480;
    m.resize();
    assert.deepEqual([m.w, m.h, cv.width, cv.height], [320, 480, 320, 480]);
    near(m.scale, 480 / 190 * 3.2, 1e-9, 'pixels per centimetre');
    assert.equal(cv.ctx.calls.fillText, 1, 'label drawn');
  });

  it('draws the label only with a text', () => {
    const { m, cv, finish } = setup();
    m.show('taille', '');
    finish();
    assert.equal(cv.ctx.calls.fillText, undefined);
    m.setLabel('72 cm');
    assert.equal(cv.ctx.calls.fillText, 1);
    assert.ok(m.labelBox && m.labelBox.w === '72 cm'.length * 7 + 14 && m.labelBox.h === 22);
  });

  it('paints only the faces turned to the eye in flat mode', () => {
    const { M, m } = setup();
    for (const yaw of [0, 1.3, Math.PI]) {
      const ctx = fakeContext();
      const st = { view: { ...M.DEFAULT_VIEW, yaw }, w: 400, h: 500, scale: 500 / 190, dark: false };
      const painted = M.drawFaces(ctx, m.body, st);
      assert.equal(ctx.calls.fill, painted);
      const share = painted / m.body.polys.length;
      assert.ok(share > 0.4 && share < 0.6, `yaw ${yaw}: ${(share * 100).toFixed(0)} % painted`);
    }
  });
});

describe('flat faces', () => {
  // Records each painted face: its screen corners, fill and outline colour.
  function recorder() {
    const faces = [];
    let cur = null;
    return {
      faces, lineWidth: 0, lineJoin: '', fillStyle: '', strokeStyle: '',
      beginPath() { cur = { pts: [] }; },
      moveTo(x, y) { cur.pts.push([x, y]); },
      lineTo(x, y) { cur.pts.push([x, y]); },
      closePath() {},
      fill() { cur.fill = this.fillStyle; },
      stroke() { cur.stroke = this.strokeStyle; cur.width = this.lineWidth; faces.push(cur); },
    };
  }
  const sub = (a, b) => [a[0] - b[0], a[1] - b[1], a[2] - b[2]];
  const unit = (v) => { const l = Math.hypot(...v) || 1; return v.map((x) => x / l); };
  const cross = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];

  for (const [kind, dark, yaw] of [['damen', false, 0.35], ['herren', true, -2.2], ['kinder', false, Math.PI]]) {
    it(`paints ${kind} farthest first in the shade of each face (${dark ? 'dark' : 'light'}, yaw ${yaw.toFixed(2)})`, () => {
      const { M, m } = setup(kind, {});
      const view = { ...M.DEFAULT_VIEW, yaw, pitch: 0.3 };
      const st = { view, w: 400, h: 500, scale: 500 / 190, dark };
      const ctx = recorder();
      const painted = M.drawFaces(ctx, m.body, st);
      assert.equal(ctx.faces.length, painted);
      // The polygon behind each painted face, found by its projected corners.
      const key = (pts) => pts.map((p) => `${p[0].toFixed(6)},${p[1].toFixed(6)}`).join(' ');
      const byCorner = new Map();
      m.body.polys.forEach((poly) => byCorner.set(key(poly.pts.map((p) => M.project(M.toView(p, view), 400, 500, st.scale))), poly));
      const L = unit([-0.45, 0.55, 0.75]), base = dark ? [196, 178, 148] : [226, 210, 182];
      let last = -Infinity;
      for (const f of ctx.faces) {
        const poly = byCorner.get(key(f.pts));
        assert.ok(poly, 'painted face belongs to a body polygon');
        const v = poly.pts.map((p) => M.toView(p, view));
        const z = v.reduce((s, p) => s + p[2], 0) / v.length;
        assert.ok(z >= last, `face at depth ${z} painted after one at ${last}`);
        last = z;
        const n = unit(cross(sub(v[v.length - 1], v[0]), sub(v[1], v[0])));
        const shade = (0.56 + 0.46 * Math.max(0, n[0] * L[0] + n[1] * L[1] + n[2] * L[2]) +
          0.08 * Math.max(0, n[2]) ** 6) * poly.tone;
        const rgb = base.map((c) => Math.min(255, Math.round(c * shade)));
        assert.equal(f.fill, `rgb(${rgb.join(',')})`);
        assert.equal(f.stroke, f.fill, 'outlined in the fill colour');
        assert.equal(f.width, 0.6);
      }
    });
  }
});

describe('label box', () => {
  // [anchor x, anchor y, text width] on a 300 × 200 canvas → expected box corner.
  const rows = [
    [150, 100, 40, 123, 89, 'centred'],
    [-50, 100, 40, 4, 89, 'beyond the left edge'],
    [299, 100, 40, 242, 89, 'at the right edge'],
    [150, 2, 40, 123, 4, 'at the top'],
    [150, 900, 40, 123, 174, 'far below'],
  ];
  for (const [ax, ay, tw, x, y, why] of rows) {
    it(`stays 4 px inside the canvas: ${why}`, () => {
      const { M } = loadMannequin();
      const b = M.labelBox([ax, ay], tw, 300, 200);
      assert.deepEqual({ ...b }, { x, y, w: tw + 14, h: 22 });
    });
  }
});

describe('triangles handed to WebGL', () => {
  // The view hands the GPU only the triangles that can cover a pixel; the GPU would cull the
  // rest itself. Checked against the page's own projection (toView, project) in device pixels
  // with y down, where a triangle facing the eye has a positive doubled area.
  const { M } = loadMannequin();
  const KEYS = ['koerpergroesse', 'gewicht', 'hals', 'schulter', 'brust', 'taille', 'armlaenge', 'rueckenlaenge',
    'huefte', 'innenbein', 'wade', 'fussRechts', 'kopf', 'hand', 'ringfinger'];
  const VIEWS = [
    ...KEYS.map((k) => [k, M.overlays(new M.Body('damen', {}), k).view]),
    ['default', M.DEFAULT_VIEW],
    ['from below, turned', { yaw: 2.2, pitch: -0.4, zoom: 0.7, focus: [0, 87, 0] }],
    ['from above, zoomed to the limit', { yaw: -1.3, pitch: 1.2, zoom: 7, focus: [0, 120, 0] }],
  ];
  // [canvas CSS size, device pixel ratio]
  const SIZES = [[[360, 358], 1], [[300, 380], 2], [[900, 260], 1]];

  // One figure per kind: its mesh does not depend on the view.
  const meshes = new Map();
  const meshOf = (kind) => {
    if (!meshes.has(kind)) meshes.set(kind, new M.Body(kind, { brust: 96, taille: 74, huefte: 104 }).mesh());
    return meshes.get(kind);
  };

  function check(kind, name, view, [cw, ch], dpr) {
    const mesh = meshOf(kind);
    const w = Math.round(cw * dpr), h = Math.round(ch * dpr);
    const st = { view: { ...view, focus: view.focus || M.DEFAULT_VIEW.focus }, w: cw, h: ch, scale: ch / 190 * view.zoom };
    const out = new Uint16Array(mesh.count), xy = new Float64Array(mesh.vertices * 2);
    const n = M.shownTriangles(mesh, st, w, h, out, xy);
    const P = mesh.positions, I = mesh.indices;
    const px = (v) => {
      const q = M.project(M.toView([P[3 * v], P[3 * v + 1], P[3 * v + 2]], st.view), cw, ch, st.scale);
      return [q[0] * dpr, q[1] * dpr];
    };
    const screen = Array.from({ length: mesh.vertices }, (_, v) => px(v));
    let k = 0, dropped = 0;
    for (let t = 0; t < mesh.count; t += 3) {
      const tri = [I[t], I[t + 1], I[t + 2]];
      const kept = k < n && out[k] === tri[0] && out[k + 1] === tri[1] && out[k + 2] === tri[2];
      if (kept) { k += 3; continue; }
      dropped++;
      const [a, b, c] = tri.map((v) => screen[v]);
      const area = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
      const beside = [0, 1].some((d) => [a, b, c].every((p) => p[d] < 0) ||
        [a, b, c].every((p) => p[d] > (d ? h : w)));
      assert.ok(area < 0 || beside,
        `${kind}, ${name}, ${cw}×${ch} at ${dpr}: triangle ${t / 3} left out though it faces the eye on the canvas (area ${area})`);
    }
    assert.equal(k, n, `${kind}, ${name}: the triangles handed over are the mesh's, in its order`);
    return dropped / (mesh.count / 3);
  }

  for (const kind of ['damen', 'herren', 'kinder']) {
    it(`leaves out only triangles turned away or beside the canvas (${kind})`, () => {
      for (const [name, view] of VIEWS) for (const [size, dpr] of SIZES) check(kind, name, view, size, dpr);
    });
  }

  it('leaves out about half in the whole figure, and most of the body when zoomed to the chest', () => {
    const chest = M.overlays(new M.Body('damen', {}), 'brust').view;
    const whole = check('damen', 'default', M.DEFAULT_VIEW, [360, 358], 1);
    const close = check('damen', 'brust', chest, [360, 358], 1);
    assert.ok(whole > 0.4 && whole < 0.6, `${(whole * 100).toFixed(1)} % left out of the whole figure`);
    assert.ok(close > 0.6, `${(close * 100).toFixed(1)} % left out zoomed to the chest`);
  });
});
