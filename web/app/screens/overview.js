// The overview tab: the size cards, the stale banner, the growth card and the tab itself with the
// size advisor at its side.

import { esc, fmtDate, fmtNum, showNum, today } from '../core/format.js';
import { Sizes as S } from '../core/libs.js';
import { staleList } from '../core/person.js';
import { bindAdvisorCard, renderAdvisorCard } from '../parts/advisor.js';
import { brandsCard } from '../parts/brands.js';
import { growthChartHtml } from '../parts/growth.js';
import { shopLink } from '../parts/shops.js';
import { extraCard, sizeCard } from '../parts/size-cards.js';
import { SIZE_DEFS, isSet, regionChips } from '../size-groups.js';

// ---- banners -----------------------------------------------------------------------------------

function renderStaleBanner(p) {
  const list = staleList(p);
  if (!list.length) return '';
  const n = list.length;
  // Each piece is a text of its own, so that the translation finds it.
  const pieces = list.slice(0, 4).map(([m, st], i) =>
    (i ? '<span>, </span>' : '') + `<span>${esc(m.label)} (${st.months} Mon.)</span>`).join('');
  const more = n > 4 ? `<span>, +${n - 4} weitere</span>` : '';
  const why = p.kind === 'kinder'
    ? 'Kinder wachsen schnell – Füße alle 3, sonst alle 6 Monate nachmessen.'
    : 'Größenvorschläge basieren auf diesen Werten.';
  return `<div class="banner stale-banner no-print" role="note"><p><span>⟳ </span>` +
    `<b>${n === 1 ? '1 Maß ist veraltet:' : `${n} Maße sind veraltet:`}</b> ${pieces}${more}<span>.</span> <span>${why}</span></p>` +
    '<button type="button" class="btn btn-small" data-act="tab" data-tab="measures">Nachmessen</button></div>';
}

function monthYear(date) {
  const [y, m] = String(date).split('-');
  return `${m}/${y}`;
}

function footBlock(f) {
  const rate = fmtNum(f.rate * 10, 1) + ' mm/Monat';
  let verdict = '';
  if (f.current !== undefined) {
    verdict = f.tooSmall
      ? `<p class="growth-verdict bad">Aktuelle Größe ${esc(fmtNum(f.current, 1))} ist vermutlich schon zu klein.</p>`
      : `<p class="growth-verdict ok">Aktuelle Größe ${esc(fmtNum(f.current, 1))} passt voraussichtlich bis ca. ${esc(monthYear(f.fitsUntil))}.</p>`;
  }
  return `<div class="growth-block"><span class="growth-icon" aria-hidden="true">👟</span><div>
    <h3 class="growth-head"><span>Schuhe: jetzt Größe</span> <b>${esc(fmtNum(f.buyEU, 1))}</b> <span>kaufen</span></h3>
    <p class="growth-detail">Fuß ${esc(fmtNum(f.measured, 1))} cm am ${esc(fmtDate(f.date))} · Wachstum ≈ ${esc(rate)} (${esc(f.rateFrom)}) → heute ≈ ${esc(fmtNum(f.est, 1))} cm · inkl. 12–17 mm Zugabe</p>
    ${verdict}</div></div>`;
}

function heightBlock(h) {
  const rate = fmtNum(h.rate * 12, 1) + ' cm/Jahr';
  let verdict = '';
  if (h.current !== undefined) {
    const cur = fmtNum(h.current, 1);
    if (h.tooSmall) {
      const next = h.next === undefined ? 'größere Größe' : `nächste Größe ${h.next}`;
      verdict = `<p class="growth-verdict bad">Größe ${esc(cur)} wird knapp – ${esc(next)}.</p>`;
    } else {
      const then = h.next === undefined ? '' : `, danach ${h.next}`;
      verdict = `<p class="growth-verdict ok">Größe ${esc(cur)} passt voraussichtlich bis ca. ${esc(monthYear(h.fitsUntil))}${esc(then)}.</p>`;
    }
  }
  return `<div class="growth-block"><span class="growth-icon" aria-hidden="true">📏</span><div>
    <h3 class="growth-head"><span>Kleidung: jetzt Größe</span> <b>${esc(h.buySize)}</b> <span>kaufen</span> <small>(passt noch mind. 6 Monate)</small></h3>
    <p class="growth-detail">Körpergröße ${esc(fmtNum(h.measured, 1))} cm am ${esc(fmtDate(h.date))} · Wachstum ≈ ${esc(rate)} (${esc(h.rateFrom)}) → heute ≈ ${esc(fmtNum(h.est, 1))} cm</p>
    ${verdict}</div></div>`;
}

