// The size advisor: proposals from the body measures or from a garment measured lying flat, and
// taking a proposal over into the person's sizes. The overview shows it as a card; the measures
// tab shows the garment half in its help column and shares its state.
//
// Offered to the screens:
//   renderAdvisorCard(p) / bindAdvisorCard(p)   the overview's card (outer box and its content)
//   renderGarment(p) / bindGarment(p)           the garment half; a host element with the class
//                                               "garment-host" is refreshed by refreshAdvisor
//   refreshAdvisor(p)                           redraws every advisor on the page
//   garmentState(p)                             the shared garment state of the person

import { $, $$ } from '../core/dom.js';
import { changed } from '../core/events.js';
import { esc, parseNum, showNum } from '../core/format.js';
import { Sizes as S } from '../core/libs.js';
import { modal, toast } from '../core/modal.js';
import { ui } from '../core/state.js';
import { markDirty } from '../document.js';

// Labels of the size keys in the overwrite question; a key not listed shows itself.
const SIZE_FIELD_LABELS = {
  oberteil: 'Oberteile',
  hose: 'Hosen & Röcke',
  laenge: 'Größenlänge (Oberteile)',
  hoseLaenge: 'Größenlänge (Hosen & Röcke)',
  kragen: 'Kragenweite',
  hemdArm: 'Ärmellänge (Hemd)',
  sakko: 'Sakko',
  anzugHose: 'Anzughose',
  jeansW: 'Jeans-Weite',
  jeansL: 'Jeans-Länge',
  braBand: 'BH-Band',
  braCup: 'BH-Cup',
  schuh: 'Schuhgröße',
  hut: 'Hut / Mütze',
  handschuh: 'Handschuh',
  ring: 'Ringgröße',
};

// A size as the comparison text of the advisor: a missing or empty value is "".
function sizeCompareText(v) { return v === undefined || v === null ? '' : String(v); }

function sizeValueText(key, v) {
  const empty = v === undefined || v === null || v === '';
  if (key === 'laenge' || key === 'hoseLaenge') {
    if (empty) return 'Normalgröße';
    return S.laengeLabel[v] && v !== 'normal' ? S.laengeLabel[v] : String(v);
  }
  if (empty) return '–';
  if (key === 'jeansW') return 'W' + v;
  if (key === 'jeansL') return 'L' + v;
  if (key === 'handschuh') return S.half(v);
  return typeof v === 'number' ? showNum(v) : String(v);
}

// ---- garment state -----------------------------------------------------------------------------

function garmentTypes(p) {
  return Object.keys(S.GARMENTS).filter((t) => S.GARMENTS[t].kinds.includes(p.kind));
}

function garmentState(p) {
  const allowed = garmentTypes(p);
  let raw = ui.garment.get(p.id);
  if (!raw) {
    raw = { type: allowed[0], vals: {}, fit: {} };
    ui.garment.set(p.id, raw);
  }
  if (!allowed.includes(raw.type)) raw.type = allowed[0];
  const g = S.GARMENTS[raw.type];
  if (!raw.vals[raw.type]) raw.vals[raw.type] = {};
  const fit = raw.fit[raw.type] !== undefined ? raw.fit[raw.type] : g.fit ? g.fit.def : undefined;
  return { type: raw.type, vals: raw.vals[raw.type], fit, raw, allowed };
}

function suggestionsFor(p, source) {
  if (source === 'garment') {
    const st = garmentState(p);
    return S.fromGarment(p.kind, st.type, st.vals, st.fit) || [];
  }
  return S.suggest(p.kind, p.measures) || [];
}

// ---- proposals ---------------------------------------------------------------------------------

function isApplied(p, s) {
  return Object.entries(s.apply).every(([k, v]) => sizeCompareText(p.sizes[k]) === sizeCompareText(v));
}

