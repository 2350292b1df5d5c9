// The size groups every size screen reads (`SIZE_DEFS`) and the region choice that highlights one
// size system everywhere.

import { esc, fmtNum } from './core/format.js';
import { Sizes as S } from './core/libs.js';
import { data } from './core/state.js';

// ---- regions -----------------------------------------------------------------------------------

export const REGIONS = [
  //  id               chip label
  { id: 'all', label: 'Alle' },
  { id: 'DE', label: 'DE' },
  { id: 'UK', label: 'UK' },
  { id: 'US', label: 'US' },
  { id: 'IT', label: 'IT' },
  { id: 'FR', label: 'FR' },
  { id: 'International', label: 'S/M/L' },
  { id: 'JP', label: 'JP' },
];

export function region() {
  const r = data.settings.region;
  return typeof r === 'string' && r !== '' ? r : 'all';
}

const ASCII_LETTER = /[A-Za-z]/;

// The region id as a whole word of the row label: "UK / AUS" is UK but not US.
export function regionMatch(label, reg) {
  if (reg === 'all' || !reg) return false;
  const s = String(label);
  for (let i = s.indexOf(reg); i >= 0; i = s.indexOf(reg, i + 1)) {
    const before = i === 0 ? '' : s[i - 1];
    const after = s[i + reg.length] || '';
    if (!ASCII_LETTER.test(before) && !ASCII_LETTER.test(after)) return true;
  }
  return false;
}

// A row meant for the other sex ("US Herren" for a woman) is never the person's size in a region,
// though its region matches: the cards name only the region, so it would read as hers.
function otherSex(label, p) {
  const other = p && p.kind === 'damen' ? 'Herren' : p && p.kind === 'herren' ? 'Damen' : '';
  return other !== '' && String(label).includes(other);
}

// Whether the row is the person's own in the region (what the screens highlight).
export function personRegionMatch(label, reg, p) {
  return regionMatch(label, reg) && !otherSex(label, p);
}

// The row that gives the person's size in the region: the first of the person's own rows there
// that has a value, or undefined.
export function regionRow(rows, reg, p) {
  return (rows || []).find((x) => x.value !== '–' && personRegionMatch(x.label, reg, p));
}

export function regionChips() {
  const reg = region();
  return REGIONS.map((r) =>
    `<button type="button" class="chip region-chip" data-act="region" data-region="${esc(r.id)}" aria-pressed="${r.id === reg}">${esc(r.label)}</button>`).join('');
}

// ---- size groups -------------------------------------------------------------------------------

// The size key holding the chosen length variant of a group.
const LEN_KEY = { oberteil: 'laenge', hose: 'hoseLaenge' };

export function isSet(v) { return v !== undefined && v !== null && v !== ''; }

// A stored size as text: numbers in the page's number format, texts as they are.
export function sizeText(v) { return typeof v === 'number' ? fmtNum(v, 2) : String(v); }

export function lenMatch(label, key, sizes) {
  const lk = LEN_KEY[key];
  if (!lk || !isSet(sizes[lk])) return false;
  return String(label).startsWith(sizes[lk] === 'kurz' ? 'Kurzgröße' : 'Langgröße');
}

export function clothingOptions(p) {
  if (p.kind === 'herren') return S.clothingSizesHerren;
  if (p.kind === 'kinder') return S.kinder.map((k) => k.cm);
  return S.clothingSizesDamen;
}

function clothingConv(v, p) {
  if (p.kind === 'herren') return S.clothingHerren(v);
  if (p.kind === 'kinder') return S.clothingKinder(v);
  return S.clothingDamen(v);
}

const BAND_OPTIONS = [60, 65, 70, 75, 80, 85, 90, 95, 100, 105, 110, 115, 120];
export function bandOptions() { return BAND_OPTIONS; }

const LENGTH_FIELD = { type: 'select', options: () => ['kurz', 'lang'], labels: { kurz: 'Kurzgröße', lang: 'Langgröße' }, empty: 'Normalgröße', kinds: ['damen', 'herren'] };

// The main value of a clothing size: its short or long variant number when it has one.
function clothingBig(v, sizes, p, lenKey) {
  const len = sizes[lenKey];
  const variant = S.variant(p.kind, v, len);
  if (variant !== undefined) return { v: variant, u: `${S.laengeLabel[len]} · DE ${sizeText(v)}` };
  return { v: sizeText(v), u: 'DE' };
}

