// The frame: the table of screens, the sidebar's person list, `render` with the welcome screen and
// the person page, the tab dispatch, the narrow-screen drawer, the one delegated click handler and
// the keys.

import { api } from './api.js';
import { COLORS } from './core/colors.js';
import { $, $$, scrollMainTop } from './core/dom.js';
import { onChange } from './core/events.js';
import { esc, fmtDate } from './core/format.js';
import { LOGO, avatar } from './core/markup.js';
import { modalOpen, toast } from './core/modal.js';
import { lastUpdate, personSummary, staleList } from './core/person.js';
import { KINDS, data, inDesktop, person, ui } from './core/state.js';
import { about } from './dialogs/about.js';
import { exportData, importData } from './dialogs/export-import.js';
import { actions as phoneActions } from './dialogs/phone.js';
import { openSettings } from './dialogs/settings.js';
import { flush, markDirty, saveNow } from './document.js';
import { actions as advisorActions } from './parts/advisor.js';
import { actions as personActions, addPerson, editPerson } from './persons.js';
import { quit } from './quit.js';
import { screen as brands } from './screens/brands.js';
import { screen as convert } from './screens/convert.js';
import { openHelpHere, screen as help } from './screens/help.js';
import { screen as list } from './screens/list.js';
import { screen as measures } from './screens/measures.js';
import { screen as overview } from './screens/overview.js';
import { screen as sizes } from './screens/sizes.js';
import { setAccent, toggleTheme } from './theme.js';

// ---- screens -----------------------------------------------------------------------------------
//
// Every screen is a module of its own under screens/ that exports its `screen`:
//
//   export const screen = {
//     id: 'sizes',
//     label: 'Größen',        // a tab's label (tabs only)
//     render(p) { … },        // markup of the screen for person p (null for a page or the converter without a person)
//     bind(p) { … },          // optional: listeners for what render inserted
//     count(p) { … },         // optional: the tab's count badge
//     resize() { … },         // optional: runs on every window resize while the screen is shown
//     actions: { 'act-name'(el, p, ev) { … } },   // optional: `data-act` buttons, dispatched by the one click handler
//   };
//
// A new screen is one new module and its line in TABS or PAGES below.

// The person page's tabs, in their order.
const TABS = [overview, measures, sizes, brands, convert];
// The pages drawn without a person, by `ui.page`.
const PAGES = { list, help };

// Every `data-act` button's handler by name: the frame's own (below), those of the screens, and
// those of the parts and dialogs the screens show. A name given twice is a programming error and
// throws while the page loads.
const ACTIONS = new Map();
function addActions(table) {
  for (const [name, fn] of Object.entries(table || {})) {
    if (ACTIONS.has(name)) throw new Error('action given twice: ' + name);
    ACTIONS.set(name, fn);
  }
}

// The screen drawn last, so that a window resize reaches it.
let shownScreen = null;

// ---- sidebar -----------------------------------------------------------------------------------

let sidebarHtml = null;

function renderSidebar() {
  const q = ui.search.toLowerCase();
  const shown = data.persons
    .filter((p) => !q || p.name.toLowerCase().includes(q))
    .map((p, i) => [p, i])
    .sort((a, b) => (b[0].fav === true) - (a[0].fav === true) || a[1] - b[1])
    .map(([p]) => p);
  let html;
  if (!shown.length) {
    const text = data.persons.length ? 'Keine Treffer.' : 'Noch niemand in der Schachtel.';
    html = `<li class="list-empty">${text}</li>`;
  } else {
    html = shown.map((p) => {
      const current = ui.page === 'person' && p.id === ui.sel;
      const stale = staleList(p).length
        ? '<span class="stale-mark" title="Maße veraltet – nachmessen">⟳</span>' : '';
      const star = p.fav === true ? '<span class="star" aria-hidden="true">★</span> ' : '';
      return `<li><button type="button" class="person-btn" data-person="${esc(p.id)}"${current ? ' aria-current="true"' : ''}>` +
        `${avatar(p)}<span class="person-text"><span class="person-name">${star}${esc(p.name)}${stale}</span>` +
        `<span class="person-sum">${esc(personSummary(p))}</span></span></button></li>`;
    }).join('');
  }
  // An unchanged list is left alone: no new layout, and a focused person button keeps the focus.
  if (html !== sidebarHtml) {
    $('#personList').innerHTML = html;
    sidebarHtml = html;
  }
  $('#listBtn').classList.toggle('active', ui.page === 'list');
  $('#helpBtn').classList.toggle('active', ui.page === 'help');
}

