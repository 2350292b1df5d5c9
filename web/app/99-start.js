// The start, in the order the page depends on: host information, the document, the language
// (before anything is drawn), the selection, the theme, the first drawing, the data path.
// This part stays last: it closes the closure that 00-core.js opens.

async function fetchInfo() {
  const res = await api('/api/info', { cache: 'no-store' });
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

async function init() {
  // Both requests go out at once; their answers are taken in the start's order.
  const infoP = fetchInfo();
  const loadP = loadDocument().then(() => null, (e) => e);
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
    return;
  }

  startLanguage();
  const last = data.settings.lastPerson;
  ui.sel = data.persons.some((p) => p.id === last) ? last
    : data.persons.length ? data.persons[0].id : null;
  applyTheme();
  render();
  setState('Bereit', 'ok');

  try {
    const info = await fetchInfo();
    appInfo = info;
    if (typeof info.dataPath === 'string' && info.dataPath) {
      const el = $('#dataPath');
      el.textContent = info.dataPath;
      el.title = 'Datendatei: ' + info.dataPath;
    }
  } catch (e) {
    // The path line is a convenience; without it the page works the same.
  }
}

attachHandlers();
init();

})(this);