function renderSuggestions(p, list, source) {
  if (!list.length) {
    const text = source === 'garment'
      ? 'Maße des Kleidungsstücks eintragen – dann erscheinen hier die passenden Größen.'
      : 'Trage Körpermaße ein (z. B. Brust, Taille, Hüfte, Fußlänge) – dann schlage ich passende Größen vor.';
    return `<p class="muted sugg-empty">${text}</p>`;
  }
  const rows = list.map((s) => {
    const done = s.apply && isApplied(p, s);
    const action = !s.apply ? ''
      : done ? '<span class="sugg-done">✓ übernommen</span>'
        : `<button type="button" class="btn btn-small" data-act="apply" data-key="${esc(s.key)}" data-source="${esc(source)}">Übernehmen</button>`;
    const note = s.note
      ? `<div class="sugg-note">${String(s.note).split('\n').map((l) => `<div>${esc(l)}</div>`).join('')}</div>` : '';
    return `<li class="sugg"><div class="sugg-main"><div class="sugg-label"><b>${esc(s.label)}</b><small class="muted">${esc(s.from)}</small></div>` +
      `<div class="sugg-value">${esc(s.value)}</div><div class="sugg-act">${action}</div></div>${note}</li>`;
  }).join('');
  return `<ul class="sugg-list">${rows}</ul><p class="hint">Richtwerte nach Normtabellen – Marken fallen unterschiedlich aus.</p>`;
}

// ---- garment advisor ---------------------------------------------------------------------------

// Line drawings of the garment types on a 200 × 130 area; the numbers are the field positions.
const SKETCH_PARTS = {
  oberteil: {
    outline: 'M70 14 L130 14 L168 40 L186 92 L166 98 L148 58 L148 122 L52 122 L52 58 L34 98 L14 92 L32 40 Z M86 14 Q100 28 114 14',
    guides: 'M14 92 L34 98 M166 98 L186 92',
    lines: [[[54, 50, 146, 50], [100, 50]], [[134, 22, 176, 94], [164, 62]]],
  },
  hemd: {
    outline: 'M18 46 L182 46 L182 70 L18 70 Z',
    guides: 'M30 58 L30 96 M172 58 L172 96',
    extra: '<circle cx="30" cy="58" r="5"/><path d="M166 58 L178 58"/>',
    lines: [[[30, 96, 172, 96], [100, 96]]],
  },
  hose: {
    outline: 'M56 14 L144 14 L152 122 L110 122 L100 56 L90 122 L48 122 Z M56 24 L144 24',
    guides: '',
    lines: [[[58, 19, 142, 19], [100, 19]], [[52, 44, 148, 44], [100, 44]], [[100, 58, 92, 120], [84, 92]]],
  },
  schuh: {
    outline: 'M40 66 C40 44 70 40 100 42 C140 44 176 46 180 64 C184 82 150 88 110 88 C76 88 40 88 40 66 Z',
    guides: '',
    lines: [[[44, 66, 178, 66], [110, 66]]],
  },
  ring: {
    outline: 'M100 22 A44 44 0 1 1 99.9 22 Z M100 36 A30 30 0 1 1 99.9 36 Z',
    guides: '',
    lines: [[[70, 66, 130, 66], [100, 66]]],
  },
  hut: {
    outline: 'M20 96 C20 84 60 82 100 82 C140 82 180 84 180 96 C180 106 20 106 20 96 Z M62 84 C62 40 74 24 100 24 C126 24 138 40 138 84',
    guides: '',
    ellipse: true,
    lines: [],
  },
};

function garmentSketch(type) {
  const s = SKETCH_PARTS[type];
  if (!s) return '';
  const disc = (x, y, n) => `<circle class="sk-disc" cx="${x}" cy="${y}" r="8"/><text class="sk-num" x="${x}" y="${y + 4}">${n}</text>`;
  const lines = s.lines.map(([[x1, y1, x2, y2], [dx, dy]], i) =>
    `<path class="sk-measure" d="M${x1} ${y1} L${x2} ${y2}"/>${disc(dx, dy, i + 1)}`).join('');
  const hat = s.ellipse ? `<ellipse class="sk-measure" cx="100" cy="82" rx="38" ry="7"/>${disc(160, 70, 1)}` : '';
  return `<svg class="garment-sketch" viewBox="0 0 200 130" aria-hidden="true">
    <path class="sk-outline" d="${s.outline}"/>${s.extra ? `<g class="sk-outline">${s.extra}</g>` : ''}
    ${s.guides ? `<path class="sk-guide" d="${s.guides}"/>` : ''}${lines}${hat}</svg>`;
}

