// The helpers every view uses for a person: dates, fit words, initials, the summary line, the
// visible measures and the stale ones.

import { fmtNum, today } from './format.js';
import { Sizes as S } from './libs.js';
import { KINDS, hiddenMeasures } from './state.js';

export function lastUpdate(p) {
  const dates = Object.values(p.measuredAt || {}).filter((d) => typeof d === 'string' && d !== '');
  if (!dates.length) return undefined;
  dates.sort();
  return dates[dates.length - 1];
}

export function fitOf(offset) {
  if (offset > 0) return 'klein';
  if (offset < 0) return 'gross';
  return 'normal';
}

export function initials(name) {
  const words = String(name || '').trim().split(/\s+/).filter(Boolean).slice(0, 2);
  const s = words.map((w) => Array.from(w)[0]).join('').toUpperCase();
  return s || '?';
}

export function personSummary(p) {
  const parts = [KINDS[p.kind] || KINDS.damen];
  const sz = p.sizes || {};
  if (sz.oberteil !== undefined) parts.push('Gr. ' + sz.oberteil);
  if (sz.schuh !== undefined) parts.push('Schuh ' + fmtNum(sz.schuh, 1));
  return parts.join(' · ');
}

export function visibleMeasures(p) {
  const hidden = hiddenMeasures[p.kind] || [];
  return S.measures.filter((m) => !hidden.includes(m.key));
}

// Measures whose age passed the renewal limit, as [measure, {months, limit}] pairs. Every redraw
// asks for every person in the sidebar, so the answer is kept until the person's dates change.
const staleCache = new WeakMap();
export function staleList(p) {
  const now = today();
  const key = p.kind + now + JSON.stringify(p.measuredAt) + Object.keys(p.measures).join();
  const hit = staleCache.get(p);
  if (hit && hit.key === key) return hit.list;
  const list = [];
  for (const m of visibleMeasures(p)) {
    if (p.measures[m.key] === undefined) continue;
    const st = S.staleness(p.kind, m.key, p.measuredAt[m.key], now);
    if (st) list.push([m, st]);
  }
  staleCache.set(p, { key, list });
  return list;
}
