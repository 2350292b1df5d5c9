// Shop addresses: only cleaned http(s) addresses become links.

import { esc } from '../core/format.js';

// ---- shops -------------------------------------------------------------------------------------

// Only http and https addresses pass; a bare host name gains "https://". Another scheme is
// refused as such: put behind "https://" it would read as a host ("ftp://x" as host "ftp").
export function cleanUrl(text) {
  let t = String(text === undefined || text === null ? '' : text).trim();
  if (!t) return '';
  if (!/^https?:\/\//i.test(t)) {
    if (/^[a-z][a-z0-9+.-]*:(?!\d)/i.test(t)) return '';
    t = 'https://' + t.replace(/^\/+/, '');
  }
  let u;
  try { u = new URL(t); } catch (e) { return ''; }
  if (u.protocol !== 'http:' && u.protocol !== 'https:') return '';
  return u.href;
}

export function shopHost(url) {
  try { return new URL(url).hostname.replace(/^www\./, ''); } catch (e) { return ''; }
}

// An address from an imported or hand-edited file becomes a link only when it cleans to http(s);
// anything else stays plain text.
export function shopLink(s) {
  const url = s.url ? cleanUrl(s.url) : '';
  const name = `<b>${esc(s.name)}</b>`;
  if (!url) return name;
  return `<a class="shop-link" href="${esc(url)}" target="_blank" rel="noopener noreferrer">${name} <small class="muted">${esc(shopHost(url))} ↗</small></a>`;
}
