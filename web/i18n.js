// Translation engine. The interface is written in German only; when English is chosen this
// rewrites the German texts of the page into English as they appear, so no screen has to know
// the language.
//
// I18N.setLang(l, dict)    "en" or German; dict = { exact: {de: en}, rules: [[RegExp, rep], …] }
// I18N.getLang()           "de" or "en"
// I18N.tr(s)               one text: exact entry, then rules, then pieces (three levels deep)
// I18N.lookup(s)           like tr, but null when nothing is known (for the dictionary's rules)
// I18N.start()             translates the page and keeps translating what changes
// I18N.translateTree(node) one node and everything below it
// I18N.translateHtml(html) a complete HTML document given as text
//
// A rule's replacement is a text with $1, $2 … or a function called with the engine as `this`
// and the match and its groups as arguments; a function may return null to pass the text on.
(function (root) {
  'use strict';

  // Parents whose text is never translated (SVG keeps its names in lower case).
  var SKIP = {
    SCRIPT: true, STYLE: true, TEXTAREA: true, CODE: true,
    script: true, style: true, textarea: true, code: true
  };
  var ATTRS = ['placeholder', 'title', 'aria-label'];
  var SEPARATORS = [' · ', ' – ', ': ', ', '];
  var LETTER = /[A-Za-zÄÖÜäöüß]/;
  var NOI18N = 'data-noi18n';
  var MAX_DEPTH = 2;
  // The cache holds every text seen; user texts (names, notes) make it grow, so it starts over
  // at this size instead of growing for the life of the page.
  var CACHE_LIMIT = 5000;

  var lang = 'de';
  var EXACT = new Map();
  var RULES = [];
  var cache = new Map();          // stripped text -> translation, or null when none is known
  var doneText = new WeakMap();   // text node -> value the engine last gave it
  var doneAttr = new WeakMap();   // element -> { attribute name: value the engine last gave it }
  var observer = null;

  // Rules are compiled once; a global or sticky flag would make exec() depend on lastIndex.
  function compileRules(list) {
    var out = [];
    for (var i = 0; i < list.length; i++) {
      var r = list[i];
      var re = Array.isArray(r) ? r[0] : r.re;
      var rep = Array.isArray(r) ? r[1] : r.rep;
      if (typeof re === 'string') re = new RegExp(re);
      if (/[gy]/.test(re.flags)) re = new RegExp(re.source, re.flags.replace(/[gy]/g, ''));
      out.push({ re: re, rep: rep });
    }
    return out;
  }

  // `orig` with its stripped part `stripped` replaced by `text`, surrounding blanks kept.
  function keepBlanks(orig, stripped, text) {
    if (orig === stripped) return text;
    var at = orig.indexOf(stripped);
    return orig.slice(0, at) + text + orig.slice(at + stripped.length);
  }

  function applyRules(s) {
    for (var i = 0; i < RULES.length; i++) {
      var r = RULES[i];
      var m = r.re.exec(s);
      if (!m) continue;
      var out = typeof r.rep === 'function' ? r.rep.apply(I18N, m) : s.replace(r.re, r.rep);
      if (out != null) return out;
    }
    return null;
  }

  function splitPieces(s, depth) {
    for (var i = 0; i < SEPARATORS.length; i++) {
      var sep = SEPARATORS[i];
      if (s.indexOf(sep) < 0) continue;
      var parts = s.split(sep);
      var changed = false;
      for (var j = 0; j < parts.length; j++) {
        var t = parts[j].trim();
        if (!t) continue;
        var x = core(t, depth + 1);
        if (x == null) continue;
        parts[j] = keepBlanks(parts[j], t, x);
        changed = true;
      }
      if (changed) return parts.join(sep);
    }
    return null;
  }

  // Translation of a stripped text, or null.
  function core(s, depth) {
    var hit = EXACT.get(s);
    if (hit !== undefined) return hit;
    var out = applyRules(s);
    if (out != null) return out;
    if (depth > MAX_DEPTH) return null;
    return splitPieces(s, depth);
  }

  function cached(s) {
    var hit = cache.get(s);
    if (hit !== undefined) return hit;
    var out = core(s, 0);
    if (cache.size >= CACHE_LIMIT) cache.clear();
    cache.set(s, out);
    return out;
  }

  function lookup(s) {
    if (lang !== 'en' || typeof s !== 'string') return null;
    var t = s.trim();
    if (!t || !LETTER.test(t)) return null;
    var x = cached(t);
    return x == null ? null : keepBlanks(s, t, x);
  }

  function tr(s) {
    var x = lookup(s);
    return x == null ? s : x;
  }

  function setLang(l, dict) {
    lang = l === 'en' ? 'en' : 'de';
    if (typeof document !== 'undefined' && document.documentElement) {
      document.documentElement.setAttribute('lang', lang);
    }
    if (dict) {
      EXACT = new Map(Object.entries(dict.exact || {}));
      RULES = compileRules(dict.rules || []);
    }
    cache.clear();
  }

  function getLang() { return lang; }

  // ---- the page ------------------------------------------------------------------------------

  function inNoI18n(el) {
    return !!(el && el.closest && el.closest('[' + NOI18N + ']'));
  }

  function translateText(n) {
    var v = n.nodeValue;
    if (doneText.get(n) === v) return;
    var p = n.parentNode;
    if (p && SKIP[p.nodeName]) return;
    var out = tr(v);
    doneText.set(n, out);
    if (out !== v) n.nodeValue = out;
  }

  function translateAttrs(el) {
    if (!el.hasAttributes()) return;
    var rec = doneAttr.get(el);
    for (var i = 0; i < ATTRS.length; i++) {
      var a = ATTRS[i];
      var v = el.getAttribute(a);
      if (!v || (rec && rec[a] === v)) continue;
      var out = tr(v);
      if (!rec) { rec = {}; doneAttr.set(el, rec); }
      rec[a] = out;
      if (out !== v) el.setAttribute(a, out);
    }
  }

  // Visits the text nodes and elements below `top` in document order; subtrees of elements for
  // which `prune` answers true are left out.
  function walk(top, onText, onElement, prune) {
    var n = top.firstChild;
    while (n) {
      var down = false;
      if (n.nodeType === 3) {
        onText(n);
      } else if (n.nodeType === 1 && !(prune && prune(n))) {
        onElement(n);
        down = n.firstChild !== null;
      }
      if (down) { n = n.firstChild; continue; }
      while (n !== top && n.nextSibling === null) n = n.parentNode;
      if (n === top) return;
      n = n.nextSibling;
    }
  }

  function isNoI18n(el) { return el.hasAttribute(NOI18N); }

  function translateTree(node) {
    if (lang !== 'en' || !node) return;
    var type = node.nodeType;
    if (type === 3) {
      if (!inNoI18n(node.parentElement)) translateText(node);
      return;
    }
    if (type === 1) {
      if (inNoI18n(node)) return;
      translateAttrs(node);
    } else if (type !== 11 && type !== 9) {
      return;
    }
    walk(node, translateText, translateAttrs, isNoI18n);
  }

  function onMutations(records) {
    for (var i = 0; i < records.length; i++) {
      var r = records[i];
      var t = r.target;
      if (r.type === 'childList') {
        var added = r.addedNodes;
        // A node already taken out again is not shown; if it comes back, that is a new record.
        for (var j = 0; j < added.length; j++) if (added[j].isConnected) translateTree(added[j]);
      } else if (r.type === 'characterData') {
        if (t.nodeType === 3 && t.isConnected && doneText.get(t) !== t.nodeValue &&
            !inNoI18n(t.parentElement)) translateText(t);
      } else if (t.isConnected && !inNoI18n(t)) {
        translateAttrs(t);
      }
    }
  }

  function start() {
    if (lang !== 'en' || observer || typeof document === 'undefined' || !document.body) return;
    translateTree(document.body);
    document.title = tr(document.title);
    observer = new MutationObserver(onMutations);
    observer.observe(document.body, {
      childList: true, characterData: true, subtree: true,
      attributes: true, attributeFilter: ATTRS
    });
  }

  function translateHtml(html) {
    if (lang !== 'en') return html;
    var doc = new DOMParser().parseFromString(String(html), 'text/html');
    var top = doc.documentElement;
    function text(n) {
      var p = n.parentNode;
      if (p && SKIP[p.nodeName]) return;
      var out = tr(n.nodeValue);
      if (out !== n.nodeValue) n.nodeValue = out;
    }
    function attrs(el) {
      for (var i = 0; i < ATTRS.length; i++) {
        var v = el.getAttribute(ATTRS[i]);
        if (!v) continue;
        var out = tr(v);
        if (out !== v) el.setAttribute(ATTRS[i], out);
      }
    }
    attrs(top);
    walk(top, text, attrs, null);
    top.setAttribute('lang', lang);
    return '<!DOCTYPE html>\n' + top.outerHTML;
  }

  var I18N = {
    setLang: setLang,
    getLang: getLang,
    tr: tr,
    lookup: lookup,
    start: start,
    translateTree: translateTree,
    translateHtml: translateHtml
  };

  root.I18N = I18N;
})(this);
