// The page "Liste & Druck": the views (table, cards, size passport, mini cards), the controls and
// printing. What is listed comes from list-rows.js.

import { strongColor, textColor } from '../core/colors.js';
import { $ } from '../core/dom.js';
import { changed } from '../core/events.js';
import { esc, fmtDate, showNum, today } from '../core/format.js';
import { Sizes as S } from '../core/libs.js';
import { avatar } from '../core/markup.js';
import { lastUpdate } from '../core/person.js';
import { KINDS, data } from '../core/state.js';
import { markDirty } from '../document.js';
import { exportCsv, exportPattern } from '../dialogs/exchange.js';
import { LIST_MODES, LIST_REGIONS, LIST_SECTIONS, escLines, hasNotes, listRegions, listRows, listSettings, sectionsOn, selectedIds, selectedPersons, sizeApplies } from '../list-rows.js';
import { brandsCard } from '../parts/brands.js';
import { growthChartHtml } from '../parts/growth.js';
import { shopLink } from '../parts/shops.js';
import { extraCard, sizeCard } from '../parts/size-cards.js';
import { REGIONS, SIZE_DEFS, isSet, regionRow } from '../size-groups.js';

// ---- mini cards --------------------------------------------------------------------------------

// The size keys of a mini card in their order (the bra before the shoes) with their short labels.
const MINI_KEYS = [
  ['oberteil', 'Oberteil'], ['hose', 'Hose'], ['jeans', 'Jeans'], ['kragen', 'Hemd'], ['anzug', 'Anzug'],
  ['bh', 'BH'], ['schuh', 'Schuhe'], ['ring', 'Ring'], ['hut', 'Hut'], ['handschuh', 'Handsch.'],
];
const MINI_MAX = 10;

function regionLabel(id) {
  const r = REGIONS.find((x) => x.id === id);
  return r ? r.label : id;
}

// The lines of a mini card: {label, value, conv} with the conversion into the first chosen region
// (`conv` the whole text, `convValue` its value alone, which the translation takes by itself).
function miniLines(p, L) {
  const reg = listRegions(L)[0];
  const lines = [];
  for (const [key, label] of MINI_KEYS) {
    const def = SIZE_DEFS.find((d) => d.key === key);
    if (!def || !sizeApplies(def, p)) continue;
    const b = def.big(p.sizes, p);
    const unit = b.u && b.u !== 'DE' && !b.u.includes('·') && key !== 'anzug' ? ' ' + b.u : '';
    let conv = '';
    let convValue = '';
    if (reg) {
      const r = regionRow(def.conv(p.sizes, p), reg, p);
      if (r) { conv = `${regionLabel(reg)} ${r.value}`; convValue = r.value; }
    }
    lines.push({ label, value: b.v + unit, conv, convValue });
  }
  return lines.slice(0, MINI_MAX);
}

function miniCard(p, L) {
  const lines = miniLines(p, L);
  const height = isSet(p.measures.koerpergroesse) ? ` · ${showNum(p.measures.koerpergroesse)} cm` : '';
  const body = lines.length
    ? lines.map((l) => `<div class="mini-line"><span class="mini-label">${esc(l.label)}</span> <b class="mini-value">${esc(l.value)}</b>` +
      `${l.conv ? `<small class="mini-conv">${esc(regionLabel(listRegions(L)[0]))} <span>${esc(l.convValue)}</span></small>` : ''}</div>`).join('')
    : '<p class="mini-empty">Noch keine Größen</p>';
  return `<article class="mini-card" aria-label="${esc(p.name)}">
    <div class="mini-head" style="background:${esc(strongColor(p.color))}"><b class="mini-name">${esc(p.name)}</b>` +
    `<span class="mini-kind">${esc(KINDS[p.kind])}${esc(height)}</span></div>
    <div class="mini-body${lines.length ? '' : ' empty'}">${body}</div>
    <div class="mini-foot">Fadenschachtel · ${esc(fmtDate(today()))}</div>
  </article>`;
}

// ---- size passport -----------------------------------------------------------------------------

