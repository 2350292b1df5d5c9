// PUT /api/data of a 10-person household: median latency over 200 saves, and the host's memory
// after 10 and after 1,000 saves. Run: node bench/put_data.mjs (after bash scripts/build.sh).
import { readFile } from 'node:fs/promises';
import { startProgram, sessionHeader } from '../tests/e2e/lib/program.mjs';
import { request } from '../tests/e2e/lib/http.mjs';

function household() {
  const kinds = ['damen', 'herren', 'kinder'];
  const persons = [];
  for (let i = 0; i < 10; i++) {
    const measures = {}, measuredAt = {}, history = {};
    for (const [k, v] of Object.entries({ koerpergroesse: 120 + i * 6.5, brust: 60 + i * 3.1, taille: 55 + i * 2.7,
      huefte: 65 + i * 3.3, fussLinks: 18 + i * 0.9, fussRechts: 18.2 + i * 0.9, armlaenge: 45 + i * 1.7,
      innenbeinlaenge: 50 + i * 2.2, kopfumfang: 50 + i * 0.4, halsumfang: 28 + i * 0.8 })) {
      measures[k] = Math.round(v * 10) / 10;
      measuredAt[k] = `2026-0${1 + (i % 9)}-1${i % 10}`;
      history[k] = Array.from({ length: 6 }, (_, j) => ({ date: `2025-0${1 + j}-15`, value: Math.round((v - j) * 10) / 10 }));
    }
    persons.push({
      id: `p${i}-${'x'.repeat(20)}`, name: `Person ${i} Müller`, kind: kinds[i % 3], color: '#2f6f9f', fav: i % 2 === 0,
      measures, measuredAt, history,
      sizes: { konfektion: String(34 + i * 2), schuh: String(30 + i), jeansW: String(24 + i), jeansL: '32' },
      brands: [{ name: 'Marke A', note: 'fällt klein aus', fit: 'klein' }, { name: 'Marke B', note: 'normal', fit: 'normal' }],
      shops: [{ name: 'Laden', url: 'https://example.org/shop' }],
      notes: 'Notizen zu Person ' + i + ': ' + 'lange Zeile '.repeat(10),
    });
  }
  return JSON.stringify({ version: 1, persons, settings: { lang: 'de', region: 'EU', lastPerson: 'p0' } });
}

function memory(pid) {
  return readFile(`/proc/${pid}/smaps_rollup`, 'utf8').then((t) => ({
    rss: Number(/^Rss:\s+(\d+)/m.exec(t)[1]), pss: Number(/^Pss:\s+(\d+)/m.exec(t)[1]),
  }));
}

const prog = await startProgram();
try {
  const auth = await sessionHeader(prog);
  const body = household();
  const put = async () => {
    const t0 = process.hrtime.bigint();
    const res = await request(prog.origin + '/api/data', { method: 'PUT', body, headers: { ...auth, 'content-type': 'application/json' } });
    if (res.status !== 204) throw new Error(`PUT answered ${res.status}: ${res.body}`);
    return Number(process.hrtime.bigint() - t0) / 1e6;
  };
  for (let i = 0; i < 10; i++) await put();
  const after10 = await memory(prog.proc.pid);
  const times = [];
  for (let i = 0; i < 200; i++) times.push(await put());
  for (let i = 210; i < 1000; i++) await put();
  const after1000 = await memory(prog.proc.pid);
  times.sort((a, b) => a - b);
  const q = (p) => times[Math.min(times.length - 1, Math.floor(p * times.length))].toFixed(2);
  console.log(`document: ${body.length} bytes, 10 persons`);
  console.log(`PUT /api/data over 200 saves: median ${q(0.5)} ms, p90 ${q(0.9)} ms, max ${q(1)} ms`);
  console.log(`host memory after 10 saves: RSS ${after10.rss} kB, PSS ${after10.pss} kB`);
  console.log(`host memory after 1000 saves: RSS ${after1000.rss} kB, PSS ${after1000.pss} kB`);
} finally {
  await prog.stop();
}
