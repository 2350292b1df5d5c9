// A child's growth chart in the real window (WebKitGTK through WebKitWebDriver): on the overview's
// growth card and in the size passport, read back from the pixels the window drew, in the light
// and the dark theme. Runs under `xvfb-run -a dbus-run-session`.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { haveDriver, startDriver, openWindow, decodePng } from './lib/webdriver.mjs';
import { BROKEN_PIECES } from './lib/text-lines.mjs';

// The UTC date some days back: the window's clock cannot be set, so the history moves with it.
const daysAgo = (n) => new Date(Date.now() - n * 86400000).toISOString().slice(0, 10);

// Height 104 → 108 → 112 over a year, the left foot 15.9 → 17.2; measured three months ago.
const KAI = {
  id: 'p-kai', name: 'Kai', kind: 'kinder', color: '#6b4fa1', sizes: { schuh: 29, oberteil: 110 },
  measures: { koerpergroesse: 112, fussLinks: 17.2 },
  measuredAt: { koerpergroesse: daysAgo(90), fussLinks: daysAgo(90) },
  history: [
    { key: 'koerpergroesse', value: 104, date: daysAgo(460) },
    { key: 'koerpergroesse', value: 108, date: daysAgo(280) },
    { key: 'fussLinks', value: 15.9, date: daysAgo(280) },
  ],
};
// A child whose measures carry no date: nothing to draw a course from.
const OLE = { id: 'p-ole', name: 'Ole', kind: 'kinder', color: '#2f6f9f', measures: { koerpergroesse: 95, fussLinks: 15 } };

// The height panel's svg under `scope` as the page lays it out: its names, the theme's colours
// and where the dots and the today line lie, in CSS pixels from the svg's top left corner.
const LAYOUT = `
const svg = document.querySelector(arguments[0] + ' .gc-height svg');
if (!svg) return null;
const r = svg.getBoundingClientRect();
const centre = (el) => { const b = el.getBoundingClientRect(); return [b.left + b.width / 2 - r.left, b.top + b.height / 2 - r.top]; };
const style = (sel, prop) => getComputedStyle(svg.querySelector(sel))[prop];
const dots = [...svg.querySelectorAll('.gc-dot')];
const today = svg.querySelector('.gc-today').getBoundingClientRect();
return {
  role: svg.getAttribute('role'), label: svg.getAttribute('aria-label'), dpr: devicePixelRatio,
  box: [r.width, r.height],
  card: getComputedStyle(svg.closest('.card')).backgroundColor,
  line: style('.gc-line', 'stroke'), today: style('.gc-today', 'stroke'), dotFill: style('.gc-dot', 'fill'),
  dots: dots.map(centre), radius: dots[0].getBoundingClientRect().width / 2,
  todayLine: [today.left + today.width / 2 - r.left, today.top - r.top, today.bottom - r.top],
};`;

