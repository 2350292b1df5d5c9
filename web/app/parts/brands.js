// How brands run for a person: the offsets, the size recommended there from the person's own
// size, and the brand table the brands tab, the overview and the size passport show.

import { esc, fmtNum, today } from '../core/format.js';
import { Sizes as S } from '../core/libs.js';
import { fitOf } from '../core/person.js';
import { data } from '../core/state.js';
import { brandKey, householdIndex, learnOffset, proposals, tendencyText } from '../fit-log.js';
import { clothingOptions, isSet, sizeText } from '../size-groups.js';

// ---- offsets and categories --------------------------------------------------------------------

// Positive: the brand runs small, a larger size is needed.
export const OFFSETS = [
  { v: 2, text: 'fällt 2 Größen klein aus' },
  { v: 1, text: 'fällt 1 Größe klein aus' },
  { v: 0.5, text: 'fällt ½ Größe klein aus' },
  { v: 0, text: 'passt normal' },
  { v: -0.5, text: 'fällt ½ Größe groß aus' },
  { v: -1, text: 'fällt 1 Größe groß aus' },
  { v: -2, text: 'fällt 2 Größen groß aus' },
];

export const CATEGORIES = ['Oberteile', 'Hosen', 'Jeans', 'Kleider', 'Jacken', 'Schuhe', 'Unterwäsche', 'Sport', 'Sonstiges'];

export function offsetText(o) {
  const hit = OFFSETS.find((x) => x.v === Number(o));
  return hit ? hit.text : 'passt normal';
}

function offsetShort(o) {
  const n = Number(o) || 0;
  return (n > 0 ? '+' : n < 0 ? '−' : '±') + S.half(Math.abs(n));
}

// ---- recommendation ----------------------------------------------------------------------------

const CLOTHING_CATS = { Oberteile: ['oberteil', 'laenge'], Kleider: ['oberteil', 'laenge'], Jacken: ['oberteil', 'laenge'],
  Sport: ['oberteil', 'laenge'], Hosen: ['hose', 'hoseLaenge'] };

function withVariant(p, v, len) {
  const variant = isSet(len) ? S.variant(p.kind, v, len) : undefined;
  return variant !== undefined ? `${v} (${S.laengeLabel[len]} ${variant})` : String(v);
}

function clothingRec(p, o, key, lenKey) {
  const base = p.sizes[key];
  if (!isSet(base) || !Number.isFinite(Number(base))) return undefined;
  const list = (clothingOptions(p) || []).map(Number);
  const target = Number(base) + o * (p.kind === 'kinder' ? 6 : 2);
  const len = p.sizes[lenKey];
  let value;
  if (Number.isInteger(target) && list.includes(target)) {
    value = withVariant(p, target, len);
  } else {
    const below = list.filter((x) => x <= target);
    const above = list.filter((x) => x >= target);
    if (!below.length || !above.length) return undefined;
    const lo = Math.max(...below);
    const hi = Math.min(...above);
    value = lo === hi ? withVariant(p, lo, len) : `${lo}–${hi}`;
  }
  return { value, base: sizeText(base) };
}

// The size recommended at a brand from the person's own sizes and the brand's offset, or nothing.
export function brandRec(p, b) {
  const o = Number.isFinite(Number(b.offset)) ? Number(b.offset) : 0;
  const s = p.sizes || {};
  const clothing = CLOTHING_CATS[b.category];
  if (clothing) return clothingRec(p, o, clothing[0], clothing[1]);
  if (b.category === 'Jeans') {
    if (!isSet(s.jeansW) || !Number.isFinite(Number(s.jeansW))) return undefined;
    const w = Math.round(Number(s.jeansW) + o);
    return { value: `W${w}` + (isSet(s.jeansL) ? ` L${s.jeansL}` : ''), base: `W${s.jeansW}` };
  }
  if (b.category === 'Schuhe') {
    if (!isSet(s.schuh) || !Number.isFinite(Number(s.schuh))) return undefined;
    return { value: fmtNum(Number(s.schuh) + o, 1), base: fmtNum(Number(s.schuh), 1) };
  }
  if (b.category === 'Unterwäsche') {
    if (p.kind !== 'damen' || !isSet(s.braBand) || !isSet(s.braCup)) return undefined;
    const cups = S.cupsDE;
    const i = cups.indexOf(s.braCup);
    if (i < 0) return undefined;
    const cup = cups[i + Math.round(o)];
    if (cup === undefined) return undefined;
    return { value: `${s.braBand}${cup}`, base: `${s.braBand}${s.braCup}` };
  }
  return undefined;
}