function garmentField(f, i, st) {
  const id = `gf-${f.k}`;
  const v = st.vals[f.k];
  return `<div class="g-field">
    <label for="${id}"><span class="g-num" aria-hidden="true">${i + 1}</span> ${esc(f.label)}${f.optional ? ' <small class="muted">(optional)</small>' : ''}</label>
    <div class="unit-input"><input id="${id}" type="text" inputmode="decimal" autocomplete="off" data-gk="${esc(f.k)}" value="${esc(v === undefined ? '' : showNum(v))}" placeholder="–"><span class="unit" aria-hidden="true">${esc(f.unit)}</span></div>
    ${f.hint ? `<small class="muted g-hint">${esc(f.hint)}</small>` : ''}
    <div class="g-warn" data-gwarn="${esc(f.k)}"></div></div>`;
}

export function renderGarment(p) {
  const st = garmentState(p);
  const g = S.GARMENTS[st.type];
  const types = st.allowed.map((t) =>
    `<option value="${esc(t)}"${t === st.type ? ' selected' : ''}>${esc(S.GARMENTS[t].label)}</option>`).join('');
  const fit = g.fit ? `<div class="field"><label for="gFit">${esc(g.fit.label)}</label><select id="gFit" data-gfit>${g.fit.options.map(([v, t]) =>
    `<option value="${esc(v)}"${v === st.fit ? ' selected' : ''}>${esc(t)}</option>`).join('')}</select></div>` : '';
  return `<div class="garment">
    <div class="field"><label for="gType">Was misst du aus?</label><select id="gType" data-gtype>${types}</select></div>
    <p class="hint">Kleidungsstück, das gut passt, glatt auf den Tisch legen – nicht dehnen.</p>
    ${garmentSketch(st.type)}
    ${g.fields.map((f, i) => garmentField(f, i, st)).join('')}
    ${fit}
    <div class="g-sugg">${renderSuggestions(p, suggestionsFor(p, 'garment'), 'garment')}</div></div>`;
}

function redrawGarmentSuggestions(p) {
  const html = renderSuggestions(p, suggestionsFor(p, 'garment'), 'garment');
  for (const box of $$('.garment .g-sugg')) box.innerHTML = html;
}

function onGarmentInput(p, input) {
  const st = garmentState(p);
  const f = S.GARMENTS[st.type].fields.find((x) => x.k === input.dataset.gk);
  if (!f) return;
  const n = parseNum(input.value);
  const warn = input.closest('.g-field').querySelector('.g-warn');
  if (n === null || Number.isNaN(n)) delete st.vals[f.k];
  else st.vals[f.k] = n;
  const out = typeof n === 'number' && !Number.isNaN(n) && (n < f.range[0] || n > f.range[1]);
  input.classList.toggle('invalid', Number.isNaN(n) || out);
  input.setAttribute('aria-invalid', String(Number.isNaN(n) || out));
  warn.textContent = out ? `⚠ Ungewöhnlicher Wert (üblich ${f.range[0]}–${f.range[1]}).` : '';
  redrawGarmentSuggestions(p);
}

export function bindGarment(p) {
  for (const box of $$('.garment')) {
    box.addEventListener('input', (e) => {
      if (e.target.matches('[data-gk]')) onGarmentInput(p, e.target);
    });
    box.addEventListener('change', (e) => {
      const t = e.target;
      if (t.matches('[data-gtype]')) {
        garmentState(p).raw.type = t.value;
        refreshAdvisor(p);
        const sel = $('.garment [data-gtype]');
        if (sel) sel.focus({ preventScroll: true });
      } else if (t.matches('[data-gfit]')) {
        const st = garmentState(p);
        st.raw.fit[st.type] = t.value;
        redrawGarmentSuggestions(p);
      }
    });
  }
}

// ---- the card ----------------------------------------------------------------------------------

