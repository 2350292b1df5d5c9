// What the page "Liste & Druck" and the phone page list: the list's settings (all in
// `data.settings.list`), the chosen persons and the rows. No DOM.
//
// Rows (`listRows`) are the one description of what is listed, shared with the phone page:
//   { head: 'Körpermaße' }                         a heading row
//   { label: 'Brust', cells: ['<span …>', ''] }    a data row, one markup cell per shown person
//                                                  ('' when the person has nothing there)
// Cell classes: `lv` value, `lu` unit, `lc` conversion line / shop host / note, `lb` one brand
// or shop entry, `fit-klein` / `fit-gross` the fit text.

import { esc, fmtDate, isObject, showNum, today } from './core/format.js';
import { Sizes as S } from './core/libs.js';
import { fitOf } from './core/person.js';
import { data } from './core/state.js';
import { brandRec, deCollator, offsetText } from './parts/brands.js';
import { brandKey, fitOfPurchase, lastPurchases, learnOffset } from './fit-log.js';
import { cleanUrl, shopHost } from './parts/shops.js';
import { REGIONS, SIZE_DEFS, isSet, personRegionMatch } from './size-groups.js';

// ---- settings and choice -----------------------------------------------------------------------

export const LIST_MODES = [
  //  id       switch label
  { id: 'table', label: 'Tabelle' },
  { id: 'cards', label: 'Karten je Person' },
  { id: 'pass', label: 'Größenpass' },
  { id: 'mini', label: 'Mini-Karten' },
];

export const LIST_SECTIONS = [
  //  flag        chip label
  { id: 'measures', label: 'Körpermaße' },
  { id: 'sizes', label: 'Größen' },
  { id: 'brands', label: 'Marken' },
  { id: 'shops', label: 'Shops' },
  { id: 'notes', label: 'Notizen' },
];

// The regions that can be added to a size: every region but "all" and "DE".
export const LIST_REGIONS = REGIONS.filter((r) => r.id !== 'all' && r.id !== 'DE');

// The list settings with their defaults filled in. Filling in alone is no change of the
// document: the defaults are saved with the next real change.
export function listSettings() {
  const st = data.settings;
  if (!isObject(st.list)) st.list = {};
  const L = st.list;
  if (!LIST_MODES.some((m) => m.id === L.mode)) L.mode = 'table';
  if (!isObject(L.sections)) L.sections = { measures: true, sizes: true, brands: true, notes: false };
  if (typeof L.sections.shops !== 'boolean') L.sections.shops = true;
  if (!Array.isArray(L.regions)) L.regions = ['UK', 'US'];
  return L;
}

// The regions of the settings that exist, in the order they were switched on.
export function listRegions(L) {
  return L.regions.filter((id, i) => LIST_REGIONS.some((r) => r.id === id) && L.regions.indexOf(id) === i);
}

// The content flags as the chips show them: only `true` is on.
export function sectionsOn(L) {
  const on = {};
  for (const s of LIST_SECTIONS) on[s.id] = L.sections[s.id] === true;
  return on;
}

// The chosen person ids: the explicit list without deleted persons, else the favourites, else all.
export function selectedIds() {
  const L = listSettings();
  if (Array.isArray(L.sel)) {
    const known = new Set(data.persons.map((p) => p.id));
    return L.sel.filter((id, i) => known.has(id) && L.sel.indexOf(id) === i);
  }
  const favs = data.persons.filter((p) => p.fav === true);
  return (favs.length ? favs : data.persons).map((p) => p.id);
}

// The chosen persons in the document's order.
export function selectedPersons() {
  const ids = new Set(selectedIds());
  return data.persons.filter((p) => ids.has(p.id));
}

// ---- rows --------------------------------------------------------------------------------------

export function hasNotes(p) { return typeof p.notes === 'string' && p.notes.trim() !== ''; }

// Text with its line breaks kept, for markup that has no pre-wrapping style of its own.
export function escLines(s) { return esc(s).replace(/\r?\n/g, '<br>'); }

// A conversion label without its bracketed part: "UK / US (Brust in Zoll)" → "UK / US".
function plainLabel(label) {
  const s = String(label);
  const i = s.indexOf('(');
  const j = s.lastIndexOf(')');
  if (i < 0 || j < i) return s;
  return (s.slice(0, i).replace(/\s+$/, '') + s.slice(j + 1)).trim();
}

// The conversion line of one size group for a person into the chosen regions, as markup.
function listConv(def, p, regions) {
  const rows = def.conv(p.sizes, p) || [];
  return rows
    .filter((r) => r.value !== '–' && regions.some((g) => personRegionMatch(r.label, g, p)))
    .map((r) => `${esc(plainLabel(r.label))} <b>${esc(r.value)}</b>`)
    .join(' · ');
}

function measureRows(persons) {
  const shown = S.measures.filter((m) => persons.some((p) => isSet(p.measures[m.key])));
  if (!shown.length) return [];
  return [{ head: 'Körpermaße' }].concat(shown.map((m) => ({
    label: m.label,
    cells: persons.map((p) => (isSet(p.measures[m.key])
      ? `<span class="lv">${esc(showNum(p.measures[m.key]))}</span> <span class="lu">${esc(m.unit)}</span>` : '')),
  })));
}

export function sizeApplies(def, p) { return def.kinds.includes(p.kind) && def.big(p.sizes, p) !== undefined; }

