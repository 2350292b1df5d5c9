import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { loadMannequin } from './mannequin-load.mjs';

const { M } = loadMannequin();
const { Body, overlays, ellipseCirc, toView, project } = M;

const KEYS = ['koerpergroesse', 'gewicht', 'hals', 'schulter', 'brust', 'unterbrust', 'taille', 'armlaenge',
  'oberarm', 'rueckenlaenge', 'huefte', 'innenbein', 'leibhoehe', 'oberschenkel', 'wade', 'fussLinks',
  'fussRechts', 'fussBreite', 'kopf', 'hand', 'handgelenk', 'ringfinger'];
const KINDS = ['damen', 'herren', 'kinder'];
const near = (actual, expected, tol, what) =>
  assert.ok(Math.abs(actual - expected) <= tol, `${what}: ${actual} is not within ${tol} of ${expected}`);
const dist = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);

// World points along every tape item (segments sampled 10 times).
function tapePoints(rec) {
  const along = (pts, closed) => {
    const out = [], all = closed ? [...pts, pts[0]] : pts;
    for (let i = 0; i + 1 < all.length; i++) {
      for (let k = 0; k < 10; k++) out.push(all[i].map((v, j) => v + (all[i + 1][j] - v) * k / 10));
    }
    return [...out, all[all.length - 1]];
  };
  return rec.items.flatMap((it) => {
    if (it.type === 'ring') return M.ringPoints(it.r, 72, it.grow);
    if (it.type === 'line') return along(it.pts, false);
    return along([[it.x0, it.y, it.z0], [it.x1, it.y, it.z0], [it.x1, it.y, it.z1], [it.x0, it.y, it.z1]], true);
  });
}

describe('tapes for every measure key', () => {
  for (const kind of KINDS) {
    const body = new Body(kind, { brust: 96, taille: 80, huefte: 100, unterbrust: 78 });
    for (const key of KEYS) {
      it(`${kind} ${key}: tape drawn, label next to it and inside the measure's view`, () => {
        const rec = overlays(body, key);
        assert.ok(rec.items.length > 0, 'has tape items');
        const pts = tapePoints(rec);
        assert.ok(pts.every((p) => p.every(Number.isFinite)), 'finite tape points');
        const nearest = Math.min(...pts.map((p) => dist(p, rec.label)));
        assert.ok(nearest < 15, `label ${rec.label} is ${nearest.toFixed(1)} cm from the tape`);
        // Seen through the measure's own camera, label and tape land on a 400 × 500 canvas.
        const view = { ...M.DEFAULT_VIEW, ...rec.view, focus: rec.view.focus || M.DEFAULT_VIEW.focus };
        const scale = 500 / 190 * view.zoom;
        for (const p of [rec.label, ...pts]) {
          const [x, y] = project(toView(p, view), 400, 500, scale);
          assert.ok(x > 0 && x < 400 && y > 0 && y < 500, `${p.map((v) => v.toFixed(1))} projects to ${x.toFixed(0)},${y.toFixed(0)}`);
        }
      });
    }
  }

  it('gives any other key no tape, no label and the start view', () => {
    for (const key of ['', 'gewicht2', 'toString', undefined, '__proto__']) {
      const rec = overlays(new Body('damen', {}), key);
      assert.equal(rec.items.length, 0);
      assert.equal(rec.label, null);
      assert.deepEqual({ ...rec.view }, { yaw: 0.35, pitch: 0.08, zoom: 1 });
    }
  });
});