// Two rows each for the jacket and the suit trousers; short and long men's sizes are traced
// back to the normal size they stand for.
function suitConv(sizes) {
  const rows = [];
  for (const [k, label, suffix] of [['sakko', 'Sakko', 'R'], ['anzugHose', 'Hose', '']]) {
    const v = sizes[k];
    if (!isSet(v)) continue;
    const n = S.normalHerren(v);
    const num = Number(v);
    let text = sizeText(v);
    if (n !== undefined && n !== num) text += ` (≙ ${n})`;
    if (num < 40) text += ' · Kurzgröße';
    else if (num > 80) text += ' · Langgröße';
    rows.push({ label, value: text });
    rows.push({ label: label + ' UK / US', value: n === undefined ? '–' : `${n - 10}${suffix}` });
  }
  return rows.length ? rows : undefined;
}

function shirtConv(s, p) {
  const rows = S.shirtFromCollar(s.kragen, s.hemdArm);
  if (rows && isSet(s.hemdArm) && isSet(p.measures.schulter)) {
    const inch = Math.round((Number(p.measures.schulter) / 2 + Number(s.hemdArm)) / 2.54);
    if (Number.isFinite(inch)) rows.push({ label: 'Ärmel US / UK (ab Nacken)', value: inch + ' Zoll' });
  }
  return rows;
}

function shoeConv(s, p) {
  const rows = S.shoeFromEU(s.schuh);
  if (!rows) return rows;
  const m = p.measures;
  const len = Math.max(Number(m.fussLinks) || 0, Number(m.fussRechts) || 0);
  const w = S.shoeWidth(p.kind, len, m.fussBreite);
  if (w) rows.push({ label: 'Weite (aus Fußmaßen)', value: `${w.name} · ${w.system} ${w.code}` });
  return rows;
}

function braConv(s) {
  const rows = S.bra(s.braBand, s.braCup);
  if (rows) {
    const sisters = S.braSisters(s.braBand, s.braCup);
    rows.push({ label: 'Schwestergrößen', value: sisters.length ? sisters.join(' · ') : '–' });
  }
  return rows;
}

const ALL_KINDS = ['damen', 'herren', 'kinder'];

