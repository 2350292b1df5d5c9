// The size converter: one size typed in any system of a category, turned into every other system
// with the category's full reference table. A tab of the person page, and without a person the
// welcome screen's "Nur umrechnen". Its state lives in `ui.conv` for the page's lifetime, shared by
// all persons; the document is only read.

import { $ } from '../core/dom.js';
import { changed } from '../core/events.js';
import { esc, fmtNum, parseNum, showNum } from '../core/format.js';
import { Sizes as S } from '../core/libs.js';
import { KINDS, ui } from '../core/state.js';
import { bandOptions, isSet, region, regionMatch } from '../size-groups.js';

const CONV_CATS = [
  { id: 'damen', icon: '👗', label: 'Konfektion Damen' },
  { id: 'herren', icon: '🧥', label: 'Konfektion Herren' },
  { id: 'kinder', icon: '🧸', label: 'Kindergrößen' },
  { id: 'schuh', icon: '👟', label: 'Schuhe' },
  { id: 'hemd', icon: '👔', label: 'Hemden' },
  { id: 'jeans', icon: '👖', label: 'Jeans' },
  { id: 'bh', icon: '◡◡', label: 'BH' },
  { id: 'ring', icon: '💍', label: 'Ringe' },
  { id: 'hut', icon: '🎩', label: 'Hüte & Mützen' },
  { id: 'handschuh', icon: '🧤', label: 'Handschuhe' },
];

// round(x × 10) / 10 with halves up.
function round1(x) { return Math.round(x * 10) / 10; }

// Per category the input systems; index 0 is the category's base value itself.
const FROM = {
  damen: [
    { label: 'DE', to: (v) => v },
    { label: 'FR', to: (v) => v - 2 },
    { label: 'IT', to: (v) => v - 6 },
    { label: 'UK', to: (v) => v + 26 },
    { label: 'US', to: (v) => v + 30 },
  ],
  herren: [
    { label: 'DE / IT', to: (v) => v },
    { label: 'UK / US (Brust Zoll)', to: (v) => v + 10 },
  ],
  kinder: [{ label: 'Körpergröße cm', to: (v) => v }],
  schuh: [
    { label: 'EU', to: (v) => v },
    { label: 'UK', to: (v) => S.euFromUK(v) },
    { label: 'US Herren', to: (v) => S.euFromUK(v - 1) },
    { label: 'US Damen', to: (v) => S.euFromUK(v - 2.5) },
    { label: 'UK Kinder', to: (v) => S.euFromUK(v, true) },
    { label: 'Fußlänge cm', to: (v) => S.euFromFoot(v) },
  ],
  hemd: [
    { label: 'Kragenweite cm', to: (v) => v },
    { label: 'Kragenweite Zoll', to: (v) => Math.round(v * 2.54) },
  ],
  ring: [
    { label: 'Umfang mm (DE)', to: (v) => v },
    { label: 'Durchmesser mm', to: (v) => round1(v * Math.PI) },
    { label: 'US', to: (v) => round1((11.63 + 0.8128 * v) * Math.PI) },
    { label: 'FR / IT / CH', to: (v) => v + 40 },
  ],
  hut: [{ label: 'Kopfumfang cm', to: (v) => v }],
  handschuh: [
    { label: 'Handumfang cm', to: (v) => v },
    { label: 'Größe Zoll', to: (v) => v * 2.54 },
  ],
};

const NOT_FOR = {
  damen: ['herren', 'kinder'],
  herren: ['damen', 'kinder', 'bh'],
  kinder: ['damen', 'herren', 'bh', 'hemd'],
};

const CONV_NOTE = 'Umrechnungen sind Richtwerte. Gerade bei Schuhen und Damenmode weichen Hersteller teils um eine ganze Größe ab.';
const CONV_PROMPT = 'Bitte einen gültigen Wert eingeben.';

// A stored size counts as a start value when it is there and neither empty nor zero.
function own(v) { return isSet(v) && v !== 0 ? v : undefined; }

function convDefaults(p) {
  const s = (p && p.sizes) || {};
  const kind = p ? p.kind : null;
  const glove = own(s.handschuh);
  return {
    // The person's own clothing category has no fixed fallback: no top size, an empty field.
    damen: kind === 'damen' ? own(s.oberteil) : 38,
    herren: kind === 'herren' ? own(s.oberteil) : 50,
    kinder: kind === 'kinder' ? own(s.oberteil) : 116,
    schuh: own(s.schuh) ?? 40,
    hemd: own(s.kragen) ?? 41,
    ring: own(s.ring) ?? 54,
    hut: own(s.hut) ?? 57,
    handschuh: glove !== undefined ? Number(glove) * 2.54 : 21,
    jeansW: own(s.jeansW) ?? 32,
    jeansL: own(s.jeansL) ?? 32,
    braBand: own(s.braBand) ?? 75,
    braCup: own(s.braCup) ?? 'B',
  };
}

