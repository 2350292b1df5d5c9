// The phone page and the dialog "Aufs Handy".
//
// The phone page is one self-contained HTML file with the sizes of the persons chosen on the list
// page, read on a phone (also offline) and opened there by anyone the file reaches: every user
// text is escaped, only cleaned http(s) shop addresses become links, and it carries no script and
// no outside resource. The dialog hands it over the home network (QR code of the share address),
// through the system's share dialog, or as a saved file.

import { api } from '../api.js';
import { strongColor } from '../core/colors.js';
import { $ } from '../core/dom.js';
import { esc, fmtDate, today } from '../core/format.js';
import { I18N } from '../core/libs.js';
import { modal, toast } from '../core/modal.js';
import { initials } from '../core/person.js';
import { needScript } from '../core/scripts.js';
import { KINDS, data, pageLang } from '../core/state.js';
import { listRows, listSettings, selectedIds } from '../list-rows.js';
import { cleanUrl } from '../parts/shops.js';
import { replyError, saveAs } from '../save-as.js';

const SAVEBAR_OPEN = '<!--savebar-->';
const SAVEBAR_CLOSE = '<!--/savebar-->';
const PHONE_QR_SIZE = 210;
const SHARE_TOKEN = /^[0-9a-f]{32}$/;

// Colours follow the phone's light or dark preference; the page declares it supports both.
const MOBILE_CSS = [
  ':root{color-scheme:light dark;--bg:#f3efe8;--card:#fffdf9;--ink:#1f1c18;--muted:#6a655c;--line:#e3dcd0;--klein:#9e5100;--gross:#2a64b0}',
  '@media (prefers-color-scheme:dark){:root{--bg:#161513;--card:#22201d;--ink:#efeae2;--muted:#9a9389;--line:#34312c;--klein:#d3924d;--gross:#7ea4d6}}',
  'body{margin:0;padding:14px;font:15px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,sans-serif;background:var(--bg);color:var(--ink)}',
  'h1{font-size:22px;margin:0 0 2px}',
  '.stand{color:var(--muted);font-size:13px;margin:0 0 12px}',
  '.p,.save{background:var(--card);border:1px solid var(--line);border-radius:14px;padding:14px;margin:0 0 12px}',
  // A long word of the user's (a name, a label, a brand, a shop) breaks rather than widening the
  // page past the phone's screen; the page's own short words stay whole.
  '.p h2{display:flex;align-items:center;gap:10px;margin:0 0 8px;font-size:18px;overflow-wrap:anywhere}',
  '.av{flex:none;display:inline-flex;align-items:center;justify-content:center;width:32px;height:32px;border-radius:50%;background:var(--c);color:#fff;font-size:12px}',
  '.p h2 small{flex:none;margin-left:auto;color:var(--muted);font-size:13px;font-weight:400}',
  'details{border-top:1px solid var(--line);padding:4px 0}',
  'summary{padding:6px 0;font-weight:700;font-size:12px;text-transform:uppercase;letter-spacing:.06em;color:var(--muted);cursor:pointer}',
  '.row{display:flex;justify-content:space-between;gap:12px;padding:5px 0;border-bottom:1px dashed var(--line)}',
  '.row:last-child{border-bottom:0}',
  '.ll{flex:none;max-width:50%;color:var(--muted);overflow-wrap:anywhere}',
  '.vv{min-width:0;text-align:right;overflow-wrap:anywhere}',
  '.lv,.lb b{font-weight:700}',
  '.lb+.lb{margin-top:6px}',
  '.lu,.lc{color:var(--muted);font-size:12px}',
  '.lc b{color:var(--ink)}',
  '.fit-klein{color:var(--klein)}',
  '.fit-gross{color:var(--gross)}',
  '.shops{display:flex;flex-wrap:wrap;gap:6px;border-top:1px solid var(--line);padding-top:10px;margin-top:4px}',
  '.shops a{min-width:0;border:1px solid var(--line);border-radius:9px;padding:5px 10px;color:var(--ink);font-weight:700;font-size:13px;text-decoration:none;overflow-wrap:anywhere}',
  'footer{color:var(--muted);font-size:12px;text-align:center;margin:16px 0}',
  '.save{font-size:13px}',
  '.save a{display:block;text-align:center;background:#a8461f;color:#fff;font-weight:700;font-size:15px;border-radius:10px;padding:11px;text-decoration:none}',
  '.save p{color:var(--muted);margin:8px 0 0}',
  '.save b{color:var(--ink)}',
].join('\n');

