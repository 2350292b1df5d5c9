// The page libraries the application needs from its first drawing on, each a script of its own with
// one global (index.html loads them before app.js). The start takes them over with
// `takeLibraries`; until then the bindings are null. A library that is missing is a start-up
// error: the start shows it instead of drawing screens that would come out empty.

export let Sizes = null;
export let GrowthChart = null;
export let I18N = null;

const REQUIRED = [
  // global         file
  ['Sizes', 'sizes.js'],
  ['GrowthChart', 'growth-chart.js'],
  ['I18N', 'i18n.js'],
];

// Takes the libraries from `root` (the window, or a test's object). Throws an Error with the
// message the error screen shows when one of them is missing.
export function takeLibraries(root) {
  const missing = REQUIRED.filter(([name]) => !root[name]).map(([, file]) => file);
  if (missing.length) {
    throw new Error(`Ein Teil der Programmoberfläche fehlt: ${missing.join(', ')} ${missing.length > 1 ? 'wurden' : 'wurde'} nicht geladen. ` +
      'Bitte das Programm neu installieren.');
  }
  Sizes = root.Sizes;
  GrowthChart = root.GrowthChart;
  I18N = root.I18N;
}
