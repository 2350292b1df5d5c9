// Escaping, numbers and dates as every view shows them.

import { Sizes as S } from './libs.js';
import { pageLang } from './state.js';

const ESC = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };
export function esc(v) {
  if (v === null || v === undefined) return '';
  return String(v).replace(/[&<>"']/g, (c) => ESC[c]);
}

// null: no value (clear it); NaN: invalid (keep the stored value, mark the field).
export function parseNum(s) {
  if (s === null || s === undefined) return null;
  const t = String(s).trim().replace(',', '.');
  if (t === '') return null;
  const n = Number(t);
  return Number.isFinite(n) ? n : NaN;
}

export function fmtNum(v, digits) {
  return S.fmtNum(v, digits);
}

export function showNum(n) {
  if (n === null || n === undefined || n === '') return '';
  return fmtNum(n, 2);
}

export function uid() {
  const c = globalThis.crypto;
  if (c && typeof c.randomUUID === 'function') return c.randomUUID();
  return Date.now().toString(36) + Math.random().toString(36).slice(2);
}

// The calendar date of the UTC clock, so that a date never depends on the time zone.
export function today() { return new Date().toISOString().slice(0, 10); }

export function fmtDate(s) {
  if (!s) return '';
  const [y = '', m = '', d = ''] = String(s).split('-');
  return pageLang === 'en' ? `${d}/${m}/${y}` : `${d}.${m}.${y}`;
}

export function isObject(v) { return v !== null && typeof v === 'object' && !Array.isArray(v); }
