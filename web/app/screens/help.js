// The help page: every topic of HELP (web/help.js) one below the other, with contents and a
// search, opened at the topic that fits where the user is (F1, the sidebar's and the narrow
// header's help buttons). Each topic carries German and English, so the page picks its language
// itself and keeps the translation engine out (data-noi18n): translating the English body again
// could only spoil it, and the German one must stay German.

import { $, $$, scrollMainTop } from '../core/dom.js';
import { changed } from '../core/events.js';
import { esc } from '../core/format.js';
import { needScript } from '../core/scripts.js';
import { pageLang, person, ui } from '../core/state.js';
import { about } from '../dialogs/about.js';

const HELP_UI = {
  de: {
    title: 'Hilfe', sub: 'Fadenschachtel – so funktioniert alles', about: 'Über & Lizenz', back: '← Zurück',
    contents: 'Inhalt', search: 'Hilfe durchsuchen', placeholder: 'Hilfe durchsuchen …', none: 'Keine Treffer.',
  },
  en: {
    title: 'Help', sub: 'Fadenschachtel – how everything works', about: 'About & license', back: '← Back',
    contents: 'Contents', search: 'Search help', placeholder: 'Search help …', none: 'No matches.',
  },
};

// The topic for each tab of the person page; any other place opens "start".
const HELP_FOR_TAB = { measures: 'masse', sizes: 'groessen', brands: 'marken', convert: 'umrechner' };

function helpTopics() { return Array.isArray(window.HELP) ? window.HELP : []; }
function helpLang() { return pageLang === 'en' ? 'en' : 'de'; }
function helpTopic(id) { return helpTopics().find((t) => t.id === id) || null; }

// The topic id for the user's current place.
function helpContext() {
  if (ui.page === 'list') return 'liste';
  const p = person();
  if (ui.page !== 'person' || !p) return 'start';
  if (ui.tab === 'overview') return p.kind === 'kinder' ? 'kinder' : 'groessen';
  return HELP_FOR_TAB[ui.tab] || 'start';
}

// Help at the topic that fits where the user is (F1, the help buttons).
export function openHelpHere() {
  openHelp(helpContext());
}

// The topics (help.js) load the first time help is opened.
function openHelp(id) {
  if (Array.isArray(window.HELP)) showHelpPage(id);
  else needScript('help.js').catch((e) => console.error(e.message)).then(() => showHelpPage(id));
}

function showHelpPage(id) {
  if (ui.page !== 'help') ui.prevPage = ui.page;
  ui.page = 'help';
  ui.helpId = helpTopic(id) ? id : 'start';
  ui.helpQuery = '';
  changed('view');
  const sec = document.getElementById('help-' + ui.helpId);
  if (sec) sec.scrollIntoView({ block: 'start' });
  const field = $('#helpSearch');
  if (field) field.focus({ preventScroll: true });
}

function renderHelp() {
  const lang = helpLang();
  const T = HELP_UI[lang];
  const topics = helpTopics();
  const links = topics.map((t) => {
    const cur = t.id === ui.helpId;
    return `<li data-topic="${esc(t.id)}"><a href="#help-${esc(t.id)}" class="help-link${cur ? ' current' : ''}" data-act="help-topic" data-topic="${esc(t.id)}"${cur ? ' aria-current="true"' : ''}>` +
      `<span class="help-icon" aria-hidden="true">${esc(t.icon)}</span> ${esc(t.title[lang])}</a></li>`;
  }).join('');
  // The bodies are the program's own HTML, not user input: inserted as they are.
  const at = topics.findIndex((t) => t.id === ui.helpId);
  const cards = topics.map((t, i) =>
    `<section class="card help-topic${i > at ? ' later' : ''}" id="help-${esc(t.id)}" data-topic="${esc(t.id)}" aria-labelledby="help-h-${esc(t.id)}">` +
    `<h2 id="help-h-${esc(t.id)}"><span class="help-icon" aria-hidden="true">${esc(t.icon)}</span> ${esc(t.title[lang])}</h2>` +
    `<div class="help-body">${t.body[lang]}</div></section>`).join('');
  return `<div class="page help-page" data-noi18n translate="no" lang="${lang}">
    <header class="help-head">
      <div><h1>${esc(T.title)}</h1><p class="muted">${esc(T.sub)}</p></div>
      <div class="help-head-btns no-print">
        <button type="button" class="btn" data-act="help-about">${esc(T.about)}</button>
        <button type="button" class="btn btn-primary" data-act="help-back">${esc(T.back)}</button>
      </div>
    </header>
    <div class="help-layout">
      <nav class="card help-toc no-print" aria-labelledby="helpTocTitle">
        <h2 id="helpTocTitle" class="help-toc-title">${esc(T.contents)}</h2>
        <label for="helpSearch" class="sr-only">${esc(T.search)}</label>
        <input id="helpSearch" class="search" type="search" placeholder="${esc(T.placeholder)}" autocomplete="off" spellcheck="false" value="${esc(ui.helpQuery)}">
        <ul class="help-links">${links}</ul>
      </nav>
      <div class="help-topics">${cards}
        <section class="card help-none" id="helpNone" role="status" hidden>${esc(T.none)}</section>
      </div>
    </div>
  </div>`;
}

// Each topic's searchable text in the shown language, lower case, in topic order; taken from
// the drawn sections so that markup and entities never match.
let helpTexts = [];

function bindHelp() {
  helpTexts = $$('.help-topic').map((sec) => [sec.dataset.topic, sec.textContent.toLowerCase()]);
  const field = $('#helpSearch');
  field.addEventListener('input', () => {
    ui.helpQuery = field.value;
    filterHelp();
  });
  if (ui.helpQuery) filterHelp();
}

// Lays out every topic, before the page scrolls to one or hides some: from then on any topic's
// place must be exact.
function layOutAllHelp() {
  for (const sec of $$('.help-topic.later')) sec.classList.remove('later');
}

// Hides every topic whose text lacks the search text, with its contents link.
function filterHelp() {
  layOutAllHelp();
  const q = ui.helpQuery.trim().toLowerCase();
  let left = 0;
  for (const [id, text] of helpTexts) {
    const show = !q || text.includes(q);
    if (show) left++;
    const sec = document.getElementById('help-' + id);
    const li = $(`.help-links li[data-topic="${id}"]`);
    if (sec) sec.hidden = !show;
    if (li) li.hidden = !show;
  }
  $('#helpNone').hidden = left > 0;
}

function helpBack() {
  ui.page = ui.prevPage && ui.prevPage !== 'help' ? ui.prevPage : 'person';
  changed('view');
  scrollMainTop();
}

function showHelpTopic(el, p, ev) {
  if (ev) ev.preventDefault();
  const id = el.dataset.topic;
  if (!helpTopic(id)) return;
  ui.helpId = id;
  for (const a of $$('.help-link')) {
    const cur = a.dataset.topic === id;
    a.classList.toggle('current', cur);
    if (cur) a.setAttribute('aria-current', 'true');
    else a.removeAttribute('aria-current');
  }
  layOutAllHelp();
  const sec = document.getElementById('help-' + id);
  if (sec) sec.scrollIntoView({ behavior: 'smooth', block: 'start' });
}

export const screen = {
  id: 'help',
  render: renderHelp,
  bind: bindHelp,
  actions: {
    'help-back': helpBack,
    'help-about': () => about(),
    'help-topic': showHelpTopic,
  },
};