// The ten size groups in the order of the cards, the forms and the list rows. `big` answers the
// main value {v, u} or nothing; `conv` the conversion rows or nothing.
export const SIZE_DEFS = [
  {
    key: 'oberteil', label: 'Oberteile', icon: '👕', kinds: ALL_KINDS,
    fields: [
      { k: 'oberteil', label: 'Konfektionsgröße', type: 'select', options: clothingOptions },
      Object.assign({ k: 'laenge', label: 'Größenlänge' }, LENGTH_FIELD),
    ],
    conv: (s, p) => (isSet(s.oberteil) ? clothingConv(s.oberteil, p) : undefined),
    big: (s, p) => (isSet(s.oberteil) ? clothingBig(s.oberteil, s, p, 'laenge') : undefined),
  },
  {
    key: 'hose', label: 'Hosen & Röcke', icon: '👖', kinds: ALL_KINDS,
    fields: [
      { k: 'hose', label: 'Konfektionsgröße', type: 'select', options: clothingOptions },
      Object.assign({ k: 'hoseLaenge', label: 'Größenlänge' }, LENGTH_FIELD),
    ],
    conv: (s, p) => (isSet(s.hose) ? clothingConv(s.hose, p) : undefined),
    big: (s, p) => (isSet(s.hose) ? clothingBig(s.hose, s, p, 'hoseLaenge') : undefined),
  },
  {
    key: 'jeans', label: 'Jeans', icon: '🧵', kinds: ALL_KINDS,
    fields: [
      { k: 'jeansW', label: 'Weite (W)', type: 'number', unit: 'Zoll' },
      { k: 'jeansL', label: 'Länge (L)', type: 'number', unit: 'Zoll' },
    ],
    conv: (s, p) => (isSet(s.jeansW) || isSet(s.jeansL) ? S.jeans(s.jeansW, s.jeansL, p.kind) : undefined),
    big: (s) => {
      if (!isSet(s.jeansW) && !isSet(s.jeansL)) return undefined;
      const parts = [];
      if (isSet(s.jeansW)) parts.push('W' + s.jeansW);
      if (isSet(s.jeansL)) parts.push('L' + s.jeansL);
      return { v: parts.join(' / '), u: '' };
    },
  },
  {
    key: 'kragen', label: 'Hemd', icon: '👔', kinds: ['damen', 'herren'],
    fields: [
      { k: 'kragen', label: 'Kragenweite', type: 'number', unit: 'cm' },
      { k: 'hemdArm', label: 'Ärmellänge', type: 'number', unit: 'cm' },
    ],
    conv: shirtConv,
    big: (s) => (isSet(s.kragen)
      ? { v: fmtNum(s.kragen, 1) + (isSet(s.hemdArm) ? '/' + fmtNum(s.hemdArm, 1) : ''), u: 'cm' } : undefined),
  },
  {
    key: 'anzug', label: 'Anzug & Sakko', icon: '🤵', kinds: ['herren'],
    fields: [
      { k: 'sakko', label: 'Sakko', type: 'select', options: () => S.herrenAllSizes },
      { k: 'anzugHose', label: 'Anzughose', type: 'select', options: () => S.herrenAllSizes },
    ],
    conv: (s) => suitConv(s),
    big: (s) => {
      const j = isSet(s.sakko);
      const t = isSet(s.anzugHose);
      if (!j && !t) return undefined;
      const v = [j ? sizeText(s.sakko) : null, t ? sizeText(s.anzugHose) : null].filter(Boolean).join(' / ');
      return { v, u: j && t ? 'Sakko / Hose' : j ? 'Sakko' : 'Hose' };
    },
  },
  {
    key: 'schuh', label: 'Schuhe', icon: '👟', kinds: ALL_KINDS,
    fields: [{ k: 'schuh', label: 'Schuhgröße', type: 'number', unit: 'EU' }],
    conv: (s, p) => (isSet(s.schuh) ? shoeConv(s, p) : undefined),
    big: (s) => (isSet(s.schuh) ? { v: fmtNum(s.schuh, 1), u: 'EU' } : undefined),
  },
  {
    key: 'bh', label: 'BH', icon: '◡◡', kinds: ['damen'],
    fields: [
      { k: 'braBand', label: 'Unterbrustband', type: 'select', options: bandOptions },
      { k: 'braCup', label: 'Cup', type: 'select', options: () => S.cupsDE },
    ],
    conv: (s) => (isSet(s.braBand) && isSet(s.braCup) ? braConv(s) : undefined),
    big: (s) => (isSet(s.braBand) && isSet(s.braCup) ? { v: sizeText(s.braBand) + s.braCup, u: 'DE' } : undefined),
  },
  {
    key: 'ring', label: 'Ring', icon: '💍', kinds: ALL_KINDS,
    fields: [{ k: 'ring', label: 'Ringgröße (Innenumfang)', type: 'number', unit: 'mm' }],
    conv: (s) => (isSet(s.ring) ? S.ring(s.ring) : undefined),
    big: (s) => (isSet(s.ring) ? { v: fmtNum(s.ring, 1), u: 'mm' } : undefined),
  },
  {
    key: 'hut', label: 'Hut & Mütze', icon: '🎩', kinds: ALL_KINDS,
    fields: [{ k: 'hut', label: 'Kopfweite', type: 'number', unit: 'cm' }],
    conv: (s) => (isSet(s.hut) ? S.hat(s.hut) : undefined),
    big: (s) => (isSet(s.hut) ? { v: fmtNum(s.hut, 1), u: 'cm' } : undefined),
  },
  {
    key: 'handschuh', label: 'Handschuhe', icon: '🧤', kinds: ALL_KINDS,
    fields: [{ k: 'handschuh', label: 'Handschuhgröße', type: 'number', unit: 'Zoll' }],
    conv: (s, p) => (isSet(s.handschuh) ? S.glove(Number(s.handschuh) * 2.54, p.kind) : undefined),
    big: (s) => (isSet(s.handschuh) ? { v: S.half(s.handschuh), u: 'Zoll' } : undefined),
  },
];

// The size groups with a main value, whatever the person's kind: the sizes tab's count.
export function sizeGroupCount(p) {
  return SIZE_DEFS.filter((d) => d.big(p.sizes, p) !== undefined).length;
}
