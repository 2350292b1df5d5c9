// Fadenschachtel, the page application. The files of web/app/ are joined in name order into the
// one classic script app.js: this first part opens the closure that 99-start.js closes, so all parts
// share one scope and the page gains no globals except the hooks the host calls.
//
// This part: the shared state (`data`, `ui`), element lookup, escaping, numbers, dates and the
// person helpers every view uses.
(function (root) {
'use strict';

// The size library may still be loading in development or be incomplete; every use is guarded.
const S = root.Sizes || {};

const KINDS = { damen: 'Damen', herren: 'Herren', kinder: 'Kinder' };
const hiddenMeasures = { damen: [], herren: ['unterbrust'], kinder: ['unterbrust', 'leibhoehe'] };

// The whole document; replaced once by the load at start.
let data = { version: 1, persons: [], settings: {} };

// Transient view state, never saved. Every field is declared here, whichever screen uses it.
const ui = {
  sel: null,           // id of the selected person
  page: 'person',      // 'person', 'list' or 'help'
  tab: 'overview',     // the person page's tab: 'overview', 'measures', 'sizes', 'brands', 'convert'
  search: '',          // the sidebar's filter text
  conv: { cat: 'damen' }, // the converter's state
  brandFilter: '',     // the brands tab's filter text
  mq: null,            // the mannequin while the measures tab shows it
  helpKey: null,       // the measure whose instructions are shown
  helperMode: 'body',  // the measures tab's help column: 'body' (mannequin) or 'garment'
  advisorMode: 'body', // the overview's size advisor: 'body' or 'garment'
  garment: new Map(),  // the garment advisor's state per person id (see garmentState)
  prevPage: null,      // the page to return to from help
  helpId: null,        // the help topic shown
  helpQuery: '',       // the help page's search text
};
Object.seal(ui);

// The interface language, fixed at start ("de" or "en"); changing it reloads the page.
let pageLang = 'de';
// What /api/info reported as the shell; the program's window reports DESKTOP_SHELL, and "browser"
// stands for a page that got no answer (a plain browser).
const DESKTOP_SHELL = 'desktop';
let shell = 'browser';
function inDesktop() { return shell === DESKTOP_SHELL; }
let appInfo = null;

function $(sel, rootEl) { return (rootEl || document).querySelector(sel); }
function $$(sel, rootEl) { return Array.from((rootEl || document).querySelectorAll(sel)); }

const ESC = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };
function esc(v) {
  if (v === null || v === undefined) return '';
  return String(v).replace(/[&<>"']/g, (c) => ESC[c]);
}

// null: no value (clear it); NaN: invalid (keep the stored value, mark the field).
function parseNum(s) {
  if (s === null || s === undefined) return null;
  const t = String(s).trim().replace(',', '.');
  if (t === '') return null;
  const n = Number(t);
  return Number.isFinite(n) ? n : NaN;
}

function fmtNum(v, digits) {
  return typeof S.fmtNum === 'function' ? S.fmtNum(v, digits) : String(v);
}

function showNum(n) {
  if (n === null || n === undefined || n === '') return '';
  return fmtNum(n, 2);
}

function uid() {
  if (root.crypto && typeof root.crypto.randomUUID === 'function') return root.crypto.randomUUID();
  return Date.now().toString(36) + Math.random().toString(36).slice(2);
}

// The calendar date of the UTC clock, so that a date never depends on the time zone.
function today() { return new Date().toISOString().slice(0, 10); }

function fmtDate(s) {
  if (!s) return '';
  const [y = '', m = '', d = ''] = String(s).split('-');
  return pageLang === 'en' ? `${d}/${m}/${y}` : `${d}.${m}.${y}`;
}

function lastUpdate(p) {
  const dates = Object.values(p.measuredAt || {}).filter((d) => typeof d === 'string' && d !== '');
  if (!dates.length) return undefined;
  dates.sort();
  return dates[dates.length - 1];
}

function fitOf(offset) {
  if (offset > 0) return 'klein';
  if (offset < 0) return 'gross';
  return 'normal';
}

function person() {
  return data.persons.find((p) => p.id === ui.sel) || null;
}

function initials(name) {
  const words = String(name || '').trim().split(/\s+/).filter(Boolean).slice(0, 2);
  const s = words.map((w) => Array.from(w)[0]).join('').toUpperCase();
  return s || '?';
}

function personSummary(p) {
  const parts = [KINDS[p.kind] || KINDS.damen];
  const sz = p.sizes || {};
  if (sz.oberteil !== undefined) parts.push('Gr. ' + sz.oberteil);
  if (sz.schuh !== undefined) parts.push('Schuh ' + fmtNum(sz.schuh, 1));
  return parts.join(' · ');
}

function visibleMeasures(p) {
  const hidden = hiddenMeasures[p.kind] || [];
  return (S.measures || []).filter((m) => !hidden.includes(m.key));
}

// Measures whose age passed the renewal limit, as [measure, {months, limit}] pairs. Every redraw
// asks for every person in the sidebar, so the answer is kept until the person's dates change.
const staleCache = new WeakMap();
function staleList(p) {
  if (typeof S.staleness !== 'function') return [];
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