describe('tape geometry', () => {
  const body = new Body('damen', { brust: 120, huefte: 60 });

  it('puts the girth rings on the fitted body', () => {
    for (const [key, y, g] of [['brust', 123, 120], ['huefte', 88, 71.1]]) {
      const r = overlays(body, key).items[0];
      assert.equal(r.type, 'ring');
      assert.equal(r.grow, 0.5);
      near(r.r.c[1], y, 1e-9, `${key} height`);
      near(ellipseCirc(r.r.a, r.r.b), g, 0.1, `${key} girth`);
    }
    const w = overlays(body, 'taille');
    near(w.label[0], 5 + 5, 1e-9, 'waist label beside the lowest ring');
    near(overlays(new Body('kinder', {}), 'brust').label[0], 4.6 + 6, 1e-9, 'child bust label');
  });

  it('runs the back length down the back to the waist, with the waist ring', () => {
    const rec = overlays(body, 'rueckenlaenge'), line = rec.items[0];
    assert.equal(line.pts.length, 25);
    assert.deepEqual([line.pts[0][1], line.pts[24][1]], [141, 105]);
    for (const p of line.pts) {
      const r = Body.at(body.torso, p[1]);
      near(p[2], r.c[2] - r.b - 0.5, 1e-9, `back at ${p[1]}`);
    }
    near(rec.items[1].r.c[1], 104, 1e-9, 'waist ring');
    assert.equal(rec.view.yaw, Math.PI);
  });

  it('runs the inside leg on the inner side of the left leg down to the floor', () => {
    const pts = overlays(body, 'innenbein').items[0].pts;
    assert.equal(pts.length, 38);
    assert.deepEqual([pts[0][1], pts[36][1], pts[37][1]], [79, 7, 0]);
    for (const p of pts.slice(0, 37)) assert.ok(p[0] < Body.at(body.legs[0], p[1]).c[0] - 2, `inside at ${p[1]}`);
  });

  it('runs the rise down the left side and marks the seat 12 cm out', () => {
    const [side, seat] = overlays(body, 'leibhoehe').items;
    assert.equal(side.pts.length, 17);
    assert.ok(side.pts.every((p) => p[0] > 10), 'left side');
    assert.ok(seat.faint);
    near(seat.pts[1][0] - seat.pts[0][0], 12, 1e-9, 'guide length');
    assert.deepEqual([seat.pts[0][1], seat.pts[1][1]], [79, 79]);
  });

  it('arches the shoulder line over the back', () => {
    const pts = overlays(body, 'schulter').items[0].pts, r = Body.at(body.torso, 137.2);
    assert.equal(pts.length, 25);
    near(pts[0][0], -0.95 * r.a, 1e-9, 'left end');
    near(pts[24][0], 0.95 * r.a, 1e-9, 'right end');
    near(pts[12][1], 138.8, 1e-9, 'top of the arch');
    assert.ok(pts.every((p) => p[2] < 0), 'behind the body');
  });

  it('mirrors the right foot’s tape and view', () => {
    const l = overlays(body, 'fussLinks'), r = overlays(body, 'fussRechts');
    assert.deepEqual([...l.items[0].pts[0]], [14, 0.15, -4.6]);
    assert.deepEqual([...r.items[0].pts[1]], [-14, 0.15, 19.5]);
    assert.deepEqual([l.label[0], r.label[0]], [18, -18]);
    assert.deepEqual([l.view.yaw, r.view.yaw], [-1.05, 1.05]);
    assert.deepEqual([...r.view.focus], [-7.5, 3, 7]);
  });

  it('rings the head above its centre, scaled for children', () => {
    for (const kind of ['damen', 'kinder']) {
      const b = new Body(kind, {}), ring = overlays(b, 'kopf').items[0];
      near(ring.r.c[1], b.head.c[1] + 2.5 * b.headScale, 1e-9, `${kind} head ring`);
      assert.ok(ring.r.a < b.head.rx && ring.r.a > 0.9 * b.head.rx);
      assert.equal(ring.grow, 0.6);
    }
  });

  it('puts the finger ring around the finger at the hand tip', () => {
    const b = new Body('herren', {}), ring = overlays(b, 'ringfinger').items[0], hand = Body.along(b.arms[0].hand, 0.86);
    assert.deepEqual([ring.r.a, ring.r.b, ring.grow], [0.95, 0.95, 0.25]);
    near(ring.r.c[2], hand.c[2] + 1.2, 1e-9, 'in front of the palm');
    assert.deepEqual([...ring.r.d], [...hand.d]);
    assert.equal(overlays(b, 'ringfinger').view.zoom, 6);
  });

  it('lays the scale plate on the floor under the feet', () => {
    const plate = overlays(body, 'gewicht').items[0];
    assert.deepEqual({ ...plate }, { type: 'plate', y: -0.4, x0: -17, x1: 17, z0: -9, z1: 24 });
  });
});
