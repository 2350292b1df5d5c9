// The fit log: what a person bought, in which size, and how it fit; and what the household's
// purchases teach about how a brand runs. No DOM: the brands tab, the overview, the list and the
// phone page show what this module answers.
//
// A purchase (member `purchases` of a person, oldest entry first as entered):
//   { id, date: 'YYYY-MM-DD', brand, category, size: '128', system: 'DE', shop: '' | name,
//     fit: 'passt' | 'zuKlein' | 'zuGross', returned: true (absent = kept), note }
//
// The learning rule (`learnOffset`), for one person, one brand (names compared without regard to
// case and surrounding blanks) and one category:
//   1. Evidence is every purchase of that brand and category with one of the three fits and a
//      valid date.
//   2. Each purchase points to an offset, in the brand offsets' sizes (positive: runs small):
//      how far the size bought lies from the person's own size (the tops, trousers, jeans width or
//      shoe size the brands tab computes from, in steps of 2, 6 for children, or 1 for jeans and
//      shoes), plus one size for "zu klein", minus one for "zu groß". A size in another system
//      (M, UK 10) or without an own size to compare counts as the person's usual size.
//   3. Weight: a purchase counts fully today and half as much with every year of age. A child's
//      purchase from before the last growth step counts half again and as bought in the size the
//      child wore then: its size is below the child's size today, or, where sizes cannot be
//      compared, it is more than a year old.
//   4. A returned purchase counts like a kept one: its fit is as good a lesson.
//   5. Fewer than two purchases: no proposal. Purchases on both sides (some say small, some large)
//      where the weaker side carries at least a third of the weight: they contradict each other,
//      no proposal. Otherwise the weighted mean, rounded to the nearest offset step (halfway
//      towards the smaller step), is proposed when at least two purchases point in its direction
//      (for "passt normal": two that fit as bought).
// The household's tendency (`householdTendency`) at a brand: for each person with evidence there
// (any category), the weighted mean as above read as "eher klein" (≥ ¼ size), "eher groß"
// (≤ −¼) or "normal"; shown once the household has two purchases of the brand.
// Nothing here ever changes a stored brand offset: the user takes a proposal over.

// The fits a purchase can have, in the order the entry offers them, with the size step each adds.
export const FITS = [
  //  id         text         step
  { id: 'passt', text: 'passt', step: 0 },
  { id: 'zuKlein', text: 'zu klein', step: 1 },
  { id: 'zuGross', text: 'zu groß', step: -1 },
];

// The size systems a bought size is written in; `DE` stands for the clothing sizes 30–64 and the
// children's body-height sizes.
export const SYSTEMS = [
  //  id              label
  { id: 'DE', label: 'DE' },
  { id: 'EU', label: 'EU' },
  { id: 'International', label: 'S/M/L' },
  { id: 'UK', label: 'UK' },
  { id: 'US', label: 'US' },
  { id: 'IT', label: 'IT' },
  { id: 'FR', label: 'FR' },
  { id: 'JP', label: 'JP' },
  { id: 'Zoll', label: 'W/L (Zoll)' },
];

// The system a new purchase of a category starts with.
export function defaultSystem(category) {
  if (category === 'Schuhe') return 'EU';
  if (category === 'Jeans') return 'Zoll';
  return 'DE';
}

// The brand offsets, largest first (the brands tab's steps).
const STEPS = [2, 1, 0.5, 0, -0.5, -1, -2];
// The own size a category's bought size is compared with: size key, system and size step.
const OWN = {
  Oberteile: ['oberteil', 'DE'], Kleider: ['oberteil', 'DE'], Jacken: ['oberteil', 'DE'], Sport: ['oberteil', 'DE'],
  Hosen: ['hose', 'DE'], Jeans: ['jeansW', 'Zoll', 1], Schuhe: ['schuh', 'EU', 1],
};
const YEAR_DAYS = 365.25;
// Below this share of the weight the weaker side no longer contradicts.
const CONTRADICTION = 1 / 3;
// A person's mean from this far on reads as "eher klein" or "eher groß".
const TENDENCY = 0.25;

export function brandKey(name) { return String(name || '').trim().toLowerCase(); }

export function fitOfPurchase(u) { return FITS.find((f) => f.id === u.fit); }

export function fitText(u) { const f = fitOfPurchase(u); return f ? f.text : ''; }

const MONTH_DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];

// Days since 1970-01-01 of a date text, or undefined for a text that is no calendar date. Integer
// arithmetic (days from the civil calendar) instead of a Date: the household's tendency reads
// every purchase's date on each drawing of the brands tab.
// Dates repeat across a household's purchases; each text is read once.
const dayCache = new Map();
function dayNumber(date) {
  if (typeof date !== 'string') return undefined;
  if (dayCache.has(date)) return dayCache.get(date);
  if (dayCache.size > 4096) dayCache.clear();
  const day = readDay(date);
  dayCache.set(date, day);
  return day;
}