function passMeasures(p) {
  const shown = S.measures.filter((m) => isSet(p.measures[m.key]));
  if (!shown.length) return '';
  return `<section class="card pass-block"><h3 class="pass-h">Körpermaße</h3><div class="tiles">` + shown.map((m) =>
    `<div class="tile"><span class="tile-label">${esc(m.label)}</span>` +
    `<span class="tile-value">${esc(showNum(p.measures[m.key]))} <small>${esc(m.unit)}</small></span></div>`).join('') +
    '</div></section>';
}

// A child's growth chart, so that a printed passport shows when the next size is due.
function passGrowth(p) {
  const chart = growthChartHtml(p);
  return chart ? `<section class="card pass-block pass-growth"><h3 class="pass-h">Wachstum</h3>${chart}</section>` : '';
}

function passSizes(p) {
  const cards = SIZE_DEFS.filter((d) => sizeApplies(d, p)).map((d) => sizeCard(d, p)).join('');
  if (!cards && !p.sizes.extra.length) return '';
  return `<h3 class="pass-sub">Konfektionsgrößen</h3><div class="size-grid pass-sizes">${cards}${extraCard(p)}</div>`;
}

function passShopsNotes(p, sec) {
  const parts = [];
  if (sec.shops && p.shops.length) {
    parts.push(`<section class="card pass-block"><h3 class="pass-h">Onlineshops</h3><ul class="pass-shops">` +
      p.shops.map((s) => `<li>${shopLink(s)}${isSet(s.note) ? `<div class="small muted">${esc(s.note)}</div>` : ''}</li>`).join('') +
      '</ul></section>');
  }
  if (sec.notes && hasNotes(p)) {
    parts.push(`<section class="card pass-block"><h3 class="pass-h">Notizen</h3><p class="notes-text pass-notes">${escLines(p.notes)}</p></section>`);
  }
  return parts.length ? `<div class="pass-pair">${parts.join('')}</div>` : '';
}

// A whole size passport, in the person's colour.
function passHtml(p, L) {
  const sec = sectionsOn(L);
  const c = p.color;
  const style = `--accent:${c};--accent-strong:${strongColor(c)};--pass-light:${textColor(c, false)};--pass-dark:${textColor(c, true)}`;
  const last = lastUpdate(p);
  const line = `<span>${esc(KINDS[p.kind])}</span>${last ? `<span> · zuletzt gemessen ${esc(fmtDate(last))}</span>` : ''}` +
    `<span> · Stand ${esc(fmtDate(today()))}</span>`;
  const blocks = (sec.measures ? passMeasures(p) + passGrowth(p) : '') + (sec.sizes ? passSizes(p) : '') +
    (sec.brands && p.brands.length ? brandsCard(p) : '') + passShopsNotes(p, sec);
  return `<section class="pass" style="${esc(style)}" aria-label="${esc(p.name)}">
    <header class="pass-head">${avatar(p, true)}<div><h2 class="pass-name">${esc(p.name)}</h2><p class="pass-line">${line}</p></div></header>
    ${blocks || '<p class="muted pass-empty">Keine Daten für die gewählten Inhalte.</p>'}
  </section>`;
}

// ---- views -------------------------------------------------------------------------------------

function listName(p) { return `${p.fav === true ? '★ ' : ''}${p.name}`; }

function tableView(persons, rows) {
  const n = persons.length;
  const head = persons.map((p) => `<th scope="col"><span class="lt-person">${avatar(p)}` +
    `<span class="lt-who"><span class="lt-name">${esc(listName(p))}</span><span class="lt-kind">${esc(KINDS[p.kind])}</span></span></span></th>`).join('');
  const body = rows.map((r) => (r.head !== undefined
    ? `<tr class="lt-head"><th colspan="${n + 1}" scope="colgroup">${esc(r.head)}</th></tr>`
    : `<tr><th scope="row">${esc(r.label)}</th>${r.cells.map((c) => `<td>${c || '<span class="muted">–</span>'}</td>`).join('')}</tr>`)).join('');
  return `<div class="table-wrap list-table-wrap"><table class="list-table"><thead><tr><td></td>${head}</tr></thead><tbody>${body}</tbody></table></div>`;
}