function rgb(css) {
  const m = /^rgba?\((\d+), (\d+), (\d+)/.exec(css);
  assert.ok(m, `a plain colour: ${css}`);
  return m.slice(1, 4).map(Number);
}
const far = (a, b) => Math.max(...a.map((v, i) => Math.abs(v - b[i])));

// How the window drew the chart of `scope`: the share of pixels that are not the card's
// background, and for each mark whether the theme's colour lies at its place.
async function drawnChart(w, scope) {
  const lay = await w.evaluate(LAYOUT, scope);
  assert.ok(lay, `a chart under ${scope}`);
  const shot = decodePng(await w.elementShot(await w.css(`${scope} .gc-height svg`)));
  const s = lay.dpr;
  assert.ok(Math.abs(shot.width - lay.box[0] * s) <= 2 && Math.abs(shot.height - lay.box[1] * s) <= 2,
    `the shot ${shot.width}×${shot.height} is the svg's box ${lay.box}`);
  // The pixel nearest to `colour` within one pixel of a point (lines are anti-aliased).
  const nearest = ([x, y], colour) => {
    let best = 255;
    for (let dy = -1; dy <= 1; dy++) {
      for (let dx = -1; dx <= 1; dx++) {
        const px = Math.round(x * s) + dx, py = Math.round(y * s) + dy;
        if (px >= 0 && py >= 0 && px < shot.width && py < shot.height) best = Math.min(best, far(shot.px(px, py), colour));
      }
    }
    return best;
  };
  const hits = (points, colour) => points.filter((p) => nearest(p, colour) <= 48).length;
  const line = rgb(lay.line);
  const card = rgb(lay.card);

  let inked = 0;
  for (let y = 0; y < shot.height; y++) for (let x = 0; x < shot.width; x++) if (far(shot.px(x, y), card) > 8) inked++;

  // The measured line between neighbouring dots, clear of the dots' rings.
  const along = [];
  for (let i = 1; i < lay.dots.length; i++) {
    const [a, b] = [lay.dots[i - 1], lay.dots[i]];
    for (let t = 0.2; t <= 0.81; t += 0.1) along.push([a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t]);
  }
  // Each dot is a ring in the line's colour around a hollow centre.
  const rings = lay.dots.flatMap(([x, y]) => [[x - lay.radius, y], [x + lay.radius, y], [x, y - lay.radius], [x, y + lay.radius]]);
  const [tx, top, bottom] = lay.todayLine;
  const todayPts = [0.1, 0.3, 0.5, 0.7, 0.9].map((t) => [tx, top + (bottom - top) * t]);
  return {
    lay, line,
    inked: inked / (shot.width * shot.height),
    lineHits: [hits(along, line), along.length],
    ringHits: [hits(rings, line), rings.length],
    hollow: lay.dots.map((d) => nearest(d, line)),
    todayHits: [hits(todayPts, rgb(lay.today)), todayPts.length],
    linePixel: shot.px(Math.round(along[3][0] * s), Math.round(along[3][1] * s)),
  };
}

function assertDrawn(c, where) {
  assert.equal(c.lay.role, 'img', where);
  assert.equal(c.lay.label, 'Diagramm: Körpergröße über die Zeit', where);
  assert.equal(c.lay.dots.length, 3, `${where}: three measured heights`);
  // Bands, grid, labels and marks cover much of the plot; an undrawn svg is all card.
  assert.ok(c.inked > 0.2, `${where}: ${(c.inked * 100).toFixed(1)} % of the pixels drawn`);
  assert.deepEqual(c.lineHits, [c.lineHits[1], c.lineHits[1]], `${where}: the measured line in ${c.lay.line}`);
  assert.deepEqual(c.ringHits, [c.ringHits[1], c.ringHits[1]], `${where}: the dots' rings in ${c.lay.line}`);
  for (const d of c.hollow) assert.ok(d > 48, `${where}: a dot's centre is not filled with the line colour (${c.hollow})`);
  assert.ok(c.todayHits[0] >= 4, `${where}: the today line in ${c.lay.today}: ${c.todayHits}`);
}

describe('the growth chart in the real window', { skip: !haveDriver && 'webkit2gtk-driver is not installed' }, () => {
  let driver;
  before(async () => { driver = await startDriver(); });
  after(async () => { await driver?.stop(); });

  it('draws a child\'s chart on the overview and in the size passport, in the colours of each theme', async () => {
    const drawn = {};
    for (const theme of ['light', 'dark']) {
      const w = await openWindow(driver, { document: { persons: [KAI, OLE], settings: { theme, lastPerson: KAI.id } } });
      try {
        assert.equal(await w.evaluate('return document.documentElement.dataset.theme'), theme);
        await w.waitFor('the chart on the growth card', 'return !!document.querySelector(".growth-card .gc-height .gc-dot")');
        const overview = await drawnChart(w, '.growth-card');
        assertDrawn(overview, `overview, ${theme}`);
        // WebKit's text runs wider than chromium's: the summary may wrap between its pieces only,
        // never between "Größe" and its size.
        assert.deepEqual(await w.evaluate(BROKEN_PIECES, '.growth-card .gc-summary'), [], 'a summary piece broken over two lines');
        assert.ok(await w.evaluate('return !!document.querySelector(".growth-card .gc-foot svg[role=img]")'), 'the foot panel');

        await w.click(await w.byRole('button', 'Liste & Druck'));
        await w.click(await w.byRole('button', 'Größenpass'));
        const passes = await w.waitFor('the passports', `const p = [...document.querySelectorAll('.pass')];
          return p.length === 2 && p.map((e) => [e.querySelector('.pass-name').textContent, !!e.querySelector('.pass-growth .gc-svg')]);`);
        assert.deepEqual(passes, [['Kai', true], ['Ole', false]]);
        const pass = await drawnChart(w, '.pass-growth');
        assertDrawn(pass, `passport, ${theme}`);
        drawn[theme] = overview;
      } finally {
        await w.close();
      }
    }
    const { light, dark } = drawn;
    assert.notDeepEqual(rgb(light.lay.card), rgb(dark.lay.card), 'the card follows the theme');
    assert.notDeepEqual(light.line, dark.line, 'the line colour follows the theme');
    // What was drawn follows too, not only the computed style.
    assert.ok(far(light.linePixel, dark.linePixel) > 48, `drawn line ${light.linePixel} vs ${dark.linePixel}`);
  });

  it('shows no chart for a child without dated measures', async () => {
    const w = await openWindow(driver, { document: { persons: [KAI, OLE], settings: { lastPerson: OLE.id } } });
    try {
      await w.waitFor('Ole\'s overview', 'return document.querySelector("#personName")?.textContent.includes("Ole")');
      assert.equal(await w.evaluate('return document.querySelectorAll(".gc-svg, svg[role=img][aria-label^=\\"Diagramm\\"]").length'), 0);
      // Kai's chart is there one click away, so the page did draw charts in this window.
      await w.click(await w.css(`[data-person="${KAI.id}"]`));
      await w.waitFor('Kai\'s chart', 'return !!document.querySelector(".growth-card .gc-height svg")');
    } finally {
      await w.close();
    }
  });
});