function sizeCell(def, p, regions) {
  if (!sizeApplies(def, p)) return '';
  const b = def.big(p.sizes, p);
  let cell = `<span class="lv">${esc(b.v)}</span>${b.u ? ` <span class="lu">${esc(b.u)}</span>` : ''}`;
  const conv = regions.length ? listConv(def, p, regions) : '';
  if (conv) cell += `<div class="lc">${conv}</div>`;
  return cell;
}

function sizeRows(persons, regions) {
  const defs = SIZE_DEFS.filter((d) => persons.some((p) => sizeApplies(d, p)));
  const labels = [];
  for (const p of persons) {
    for (const x of p.sizes.extra) if (isObject(x) && isSet(x.label) && !labels.includes(x.label)) labels.push(x.label);
  }
  if (!defs.length && !labels.length) return [];
  const rows = [{ head: 'Konfektionsgrößen' }];
  for (const d of defs) rows.push({ label: d.label, cells: persons.map((p) => sizeCell(d, p, regions)) });
  for (const label of labels) {
    rows.push({
      label,
      cells: persons.map((p) => {
        const x = p.sizes.extra.find((e) => isObject(e) && e.label === label);
        return x && isSet(x.value) ? `<span class="lv">${esc(x.value)}</span>` : '';
      }),
    });
  }
  return rows;
}

function brandEntry(p, b, now) {
  const size = isSet(b.size) ? b.size : (brandRec(p, b) || {}).value;
  const off = Number(b.offset) || 0;
  const fit = off ? ` <span class="fit-${fitOf(off)}">(${esc(offsetText(off))})</span>` : '';
  const note = isSet(b.note) ? `<div class="lc">${esc(b.note)}</div>` : '';
  // What the purchases teach, where it differs from the note.
  const l = learnOffset(p, b.brand, b.category, now);
  const learned = l.offset !== undefined && l.offset !== off
    ? `<div class="lc"><span>gelernt: ${esc(offsetText(l.offset))}</span> · <span>aus ${l.count} Käufen, zuletzt ${esc(l.last)}</span></div>` : '';
  return `<div class="lb"><b>${esc(b.brand)}</b>${isSet(size) ? ` ${esc(size)}` : ''}${fit}${note}${learned}</div>`;
}

// The latest purchase of a brand as a grandparent in a shop reads it: "Acme, 128, passt".
// Under it, what the purchases of that brand and category teach when no brand note holds it.
function purchaseEntry(p, u, now) {
  const f = fitOfPurchase(u);
  const noted = p.brands.some((b) => brandKey(b.brand) === brandKey(u.brand) && b.category === u.category);
  const l = noted ? {} : learnOffset(p, u.brand, u.category, now);
  const learned = l.offset !== undefined
    ? `<div class="lc"><span>gelernt: ${esc(offsetText(l.offset))}</span> · <span>aus ${l.count} Käufen, zuletzt ${esc(l.last)}</span></div>` : '';
  const fit = f ? `, <span${f.id === 'passt' ? '' : ` class="fit-${f.id === 'zuKlein' ? 'klein' : 'gross'}"`}>${esc(f.text)}</span>` : '';
  const back = u.returned === true ? '<span>, zurückgeschickt</span>' : '';
  return `<div class="lb"><b>${esc(u.brand)}</b>${isSet(u.size) ? `, ${esc(u.size)}` : ''}${fit}${back}` +
    `${u.date ? ` <span class="lc">${esc(fmtDate(u.date))}</span>` : ''}${learned}</div>`;
}

function shopEntry(s) {
  const url = s.url ? cleanUrl(s.url) : '';
  const host = url ? ` <span class="lc">${esc(shopHost(url))}</span>` : '';
  const note = isSet(s.note) ? `<div class="lc">${esc(s.note)}</div>` : '';
  return `<div class="lb"><b>${esc(s.name)}</b>${host}${note}</div>`;
}

// The rows of the chosen sections for `persons` (in their order) under the list settings `L`.
export function listRows(persons, L) {
  const sec = sectionsOn(L);
  const regions = listRegions(L);
  let rows = [];
  if (sec.measures) rows = rows.concat(measureRows(persons));
  if (sec.sizes) rows = rows.concat(sizeRows(persons, regions));
  const bought = (p) => (p.purchases || []).length > 0;
  if (sec.brands && persons.some((p) => p.brands.length || bought(p))) {
    const now = today();
    rows.push({ head: 'Marken' });
    if (persons.some((p) => p.brands.length)) {
      rows.push({
        label: 'Markenhinweise',
        cells: persons.map((p) => p.brands.slice().sort((a, b) => deCollator.compare(String(a.brand), String(b.brand)))
          .map((b) => brandEntry(p, b, now)).join('')),
      });
    }
    if (persons.some(bought)) {
      rows.push({ label: 'Zuletzt gekauft', cells: persons.map((p) => lastPurchases(p).map((u) => purchaseEntry(p, u, now)).join('')) });
    }
  }
  if (sec.shops && persons.some((p) => p.shops.length)) {
    rows.push({ head: 'Onlineshops' });
    rows.push({ label: 'Shops', cells: persons.map((p) => p.shops.map(shopEntry).join('')) });
  }
  if (sec.notes && persons.some(hasNotes)) {
    rows.push({ head: 'Notizen' });
    rows.push({ label: 'Notizen', cells: persons.map((p) => (hasNotes(p) ? escLines(p.notes) : '')) });
  }
  return rows;
}