// ---- main area ---------------------------------------------------------------------------------

export function render() {
  renderSidebar();
  const p = person();
  const title = ui.page === 'list' ? 'Liste & Druck' : ui.page === 'help' ? 'Hilfe' : p ? p.name : 'Fadenschachtel';
  $('#mbarTitle').textContent = title;
  // The mannequin object lives on; only the measures tab may hold it.
  if (ui.mq && (ui.page !== 'person' || currentTab() !== measures)) ui.mq = null;
  const main = $('#main');
  const page = PAGES[ui.page];
  if (page) {
    setAccent(COLORS[0]);
    drawScreen(main, page, p, (html) => html);
    return;
  }
  setAccent(p ? p.color : COLORS[0]);
  if (!p) {
    renderWelcome(main);
    return;
  }
  const sc = currentTab();
  shownScreen = sc;
  main.innerHTML = renderPersonPage(p, sc);
  if (data.settings.lastPerson !== p.id) {
    data.settings.lastPerson = p.id;
    markDirty();
  }
  if (sc.bind) sc.bind(p);
}

// Draws a screen on its own (a page, or the converter without a person) into the main area.
function drawScreen(main, sc, p, wrap) {
  shownScreen = sc;
  main.innerHTML = wrap(sc.render(p));
  if (sc.bind) sc.bind(p);
}

function renderWelcome(main) {
  if (ui.tab === convert.id) {
    drawScreen(main, convert, null, (html) => `<div class="page">${html}</div>`);
    return;
  }
  shownScreen = null;
  main.innerHTML = `<div class="page center-screen welcome">${LOGO}
    <h1>Willkommen in der Fadenschachtel</h1>
    <p>Lege eine Person an und erfasse Körpermaße und Konfektionsgrößen. Alles wird automatisch gespeichert und in UK-, US-, italienische und weitere Größen umgerechnet.</p>
    <div class="row">
      <button type="button" class="btn btn-primary" data-act="add-person">+ Erste Person anlegen</button>
      <button type="button" class="btn" data-act="tab" data-tab="convert">Nur umrechnen</button>
    </div></div>`;
}

// The error screen of a start that cannot go on.
export function renderError(message, title = 'Daten konnten nicht geladen werden') {
  $('#main').innerHTML = `<div class="page center-screen error-screen" role="alert">
    <h1>${esc(title)}</h1>
    <p class="error-text">${esc(message)}</p></div>`;
}

// The badge after a tab's label: the screen's count, if it keeps one.
function tabCount(p, t) {
  return t.count ? t.count(p) : 0;
}

// The screen of the tab shown: `ui.tab`'s, or the first one.
function currentTab() {
  return TABS.find((t) => t.id === ui.tab) || TABS[0];
}

function renderPersonPage(p, sc) {
  const fav = p.fav === true;
  const tab = sc.id;
  const swatches = COLORS.map((c) =>
    `<button type="button" class="swatch" data-act="color" data-color="${c}" title="Farbe" aria-label="Farbe" aria-pressed="${c === p.color}" style="background:${c}"></button>`).join('');
  const tabs = TABS.map((t) => {
    const n = tabCount(p, t);
    const sel = t.id === tab;
    return `<button type="button" role="tab" class="tab" id="tab-${t.id}" data-act="tab" data-tab="${t.id}" aria-selected="${sel}" aria-controls="tabPanel" tabindex="${sel ? 0 : -1}">` +
      `${esc(t.label)}${n ? `<span class="count">${n}</span>` : ''}</button>`;
  }).join('');
  return `<div class="page person-page">
    <header class="p-head">
      ${avatar(p, true)}
      <h1 id="personName" title="Doppelklick zum Umbenennen">${esc(p.name)}</h1>
      <button type="button" class="icon-btn no-print" data-act="edit-person" title="Person umbenennen" aria-label="Person umbenennen">✎</button>
      <button type="button" class="icon-btn fav-btn no-print${fav ? ' on' : ''}" data-act="fav" aria-pressed="${fav}"
        title="${fav ? 'Aus Favoriten entfernen' : 'Als Favorit markieren'}" aria-label="${fav ? 'Aus Favoriten entfernen' : 'Als Favorit markieren'}">${fav ? '★' : '☆'}</button>
    </header>
    <div class="p-line no-print">
      <span class="badge">${esc(KINDS[p.kind])}<button type="button" class="link-btn" data-act="edit-person" title="Name und Kategorie ändern">ändern</button></span>
      <span class="swatches">${swatches}</span>
      ${lastMeasuredHtml(p)}
    </div>
    <div class="tabs no-print" role="tablist" aria-label="${esc(p.name)}">${tabs}</div>
    <section id="tabPanel" class="tab-panel" role="tabpanel" aria-labelledby="tab-${tab}">${sc.render(p)}</section>
  </div>`;
}