function convFiltered(p) { return !!p && !ui.conv.all; }

function convCats(p) {
  if (!convFiltered(p)) return CONV_CATS;
  const hidden = NOT_FOR[p.kind] || [];
  return CONV_CATS.filter((c) => !hidden.includes(c.id));
}

// A state text when it was ever set (even empty), else the start value.
function convRaw(key, d) { return Object.prototype.hasOwnProperty.call(ui.conv, key) ? ui.conv[key] : d; }

// A parsed number, or undefined for empty and not-a-number.
function convNum(raw) {
  const n = parseNum(raw);
  return n === null || Number.isNaN(n) ? undefined : n;
}

function gloveKind(p) {
  if (convFiltered(p)) return p.kind;
  return ui.conv.gloveKind || (p ? p.kind : 'damen');
}

function jeansKind(p) {
  if (convFiltered(p)) return p.kind;
  if (ui.conv.jeansKind) return ui.conv.jeansKind;
  return p && p.kind !== 'kinder' ? p.kind : 'damen';
}

function convSys(c) {
  const i = Number(ui.conv['sys_' + c]) || 0;
  return FROM[c][i] ? i : 0;
}

const CONV_ROWS = {
  damen: (b) => S.clothingDamen(b),
  herren: (b) => S.clothingHerren(b),
  kinder: (b) => S.clothingKinder(b),
  schuh: (b) => S.shoeFromEU(b),
  hemd: (b) => S.shirtFromCollar(b),
  ring: (b) => S.ring(b),
  hut: (b) => S.hat(b),
  handschuh: (b, p) => S.glove(b, gloveKind(p)),
};

export function computeConv(c, p) {
  const d = convDefaults(p);
  if (c === 'jeans') {
    const w = convNum(convRaw('jeansW', d.jeansW));
    const l = convNum(convRaw('jeansL', d.jeansL));
    return { base: undefined, rows: S.jeans(w, l, jeansKind(p)) || undefined };
  }
  if (c === 'bh') {
    let band = convNum(convRaw('braBand', d.braBand));
    let cup = convRaw('braCup', d.braCup);
    const ub = convNum(ui.conv.ub);
    const br = convNum(ui.conv.br);
    if (ub && br) {
      const m = S.braFromBody(ub, br);
      if (m) { band = m.band; cup = m.cup; }
    }
    return { base: undefined, rows: S.bra(band, cup) || undefined, band, cup };
  }
  const v = convNum(convRaw('v_' + c, d[c]));
  const base = v === undefined ? undefined : FROM[c][convSys(c)].to(v);
  const ok = typeof base === 'number' && Number.isFinite(base) && base !== 0;
  return { base: ok ? base : undefined, rows: ok ? CONV_ROWS[c](base, p) || undefined : undefined };
}

// ---- input area --------------------------------------------------------------------------------

function convSelect(id, key, label, options, cur) {
  const opts = options.map(([v, text]) =>
    `<option value="${esc(v)}"${String(v) === String(cur) ? ' selected' : ''}>${esc(text)}</option>`).join('');
  return `<div class="field"><label for="${id}">${esc(label)}</label><select id="${id}" data-conv="${esc(key)}">${opts}</select></div>`;
}

function convText(id, key, label, value) {
  const text = typeof value === 'number' ? showNum(value) : value === undefined || value === null ? '' : String(value);
  return `<div class="field"><label for="${id}">${esc(label)}</label>` +
    `<input id="${id}" type="text" inputmode="decimal" autocomplete="off" data-conv="${esc(key)}" value="${esc(text)}"></div>`;
}

function kindSelect(id, key, cur) {
  return convSelect(id, key, 'Für', [['damen', KINDS.damen], ['herren', KINDS.herren]], cur);
}

