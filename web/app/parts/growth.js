// The growth chart of a child: body height over time on the children's size bands and the
// longer foot on the shoe size bands, the measured values joined, a dashed line at the
// forecast's rate for twelve months and a line for today. The geometry is GrowthChart's
// (growth-chart.js); this file draws it. The overview's growth card and the size passport call
// `growthChartHtml(p)`.

import { esc, fmtDate, fmtNum, today } from '../core/format.js';
import { GrowthChart as GC, Sizes as S } from '../core/libs.js';

const GC_W = 480;
const GC_H = 230;

// The foot the forecast reads: the left one unless the right one is longer.
function growthFootKey(p) {
  const m = p.measures || {};
  return (Number(m.fussLinks) || 0) >= (Number(m.fussRechts) || 0) ? 'fussLinks' : 'fussRechts';
}

function gcNum(v) {
  return fmtNum(v, 1);
}

function gcMonthYear(date) {
  const [y, m] = String(date).split('-');
  return `${m}/${y}`;
}

function gcBands(geo, head) {
  const x = geo.plot.left;
  const w = geo.plot.right - geo.plot.left;
  const lx = geo.plot.right + 6;
  return geo.bands.map((b) =>
    `<rect class="gc-band${b.odd ? ' odd' : ''}" x="${x}" y="${b.y1}" width="${w}" height="${Math.max(0, b.y2 - b.y1).toFixed(1)}"/>` +
    `<line class="gc-band-edge" x1="${x}" y1="${b.y1}" x2="${geo.plot.right}" y2="${b.y1}"/>` +
    (b.showLabel ? `<text class="gc-band-label" x="${lx}" y="${b.labelY}" dy="0.35em">${esc(b.label)}</text>` : '')).join('') +
    `<text class="gc-band-head" x="${lx}" y="${geo.plot.top - 2}">${esc(head)}</text>`;
}

function gcAxes(geo) {
  const { left, right, top, bottom } = geo.plot;
  const ys = geo.yTicks.map((t) =>
    `<line class="gc-grid" x1="${left}" y1="${t.y}" x2="${right}" y2="${t.y}"/>` +
    `<text class="gc-tick" x="${left - 5}" y="${t.y}" dy="0.35em" text-anchor="end">${esc(gcNum(t.value))}</text>`).join('');
  const xs = geo.xTicks.map((t) =>
    `<line class="gc-grid" x1="${t.x}" y1="${bottom}" x2="${t.x}" y2="${bottom + 4}"/>` +
    `<text class="gc-tick" x="${t.x}" y="${bottom + 17}" text-anchor="middle">${esc(t.label)}</text>`).join('');
  return `${ys}${xs}<rect class="gc-frame" x="${left}" y="${top}" width="${right - left}" height="${bottom - top}"/>`;
}

function gcMarks(geo) {
  const { top, bottom } = geo.plot;
  let out = '';
  if (geo.today) {
    const x = geo.today.x;
    // Near an edge the label reads away from it, clear of the size column's heading.
    const anchor = x > geo.plot.right - 30 ? 'end' : x < geo.plot.left + 30 ? 'start' : 'middle';
    out += `<line class="gc-today" x1="${x}" y1="${top}" x2="${x}" y2="${bottom}"/>` +
      `<text class="gc-today-label" x="${x}" y="${top - 3}" text-anchor="${anchor}">heute</text>`;
  }
  if (geo.dots.length > 1) out += `<path class="gc-line" d="${geo.path}"/>`;
  const f = geo.forecast;
  if (f) {
    out += `<line class="gc-forecast" x1="${f.x1}" y1="${f.y1}" x2="${f.x2}" y2="${f.y2}"/>` +
      `<circle class="gc-forecast-end" cx="${f.x2}" cy="${f.y2}" r="3"/>`;
  }
  out += geo.dots.map((d) => `<circle class="gc-dot" cx="${d.x}" cy="${d.y}" r="3.5"/>`).join('');
  return out;
}

// The text alternative: the measured values and the forecast as a table for screen readers.
function gcTable(geo, caption, sizeHead) {
  const row = (head, date, value, band) =>
    `<tr><th scope="row">${esc(head)}</th><td>${esc(date)}</td><td>${esc(gcNum(value))}</td><td>${esc(band || '–')}</td></tr>`;
  const rows = geo.dots.map((d) => row('Messung', fmtDate(d.date), d.value, d.band));
  if (geo.forecast) rows.push(row('Prognose', fmtDate(geo.forecast.date), geo.forecast.value, geo.forecast.band));
  return `<table class="sr-only"><caption>${esc(caption)}</caption>` +
    `<thead><tr><th scope="col">Art</th><th scope="col">Datum</th><th scope="col">cm</th><th scope="col">${esc(sizeHead)}</th></tr></thead>` +
    `<tbody>${rows.join('')}</tbody></table>`;
}

