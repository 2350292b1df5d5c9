// The program's folder of copies beside the data file, as the backup tests of the page and of
// the window lay and read it.
import { mkdir, readdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { until } from './until.mjs';

export const FOLDER = 'fadenschachtel-sicherungen';
// The host names its copies by the UTC date.
export { daysAgo, deDate } from './dates.mjs';

// Lays a copy into the folder beside the data file in `dir`, named as the host would have.
export async function layCopy(dir, name, text) {
  const folder = join(dir, FOLDER);
  await mkdir(folder, { recursive: true, mode: 0o700 });
  await writeFile(join(folder, name), text, { mode: 0o600 });
}

export const copiesIn = async (dir) => (await readdir(join(dir, FOLDER))).sort();

// The day's copy is written just after the data file is replaced, so it may come a moment later.
export async function waitForCopy(dir, name) {
  let seen = [];
  await until(`the copy ${name}`, async () => (seen = await copiesIn(dir)).includes(name), 10000,
    { every: 50, detail: () => `there are: ${seen}` });
}