const SAVE_BAR = `${SAVEBAR_OPEN}<div class="save"><a href="?dl=1" download>⬇ Datei aufs Handy speichern</a>` +
  '<p><b>iPhone:</b> nach dem Tippen „Laden“ wählen – die Datei liegt dann in der Dateien-App unter „Downloads“. Alternativ: Teilen → „In Dateien sichern“.</p>' +
  `<p><b>Android:</b> die Datei landet im Ordner „Downloads“ und lässt sich offline mit dem Browser öffnen.</p></div>${SAVEBAR_CLOSE}`;

function mobileFileName() {
  return (pageLang === 'en' ? 'sizes-' : 'groessen-') + today() + '.html';
}

// A row of the list: a heading ({ head }) or a data row ({ label, cells }).
function isHeadRow(r) { return r.head !== undefined; }

// The blocks of one person: a heading row opens a block, a data row adds a line when the person's
// cell is not empty; blocks without lines are dropped.
function personBlocks(rows, col) {
  const blocks = [];
  let open = null;
  for (const r of rows) {
    if (isHeadRow(r)) {
      open = { head: r.head, lines: [] };
      blocks.push(open);
    } else if (open && r.cells[col]) {
      open.lines.push(`<div class="row"><span class="ll">${esc(r.label)}</span><span class="vv">${r.cells[col]}</span></div>`);
    }
  }
  return blocks.filter((b) => b.lines.length);
}

function mobileShops(p) {
  const links = (p.shops || []).map((s) => {
    const url = s.url ? cleanUrl(s.url) : '';
    return url ? `<a href="${esc(url)}" rel="noopener noreferrer">${esc(s.name)}</a>` : '';
  }).filter(Boolean);
  return links.length ? `<div class="shops">${links.join('')}</div>` : '';
}

function mobileSection(p, rows, col) {
  const blocks = personBlocks(rows, col).map((b) =>
    `<details${b.head === 'Konfektionsgrößen' ? ' open' : ''}><summary>${esc(b.head)}</summary>${b.lines.join('')}</details>`);
  return `<section class="p" style="--c:${esc(strongColor(p.color))}">` +
    `<h2><span class="av">${esc(initials(p.name))}</span>${esc(p.name)}<small>${esc(KINDS[p.kind] || '')}</small></h2>` +
    (blocks.length ? blocks.join('') : '<p>Keine Daten</p>') + mobileShops(p) + '</section>';
}

// The phone page as text; the save bar only when `withSaveBar`. In English the finished text is
// translated; the save bar's markers survive that.
function buildMobileHtml(withSaveBar) {
  const L = listSettings();
  const ids = new Set(selectedIds());
  const persons = data.persons.filter((p) => ids.has(p.id));
  const rows = listRows(persons, L);
  const n = persons.length;
  const html = '<!DOCTYPE html>\n<html lang="de"><head><meta charset="utf-8">' +
    '<meta name="viewport" content="width=device-width, initial-scale=1"><meta name="color-scheme" content="light dark">' +
    `<title>Größen – Fadenschachtel</title><style>\n${MOBILE_CSS}\n</style></head><body>\n` +
    (withSaveBar ? SAVE_BAR : '') +
    '<h1>Größen</h1>\n' +
    `<p class="stand">Stand ${esc(fmtDate(today()))} · ${n} ${n === 1 ? 'Person' : 'Personen'}</p>\n` +
    persons.map((p, i) => mobileSection(p, rows, i)).join('\n') +
    '\n<footer>Erstellt mit Fadenschachtel</footer>\n</body></html>\n';
  return pageLang === 'en' ? I18N.translateHtml(html) : html;
}