function renderGrowth(p) {
  const g = S.growth(p, today());
  if (!g) return '';
  return `<section class="card growth-card"><div class="card-head"><h2>Wachstum &amp; Kaufempfehlung</h2><span class="card-note">Prognose</span></div>
    ${g.foot ? footBlock(g.foot) : ''}${g.height ? heightBlock(g.height) : ''}${growthChartHtml(p)}</section>`;
}

// ---- the tab -----------------------------------------------------------------------------------

function measureTiles(p) {
  const now = today();
  const shown = S.measures.filter((m) => isSet(p.measures[m.key]));
  if (!shown.length) {
    return `<p class="muted">Noch keine Maße erfasst.</p>
      <button type="button" class="btn btn-small" data-act="tab" data-tab="measures">Maße eintragen</button>`;
  }
  return '<div class="tiles">' + shown.map((m) => {
    const st = S.staleness(p.kind, m.key, p.measuredAt[m.key], now);
    const title = st ? ` title="${st.months} Monate alt – nachmessen"` : '';
    return `<div class="tile${st ? ' stale' : ''}"${title}><span class="tile-label">${esc(m.label)}${st ? ' ⟳' : ''}</span>` +
      `<span class="tile-value">${esc(showNum(p.measures[m.key]))} <small>${esc(m.unit)}</small></span></div>`;
  }).join('') + '</div>';
}

function measuresCard(p) {
  const n = S.measures.filter((m) => isSet(p.measures[m.key])).length;
  return `<section class="card ov-measures"><div class="card-head"><h2>Körpermaße</h2>${n ? `<span class="card-note">${n} erfasst</span>` : ''}</div>
    ${measureTiles(p)}</section>`;
}

// ---- shops and notes (shown here; edited by the brands tab) -------------------------------------

// The shop's link (plain text for an address that is no web address), its note as tooltip.
function shopChip(s) {
  return `<span class="chip shop-chip"${s.note ? ` title="${esc(s.note)}"` : ''}>${shopLink(s)}</span>`;
}

function shopsNotesCards(p) {
  if (!p.shops.length && !p.notes) return '';
  return `<div class="ov-pair">
    <section class="card"><div class="card-head"><h2>Onlineshops</h2></div><div class="chips">${p.shops.map(shopChip).join('')}</div></section>
    <section class="card"><div class="card-head"><h2>Notizen</h2></div><p class="notes-text">${esc(p.notes)}</p></section></div>`;
}

function renderOverview(p) {
  const cards = SIZE_DEFS.filter((d) => d.kinds.includes(p.kind) && d.big(p.sizes, p) !== undefined)
    .map((d) => sizeCard(d, p)).join('');
  return `${renderStaleBanner(p)}${renderGrowth(p)}
  <div class="ov-grid">
    ${measuresCard(p)}
    <aside class="ov-side no-print" aria-label="Größenberater">${renderAdvisorCard(p)}</aside>
    <div class="ov-rest">
      <div class="bar"><h2>Konfektionsgrößen</h2><div class="bar-end no-print"><span class="muted">Anzeigen in:</span> <span class="chips">${regionChips()}</span></div></div>
      <div class="size-grid">${cards}${extraCard(p)}
        <button type="button" class="add-size-card no-print" data-act="tab" data-tab="sizes">+ Größe erfassen</button></div>
      ${brandsCard(p)}
      ${shopsNotesCards(p)}
    </div>
  </div>`;
}

export const screen = {
  id: 'overview',
  label: 'Übersicht',
  render: renderOverview,
  bind: (p) => bindAdvisorCard(p),
};