function renderConvInputs(c, p) {
  const d = convDefaults(p);
  const filtered = convFiltered(p);
  if (c === 'jeans') {
    return `<div class="conv-fields">${convText('convJeansW', 'jeansW', 'Weite W', convRaw('jeansW', d.jeansW))}` +
      `${convText('convJeansL', 'jeansL', 'Länge L', convRaw('jeansL', d.jeansL))}` +
      `${filtered ? '' : kindSelect('convJeansKind', 'jeansKind', jeansKind(p))}</div>`;
  }
  if (c === 'bh') {
    const bands = bandOptions().map((b) => [b, String(b)]);
    const cups = S.cupsDE.map((x) => [x, x]);
    const ub = ui.conv.ub || '';
    const br = ui.conv.br || '';
    return `<div class="conv-fields">${convSelect('convBand', 'braBand', 'Band (DE)', bands, convRaw('braBand', d.braBand))}` +
      `${convSelect('convCup', 'braCup', 'Cup (DE)', cups, convRaw('braCup', d.braCup))}</div>
      <details class="conv-body"${ub || br ? ' open' : ''}><summary>Aus Maßen berechnen</summary>
        <div class="conv-fields">${convText('convUb', 'ub', 'Unterbrust cm', ub)}${convText('convBr', 'br', 'Brustumfang cm', br)}</div>
      </details>`;
  }
  const systems = FROM[c].map((s, i) => [i, s.label]);
  const glove = c === 'handschuh' && !filtered ? kindSelect('convGloveKind', 'gloveKind', gloveKind(p)) : '';
  return `<div class="conv-fields">${convSelect('convSys', 'sys_' + c, 'Eingabe als', systems, convSys(c))}` +
    `${convText('convValue', 'v_' + c, 'Wert', convRaw('v_' + c, d[c]))}${glove}</div>`;
}

// ---- result and reference table ----------------------------------------------------------------

const REF_OPEN = { damen: true, herren: true, schuh: true, kinder: false, ring: false };

const SHOE_EU = Array.from({ length: 27 }, (_, i) => 35 + i / 2);
const RING_MM = Array.from({ length: 27 }, (_, i) => 44 + i);

// Per category with a table: its columns, its rows as cell lists, and whether a row is the marked one.
const REF = {
  damen: {
    cols: ['DE', 'FR', 'IT', 'UK', 'US', 'Int.', 'JP', 'Kurz', 'Lang'],
    rows: () => S.clothingSizesDamen.map((s) => S.clothingDamen(s).map((r) => r.value)),
    mine: (base) => (cells) => Number(cells[0]) === base,
  },
  herren: {
    cols: ['DE', 'IT/FR', 'UK/US', 'Int.', 'Kurz', 'Lang'],
    rows: () => S.clothingSizesHerren.map((s) => S.clothingHerren(s).map((r) => r.value)),
    mine: (base) => (cells) => Number(cells[0]) === base,
  },
  kinder: {
    cols: ['cm', 'Alter', 'UK', 'US'],
    rows: () => S.kinderGroessen.map((h) => S.clothingKinder(h).map((r) => r.value)),
    mine: (base) => { const n = S.nearest(S.kinderGroessen, base); return (cells) => Number(cells[0]) === n; },
  },
  schuh: {
    cols: ['EU', 'UK', 'US H', 'US D', 'Fuß cm'],
    rows: () => SHOE_EU.map((eu) => S.shoeFromEU(eu).slice(0, 5).map((r) => r.value)),
    mine: (base) => { const t = fmtNum(S.round(base, 0.5)); return (cells) => cells[0] === t; },
  },
  ring: {
    cols: ['DE mm', 'Ø mm', 'US', 'UK', 'FR/IT', 'JP'],
    rows: () => RING_MM.map((mm) => S.ring(mm).slice(0, 6).map((r) => String(r.value).replace(' mm', ''))),
    mine: (base) => { const t = fmtNum(Math.round(base)); return (cells) => cells[0] === t; },
  },
};

// The table cells only change with the decimal sign, which is fixed for the page's lifetime.
const refCache = new Map();
function refRows(c) {
  if (!refCache.has(c)) refCache.set(c, REF[c].rows());
  return refCache.get(c);
}

function refTable(c, base, p) {
  const def = REF[c];
  if (!def) return '';
  // Filtered for one sex, the shoe table leaves out the other sex's US column.
  let drop = -1;
  if (c === 'schuh' && convFiltered(p)) drop = p.kind === 'damen' ? 2 : p.kind === 'herren' ? 3 : -1;
  const keep = (_, i) => i !== drop;
  const isMine = base !== undefined && base !== 0 ? def.mine(base) : () => false;
  const head = def.cols.filter(keep).map((h) => `<th scope="col">${esc(h)}</th>`).join('');
  const body = refRows(c).map((cells) => {
    const mine = isMine(cells);
    return `<tr${mine ? ' class="mine" aria-current="true"' : ''}>` +
      cells.filter(keep).map((v, i) => (i === 0 ? `<th scope="row">${esc(v)}</th>` : `<td>${esc(v)}</td>`)).join('') + '</tr>';
  }).join('');
  return `<details class="conv-ref" data-ref="${esc(c)}"${REF_OPEN[c] ? ' open' : ''}><summary>Vollständige Tabelle</summary>
    <div class="ref-scroll" tabindex="0" role="region" aria-label="Vollständige Tabelle">
      <table class="ref-table"><thead><tr>${head}</tr></thead><tbody>${body}</tbody></table></div></details>`;
}