async function saveMobileHtml() {
  const path = await saveAs(mobileFileName(), buildMobileHtml(false), 'text/html');
  if (path) toast('HTML-Datei gespeichert – z. B. per Mail oder Cloud aufs Handy schicken');
  return path;
}

// The phone page as a file for the system's share dialog, or undefined when the web view cannot
// share files (WebKitGTK has no navigator.share).
function shareFile() {
  try {
    const nav = window.navigator;
    if (!nav || typeof nav.share !== 'function' || typeof nav.canShare !== 'function') return undefined;
    const file = new File([buildMobileHtml(false)], mobileFileName(), { type: 'text/html' });
    return nav.canShare({ files: [file] }) ? file : undefined;
  } catch (e) {
    return undefined;
  }
}

async function shareMobileHtml() {
  const file = shareFile();
  if (!file) return;
  try {
    await window.navigator.share({ files: [file], title: 'Fadenschachtel' });
  } catch (e) {
    if (!e || e.name !== 'AbortError') toast('Teilen nicht möglich');
  }
}

// The host's reply to the share post, checked before its parts reach the QR code and the page.
export function shareReply(v) {
  if (!v || typeof v.token !== 'string' || !SHARE_TOKEN.test(v.token) || !Number.isInteger(v.port) ||
      v.port < 1 || v.port > 65535 || !Number.isFinite(v.expires)) {
    throw new Error('Ungültige Antwort des Programms');
  }
  const addrs = (Array.isArray(v.addrs) ? v.addrs : [])
    .filter((a) => a && typeof a.ip === 'string' && /^[0-9.]+$/.test(a.ip))
    .map((a) => ({ ip: a.ip, name: typeof a.name === 'string' ? a.name : '' }));
  return { token: v.token, port: v.port, expires: v.expires, addrs };
}

async function postShare(name, html) {
  const res = await api('/api/share?name=' + encodeURIComponent(name), {
    method: 'POST', body: html, headers: { 'Content-Type': 'text/html; charset=utf-8' },
  });
  if (!res.ok) throw await replyError(res);
  return shareReply(await res.json());
}

function shareAddress(share, ip) {
  return `http://${ip}:${share.port}/h/${share.token}`;
}

function phoneQr(share, ip) {
  if (!window.QR) return '<div class="phone-qr-empty">Der QR-Code kann nicht gezeigt werden.</div>';
  try {
    return window.QR.toSvg(shareAddress(share, ip), { size: PHONE_QR_SIZE });
  } catch (e) {
    return `<div class="phone-qr-empty">${esc(e.message)}</div>`;
  }
}

// "noch m:ss Min." for the time left, or null once it is up.
export function countdownText(leftMs) {
  if (!(leftMs > 0)) return null;
  const secs = Math.floor(leftMs / 1000);
  return `noch ${Math.floor(secs / 60)}:${String(secs % 60).padStart(2, '0')} Min.`;
}

