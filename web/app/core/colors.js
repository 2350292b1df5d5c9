// Person colours: contrast arithmetic after WCAG 2. Person colours are never used unchanged where
// text must stay legible.

export const COLORS = ['#c2552d', '#2f6f9f', '#6b4fa1', '#2f7d4f', '#b0306a', '#a77a12', '#227a7a', '#5b6470'];

// Surfaces that accent-coloured text must stay legible on, per theme, and the soft accent's share.
const SURFACES = {
  light: { list: ['#fffdf9', '#f8f4ee', '#f3efe8', '#ebe5db'], card: '#fffdf9', tint: 0.12, toward: 0 },
  dark: { list: ['#22201d', '#2a2724', '#1c1a18'], card: '#22201d', tint: 0.22, toward: 255 },
};
const colorCache = new Map();

function hexRgb(h) {
  const n = parseInt(String(h).slice(1, 7), 16);
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
}

function lumOf(rgb) {
  const lin = rgb.map((v) => {
    const c = v / 255;
    return c <= 0.03928 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4);
  });
  return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2];
}

// WCAG contrast ratio of two relative luminances.
function ratioOf(la, lb) {
  return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
}

function toHex(rgb) {
  return '#' + rgb.map((v) => v.toString(16).padStart(2, '0')).join('');
}

// Moves each channel toward its target by the fraction p, rounding halves up.
function mixRgb(rgb, targets, p) {
  return rgb.map((v, i) => Math.floor(v + (targets[i] - v) * p + 0.5));
}

// The colour moved toward black or white in 2 % steps until it reaches the target contrast on
// every background. The search stays in numbers: it runs for each person colour at the start.
function ensureContrast(color, backgrounds, target, toward) {
  const rgb = hexRgb(color);
  const ends = [toward, toward, toward];
  const bgLums = backgrounds.map((bg) => lumOf(hexRgb(bg)));
  for (let k = 0; k <= 100; k += 2) {
    const cand = mixRgb(rgb, ends, k / 100);
    const l = lumOf(cand);
    if (bgLums.every((lb) => ratioOf(l, lb) >= target)) return toHex(cand);
  }
  return toward === 255 ? '#ffffff' : '#000000';
}

function cached(key, compute) {
  let v = colorCache.get(key);
  if (v === undefined) { v = compute(); colorCache.set(key, v); }
  return v;
}

// The person colour darkened until white text on it reaches 4.6:1.
export function strongColor(c) {
  return cached('s' + c, () => ensureContrast(c, ['#ffffff'], 4.6, 0));
}

// The person colour as text on the theme's surfaces, the soft accent surface included.
export function textColor(c, dark) {
  return cached((dark ? 'd' : 'l') + c, () => {
    const t = dark ? SURFACES.dark : SURFACES.light;
    const soft = toHex(mixRgb(hexRgb(t.card), hexRgb(c), t.tint));
    return ensureContrast(c, t.list.concat(soft), 4.6, t.toward);
  });
}