function lastMeasuredHtml(p) {
  const last = lastUpdate(p);
  return last ? `<span class="last-measured" data-date="${esc(last)}">Zuletzt gemessen: ${esc(fmtDate(last))}</span>` : '';
}

// The tabs' counts and the "Zuletzt gemessen" line after an edit that keeps the page (a typed
// measure): rewritten in place where they changed, so the focused field is not redrawn.
function refreshPersonHead(p) {
  for (const t of TABS) {
    const tab = document.getElementById('tab-' + t.id);
    if (!tab) continue;
    const n = tabCount(p, t);
    let badge = tab.querySelector('.count');
    if (!n) {
      if (badge) badge.remove();
      continue;
    }
    if (!badge) {
      badge = document.createElement('span');
      badge.className = 'count';
      tab.appendChild(badge);
    }
    if (badge.textContent !== String(n)) badge.textContent = String(n);
  }
  const line = $('.p-line');
  if (!line) return;
  // Compared by its date: in English the shown text is the translation's.
  const old = $('.last-measured', line);
  if ((old ? old.dataset.date : undefined) === lastUpdate(p)) return;
  if (old) old.remove();
  line.insertAdjacentHTML('beforeend', lastMeasuredHtml(p));
}


// ---- drawer ------------------------------------------------------------------------------------

function navIsOpen() { return $('#app').classList.contains('nav-open'); }

function openNav() {
  $('#app').classList.add('nav-open');
  $('#navBackdrop').hidden = false;
  const btn = $('#navBtn');
  btn.setAttribute('aria-expanded', 'true');
  btn.setAttribute('aria-label', 'Menü schließen');
  const target = $('#personList [aria-current="true"]') || $('#personSearch');
  target.focus({ preventScroll: true });
}

function closeNav() {
  if (!navIsOpen()) return;
  $('#app').classList.remove('nav-open');
  $('#navBackdrop').hidden = true;
  const btn = $('#navBtn');
  btn.setAttribute('aria-expanded', 'false');
  btn.setAttribute('aria-label', 'Menü öffnen');
}

function narrow() { return window.matchMedia && window.matchMedia('(max-width: 760px)').matches; }

// ---- actions -----------------------------------------------------------------------------------

function selectPerson(id) {
  ui.sel = id;
  ui.page = 'person';
  if (ui.tab === 'convert') ui.tab = 'overview';
  render();
  scrollMainTop();
}

// The frame's own actions.
addActions({
  tab: (el) => { ui.tab = el.dataset.tab; render(); },
  color: (el, p) => {
    if (!p) return;
    p.color = el.dataset.color;
    markDirty();
    render();
  },
  region: (el) => {
    data.settings.region = el.dataset.region;
    markDirty();
    render();
  },
  fav: (el, p) => {
    if (!p) return;
    p.fav = p.fav !== true;
    markDirty();
    render();
    toast(p.fav ? 'Zu Favoriten hinzugefügt' : 'Aus Favoriten entfernt');
  },
});
for (const table of [personActions, advisorActions, phoneActions]) addActions(table);
for (const sc of [...TABS, ...Object.values(PAGES)]) addActions(sc.actions);

function onClickCapture(e) {
  if (!inDesktop()) return;
  const a = e.target.closest && e.target.closest('a[href]');
  if (!a) return;
  const href = a.getAttribute('href') || '';
  if (a.target !== '_blank' && !/^http/i.test(href)) return;
  let url;
  try { url = new URL(a.href); } catch (err) { return; }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') return;
  e.preventDefault();
  e.stopPropagation();
  api('/api/open', { method: 'POST', body: url.href }).catch(() => {});
}