function phoneDialogBody(share, error, canShare) {
  const addrs = share ? share.addrs : [];
  const first = addrs[0];
  const qr = first ? phoneQr(share, first.ip)
    : `<div class="phone-qr-empty">${esc(error || 'Kein WLAN/Netzwerk gefunden.')}</div>`;
  const pick = addrs.length > 1
    ? `<select id="phoneAddr" class="phone-addr" title="Netzwerk-Adresse" aria-label="Netzwerk-Adresse">${addrs.map((a, i) =>
      `<option value="${i}">${esc(a.ip)} (${esc(a.name)})</option>`).join('')}</select>` : '';
  const shareTip = canShare ? '' : ' title="Teilen wird von diesem Browser nicht unterstützt"';
  return `<div class="phone-dlg">
    <div class="phone-left"><div class="phone-qr" id="phoneQr">${qr}</div>${pick}</div>
    <div class="phone-right">
      <p><b>Mit der Handykamera scannen</b></p>
      <ol class="phone-steps">
        <li>Handy und PC müssen im <b>selben WLAN</b> sein.</li>
        <li>QR-Code mit der Kamera-App scannen und den Link öffnen.</li>
        <li>Auf dem Handy „Datei aufs Handy speichern“ tippen – dann ist die Liste auch offline verfügbar.</li>
      </ol>
      <p class="small muted">Der Link ist <b id="phoneLeft">15 Minuten</b> gültig und zeigt nur diese Liste. Fragt eine Firewall nach, bitte für das <b>Heimnetz</b> ${share ? `zulassen; sonst muss der Port ${esc(share.port)} im Heimnetz offen sein.` : 'zulassen.'}</p>
      ${first ? `<p class="phone-url small" id="phoneUrl">${esc(shareAddress(share, first.ip))}</p>` : ''}
    </div>
  </div>
  <div class="phone-more"><span>Oder:</span>
    <button type="button" class="btn" id="phoneShare"${canShare ? '' : ' disabled'}${shareTip}>↗ Teilen … (Smartphone-Link, Mail, Messenger)</button>
    <button type="button" class="btn" id="phoneSave">⬇ Als Datei speichern</button>
  </div>`;
}

// Counts down to the share's end once a second; stops when its element is gone or the time is up.
function startCountdown(expires) {
  let timer = null;
  let done = false;
  const stop = () => { done = true; clearInterval(timer); };
  const tick = () => {
    const el = $('#phoneLeft');
    if (!el) { stop(); return; }
    const text = countdownText(expires - Date.now());
    if (text) { el.textContent = text; return; }
    el.textContent = 'abgelaufen';
    const qr = $('#phoneQr');
    if (qr) qr.style.opacity = '0.15';
    stop();
  };
  tick();
  if (!done) timer = setInterval(tick, 1000);
  return stop;
}

// The dialog "Aufs Handy": posts a new phone page, shows its address as a QR code and counts down.
async function sendToPhone() {
  let share = null;
  let error = '';
  const qrScript = needScript('qr.js').catch((e) => console.error(e.message));
  try {
    share = await postShare(mobileFileName(), buildMobileHtml(true));
  } catch (e) {
    error = e && e.message ? e.message : String(e);
  }
  await qrScript;
  const canShare = !!shareFile();
  const closing = modal({
    title: 'Aufs Handy',
    body: phoneDialogBody(share, error, canShare),
    actions: [
      { label: 'Freigabe beenden', value: 'stop' },
      { label: 'Schließen', value: 'close', primary: true, cls: 'btn-primary' },
    ],
  });
  const pick = $('#phoneAddr');
  if (pick) {
    pick.addEventListener('change', () => {
      const a = share.addrs[Number(pick.value)];
      if (!a) return;
      const qr = $('#phoneQr');
      const faded = qr.style.opacity;
      qr.innerHTML = phoneQr(share, a.ip);
      qr.style.opacity = faded;
      $('#phoneUrl').textContent = shareAddress(share, a.ip);
    });
  }
  $('#phoneShare').addEventListener('click', shareMobileHtml);
  $('#phoneSave').addEventListener('click', saveMobileHtml);
  const stop = share ? startCountdown(share.expires) : () => {};
  const choice = await closing;
  stop();
  if (choice !== 'stop' || !share) return;
  try {
    const res = await api('/api/share?token=' + encodeURIComponent(share.token), { method: 'DELETE' });
    if (!res.ok) throw await replyError(res);
    toast('Freigabe beendet');
  } catch (e) {
    toast('Freigabe konnte nicht beendet werden: ' + (e && e.message ? e.message : String(e)));
  }
}

// The `data-act` buttons of what this file draws.
export const actions = {
  'list-phone': () => { sendToPhone(); },
};
