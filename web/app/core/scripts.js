// Page scripts that only some starts need: the English dictionary, the dummy, the QR code, the
// help topics.

// Loads a page script.
export function loadScript(src) {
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
export function needScript(src) {
  if (!laterScripts.has(src)) {
    laterScripts.set(src, loadScript(src).catch((e) => { laterScripts.delete(src); throw e; }));
  }
  return laterScripts.get(src);
}
