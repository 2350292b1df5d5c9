// The application's modules under node: the page libraries they need, taken over as the start
// does. Import this before the modules a test uses.
import { loadScript } from './load-script.mjs';
import { takeLibraries } from '../../../web/app/core/libs.js';

export const Sizes = loadScript('web/sizes.js').Sizes;
takeLibraries({
  Sizes,
  GrowthChart: loadScript('web/growth-chart.js').GrowthChart,
  I18N: loadScript('web/i18n.js').I18N,
});

// Plain copies of values made in the libraries' own context (their arrays and objects have that
// context's prototypes, which strict deep equality tells apart).
export function plain(v) {
  return v === undefined ? v : JSON.parse(JSON.stringify(v));
}
