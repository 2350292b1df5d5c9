import { launchBrowser, openPage } from './lib/browser.mjs';
const cara = { id: 'cara', name: 'Cara', kind: 'kinder', color: '#6b4fa1', sizes: { schuh: 29 } };
const browser = await launchBrowser();
const variants = [
  ['light', { lang: 'de' }, 'light', { width: 1300, height: 860 }, 'kinder'],
  ['dark', { lang: 'de' }, 'dark', { width: 1300, height: 860 }, 'tasten'],
  ['english', { lang: 'en' }, 'light', { width: 1300, height: 860 }, 'faq'],
  ['narrow', { lang: 'de' }, 'light', { width: 390, height: 800 }, null],
  ['nomatch', { lang: 'de' }, 'dark', { width: 1300, height: 700 }, 'search'],
];
for (const [name, settings, colorScheme, viewport, topic] of variants) {
  const s = await openPage(browser, { document: { persons: [cara], settings: { ...settings, lastPerson: 'cara' } }, colorScheme, viewport });
  await s.page.keyboard.press('F1');
  await s.page.waitForSelector('.help-page');
  if (topic === 'search') await s.page.fill('#helpSearch', 'xyzzy');
  else if (topic) { await s.page.click(`.help-link[data-topic="${topic}"]`); await s.page.waitForTimeout(800); }
  await s.page.screenshot({ path: `/tmp/helpshots/${name}.png` });
  console.log(name, s.errors.map(String));
  await s.close();
}
await browser.close();