function brandSizeCell(p, b, fit) {
  const rec = brandRec(p, b);
  const hint = fit ? householdHint(p, b, fit) : '';
  if (isSet(b.size)) {
    const calc = rec && rec.value !== b.size ? `<br><small class="muted">Rechnung: ${esc(rec.value)}</small>` : '';
    return `<b>${esc(b.size)}</b>${calc}${hint}`;
  }
  if (rec) {
    return `<b>${esc(rec.value)}</b> <span class="tag calc-tag" title="Aus deiner Größe ${esc(rec.base)} und der Abweichung berechnet">berechnet</span>${hint}`;
  }
  return `<small class="muted">eigene Größe fehlt</small>${hint}`;
}

// ---- what the fit log teaches ------------------------------------------------------------------

// What a table needs from the fit log, worked out once per table: today and the household's
// tendency per brand.
function fitContext() {
  const now = today();
  return { now, household: householdIndex(data.persons, now) };
}

// The learned offset under the stored one, for a brand and category the person has bought.
function learnedLine(p, b, fit) {
  const l = learnOffset(p, b.brand, b.category, fit.now);
  if (l.offset === undefined) return '';
  return `<br><small class="learned fit-${fitOf(l.offset)}"><span>gelernt: ${esc(offsetText(l.offset))}</span> · ` +
    `<span>aus ${l.count} Käufen, zuletzt ${esc(l.last)}</span></small>`;
}

// For a person who has not bought the brand: how it ran for the others, as a hint only.
function householdHint(p, b, fit) {
  const k = brandKey(b.brand);
  if ((p.purchases || []).some((u) => brandKey(u.brand) === k)) return '';
  const text = tendencyText(fit.household.get(k), p.id);
  return text ? `<br><small class="muted household-hint"><span>im Haushalt:</span> <span>${esc(text)}</span></small>` : '';
}

// ---- brand table -------------------------------------------------------------------------------

function brandRow(b, editable, p, ctx) {
  const fit = b.fit === 'klein' || b.fit === 'gross' ? b.fit : 'normal';
  const badge = Number(b.offset) ? ` <span class="badge-outline">${esc(offsetShort(b.offset))}</span>` : '';
  const buttons = editable
    ? `<td class="row-btns"><button type="button" class="btn btn-small" data-act="edit-brand" data-id="${esc(b.id)}">Bearbeiten</button>` +
      `<button type="button" class="btn btn-small btn-danger" data-act="del-brand" data-id="${esc(b.id)}" title="Entfernen" aria-label="Entfernen">✕</button></td>`
    : '';
  return `<tr><td><b>${esc(b.brand)}</b></td><td>${b.category ? `<span class="tag">${esc(b.category)}</span>` : ''}</td>` +
    `<td class="fit-${fit}">${esc(offsetText(b.offset))}${badge}${learnedLine(p, b, ctx)}</td><td>${brandSizeCell(p, b, ctx)}</td><td class="brand-note">${esc(b.note)}</td>${buttons}</tr>`;
}

// The recommendations are always computed from the sizes of `p`, the person who owns the entries.
export function brandTable(list, editable, p) {
  if (!list.length) return '<p class="muted">Noch keine Einträge.</p>';
  const ctx = fitContext();
  const rows = list.map((b) => brandRow(b, editable, p, ctx)).join('');
  const head = ['Marke', 'Kategorie', 'Passform', 'Größe dort', 'Notiz'].map((h) => `<th>${esc(h)}</th>`).join('') +
    (editable ? '<td></td>' : '');
  return `<div class="table-wrap"><table class="brand-table"><thead><tr>${head}</tr></thead>
    <tbody>${rows}</tbody></table></div>`;
}

// Made at the first sort: the collator loads ICU's collation data, which the start does not need.
let germanCollator = null;
export const deCollator = {
  compare(a, b) {
    if (!germanCollator) germanCollator = new Intl.Collator('de');
    return germanCollator.compare(a, b);
  },
};

// The brand notes as a card of their own: the overview's and the size passport's.
// Below the table, what the purchases teach about brands and categories without a note yet.
export function brandsCard(p) {
  const known = new Set(p.brands.map((b) => brandKey(b.brand) + '\u0000' + b.category));
  const extra = proposals(p, today()).filter((l) => !known.has(brandKey(l.brand) + '\u0000' + l.category));
  if (!p.brands.length && !extra.length) return '';
  const lines = extra.map((l) => `<li><b>${esc(l.brand)}</b> <span class="tag">${esc(l.category)}</span> ` +
    `<span class="fit-${fitOf(l.offset)}">gelernt: ${esc(offsetText(l.offset))}</span> ` +
    `<small class="muted"><span>aus ${l.count} Käufen, zuletzt ${esc(l.last)}</span></small></li>`).join('');
  return `<section class="card ov-brands"><div class="card-head"><h2>Markenhinweise</h2></div>
    ${p.brands.length ? brandTable(p.brands, false, p) : ''}${lines ? `<ul class="learned-extra">${lines}</ul>` : ''}</section>`;
}
