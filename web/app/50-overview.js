// The overview tab: the size groups every size screen reads (`SIZE_DEFS`), the region choice that
// highlights one size system everywhere, the size cards, the stale banner, the growth card and the
// tab itself with the size advisor at its side.

// ---- regions -----------------------------------------------------------------------------------

const REGIONS = [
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

function region() {
  const r = data.settings.region;
  return typeof r === 'string' && r !== '' ? r : 'all';
}

const ASCII_LETTER = /[A-Za-z]/;

// The region id as a whole word of the row label: "UK / AUS" is UK but not US.
function regionMatch(label, reg) {
  if (reg === 'all' || !reg) return false;
  const s = String(label);
  for (let i = s.indexOf(reg); i >= 0; i = s.indexOf(reg, i + 1)) {
    const before = i === 0 ? '' : s[i - 1];
    const after = s[i + reg.length] || '';
    if (!ASCII_LETTER.test(before) && !ASCII_LETTER.test(after)) return true;
  }
  return false;
}

function regionChips() {
  const reg = region();
  return REGIONS.map((r) =>
    `<button type="button" class="chip region-chip" data-act="region" data-region="${esc(r.id)}" aria-pressed="${r.id === reg}">${esc(r.label)}</button>`).join('');
}

// ---- size groups -------------------------------------------------------------------------------

// The size key holding the chosen length variant of a group.
const LEN_KEY = { oberteil: 'laenge', hose: 'hoseLaenge' };

function isSet(v) { return v !== undefined && v !== null && v !== ''; }

// A stored size as text: numbers in the page's number format, texts as they are.
function sizeText(v) { return typeof v === 'number' ? fmtNum(v, 2) : String(v); }

function lenMatch(label, key, sizes) {
  const lk = LEN_KEY[key];
  if (!lk || !isSet(sizes[lk])) return false;
  return String(label).startsWith(sizes[lk] === 'kurz' ? 'Kurzgröße' : 'Langgröße');
}

function clothingOptions(p) {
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
function bandOptions() { return BAND_OPTIONS; }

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
const SIZE_DEFS = [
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
function sizeGroupCount(p) {
  return SIZE_DEFS.filter((d) => d.big(p.sizes, p) !== undefined).length;
}

// ---- size cards --------------------------------------------------------------------------------

function convRows(rows, reg, key, sizes) {
  if (!rows || !rows.length) return '';
  return '<div class="conv-rows">' + rows.map((r) => {
    const len = lenMatch(r.label, key, sizes);
    const cls = [];
    if (len) cls.push('len');
    if (reg !== 'all') cls.push(regionMatch(r.label, reg) || len ? 'hi' : 'dim');
    return `<div class="conv-row${cls.length ? ' ' + cls.join(' ') : ''}"><span class="conv-label">${esc(r.label)}</span>` +
      `<span class="conv-value">${esc(r.value)}</span></div>`;
  }).join('') + '</div>';
}

function sizeCard(def, p) {
  const b = def.big(p.sizes, p) || { v: '', u: '' };
  const rows = def.conv(p.sizes, p);
  const reg = region();
  let big = b.v;
  let unit = b.u;
  let hit = false;
  if (reg !== 'all' && rows && rows.length) {
    const r = rows.find((x) => regionMatch(x.label, reg));
    if (r && r.value !== '–') {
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
    ${convRows(rows, reg, def.key, p.sizes)}
  </article>`;
}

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

function extraCard(p) {
  if (!p.sizes.extra.length) return '';
  const rows = p.sizes.extra.map((x) =>
    `<div class="conv-row"><span class="conv-label">${esc(x.label)}</span><span class="conv-value">${esc(x.value)}</span></div>`).join('');
  return `<article class="card size-card extra-card"><div class="size-cap"><span aria-hidden="true">➕</span> Weitere Größen</div>
    <div class="conv-rows">${rows}</div></article>`;
}

// ---- brand notes, shops and notes (shown here; edited and drawn by the brands tab's helpers) ---

function brandsCard(p) {
  if (!p.brands.length) return '';
  return `<section class="card ov-brands"><div class="card-head"><h2>Markenhinweise</h2></div>
    ${brandTable(p.brands, false, p)}</section>`;
}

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

registerScreen('overview', {
  tab: true,
  render: renderOverview,
  bind: (p) => bindAdvisorCard(p),
});