// One person's card: the rows where the person has something, without headings left empty.
function personCard(p, i, rows) {
  const items = [];
  for (const r of rows) {
    if (r.head !== undefined) items.push({ head: r.head });
    else if (r.cells[i]) items.push({ label: r.label, cell: r.cells[i] });
  }
  const kept = items.filter((it, k) => it.head === undefined || (items[k + 1] && items[k + 1].head === undefined));
  const body = kept.length
    ? kept.map((it) => (it.head !== undefined
      ? `<h3 class="lcard-sub">${esc(it.head)}</h3>`
      : `<div class="lcard-row"><span class="lcard-label">${esc(it.label)}</span><span class="lcard-cell">${it.cell}</span></div>`)).join('')
    : '<p class="muted">Keine Daten</p>';
  return `<article class="card lcard"><header class="lcard-head">${avatar(p)}<div><h2 class="lcard-name">${esc(listName(p))}</h2>` +
    `<span class="muted lcard-kind">${esc(KINDS[p.kind])}</span></div></header>${body}</article>`;
}

function miniNote(L) {
  const regs = listRegions(L).map(regionLabel);
  const which = regs.length ? regs.join(', ') : 'keine (oben wählbar)';
  return `<p class="list-note no-print">Scheckkartenformat (85,6 × 54 mm) – ausdrucken, ausschneiden, ins Portemonnaie. Umrechnung: ${esc(which)}.</p>`;
}

function listView(persons, rows, L) {
  if (!persons.length) return '<p class="list-empty-view">Keine Person ausgewählt.</p>';
  if (!rows.length && L.mode !== 'pass') return '<p class="list-empty-view">Für die Auswahl sind noch keine Daten erfasst.</p>';
  if (L.mode === 'pass') {
    return '<p class="list-note no-print">Jede Person wird auf einer eigenen Seite gedruckt.</p>' +
      `<div class="pass-list">${persons.map((p) => passHtml(p, L)).join('')}</div>`;
  }
  if (L.mode === 'table') return tableView(persons, rows);
  if (L.mode === 'mini') return `${miniNote(L)}<div class="mini-list">${persons.map((p) => miniCard(p, L)).join('')}</div>`;
  return `<div class="lcards">${persons.map((p, i) => personCard(p, i, rows)).join('')}</div>`;
}

// ---- page --------------------------------------------------------------------------------------

function ctlLine(id, label, content) {
  return `<div class="list-ctl" role="group" aria-labelledby="${id}"><span class="list-ctl-label" id="${id}">${esc(label)}</span>` +
    `<div class="chips">${content}</div></div>`;
}

function listControls(L, chosen) {
  const favs = data.persons.filter((p) => p.fav === true).length;
  const personChips = data.persons.length
    ? data.persons.map((p) => `<button type="button" class="chip list-chip" data-act="list-person" data-id="${esc(p.id)}" aria-pressed="${chosen.has(p.id)}">` +
      `<span class="dot" style="background:${esc(p.color)}" aria-hidden="true"></span>${esc(listName(p))}</button>`).join('')
    : '<span class="muted">Noch keine Personen angelegt.</span>';
  const favTitle = favs ? '' : ' title="Noch keine Favoriten – Stern neben dem Namen setzen"';
  const quick = `<span class="list-quick">` +
    `<button type="button" class="chip" data-act="list-quick" data-quick="fav"${favs ? '' : ' disabled'}${favTitle}>★ Favoriten (${favs})</button>` +
    '<button type="button" class="chip" data-act="list-quick" data-quick="all">Alle</button>' +
    '<button type="button" class="chip" data-act="list-quick" data-quick="none">Keine</button></span>';
  const sections = LIST_SECTIONS.map((s) => {
    const on = L.sections[s.id] === true;
    return `<button type="button" class="chip list-chip" data-act="list-section" data-section="${s.id}" aria-pressed="${on}">${on ? '✓ ' : ''}${esc(s.label)}</button>`;
  }).join('');
  const regs = listRegions(L);
  const regions = LIST_REGIONS.map((r) =>
    `<button type="button" class="chip list-chip" data-act="list-region" data-region="${esc(r.id)}" aria-pressed="${regs.includes(r.id)}">${esc(r.label)}</button>`).join('');
  const modes = LIST_MODES.map((m) =>
    `<button type="button" data-act="list-mode" data-mode="${m.id}" aria-pressed="${L.mode === m.id}">${esc(m.label)}</button>`).join('');
  return `<section class="card list-controls no-print" aria-label="Auswahl">
    ${ctlLine('lcPersons', 'Personen', personChips + quick)}
    ${ctlLine('lcContent', 'Inhalt', sections)}
    ${ctlLine('lcRegions', 'Umrechnung', regions)}
    <div class="list-ctl" role="group" aria-labelledby="lcView"><span class="list-ctl-label" id="lcView">Ansicht</span><div class="seg list-seg">${modes}</div></div>
  </section>`;
}

