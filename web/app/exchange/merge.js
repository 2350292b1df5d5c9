// Taking the persons read from a spreadsheet or a measurement file into the document: as new
// persons, or updating the persons of the same name. Only measures, their dates, the sizes read
// and the extra sizes read change; every other member of a person stays as it is.

import { isSet } from '../size-groups.js';

const nameKey = (s) => String(s).trim().toLocaleLowerCase('de');

// The persons of `persons` that an update would change: index of the incoming person -> the
// first person of the same name (compared without blanks around it and without case).
export function matches(persons, incoming) {
  const byName = new Map();
  for (const p of persons) {
    if (typeof p.name !== 'string') continue;
    const k = nameKey(p.name);
    if (!byName.has(k)) byName.set(k, p);
  }
  const out = new Map();
  incoming.forEach((inc, i) => {
    const p = byName.get(nameKey(inc.name));
    if (p) out.set(i, p);
  });
  return out;
}

function setMeasure(p, key, value, date) {
  const old = p.measures[key];
  if (isSet(old) && old !== value) p.history.push({ key, value: old, date: p.measuredAt[key] || '' });
  p.measures[key] = value;
  p.measuredAt[key] = date;
}

function setSizes(p, inc) {
  for (const [k, v] of Object.entries(inc.sizes)) p.sizes[k] = v;
  for (const x of inc.extra) {
    const have = p.sizes.extra.find((e) => e && e.label === x.label);
    if (have) have.value = x.value;
    else p.sizes.extra.push({ label: x.label, value: x.value });
  }
}

// Applies `incoming` to the document's `persons` (changed in place) with `how` "add" or
// "update"; `env` gives { normalizePerson, today }. A measure without a date of its own is dated
// today, as typing it would. Answers { added, updated } counts.
export function applyImport(persons, incoming, how, env) {
  const found = how === 'update' ? matches(persons, incoming) : new Map();
  const day = env.today();
  let added = 0;
  let updated = 0;
  incoming.forEach((inc, i) => {
    let p = found.get(i);
    if (p) updated++;
    else {
      p = env.normalizePerson({ name: inc.name, ...(inc.kind ? { kind: inc.kind } : {}) });
      persons.push(p);
      added++;
    }
    for (const [k, v] of Object.entries(inc.measures)) setMeasure(p, k, v, inc.measuredAt[k] || day);
    setSizes(p, inc);
  });
  return { added, updated };
}