function renderConvResult(c, p) {
  const r = computeConv(c, p);
  if (!r.rows || !r.rows.length) return `<p class="conv-prompt">${esc(CONV_PROMPT)}</p>`;
  const reg = region();
  const tiles = r.rows.map((row) =>
    `<div class="conv-tile${regionMatch(row.label, reg) ? ' hi' : ''}"><span class="conv-tile-label">${esc(row.label)}</span>` +
    `<span class="conv-tile-value">${esc(row.value)}</span></div>`).join('');
  return `<div class="conv-tiles">${tiles}</div>${refTable(c, r.base, p)}`;
}

function scrollMine() {
  const box = $('#convResult .ref-scroll');
  const row = box && box.querySelector('tr.mine');
  if (!row) return;
  const offset = row.getBoundingClientRect().top - box.getBoundingClientRect().top + box.scrollTop;
  box.scrollTop = offset - box.clientHeight / 2;
}

// ---- page --------------------------------------------------------------------------------------

function renderConvertPage(p) {
  const cats = convCats(p);
  if (!cats.some((c) => c.id === ui.conv.cat)) {
    ui.conv.cat = p && cats.some((c) => c.id === p.kind) ? p.kind : cats[0].id;
  }
  const c = ui.conv.cat;
  const cat = CONV_CATS.find((x) => x.id === c);
  const list = cats.map((x) =>
    `<button type="button" class="conv-cat" data-act="conv-cat" data-cat="${esc(x.id)}" aria-pressed="${x.id === c}">` +
    `<span class="conv-icon" aria-hidden="true">${esc(x.icon)}</span> ${esc(x.label)}</button>`).join('');
  const foot = p ? `<div class="conv-foot"><span class="muted small">${convFiltered(p)
    ? `Passend für ${esc(KINDS[p.kind] || KINDS.damen)}` : 'Alle Kategorien'}</span>` +
    `<button type="button" class="link-btn" data-act="conv-all">${convFiltered(p) ? 'Alle anzeigen' : 'Nur passende'}</button></div>` : '';
  const heading = p ? 'h2' : 'h1';
  return `<div class="conv-page" id="convPage">
    <section class="card conv-cats" aria-label="Kategorie">${list}${foot}</section>
    <section class="card conv-main">
      <${heading} class="form-title"><span aria-hidden="true">${esc(cat.icon)}</span> ${esc(cat.label)}</${heading}>
      <div class="conv-inputs">${renderConvInputs(c, p)}</div>
      <div id="convResult" aria-live="polite">${renderConvResult(c, p)}</div>
      <p class="muted small conv-note">${esc(CONV_NOTE)}</p>
    </section></div>`;
}

// Redraws the result beside the inputs; a table the user opened or closed stays so.
function redrawConvResult(p) {
  const box = $('#convResult');
  if (!box) return;
  const old = $('.conv-ref', box);
  const wasOpen = old ? old.open : null;
  const c = ui.conv.cat;
  box.innerHTML = renderConvResult(c, p);
  const ref = $('.conv-ref', box);
  if (ref && wasOpen !== null && old.dataset.ref === c) ref.open = wasOpen;
  scrollMine();
}

function onConvInput(p, el) {
  const key = el.dataset.conv;
  if (key.startsWith('sys_')) {
    ui.conv[key] = Number(el.value);
    // A new system takes a new value: the old number means something else there.
    ui.conv['v_' + ui.conv.cat] = '';
    const field = $('#convValue');
    if (field) field.value = '';
    redrawConvResult(p);
    if (field) field.focus();
    return;
  }
  ui.conv[key] = el.value;
  redrawConvResult(p);
}

function bindConvert(p) {
  const page = $('#convPage');
  if (!page) return;
  page.addEventListener('input', (e) => {
    if (e.target.matches('input[data-conv]')) onConvInput(p, e.target);
  });
  page.addEventListener('change', (e) => {
    if (e.target.matches('select[data-conv]')) onConvInput(p, e.target);
  });
  scrollMine();
}

// After a full redraw the pressed button is new: give it the focus back.
function refocus(sel) {
  const el = $(sel);
  if (el) el.focus({ preventScroll: true });
}

export const screen = {
  id: 'convert',
  label: 'Umrechner',
  render: renderConvertPage,
  bind: bindConvert,
  actions: {
    'conv-cat': (el) => {
      const c = el.dataset.cat;
      if (!CONV_CATS.some((x) => x.id === c)) return;
      ui.conv.cat = c;
      changed('view');
      refocus(`[data-act="conv-cat"][data-cat="${c}"]`);
    },
    'conv-all': () => {
      ui.conv.all = !ui.conv.all;
      changed('view');
      refocus('[data-act="conv-all"]');
    },
  },
};
