// scratch: CPU seconds of this process's descendants while pages play
import fs from 'node:fs';
import { launch } from './driver.mjs';
import { serve } from './serve.mjs';
const [engine, pagePath, query, w, h, n, secs] = process.argv.slice(2);
const tick = 100;
function cpu() {
  const ppid = new Map(), t = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try { const s = fs.readFileSync(`/proc/${d}/stat`, 'utf8'); const f = s.slice(s.lastIndexOf(')') + 2).split(' ');
      ppid.set(+d, +f[1]); t.set(+d, (+f[11] + +f[12]) / tick); } catch {}
  }
  let sum = 0;
  for (const [p, v] of t) { let q = p; while (q > 1 && q !== process.pid) q = ppid.get(q) || 0; if (q === process.pid) sum += v; }
  return sum;
}
const browser = await launch(engine);
const page = fs.readFileSync(pagePath);
const served = browser.prelude ? Buffer.from(page.toString('utf8').replace('<meta charset="utf-8">', (m) => m + browser.prelude), 'utf8') : page;
const site = await serve({ '/yulecard.html': served });
const cStart = cpu(), tStart = Date.now();
const pages = [];
for (let i = 0; i < +n; ++i) pages.push(await browser.open(site.url('/yulecard.html') + '?' + query, { viewport: { width: +w, height: +h } }));
for (const p of pages) { for (;;) { if (await p.evaluate(() => yule.figures.readyMs > 0)) break; await new Promise((r) => setTimeout(r, 100)); } }
const c0 = cpu(), t0 = Date.now(); console.log(`opening ${n}: ${(c0 - cStart).toFixed(1)} CPU-s in ${(t0 - tStart) / 1000} s`);
for (const p of pages) await p.click('#gate');
await new Promise((r) => setTimeout(r, +secs * 1000));
const c1 = cpu();
const menu = await Promise.all(pages.map((p) => p.evaluate(() => [yule.place, yule.frames, yule.figures.virtualSeconds])));
console.log(`${engine} ${query} ${w}x${h} x${n}: ${((c1 - c0) / ((Date.now() - t0) / 1000)).toFixed(2)} cores; ${JSON.stringify(menu)}`);
await browser.close(); await site.close(); process.exit(0);
