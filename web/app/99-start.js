// The start, in the order the page depends on: host information, the document, the language
// (before anything is drawn), the selection, the data path, the theme, the first drawing.
// This part stays last: it closes the closure that 00-core.js opens.

// `started`: the request, if already sent.
async function fetchInfo(started) {
  const res = await (started || api('/api/info', { cache: 'no-store' }));
  if (!res.ok) throw new Error('HTTP ' + res.status);
  return res.json();
}

function startLanguage() {
  pageLang = data.settings.lang === 'en' ? 'en' : 'de';
  const i18n = root.I18N;
  if (i18n && typeof i18n.setLang === 'function') i18n.setLang(pageLang, root.I18N_EN);
  if (typeof S.setDecimal === 'function') S.setDecimal(pageLang === 'en' ? '.' : ',');
  if (i18n && typeof i18n.start === 'function') i18n.start();
}

// Loads a page script that only some starts need.
function loadScript(src) {
  return new Promise((resolve, reject) => {
    const el = document.createElement('script');
    el.src = src;
    el.onload = resolve;
    el.onerror = () => reject(new Error(src + ' konnte nicht geladen werden'));
    document.head.appendChild(el);
  });
}

// The scripts of the dummy, the QR code and the help topics, which the first drawing does not
// need: each loads the first time its screen asks for it. A failed load is tried again next time.
const laterScripts = new Map();
function needScript(src) {
  if (!laterScripts.has(src)) {
    laterScripts.set(src, loadScript(src).catch((e) => { laterScripts.delete(src); throw e; }));
  }
  return laterScripts.get(src);
}

// The frame is hidden until the first drawing (app.css, "starting").
function showFrame() {
  document.documentElement.classList.remove('starting');
}

async function init() {
  // Both requests went out with the page's head (index.html), or go out now; their answers are
  // taken in the start's order.
  const early = root.fsEarly || {};
  delete root.fsEarly;
  const infoP = fetchInfo(early.info);
  const loadP = loadDocument(early.data).then(() => null, (e) => e);
  try {
    appInfo = await infoP;
    shell = (appInfo && typeof appInfo.shell === 'string' && appInfo.shell) || 'browser';
  } catch (e) {
    shell = 'browser';
  }
  document.documentElement.setAttribute('data-shell', shell);

  const failure = await loadP;
  if (failure) {
    renderError(failure.message || String(failure));
    showFrame();
    return;
  }

  // A German start does without the English dictionary, one of the page's largest scripts.
  if (data.settings.lang === 'en' && !root.I18N_EN) {
    await loadScript('i18n-en.js').catch((e) => console.error(e.message));
  }
  startLanguage();
  const last = data.settings.lastPerson;
  ui.sel = data.persons.some((p) => p.id === last) ? last
    : data.persons.length ? data.persons[0].id : null;
  showDataPath();
  applyTheme();
  render();
  showFrame();
  setState('Bereit', 'ok');
  // The start's end as a user sees it, for start-up figures: the frame after the first drawing.
  root.requestAnimationFrame(() => root.requestAnimationFrame(() => root.performance.mark('first-page-drawn')));
}

function showDataPath() {
  const path = appInfo && typeof appInfo.dataPath === 'string' ? appInfo.dataPath : '';
  if (!path) return;
  const el = $('#dataPath');
  el.textContent = path;
  el.title = 'Datendatei: ' + path;
}

attachHandlers();
init();

})(this);