function readDay(date) {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(date);
  if (!m) return undefined;
  let y = Number(m[1]);
  const mo = Number(m[2]);
  const d = Number(m[3]);
  const leap = y % 4 === 0 && (y % 100 !== 0 || y % 400 === 0);
  if (mo < 1 || mo > 12 || d < 1 || d > MONTH_DAYS[mo - 1] + (mo === 2 && leap ? 1 : 0)) return undefined;
  if (mo <= 2) y -= 1;
  const era = Math.floor(y / 400);
  const yoe = y - era * 400;
  const doy = Math.floor((153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5) + d - 1;
  return era * 146097 + yoe * 365 + Math.floor(yoe / 4) - Math.floor(yoe / 100) + doy - 719468;
}

// The date a person typed, as YYYY-MM-DD, or undefined: day first as the page writes dates
// (16.12.2026, 16/12/2026, also 16.12.26 for this century) or the stored form 2026-12-16.
export function readDate(text) {
  const t = String(text || '').trim();
  let m = /^(\d{1,2})[./](\d{1,2})[./](\d{2}|\d{4})$/.exec(t);
  let iso;
  if (m) iso = `${m[3].length === 2 ? '20' + m[3] : m[3]}-${m[2].padStart(2, '0')}-${m[1].padStart(2, '0')}`;
  else if (/^\d{4}-\d{2}-\d{2}$/.test(t)) iso = t;
  return iso && dayNumber(iso) !== undefined ? iso : undefined;
}

// The number a size text stands for in its system: "128", "38,5", "39½", "W31 L32" (its width).
function sizeNumber(text, system) {
  let s = String(text || '').trim().replace(',', '.').replace('½', '.5');
  if (system === 'Zoll') s = s.replace(/^W\s*/i, '').replace(/\s*(\/|L).*$/i, '');
  if (!/^\d+(\.\d+)?$/.test(s)) return undefined;
  return Number(s);
}

// How far the bought size lies from the person's own size today, in sizes; undefined when the
// two cannot be compared.
function sizeDistance(p, u) {
  const own = OWN[u.category];
  if (!own || u.system !== own[1]) return undefined;
  const mine = Number(p.sizes && p.sizes[own[0]]);
  const bought = sizeNumber(u.size, u.system);
  if (!Number.isFinite(mine) || bought === undefined) return undefined;
  const step = own[2] || (p.kind === 'kinder' ? 6 : 2);
  return (bought - mine) / step;
}

// One purchase as evidence: { v: the offset it points to, w: its weight, day }, or nothing.
function evidence(p, u, todayDay) {
  const f = fitOfPurchase(u);
  const day = dayNumber(u.date);
  if (!f || day === undefined) return undefined;
  const years = Math.max(0, todayDay - day) / YEAR_DAYS;
  let w = Math.pow(0.5, years);
  let dist = sizeDistance(p, u);
  if (p.kind === 'kinder' && (dist !== undefined ? dist < 0 : years > 1)) {
    // Bought before the child's last growth step: in the size the child wore then.
    dist = 0;
    w /= 2;
  }
  const v = Math.max(-2, Math.min(2, (dist || 0) + f.step));
  return { v, w, day };
}

function evidenceOf(p, list, todayDay) {
  return list.map((u) => evidence(p, u, todayDay)).filter(Boolean);
}

// The offset step nearest to x; halfway between two steps, the smaller one.
function nearestStep(x) {
  let best = 0;
  for (const s of STEPS) {
    const d = Math.abs(s - x) - Math.abs(best - x);
    if (d < -1e-9 || (Math.abs(d) <= 1e-9 && Math.abs(s) < Math.abs(best))) best = s;
  }
  return best;
}

function weightedMean(ev) {
  const total = ev.reduce((a, e) => a + e.w, 0);
  return total ? ev.reduce((a, e) => a + e.w * e.v, 0) / total : 0;
}

function monthYear(day) {
  const t = new Date(day * 86400000);
  return String(t.getUTCMonth() + 1).padStart(2, '0') + '/' + t.getUTCFullYear();
}

// The purchases of a person at a brand in a category.
export function purchasesOf(p, brand, category) {
  const k = brandKey(brand);
  return (p.purchases || []).filter((u) => brandKey(u.brand) === k && u.category === category);
}

// The proposal for one person, brand and category (rule above):
//   { offset, count, returned, last: 'MM/YYYY' }  a proposal
//   { count, why: 'zuWenig' | 'widerspruch' }      no proposal, and why
export function learnOffset(p, brand, category, today) {
  const list = purchasesOf(p, brand, category);
  const ev = evidenceOf(p, list, dayNumber(today) ?? 0);
  const count = ev.length;
  if (count < 2) return { count, why: 'zuWenig' };
  const total = ev.reduce((a, e) => a + e.w, 0);
  const small = ev.filter((e) => e.v > 0).reduce((a, e) => a + e.w, 0);
  const large = ev.filter((e) => e.v < 0).reduce((a, e) => a + e.w, 0);
  if (small && large && Math.min(small, large) >= CONTRADICTION * total) return { count, why: 'widerspruch' };
  const offset = nearestStep(weightedMean(ev));
  const agreeing = ev.filter((e) => Math.sign(e.v) === Math.sign(offset)).length;
  if (agreeing < 2) return { count, why: 'zuWenig' };
  const returned = list.filter((u) => u.returned === true && fitOfPurchase(u) && dayNumber(u.date) !== undefined).length;
  return { offset, count, returned, last: monthYear(Math.max(...ev.map((e) => e.day))) };
}

// Every brand and category the person has bought, each once: [{ brand, category }], the brand
// written as in the latest purchase, in order of first purchase.
export function boughtGroups(p) {
  const groups = new Map();
  for (const u of p.purchases || []) {
    const k = brandKey(u.brand) + '\u0000' + u.category;
    if (!brandKey(u.brand)) continue;
    const g = groups.get(k);
    if (g) g.brand = String(u.brand).trim();
    else groups.set(k, { brand: String(u.brand).trim(), category: u.category });
  }
  return [...groups.values()];
}

// The proposals of a person: [{ brand, category, offset, count, returned, last }].
export function proposals(p, today) {
  return boughtGroups(p).map((g) => ({ ...g, ...learnOffset(p, g.brand, g.category, today) }))
    .filter((x) => x.offset !== undefined);
}

// The household's tendency at every brand it has evidence for: Map brand key → { brand, count,
// persons: Map person id → 'klein' | 'gross' | 'normal' }. `count` is the household's purchases.
// One drawing asks for it more than once (the brand table and the fit log's card): the answer is
// kept until the end of the current task, within which the document does not change between
// the two questions.
let kept = null;
export function householdIndex(persons, today) {
  const count = persons.reduce((a, p) => a + (p.purchases ? p.purchases.length : 0), 0);
  if (kept && kept.persons === persons && kept.today === today && kept.count === count) return kept.index;
  const index = buildHouseholdIndex(persons, today);
  kept = { persons, today, count, index };
  queueMicrotask(() => { kept = null; });
  return index;
}

function buildHouseholdIndex(persons, today) {
  const todayDay = dayNumber(today) ?? 0;
  const byBrand = new Map();
  for (const p of persons) {
    const mine = new Map();
    for (const u of p.purchases || []) {
      const k = brandKey(u.brand);
      if (!k) continue;
      if (!mine.has(k)) mine.set(k, { brand: String(u.brand).trim(), list: [] });
      mine.get(k).list.push(u);
    }
    for (const [k, { brand, list }] of mine) {
      const ev = evidenceOf(p, list, todayDay);
      if (!ev.length) continue;
      if (!byBrand.has(k)) byBrand.set(k, { brand, count: 0, persons: new Map() });
      const e = byBrand.get(k);
      const m = weightedMean(ev);
      e.count += ev.length;
      e.persons.set(p.id, m >= TENDENCY ? 'klein' : m <= -TENDENCY ? 'gross' : 'normal');
    }
  }
  for (const [k, e] of byBrand) if (e.count < 2) byBrand.delete(k);
  return byBrand;
}

// The household's tendency as the page writes it: "bei 2 Personen eher klein · bei 1 Person
// normal", the most common first; '' without one. `except`: a person id left out.
export function tendencyText(entry, except) {
  if (!entry) return '';
  const n = { klein: 0, gross: 0, normal: 0 };
  for (const [id, t] of entry.persons) if (id !== except) n[t]++;
  const WORD = { klein: 'eher klein', gross: 'eher groß', normal: 'normal' };
  return ['klein', 'gross', 'normal'].filter((t) => n[t]).sort((a, b) => n[b] - n[a])
    .map((t) => `bei ${n[t]} ${n[t] === 1 ? 'Person' : 'Personen'} ${WORD[t]}`).join(' · ');
}

// The latest purchase of each brand, newest first (ties: the one entered later).
export function lastPurchases(p) {
  const order = (p.purchases || []).map((u, i) => [u, i]).filter(([u]) => brandKey(u.brand))
    .sort((a, b) => String(b[0].date).localeCompare(String(a[0].date)) || b[1] - a[1]);
  const seen = new Set();
  const out = [];
  for (const [u] of order) {
    const k = brandKey(u.brand);
    if (seen.has(k)) continue;
    seen.add(k);
    out.push(u);
  }
  return out;
}
