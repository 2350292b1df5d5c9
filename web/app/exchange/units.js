// Units and values shared by the exchange formats: converting a length between cm, mm and inches
// into a measure's own unit, and the bounds a taken value must keep.

import { Sizes as S } from '../core/libs.js';

// Millimetres per unit. "in", "inch" and "zoll" are the same inch.
const LENGTH_MM = { mm: 1, cm: 10, in: 25.4, inch: 25.4, zoll: 25.4 };

// No body measure comes near this in its own unit; a larger number is a broken cell or file,
// not a person.
const MAX_VALUE = 10000;

let byKey = null;
export function measureOf(key) {
  // Looked up for every cell of a large file: a map, made once the library is there.
  if (!byKey) byKey = new Map(S.measures.map((m) => [m.key, m]));
  return byKey.get(key);
}

// `v` in unit `from` converted into the unit of measure `key`, rounded to two decimals as the
// measures tab stores; undefined when the units do not convert (kg against a length).
export function toMeasureUnit(key, v, from) {
  const m = measureOf(key);
  if (!m || !Number.isFinite(v)) return undefined;
  const f = String(from || m.unit).toLowerCase();
  if (f === m.unit) return round2(v);
  if (LENGTH_MM[f] === undefined || LENGTH_MM[m.unit] === undefined) return undefined;
  return round2(v * LENGTH_MM[f] / LENGTH_MM[m.unit]);
}

// A stored value of measure `key` in unit `to` (cm, mm or inch), or undefined.
export function fromMeasureUnit(key, v, to) {
  const m = measureOf(key);
  if (!m || typeof v !== 'number' || !Number.isFinite(v)) return undefined;
  const t = String(to).toLowerCase();
  if (t === m.unit) return v;
  if (LENGTH_MM[t] === undefined || LENGTH_MM[m.unit] === undefined) return undefined;
  return round4(v * LENGTH_MM[m.unit] / LENGTH_MM[t]);
}

export function isLengthUnit(u) { return LENGTH_MM[String(u).toLowerCase()] !== undefined; }

// A value that can be a measure: a finite number above zero and below MAX_VALUE.
export function takeable(v) { return Number.isFinite(v) && v > 0 && v < MAX_VALUE; }

function round2(v) { return Math.round(v * 100) / 100; }
function round4(v) { return Math.round(v * 10000) / 10000; }

// A name usable as a file name on every system: path and reserved characters replaced.
export function fileNamePart(name) {
  const t = String(name || '').replace(/[\u0000-\u001f"/\\:*?<>|]+/g, '_').trim().slice(0, 60);
  return t || 'person';
}

// Dates as the files carry them: YYYY-MM-DD, or DD.MM.YYYY as a German spreadsheet rewrites
// them. Answers YYYY-MM-DD, or undefined for anything else (also impossible days).
export function readDate(s) {
  const t = String(s).trim();
  let y;
  let mo;
  let d;
  let m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(t);
  if (m) [, y, mo, d] = m;
  else if ((m = /^(\d{1,2})\.(\d{1,2})\.(\d{4})$/.exec(t))) [, d, mo, y] = m;
  else return undefined;
  const [yy, mm, dd] = [Number(y), Number(mo), Number(d)];
  const leap = (yy % 4 === 0 && yy % 100 !== 0) || yy % 400 === 0;
  const days = [31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][mm - 1];
  if (!days || dd < 1 || dd > days || yy < 1) return undefined;
  return `${y}-${mo.padStart(2, '0')}-${d.padStart(2, '0')}`;
}
