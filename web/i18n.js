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

  // The literal text every match of an anchored expression must begin (prefix) or end (suffix)
  // with, or "" when that is not plain to see. Most rules are then passed over with one
  // startsWith or endsWith instead of running their expression.
  var SPECIAL = '.^$*+?()[]{}|';
  var QUANT = '?*+{';

  function plainChar(c) {
    var code = c.charCodeAt(0);
    return code < 0xd800 || code > 0xdfff;   // halves of a surrogate pair are not followed
  }

  function literalPrefix(src) {
    var out = '';
    for (var i = 1; i < src.length; i++) {
      var c = src[i];
      if (c === '\\') {
        c = src[++i];
        if (!c || /[A-Za-z0-9]/.test(c)) break;        // \d, \s, \p{…}, back references
      } else if (SPECIAL.indexOf(c) >= 0) {
        break;
      }
      if (!plainChar(c) || QUANT.indexOf(src[i + 1] || '') >= 0) break;
      out += c;
    }
    return out;
  }

  // For each position of `src`, the index of the backslash whose escape covers it, or -1. An
  // escape may span several characters (\u2013, \x41, \u{1F9F5}, \cJ).
  function escapeStarts(src) {
    var at = [];
    for (var i = 0; i < src.length; i++) {
      if (src[i] !== '\\') { at.push(-1); continue; }
      var end = i + 1;
      var kind = src[i + 1];
      if (kind === 'u' && src[i + 2] === '{') end = Math.max(i + 1, src.indexOf('}', i));
      else if (kind === 'u') end = i + 5;
      else if (kind === 'x') end = i + 3;
      else if (kind === 'c') end = i + 2;
      end = Math.min(end, src.length - 1);
      for (var k = i; k <= end; k++) at.push(i);
      i = end;
    }
    return at;
  }

  // `esc` is escapeStarts(src).
  function literalSuffix(src, esc) {
    var out = '';
    for (var i = src.length - 2; i >= 1; i--) {
      var c = src[i];
      if (esc[i] >= 0) {
        // Only an escaped sign stands for itself: \. or \/, not \d or \u2013.
        if (esc[i] !== i - 1 || /[A-Za-z0-9]/.test(c)) break;
        i--;
      } else if (SPECIAL.indexOf(c) >= 0) {
        break;
      }
      out = c + out;
    }
    return out;
  }

  // Rules are compiled once; a global or sticky flag would make exec() depend on lastIndex.
  function compileRules(list) {
    var out = [];
    for (var i = 0; i < list.length; i++) {
      var r = list[i];
      var re = Array.isArray(r) ? r[0] : r.re;
      var rep = Array.isArray(r) ? r[1] : r.rep;
      if (typeof re === 'string') re = new RegExp(re);
      if (/[gy]/.test(re.flags)) re = new RegExp(re.source, re.flags.replace(/[gy]/g, ''));
      var src = re.source;
      // Case-blind, multi-line or alternative expressions get no shortcut.
      var plain = !/[im]/.test(re.flags) && src.indexOf('|') < 0;
      var prefix = plain && src[0] === '^' ? literalPrefix(src) : '';
      var esc = escapeStarts(src);
      var suffix = plain && src[0] === '^' && src[src.length - 1] === '$' && esc[src.length - 1] < 0
        ? literalSuffix(src, esc) : '';
      out.push({ re: re, rep: rep, prefix: prefix, suffix: suffix });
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
      if ((r.prefix && !s.startsWith(r.prefix)) || (r.suffix && !s.endsWith(r.suffix))) continue;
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

  // The browser walks the tree and matches the attributes itself; script only handles the text
  // nodes and the elements that carry one of the attributes (a redraw writes thousands of nodes).
  var ATTR_SELECTOR = '[placeholder],[title],[aria-label]';

  function eachBelow(top, onText, onElement, guard) {
    var els = top.querySelectorAll(ATTR_SELECTOR);
    for (var i = 0; i < els.length; i++) if (!guard || !guard(els[i])) onElement(els[i]);
    var doc = top.nodeType === 9 ? top : top.ownerDocument;
    var w = doc.createTreeWalker(top, 4 /* NodeFilter.SHOW_TEXT */);
    for (var n = w.nextNode(); n; n = w.nextNode()) {
      if (!guard || !guard(n.parentElement)) onText(n);
    }
  }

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
    // Only a subtree that holds a data-noi18n region needs the look upward per node.
    var guard = node.querySelector('[' + NOI18N + ']') ? inNoI18n : null;
    eachBelow(node, translateText, translateAttrs, guard);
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
    // Nothing but the engine runs during this callback, so what is queued now are its own
    // writes; the weak maps would pass over them, but there is no need to deliver them at all.
    observer.takeRecords();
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
    eachBelow(top, text, attrs, null);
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