const PRINT_LABEL = { mini: 'Karten drucken', pass: 'Größenpass drucken' };

function renderListPage() {
  const L = listSettings();
  const persons = selectedPersons();
  const chosen = new Set(persons.map((p) => p.id));
  const rows = persons.length ? listRows(persons, L) : [];
  const n = persons.length;
  return `<div class="page list-page list-${esc(L.mode)}">
    <header class="list-head">
      <div><h1>Größenliste</h1><p class="list-stand"><span>${n} ${n === 1 ? 'Person' : 'Personen'}</span><span> · Stand ${esc(fmtDate(today()))}</span></p></div>
      <div class="list-btns no-print">
        <button type="button" class="btn" data-act="list-csv" title="Die Liste als Tabelle für Tabellenkalkulationen speichern"${n ? '' : ' disabled'}>⇩ Tabelle (CSV)</button>
        <button type="button" class="btn" data-act="list-pattern" title="Maße einer Person für Seamly2D, Valentina oder FreeSewing speichern"${n ? '' : ' disabled'}>✂ Für Schnittprogramme</button>
        <button type="button" class="btn" data-act="list-phone" title="Per QR-Code im WLAN, über Teilen oder als Datei aufs Handy"${n ? '' : ' disabled'}>📱 Aufs Handy</button>
        <button type="button" class="btn btn-primary" data-act="list-print">🖨 ${PRINT_LABEL[L.mode] || 'Liste drucken'}</button>
      </div>
    </header>
    ${listControls(L, chosen)}
    <div class="list-view">${listView(persons, rows, L)}</div>
  </div>`;
}

// ---- actions -----------------------------------------------------------------------------------

// Changes the list settings, saves and redraws; a chip used from the keyboard keeps the focus.
function changeList(el, fn) {
  const L = listSettings();
  fn(L);
  markDirty();
  const keep = document.activeElement === el
    ? `[data-act="${el.dataset.act}"]` + ['id', 'quick', 'section', 'region', 'mode']
      .filter((k) => el.dataset[k] !== undefined).map((k) => `[data-${k}="${CSS.escape(el.dataset[k])}"]`).join('')
    : '';
  changed('document');
  const again = keep && $(keep);
  if (again && !again.disabled) again.focus({ preventScroll: true });
}

export const screen = {
  id: 'list',
  render: renderListPage,
  actions: {
    'list-person': (el) => changeList(el, (L) => {
      const cur = selectedIds();
      const i = cur.indexOf(el.dataset.id);
      if (i >= 0) cur.splice(i, 1);
      else cur.push(el.dataset.id);
      L.sel = cur;
    }),
    'list-quick': (el) => changeList(el, (L) => {
      const q = el.dataset.quick;
      L.sel = (q === 'fav' ? data.persons.filter((p) => p.fav === true) : q === 'all' ? data.persons : []).map((p) => p.id);
    }),
    'list-section': (el) => changeList(el, (L) => {
      const k = el.dataset.section;
      if (LIST_SECTIONS.some((s) => s.id === k)) L.sections[k] = L.sections[k] !== true;
    }),
    'list-region': (el) => changeList(el, (L) => {
      const id = el.dataset.region;
      if (!LIST_REGIONS.some((r) => r.id === id)) return;
      L.regions = L.regions.includes(id) ? L.regions.filter((r) => r !== id) : L.regions.concat(id);
    }),
    'list-mode': (el) => changeList(el, (L) => {
      if (LIST_MODES.some((m) => m.id === el.dataset.mode)) L.mode = el.dataset.mode;
    }),
    'list-print': () => { window.print(); },
    'list-csv': () => { exportCsv(); },
    'list-pattern': () => { exportPattern(); },
  },
};