function renderAdvisor(p) {
  const garment = ui.advisorMode === 'garment';
  const btn = (mode, label) =>
    `<button type="button" data-act="adv-mode" data-mode="${mode}" aria-pressed="${(mode === 'garment') === garment}">${label}</button>`;
  const body = garment ? renderGarment(p)
    : `<div id="liveSuggestions" aria-live="polite">${renderSuggestions(p, suggestionsFor(p, 'body'), 'body')}</div>`;
  return `<div class="card-head"><h2>Größenberater</h2></div>
    <div class="adv-switch"><span class="field-label" id="advBase">Grundlage</span>
      <div class="seg" role="group" aria-labelledby="advBase">${btn('body', 'Körpermaße')}${btn('garment', 'Kleidungsstück')}</div></div>
    ${body}`;
}

export function renderAdvisorCard(p) {
  return `<section class="card advisor-card" id="advisorCard">${renderAdvisor(p)}</section>`;
}

export function bindAdvisorCard(p) {
  if (ui.advisorMode === 'garment') bindGarment(p);
}

function refreshAdvisor(p) {
  for (const card of $$('.advisor-card')) card.innerHTML = renderAdvisor(p);
  const host = $('.garment-host');
  if (host) host.innerHTML = renderGarment(p);
  if (ui.advisorMode === 'garment' || host) bindGarment(p);
}

// ---- taking a proposal over --------------------------------------------------------------------

function changesOf(p, s) {
  const out = [];
  for (const [k, v] of Object.entries(s.apply)) {
    const old = p.sizes[k];
    if (sizeCompareText(old) === sizeCompareText(v)) continue;
    out.push({ key: k, value: v, old, overwrite: sizeCompareText(old) !== '' });
  }
  return out;
}

function overwriteBody(changes) {
  const rows = changes.map((c, i) => {
    const label = SIZE_FIELD_LABELS[c.key] || c.key;
    const right = c.overwrite
      ? `<s>${esc(sizeValueText(c.key, c.old))}</s> → <b>${esc(sizeValueText(c.key, c.value))}</b>`
      : `<span class="badge-new">neu</span> <b>${esc(sizeValueText(c.key, c.value))}</b>`;
    return `<label class="ow-row${c.overwrite ? ' ow-change' : ''}"><input type="checkbox" checked data-ow="${i}">` +
      `<span class="ow-label">${esc(label)}</span><span class="ow-values">${right}</span></label>`;
  }).join('');
  return `<p>Der Größenberater würde folgende Werte ändern. Wähle aus, was übernommen werden soll:</p><div class="ow-list">${rows}</div>`;
}

async function applySuggestion(p, key, source) {
  const s = suggestionsFor(p, source).find((x) => x.key === key);
  if (!s || !s.apply) return;
  const changes = changesOf(p, s);
  if (!changes.length) return;
  let taken = changes;
  if (changes.some((c) => c.overwrite)) {
    const ok = await modal({
      title: 'Vorhandene Größen überschreiben?',
      body: overwriteBody(changes),
      actions: [
        { label: 'Abbrechen', value: null },
        { label: 'Ausgewählte übernehmen', value: true, cls: 'btn-primary', primary: true },
      ],
    });
    if (!ok) return;
    taken = changes.filter((c, i) => { const box = $(`#modalBody [data-ow="${i}"]`); return box && box.checked; });
    if (!taken.length) { toast('Keine Änderung ausgewählt'); return; }
  }
  for (const c of taken) {
    if (c.value === '' || c.value === undefined || c.value === null) delete p.sizes[c.key];
    else p.sizes[c.key] = c.value;
  }
  markDirty();
  changed('document');
  toast(taken.length === changes.length ? `${s.label} übernommen` : `${taken.length} von ${changes.length} Werten übernommen`);
}

// The `data-act` buttons of what this file draws.
export const actions = {
  'adv-mode': (el, p) => {
    if (!p) return;
    ui.advisorMode = el.dataset.mode === 'garment' ? 'garment' : 'body';
    refreshAdvisor(p);
    const b = $(`.advisor-card [data-act="adv-mode"][data-mode="${ui.advisorMode}"]`);
    if (b) b.focus({ preventScroll: true });
  },
  apply: (el, p) => { if (p) applySuggestion(p, el.dataset.key, el.dataset.source); },
};
