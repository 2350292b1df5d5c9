// Measurement sets in FreeSewing's naming: a JSON object with the set's name, "units" and its
// measurements in millimetres under "measies" (FreeSewing keeps millimetres whatever it shows;
// "units" only says how). Reading also takes the measurements under "measurements", a list of
// such sets, and a bare object of measurement names.

import { MEASURE_MAP, keyOf } from './measure-map.js';
import { fromMeasureUnit, takeable, toMeasureUnit } from './units.js';

// The JSON text of person `p` as a FreeSewing measurement set.
export function writeFreeSewing(p) {
  const measies = {};
  for (const row of MEASURE_MAP) {
    const v = fromMeasureUnit(row.key, p.measures[row.key], 'mm');
    if (row.fs && v !== undefined) measies[row.fs] = Math.round(v * 10) / 10;
  }
  return JSON.stringify({ name: p.name, units: 'metric', measies }, null, 2) + '\n';
}

const isObj = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// The measurements of a parsed value that looks like a FreeSewing set, or undefined.
function measiesOf(set) {
  if (!isObj(set)) return undefined;
  if (isObj(set.measies)) return set.measies;
  if (isObj(set.measurements)) return set.measurements;
  // A bare map: every member a number and at least one a FreeSewing name.
  const entries = Object.entries(set);
  if (entries.length && entries.every(([, v]) => typeof v === 'number') && entries.some(([k]) => keyOf('fs', k))) return set;
  return undefined;
}

// Whether a parsed JSON value is a FreeSewing set (or a list of them) rather than our own file.
export function isFreeSewing(doc) {
  const sets = Array.isArray(doc) ? doc : [doc];
  return sets.length > 0 && sets.every((s) => measiesOf(s) !== undefined);
}

// Reads parsed FreeSewing JSON. Answers { error } or { persons, unknown, bad: [] }.
export function readFreeSewing(doc) {
  const sets = Array.isArray(doc) ? doc : [doc];
  if (!isFreeSewing(doc)) return { error: 'Keine Maßdatei von FreeSewing' };
  const unknown = [];
  const persons = sets.map((set, i) => {
    const p = { line: 0, name: typeof set.name === 'string' ? set.name.trim().slice(0, 200) : '', measures: {}, measuredAt: {}, sizes: {}, extra: [] };
    if (!p.name) p.name = sets.length > 1 ? `FreeSewing ${i + 1}` : 'FreeSewing';
    for (const [name, raw] of Object.entries(measiesOf(set))) {
      const key = keyOf('fs', name);
      const v = key && typeof raw === 'number' ? toMeasureUnit(key, raw, 'mm') : undefined;
      if (!takeable(v)) {
        if (!unknown.includes(name)) unknown.push(name.slice(0, 60));
        continue;
      }
      p.measures[key] = v;
    }
    return p;
  });
  return { persons, unknown, bad: [] };
}
