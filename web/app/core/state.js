// The page's shared state: the document (`data`), the declared view state (`ui`), the interface
// language and what the host said about itself. Importers read these bindings; only the setters
// here replace them.

export const KINDS = { damen: 'Damen', herren: 'Herren', kinder: 'Kinder' };
export const hiddenMeasures = { damen: [], herren: ['unterbrust'], kinder: ['unterbrust', 'leibhoehe'] };

// The whole document; replaced once by the load at start (document.js).
export let data = { version: 1, persons: [], settings: {} };
export function setData(doc) { data = doc; }

// Transient view state, never saved. Every field is declared here, whichever screen uses it.
export const ui = {
  sel: null,           // id of the selected person
  page: 'person',      // 'person', 'list' or 'help'
  tab: 'overview',     // the person page's tab: 'overview', 'measures', 'sizes', 'brands', 'convert'
  search: '',          // the sidebar's filter text
  conv: { cat: 'damen' }, // the converter's state
  brandFilter: '',     // the brands tab's filter text
  purchasesAll: false, // the brands tab lists every purchase, not only the latest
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
export let pageLang = 'de';
export function setPageLang(lang) { pageLang = lang; }
// What /api/info reported as the shell; the program's window reports DESKTOP_SHELL, and "browser"
// stands for a page that got no answer (a plain browser).
const DESKTOP_SHELL = 'desktop';
export let shell = 'browser';
export function inDesktop() { return shell === DESKTOP_SHELL; }
export function setShell(name) { shell = name; }
// The last answer of /api/info, or null.
export let appInfo = null;
export function setAppInfo(info) { appInfo = info; }

// The selected person, or null.
export function person() {
  return data.persons.find((p) => p.id === ui.sel) || null;
}
