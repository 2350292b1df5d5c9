// The size cards of the overview and the size passport.

import { esc } from '../core/format.js';
import { lenMatch, personRegionMatch, region, regionRow } from '../size-groups.js';

function convRows(rows, reg, key, p) {
  if (!rows || !rows.length) return '';
  return '<div class="conv-rows">' + rows.map((r) => {
    const len = lenMatch(r.label, key, p.sizes);
    const cls = [];
    if (len) cls.push('len');
    if (reg !== 'all') cls.push(personRegionMatch(r.label, reg, p) || len ? 'hi' : 'dim');
    return `<div class="conv-row${cls.length ? ' ' + cls.join(' ') : ''}"><span class="conv-label">${esc(r.label)}</span>` +
      `<span class="conv-value">${esc(r.value)}</span></div>`;
  }).join('') + '</div>';
}

export function sizeCard(def, p) {
  const b = def.big(p.sizes, p) || { v: '', u: '' };
  const rows = def.conv(p.sizes, p);
  const reg = region();
  let big = b.v;
  let unit = b.u;
  let hit = false;
  if (reg !== 'all' && rows && rows.length) {
    const r = regionRow(rows, reg, p);
    if (r) {
      big = r.value;
      unit = reg === 'International' ? '' : reg;
      hit = true;
    }
  }
  let note = '';
  if (hit) note = b.u === 'DE' ? `DE ${b.v}` : `DE: ${b.v} ${b.u}`;
  else if (reg !== 'all') note = `keine ${reg}-Angabe`;
  return `<article class="card size-card${hit ? ' hit' : ''}" data-group="${esc(def.key)}">
    <div class="size-cap"><span aria-hidden="true">${esc(def.icon)}</span> ${esc(def.label)}</div>
    <div class="size-big"><span class="big-value">${esc(big)}</span>${unit ? ` <span class="big-unit">${esc(unit)}</span>` : ''}</div>
    <div class="size-note">${esc(note)}</div>
    ${convRows(rows, reg, def.key, p)}
  </article>`;
}

export function extraCard(p) {
  if (!p.sizes.extra.length) return '';
  const rows = p.sizes.extra.map((x) =>
    `<div class="conv-row"><span class="conv-label">${esc(x.label)}</span><span class="conv-value">${esc(x.value)}</span></div>`).join('');
  return `<article class="card size-card extra-card"><div class="size-cap"><span aria-hidden="true">➕</span> Weitere Größen</div>
    <div class="conv-rows">${rows}</div></article>`;
}
