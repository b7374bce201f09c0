// scratch: the "Your card" sequence alone, N times, in one engine
import fs from 'node:fs';
import { launch } from './driver.mjs';
import { serve } from './serve.mjs';
const [engine, pagePath, nStr, mode] = process.argv.slice(2);
const browser = await launch(engine);
const page = fs.readFileSync(pagePath);
const served = browser.prelude ? Buffer.from(page.toString('utf8').replace('<meta charset="utf-8">', (m) => m + browser.prelude), 'utf8') : page;
const site = await serve({ '/yulecard.html': served });
const base = site.url('/yulecard.html');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function until(what, fn, timeoutMs, everyMs = 100) {
  const end = Date.now() + timeoutMs;
  for (;;) { const v = await fn(); if (v) return v; if (Date.now() > end) throw new Error(`timed out waiting for ${what}`); await sleep(everyMs); }
}
const state = (p) => p.evaluate(() => ({ card: !document.getElementById('card').hidden, place: yule.place, gate: !document.getElementById('gate').hidden, reading: yule.reading, active: document.activeElement && document.activeElement.id, t: performance.now() | 0 }));
let bad = 0;
for (let i = 0; i < Number(nStr); ++i) {
  const p = await browser.open(`${base}?mute=1#card=Ann/Grandpa`);
  try {
    await until('the runtime', () => p.evaluate(() => yule.figures.readyMs > 0), 10000);
    await p.click('#straight');
    await until('the card', () => p.evaluate(() => !document.getElementById('card').hidden && !!yule.cards.length && !!yule.cards[0].pngUrl), 30000);
    const reopened = async (after) => {
      if (!(await p.isVisible('#yourcard'))) throw new Error('no your card ' + after);
      await p.click('#yourcard');
      const s0 = await state(p);
      const ok = await p.isVisible('#cardscreen');
      if (!ok) {
        console.log(`run ${i}: not at once after ${after}`, JSON.stringify(s0));
        await until('late', () => p.isVisible('#cardscreen'), 10000, 50).then(async () => console.log('  shown later', JSON.stringify(await state(p))), async () => { ++bad; console.log('  never', JSON.stringify(await state(p))); await p.click('#yourcard').then(async()=>console.log('  2nd click', JSON.stringify(await state(p))), (e)=>console.log('  2nd click error', e.message)); });
      }
      await p.click('#closecard');
    };
    await p.click('#closecard');
    await reopened('Close');
    await until('the instruction screen', () => p.evaluate(() => yule.reading), 10000, 50);
    await p.press('Escape');
    await until('the menu', () => p.evaluate(() => yule.place === 'menu' && yule.reading), 20000, 50);
    await p.press('e');
    await until('the end', () => p.evaluate(() => !document.getElementById('gate').hidden), 10000);
    await reopened('E');
    await p.click('#watch');
    await until('a run', () => p.evaluate(() => yule.place === 'show'), 5000);
    await p.click('#restart');
    await reopened('Restart');
    console.log(`run ${i} done`);
  } catch (e) { ++bad; console.log(`run ${i} error: ${e.message}`, JSON.stringify(await state(p).catch(() => null))); }
  await p.close();
}
console.log(`bad ${bad}`);
await browser.close(); await site.close();
process.exit(0);