function onClick(e) {
  const t = e.target;
  if (!(t instanceof Element)) return;
  const pb = t.closest('.person-btn');
  if (pb && pb.closest('#personList')) {
    selectPerson(pb.dataset.person);
    if (narrow()) closeNav();
    return;
  }
  const actEl = t.closest('[data-act]');
  if (!actEl || actEl.closest('#modal')) return;
  const fn = ACTIONS.get(actEl.dataset.act);
  if (fn) fn(actEl, person(), e);
}

function onKeyDown(e) {
  const mod = e.ctrlKey || e.metaKey;
  const key = e.key.length === 1 ? e.key.toLowerCase() : e.key;
  if (mod && key === 'k') {
    e.preventDefault();
    if (modalOpen()) return;
    if (narrow()) openNav();
    $('#personSearch').focus();
  } else if (key === 'F1') {
    e.preventDefault();
    if (!modalOpen()) openHelpHere();
  } else if (key === 'F11') {
    e.preventDefault();
    toggleFullScreen();
  } else if (mod && key === 's') {
    e.preventDefault();
    saveNow();
  } else if (key === 'Escape') {
    if (navIsOpen()) { closeNav(); $('#navBtn').focus({ preventScroll: true }); }
  } else if ((key === 'ArrowRight' || key === 'ArrowLeft') && e.target.getAttribute && e.target.getAttribute('role') === 'tab') {
    // Arrow keys move between the tabs, as screen-reader users expect of a tab list.
    const tabs = $$('.tabs [role="tab"]');
    const i = tabs.indexOf(e.target);
    const next = tabs[(i + (key === 'ArrowRight' ? 1 : tabs.length - 1)) % tabs.length];
    e.preventDefault();
    ui.tab = next.dataset.tab;
    render();
    const f = $(`#tab-${ui.tab}`);
    if (f) f.focus();
  }
}

// The window's web view turns the page's full-screen request into a full-screen window, so F11
// works the same in the program and in a browser.
function toggleFullScreen() {
  const d = document;
  if (d.fullscreenElement) {
    if (d.exitFullscreen) d.exitFullscreen().catch(() => {});
  } else if (d.documentElement.requestFullscreen) {
    d.documentElement.requestFullscreen().catch(() => {});
  }
}

// The fixed handlers and the frame's answers to changes, attached once before the start.
export function attachHandlers() {
  onChange('person', (p) => {
    renderSidebar();
    refreshPersonHead(p);
  });
  onChange('document', render);
  onChange('view', render);
  document.addEventListener('click', onClickCapture, true);
  document.addEventListener('click', onClick);
  document.addEventListener('keydown', onKeyDown);
  document.addEventListener('dblclick', (e) => {
    if (e.target instanceof Element && e.target.closest('#personName')) {
      const p = person();
      if (p) editPerson(p);
    }
  });
  $('#personSearch').addEventListener('input', (e) => {
    ui.search = e.target.value;
    renderSidebar();
  });
  $('#addPerson').addEventListener('click', () => { closeNav(); addPerson(); });
  $('#listBtn').addEventListener('click', () => {
    ui.page = 'list';
    render();
    scrollMainTop();
    if (narrow()) closeNav();
  });
  $('#helpBtn').addEventListener('click', () => { openHelpHere(); if (narrow()) closeNav(); });
  $('#mbarHelp').addEventListener('click', openHelpHere);
  $('#navBtn').addEventListener('click', () => (navIsOpen() ? closeNav() : openNav()));
  $('#navBackdrop').addEventListener('click', closeNav);
  $('#themeToggle').addEventListener('click', toggleTheme);
  $('#exportBtn').addEventListener('click', exportData);
  $('#settingsBtn').addEventListener('click', openSettings);
  $('#aboutBtn').addEventListener('click', about);
  $('#quitBtn').addEventListener('click', quit);
  $('#importBtn').addEventListener('click', () => $('#importFile').click());
  $('#importFile').addEventListener('change', (e) => {
    const file = e.target.files && e.target.files[0];
    e.target.value = '';
    if (file) importData(file);
  });
  window.addEventListener('resize', () => { if (shownScreen && shownScreen.resize) shownScreen.resize(); });
  window.addEventListener('pagehide', flush);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') flush();
  });
}
