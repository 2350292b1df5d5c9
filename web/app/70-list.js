// The page "Liste & Druck": several persons on one screen in four views (a table with the
// persons side by side, a card per person, a size passport per person, credit-card-sized mini
// cards), printed through the web view's print dialog. All its choices live in
// `data.settings.list`; the phone page builds on `listSettings`, `selectedIds` and `listRows`.
//
// Rows (`listRows`) are the one description of what is listed, shared with the phone page:
//   { head: 'Körpermaße' }                         a heading row
//   { label: 'Brust', cells: ['<span …>', ''] }    a data row, one markup cell per shown person
//                                                  ('' when the person has nothing there)
// Cell classes: `lv` value, `lu` unit, `lc` conversion line / shop host / note, `lb` one brand
// or shop entry, `fit-klein` / `fit-gross` the fit text.

// ---- settings and choice -----------------------------------------------------------------------

const LIST_MODES = [
  //  id       switch label
  { id: 'table', label: 'Tabelle' },
  { id: 'cards', label: 'Karten je Person' },
  { id: 'pass', label: 'Größenpass' },
  { id: 'mini', label: 'Mini-Karten' },
];

const LIST_SECTIONS = [
  //  flag        chip label
  { id: 'measures', label: 'Körpermaße' },
  { id: 'sizes', label: 'Größen' },
  { id: 'brands', label: 'Marken' },
  { id: 'shops', label: 'Shops' },
  { id: 'notes', label: 'Notizen' },
];

// The regions that can be added to a size: every region but "all" and "DE".
const LIST_REGIONS = REGIONS.filter((r) => r.id !== 'all' && r.id !== 'DE');

// The list settings with their defaults filled in. Filling in alone is no change of the
// document: the defaults are saved with the next real change.
function listSettings() {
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
function listRegions(L) {
  return L.regions.filter((id, i) => LIST_REGIONS.some((r) => r.id === id) && L.regions.indexOf(id) === i);
}

// The content flags as the chips show them: only `true` is on.
function sectionsOn(L) {
  const on = {};
  for (const s of LIST_SECTIONS) on[s.id] = L.sections[s.id] === true;
  return on;
}

// The chosen person ids: the explicit list without deleted persons, else the favourites, else all.
function selectedIds() {
  const L = listSettings();
  if (Array.isArray(L.sel)) {
    const known = new Set(data.persons.map((p) => p.id));
    return L.sel.filter((id, i) => known.has(id) && L.sel.indexOf(id) === i);
  }
  const favs = data.persons.filter((p) => p.fav === true);
  return (favs.length ? favs : data.persons).map((p) => p.id);
}

// The chosen persons in the document's order.
function selectedPersons() {
  const ids = new Set(selectedIds());
  return data.persons.filter((p) => ids.has(p.id));
}

// ---- rows --------------------------------------------------------------------------------------

function hasNotes(p) { return typeof p.notes === 'string' && p.notes.trim() !== ''; }

// Text with its line breaks kept, for markup that has no pre-wrapping style of its own.
function escLines(s) { return esc(s).replace(/\r?\n/g, '<br>'); }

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
    .filter((r) => r.value !== '–' && regions.some((g) => regionMatch(r.label, g)))
    .map((r) => `${esc(plainLabel(r.label))} <b>${esc(r.value)}</b>`)
    .join(' · ');
}

function measureRows(persons) {
  const shown = (S.measures || []).filter((m) => persons.some((p) => isSet(p.measures[m.key])));
  if (!shown.length) return [];
  return [{ head: 'Körpermaße' }].concat(shown.map((m) => ({
    label: m.label,
    cells: persons.map((p) => (isSet(p.measures[m.key])
      ? `<span class="lv">${esc(showNum(p.measures[m.key]))}</span> <span class="lu">${esc(m.unit)}</span>` : '')),
  })));
}

function sizeApplies(def, p) { return def.kinds.includes(p.kind) && def.big(p.sizes, p) !== undefined; }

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

function brandEntry(p, b) {
  const size = isSet(b.size) ? b.size : (brandRec(p, b) || {}).value;
  const off = Number(b.offset) || 0;
  const fit = off ? ` <span class="fit-${fitOf(off)}">(${esc(offsetText(off))})</span>` : '';
  const note = isSet(b.note) ? `<div class="lc">${esc(b.note)}</div>` : '';
  return `<div class="lb"><b>${esc(b.brand)}</b>${isSet(size) ? ` ${esc(size)}` : ''}${fit}${note}</div>`;
}

function shopEntry(s) {
  const url = s.url ? cleanUrl(s.url) : '';
  const host = url ? ` <span class="lc">${esc(shopHost(url))}</span>` : '';
  const note = isSet(s.note) ? `<div class="lc">${esc(s.note)}</div>` : '';
  return `<div class="lb"><b>${esc(s.name)}</b>${host}${note}</div>`;
}

// The rows of the chosen sections for `persons` (in their order) under the list settings `L`.
function listRows(persons, L) {
  const sec = sectionsOn(L);
  const regions = listRegions(L);
  let rows = [];
  if (sec.measures) rows = rows.concat(measureRows(persons));
  if (sec.sizes) rows = rows.concat(sizeRows(persons, regions));
  if (sec.brands && persons.some((p) => p.brands.length)) {
    rows.push({ head: 'Marken' });
    rows.push({
      label: 'Markenhinweise',
      cells: persons.map((p) => p.brands.slice().sort((a, b) => deCollator.compare(String(a.brand), String(b.brand)))
        .map((b) => brandEntry(p, b)).join('')),
    });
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

// A row meant for the other sex ("US Herren" for a woman): the card names only the region, so
// such a row would read as the person's own size.
function otherSex(label, p) {
  const other = p.kind === 'damen' ? 'Herren' : p.kind === 'herren' ? 'Damen' : '';
  return other !== '' && String(label).includes(other);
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
      const r = (def.conv(p.sizes, p) || []).find((x) => regionMatch(x.label, reg) && x.value !== '–' && !otherSex(x.label, p));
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
  const shown = (S.measures || []).filter((m) => isSet(p.measures[m.key]));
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
  render();
  const again = keep && $(keep);
  if (again && !again.disabled) again.focus({ preventScroll: true });
}

registerScreen('list', {
  page: true,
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
    'list-print': () => { root.print(); },
  },
});