// One line of summary under the chart; each piece a text of its own for the translation.
function gcSummary(geo, sizeWord, id) {
  const n = geo.dots.length;
  const first = geo.dots[0].date;
  const last = geo.dots[n - 1].date;
  const pieces = [`<span class="gc-piece">${n === 1 ? '1 Messung' : `${n} Messungen`}</span>`];
  if (n > 1) pieces.push(`<span class="gc-piece">${esc(gcMonthYear(first))} bis ${esc(gcMonthYear(last))}</span>`);
  const f = geo.forecast;
  if (f) {
    pieces.push(`<span class="gc-piece">Prognose ${esc(gcMonthYear(f.date))}: ≈ ${esc(gcNum(f.value))} cm</span>`);
    if (f.band) pieces.push(`<span class="gc-piece">${esc(sizeWord)} ${esc(f.band)}</span>`);
  }
  return `<p class="gc-summary" id="${esc(id)}">${pieces.join('<span> · </span>')}</p>`;
}

function gcPanel(p, spec, rate) {
  const points = GC.series(p, spec.key);
  if (!points.length) return '';
  const values = points.map((pt) => pt.value);
  const geo = GC.panel({ points, rate, today: today(), bands: spec.bands(values, rate), width: GC_W, height: GC_H });
  if (!geo) return '';
  const id = `gc-${String(p.id).replace(/[^\w-]/g, '_')}-${spec.id}`;
  return `<figure class="gc-panel gc-${spec.id}"><figcaption class="gc-title">${esc(spec.title)}</figcaption>` +
    `<svg class="gc-svg" viewBox="0 0 ${geo.width} ${geo.height}" role="img" aria-label="${esc(spec.label)}" aria-describedby="${esc(id)}">` +
    `<g class="gc-bands">${gcBands(geo, spec.head)}</g><g class="gc-axes">${gcAxes(geo)}</g><g class="gc-marks">${gcMarks(geo)}</g></svg>` +
    `${gcSummary(geo, spec.sizeWord, id)}${gcTable(geo, spec.caption, spec.sizeHead)}</figure>`;
}

const GC_PANELS = {
  height: {
    id: 'height', key: 'koerpergroesse', title: 'Körpergröße (cm) und Konfektionsgrößen',
    label: 'Diagramm: Körpergröße über die Zeit', caption: 'Körpergröße: Messungen und Prognose',
    head: 'Gr.', sizeWord: 'Größe', sizeHead: 'Größe',
    bands: () => GC.clothingBands(S.kinderGroessen),
  },
  foot: {
    id: 'foot', title: 'Fußlänge (cm) und Schuhgrößen', label: 'Diagramm: Fußlänge über die Zeit',
    caption: 'Fußlänge: Messungen und Prognose', head: 'EU', sizeWord: 'EU', sizeHead: 'EU',
    // Enough shoe sizes for every value the chart can show, forecast included.
    bands: (values, rate) => GC.shoeBands(Math.min(...values) - 2, Math.max(...values) + 12 * (rate || 0) + 2),
  },
};

// The chart of a child (nothing for adults and without any dated height or foot length).
export function growthChartHtml(p) {
  if (!p || p.kind !== 'kinder') return '';
  const g = S.growth(p, today()) || {};
  const height = gcPanel(p, GC_PANELS.height, g.height && g.height.rate);
  const foot = gcPanel(p, { ...GC_PANELS.foot, key: growthFootKey(p) }, g.foot && g.foot.rate);
  if (!height && !foot) return '';
  return `<div class="growth-chart"><div class="gc-panels">${height}${foot}</div>
    <ul class="gc-legend" aria-hidden="true"><li><span class="gc-key gc-key-dot"></span>gemessen</li><li><span class="gc-key gc-key-fc"></span>Prognose (12 Monate)</li>` +
    '<li><span class="gc-key gc-key-today"></span>heute</li><li><span class="gc-key gc-key-band"></span>Größenbereiche</li></ul></div>';
}


