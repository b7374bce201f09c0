// End-to-end test of the web page in one browser engine (driver.mjs): serves yulecard.html on
// 127.0.0.1, starts it through its gate and checks the screen against the native program, the
// menu and the card maker driven by real key presses, the tones at the audio graph's output, the
// URL's options and the page opened from disk. Any console error fails the run. A case that the
// engine cannot run here is skipped, with the reason printed.
//
// The whole show from a shared link to its card takes minutes and little work: --whole-show runs
// that case alone, so that it can play beside the other runs, in one engine.
//
// Usage: node browser_test.mjs [--engine chromium|firefox|webkit] [--whole-show]
//                              PAGE.html NATIVE_PROGRAM PICTURES_DIR
// Prints "ENGINE: N passed, N failed, N skipped" and exits non-zero when anything failed.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

import { engines, launch } from './driver.mjs';
import { serve } from './serve.mjs';

const argv = process.argv.slice(2);
let engine = 'chromium', wholeShow = false;
for (;;) {
  if (argv[0] === '--engine') [, engine] = argv.splice(0, 2);
  else if (argv[0] === '--whole-show') wholeShow = !!argv.shift();
  else break;
}
const [pagePath, nativeProgram, picturesDir] = argv;
if (!pagePath || !nativeProgram || !picturesDir || argv.length > 3 || !engines.includes(engine)) {
  console.error(`usage: node browser_test.mjs [--engine ${engines.join('|')}] [--whole-show] ` +
                'PAGE.html NATIVE_PROGRAM PICTURES_DIR');
  process.exit(2);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'yulecard-web-'));

let passed = 0, failed = 0, skipped = 0, lostKeys = 0;
// A failed check leaves the main page's view and its state behind, next to the page.
const failures = path.join(path.dirname(path.resolve(pagePath)), 'browser-failures',
                           wholeShow ? `${engine}-whole-show` : engine);
let mainPage = null;
// A case runs when the engine can do all that it needs (browser.can), and is skipped otherwise.
const check = (name, body, needs = []) => checkTogether([[name, body, needs]]);
// Cases that wait on pages of their own run at once, and are told in their order.
async function checkTogether(cases) {
  const results = await Promise.all(cases.map(async ([name, body, needs = []]) => {
    const lacking = needs.find((n) => browser.can[n] !== true);
    if (lacking) return { name, skip: browser.can[lacking] || `needs ${lacking}` };
    const t0 = Date.now();
    try {
      await body();
      return { name, seconds: (Date.now() - t0) / 1000 };
    } catch (e) {
      return { name, error: e && e.message ? e.message : String(e) };
    }
  }));
  for (const r of results) {
    if (r.skip) {
      skip(r.name, r.skip);
    } else if (r.error === undefined) {
      ++passed;
      console.log(`PASS ${r.name} (${r.seconds.toFixed(1)} s)`);
    } else {
      ++failed;
      console.log(`FAIL ${r.name}: ${r.error}`);
      await keepView();
    }
  }
}
// The main page's view and state, kept for a failed check.
async function keepView() {
  if (!mainPage) return;
  try {
    fs.mkdirSync(failures, { recursive: true });
    const file = path.join(failures, `${failed}.png`);
    await mainPage.screenshot(file);
    const f = await figures(mainPage);
    console.log(`  the main page then: ${f.virtualSeconds.toFixed(2)} s of virtual time, ` +
        `${f.frames} frames, latest sync ${(1000 * f.maxLate).toFixed(1)} ms late; ` +
        `its view is in ${file}`);
  } catch (e2) {
    console.log(`  (the main page's state could not be read: ${e2.message})`);
  }
}
// A case this engine cannot run here: said, and counted apart.
function skip(name, reason) {
  ++skipped;
  console.log(`SKIP ${name}: ${reason}`);
}
function assert(cond, message) {
  if (!cond) throw new Error(message);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function until(what, fn, timeoutMs, everyMs = 100) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(everyMs);
  }
}

// --- The native program's view of the same runs ---
function native(args) {
  execFileSync(nativeProgram, ['--headless', '--pictures', picturesDir, ...args],
               { stdio: ['ignore', 'ignore', 'pipe'] });
}
// An 8-bit palette PNG as written by --scene-shots: RGB of each pixel.
function readPalettePng(file) {
  const data = fs.readFileSync(file);
  let pos = 8, width = 0, height = 0, palette = null;
  const idat = [];
  while (pos < data.length) {
    const len = data.readUInt32BE(pos), type = data.toString('latin1', pos + 4, pos + 8);
    const body = data.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert(body[8] === 8 && body[9] === 3, `${file}: not an 8-bit palette PNG`);
    } else if (type === 'PLTE') palette = body;
    else if (type === 'IDAT') idat.push(body);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const rgb = new Uint8Array(width * height * 3);
  const prev = new Uint8Array(width), row = new Uint8Array(width);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (width + 1)];
    for (let x = 0; x < width; ++x) {
      const v = raw[y * (width + 1) + 1 + x];
      const a = x > 0 ? row[x - 1] : 0, b = prev[x], c = x > 0 ? prev[x - 1] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[x] = (v + p) & 255;
      rgb.set(palette.subarray(3 * row[x], 3 * row[x] + 3), 3 * (y * width + x));
    }
    prev.set(row);
  }
  return { width, height, rgb };
}
function nativeOpening(speed) {
  const dir = path.join(work, `shots-${speed}`);
  native(['--speed', String(speed), '--scene-shots', dir, '--keys', '']);
  const shot = fs.readdirSync(dir).find((f) => f.endsWith('-opening.png'));
  assert(shot, 'the native run wrote no shot of the opening');
  return readPalettePng(path.join(dir, shot));
}
// The screen as colour numbers, as showsScreen() compares the page's: 0 black, 3 white, else 1.
function cellsOf(png) {
  const out = new Uint8Array(png.width * png.height);
  for (let i = 0; i < out.length; ++i) {
    const [r, g, b] = png.rgb.subarray(3 * i, 3 * i + 3);
    out[i] = r + g + b === 0 ? 0 : r === 255 && g === 255 && b === 255 ? 3 : 1;
  }
  return out;
}
function differingPixels(want, rgba) {
  let n = 0;
  for (let i = 0; i < want.width * want.height; ++i) {
    if (want.rgb[3 * i] !== rgba[4 * i] || want.rgb[3 * i + 1] !== rgba[4 * i + 1] ||
        want.rgb[3 * i + 2] !== rgba[4 * i + 2] || rgba[4 * i + 3] !== 255) ++n;
  }
  return n;
}

// A PDF's text with its compressed streams inflated, for the page boxes and the images in it
// (some engines keep the pages' objects in compressed object streams).
function pdfText(pdf) {
  const text = pdf.toString('latin1');
  const parts = [text];
  for (const m of text.matchAll(/stream\r?\n/g)) {
    const at = m.index + m[0].length, end = text.indexOf('endstream', at);
    if (end < 0) continue;
    try {
      parts.push(zlib.inflateSync(pdf.subarray(at, end)).toString('latin1'));
    } catch {}
  }
  return parts.join('\n');
}

// --- The page, served here ---
const page = fs.readFileSync(pagePath);
let browser;
try {
  browser = await launch(engine);
} catch (e) {
  console.log(`${engine} does not start: ${e.message}`);
  console.log(`${engine}: 0 passed, 1 failed, 0 skipped`);
  process.exit(1);
}
// What the engine's driver needs first in the page (for an engine that reports no console
// messages, the script that keeps them).
const served = browser.prelude ?
  Buffer.from(page.toString('utf8').replace('<meta charset="utf-8">',
                                            (m) => m + browser.prelude), 'utf8') :
  page;
const site = await serve({ '/yulecard.html': served });
const base = site.url('/yulecard.html');

const can = browser.can;
const openPage = (url, options) => browser.open(url, options);
// A page whose layout no check looks at has a small window, so that drawing it costs little
// where an engine draws in software, and the engines' runs at once leave each other time.
const small = { viewport: { width: 480, height: 360 } };
const figures = (p) => p.evaluate(() => ({ ...yule.figures, frames: yule.frames }));
// The last screen of a scene, RGBA, as the page kept it; null before the scene has ended.
const sceneImage = (p, name) => p.bytes((n) => {
  const s = yule.scenes.find((x) => x.name === n);
  return s ? s.image.data : null;
}, name);
// Whether the page's screen is `cells` (colour numbers: 0 black, 3 white, else 1). The page
// compares it itself, so that a look costs a boolean and not the screen's pixels through the
// driver (WebKit's is slow, and each look takes from the pages that play meanwhile); the screen
// wanted is handed over once.
async function showsScreen(p, name, cells) {
  const same = await p.evaluate((n) => {
    const want = window.testScreens && window.testScreens[n];
    if (!want) return null;
    const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data;
    for (let i = 0; i < want.length; ++i) {
      const [r, g, b] = [d[4 * i], d[4 * i + 1], d[4 * i + 2]];
      if ((r + g + b === 0 ? '0' : r === 255 && g === 255 && b === 255 ? '3' : '1') !== want[i])
        return false;
    }
    return true;
  }, name);
  if (same !== null) return same;
  await p.evaluate(([n, c]) => { (window.testScreens ||= {})[n] = c; }, [name, cells.join('')]);
  return showsScreen(p, name, cells);
}
// The text cursor "_" in text cell (row, col): its bottom row lit but the last column, the rest
// of the cell dark.
async function cursorAt(p, row, col) {
  const d = await p.readCanvas('#screen', 8 * (col - 1), 8 * (row - 1), 8, 8);
  for (let y = 0; y < 8; ++y) {
    for (let x = 0; x < 8; ++x) {
      const i = 4 * (8 * y + x);
      if ((d[i] === 255 && d[i + 1] === 255 && d[i + 2] === 255) !== (y === 7 && x < 7)) return false;
    }
  }
  return true;
}

// The native card for the same names.
const cardKeys = '2{Space}Anna{Enter}Bob{Enter}';
const nativeCardFile = path.join(work, 'card.prn');
native(['--keys', cardKeys, '--printer', nativeCardFile]);
const nativeCard = fs.readFileSync(nativeCardFile);
const instructionsFile = path.join(work, 'instructions.png');
native(['--keys', '2', '--screenshot', instructionsFile]);
const instructionScreen = cellsOf(readPalettePng(instructionsFile));
const opening = nativeOpening(1);
const slowOpening = nativeOpening(0.5);

// The card of the phone test, made natively from the same names by --card.
const phoneCardFile = path.join(work, 'phone-card.prn');
native(['--card', 'Zoë/Ünal', '--printer', phoneCardFile]);
const phoneCard = fs.readFileSync(phoneCardFile);
const shotsDir = process.env.YULE_WEB_SHOTS;  // where the phone's screenshots go, if anywhere

const axeSource = fs.readFileSync(path.join(path.dirname(new URL(import.meta.url).pathname),
  'node_modules', 'axe-core', 'axe.min.js'), 'utf8');
const axeFound = {};  // the state -> the rules to review
async function axeCheck(p, state) {
  if (!(await p.evaluate(() => !!window.axe))) await p.addScript(axeSource);
  const r = await p.evaluate(() => axe.run(document, { resultTypes: ['violations', 'incomplete'] })
    .then((x) => ({ incomplete: x.incomplete.map((i) => i.id), violations: x.violations.map((v) =>
      `${v.id} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`) })));
  axeFound[state] = r.incomplete;
  const v = r.violations;
  assert(v.length === 0, `axe in the ${state}: ${v.join('; ')}`);
}

const printedCard = (p) => p.evaluate(() => {
  const card = yule.cards[yule.cards.length - 1];
  return card && card.pngUrl && !document.getElementById('card').hidden ?
    Array.from(card.bytes) : null;
});
const heard = (p, text) => p.evaluate((t) => yule.heard.includes(t), text);

// The end of a run: every page closed, so that each has told its errors.
async function finish(pages) {
  mainPage = null;
  for (const p of pages) await p.close();
  await check('no console errors', async () => {
    assert(browser.errors.length === 0, browser.errors.join('\n'));
  });
  await browser.close();
  await site.close();
  fs.rmSync(work, { recursive: true, force: true });
  console.log(`${engine}: ${passed} passed, ${failed} failed, ${skipped} skipped`);
  process.exit(failed ? 1 : 0);
}

if (wholeShow) {
  const greeting = await openPage(`${base}?speed=at&mute=1#card=Zoe/Unal`, small);
  mainPage = greeting;
  await check("the shared link's card is made through the card maker after the show", async () => {
    await until('the runtime', () => greeting.evaluate(() => yule.figures.readyMs > 0), 10000);
    await greeting.click('#watch');
    const bytes = Buffer.from(await until('the greeting\'s card', () => printedCard(greeting),
                                          400000, 1000));
    assert(bytes.equals(phoneCard), "the card is not the native program's for the same names");
    assert(await heard(greeting, 'Scene 7 of 7: the greeting'), 'the show did not play first');
  });
  await finish([greeting]);
}

// A second page runs alongside: a slow machine, no sound, and a key script that ends it.
// Its window is small, so that drawing it costs little where an engine draws in software.
const side = await openPage(`${base}?speed=0.5&mute=1&keys=E`, small);
let sidePacing = '-';

const main = await openPage(base);
mainPage = main;
await check('the page waits at its gate', async () => {
  await until('the runtime', () => main.evaluate(() => yule.figures.readyMs > 0), 10000);
  const gate = await main.textContent('#watch');
  assert(gate.trim() === 'Click or press a key to start', `gate says "${gate}"`);
  assert(await main.isVisible('#still'), 'no picture behind the gate');
  await sleep(300);
  assert((await figures(main)).frames === 0, 'the program ran before the gesture');
  for (const id of ['sound', 'fullscreen', 'restart']) {
    const box = await main.boundingBox(`#${id}`);
    const screen = await main.boundingBox('#view');
    assert(box.y + box.height <= screen.y, `#${id} overlaps the picture`);
  }
  const screen = await main.boundingBox('#view');
  assert(Math.abs(screen.width / screen.height - 4 / 3) < 0.01, 'the picture is not 4:3');
  await axeCheck(main, 'gate');
});

const t0 = Date.now();
await main.click('#gate');

await check('square tones reach the output', async () => {
  await until('the audio clock', () => main.evaluate(() => yule.audio.ctx &&
      yule.audio.ctx.state === 'running'), 5000);
  await main.evaluate(() => {
    const a = yule.audio.ctx.createAnalyser();
    a.fftSize = 2048;
    yule.audio.master.connect(a);
    window.testAnalyser = a;
  });
  let heard = 0;
  const end = Date.now() + 8000;
  const seen = [];
  while (heard < 3 && Date.now() < end) {
    await sleep(120);
    const r = await main.evaluate(() => {
      const a = window.testAnalyser, c = yule.audio.ctx;
      const buf = new Float32Array(a.fftSize);
      a.getFloatTimeDomainData(buf);
      const now = c.currentTime, span = buf.length / c.sampleRate;
      // The tones that sounded over the whole of the buffer.
      const hz = [...yule.audio.tones].filter((t) => t.start < now - span && t.end > now)
          .map((t) => t.hz);
      return { samples: Array.from(buf), rate: c.sampleRate, hz };
    });
    if (r.hz.length !== 1) continue;
    const s = r.samples;
    const peak = Math.max(...s.map(Math.abs));
    if (peak < 0.05) continue;
    // A square wave sits at its two levels nearly all the time.
    const flat = s.filter((v) => Math.abs(Math.abs(v) - 0.25) < 0.06).length / s.length;
    let crossings = 0;
    for (let i = 1; i < s.length; ++i) if ((s[i - 1] < 0) !== (s[i] < 0)) ++crossings;
    const hz = crossings / 2 / (s.length / r.rate);
    seen.push(`${r.hz[0]} Hz: ${(100 * flat).toFixed(0)}% flat, ${hz.toFixed(0)} Hz`);
    if (flat > 0.8 && Math.abs(hz - r.hz[0]) / r.hz[0] < 0.05) ++heard;
  }
  assert(heard >= 3, `no square tones at the output (${seen.slice(-5).join('; ')})`);
}, ['audio']);

await check('the sound button silences the output and brings it back', async () => {
  const peak = () => main.evaluate(() => {
    const buf = new Float32Array(window.testAnalyser.fftSize);
    window.testAnalyser.getFloatTimeDomainData(buf);
    return Math.max(...buf.map(Math.abs));
  });
  await main.click('#sound');
  assert((await main.textContent('#sound')) === 'Sound: off' &&
         (await main.getAttribute('#sound', 'aria-pressed')) === 'false',
         'the button does not show that the sound is off');
  await sleep(150);
  for (let i = 0; i < 5; ++i, await sleep(60)) {
    const p = await peak();
    assert(p < 0.001, `still sounding at ${p.toFixed(3)} with the sound off`);
  }
  await main.click('#sound');
  await until('the sound again', async () => (await peak()) > 0.05, 4000, 50);
}, ['audio']);

await check("the opening scene's last screen is the native program's", async () => {
  const rgba = await until('the end of the opening', () => sceneImage(main, 'opening'), 60000, 250);
  const n = differingPixels(opening, rgba);
  assert(n === 0, `${n} pixels differ from the native program's screen`);
});
const startedMs = Date.now() - t0;
// The slow page starts once the main page's opening has been drawn, which is the most work a
// page does: two pages drawing it at once take more than a busy machine of two cores gives an
// engine that draws in software (WebKitGTK on its virtual display). It plays alone: the main page
// waits at the menu meanwhile, and makes its card (the next most work) once the slow page ends.
await side.click('#gate');

await check('speed, mute and keys from the URL: a slow machine, silent, ended by its key', async () => {
  // Nothing is read from the page while it runs but whether it has ended, so that the test
  // takes nothing from its pacing.
  await until('the end from the menu', () => side.evaluate(() =>
      !document.getElementById('gate').hidden), 90000, 250);
  const f = await figures(side);
  assert(await side.evaluate(() => yule.audio.ctx === null), 'a muted page made sound');
  // Paced by the wall clock: the run's virtual time is about the time it took, set once.
  const ratio = f.virtualSeconds / (f.endedMs / 1000);
  sidePacing = `${f.anchors} anchor${f.anchors === 1 ? '' : 's'}, virtual time at ` +
      `${ratio.toFixed(3)} x the wall clock`;
  assert(f.anchors === 1, `the wall clock's pacing was set anew ${f.anchors} times`);
  assert(ratio > 0.9 && ratio < 1.05, `virtual time ran at ${ratio.toFixed(2)} x the wall clock`);
  const n = differingPixels(slowOpening, await sceneImage(side, 'opening'));
  assert(n === 0, `${n} pixels differ from the native program's screen at speed 0.5`);
});
// Started again, the page runs without the URL's keys: they are for the first start only.
await side.click('#gate');
// The run's busiest part, the main page's opening and the slow page's run, is over: the runner
// may start the next engine's run (scripts/test_web.sh).
if (process.env.YULE_WEB_STARTED) fs.writeFileSync(process.env.YULE_WEB_STARTED, '');

await check('the menu and the card maker, with real key presses, print the card', async () => {
  // "2" until the instruction screen shows: a press before the menu waits is thrown away by the
  // menu, and one after it by the card maker, which looks only for Space and Esc there.
  const instructions = () => showsScreen(main, 'instructions', instructionScreen);
  await until('the instruction screen', async () => {
    if (await instructions()) return true;
    await main.press('2');
    return false;
  }, 30000, 400);
  await sleep(300);
  // Space leaves the instruction screen at once. Should the press not arrive, the screen stays
  // as it was, and Space is pressed again: nothing else is waiting for a key there. Each such
  // retry is counted in the figures.
  for (let tries = 1; ; ++tries) {
    await main.press(' ');
    const left = await until('the names screen', async () => !(await instructions()), 2000, 50)
        .then(() => true, () => false);
    if (left) break;
    assert(tries < 3, 'Space did not leave the instruction screen, three times');
    ++lostKeys;
  }
  await until('the cursor of the first name', () => cursorAt(main, 15, 27), 10000, 50);
  await main.type('Annx', 40);
  await main.press('Backspace');
  await main.type('a', 40);
  await main.press('Enter');
  await until('the cursor of the second name', () => cursorAt(main, 24, 29), 10000, 50);
  await main.type('Bob', 40);
  await main.press('Enter');
  await until('the rendered card', () => main.evaluate(() => {
    const img = document.getElementById('cardimg');
    return !document.getElementById('card').hidden && img.complete && img.naturalWidth > 0;
  }), 30000, 200);
  assert(await main.isVisible('#cardscreen') && !(await main.isVisible('#cardimg')),
         'the card does not open on the screen card');
  await main.click('#assheet');
  const card = await main.evaluate(() => {
    const img = document.getElementById('cardimg');
    const box = img.getBoundingClientRect();
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    let dark = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] < 128) ++dark;
    const last = yule.cards[yule.cards.length - 1];
    return { bytes: Array.from(last.bytes), width: img.naturalWidth, height: img.naturalHeight,
      cssWidth: box.width, cssHeight: box.height, dark,
      png: Array.from(last.png.subarray(0, 80)),
      prn: document.getElementById('downloadprn').href,
      pngHref: document.getElementById('downloadpng').href };
  });
  const bytes = Buffer.from(card.bytes);
  assert(bytes.equals(nativeCard),
         `the card's stream (${bytes.length} bytes) is not the native program's (${nativeCard.length})`);
  // 400 columns at 60 to the inch by 80 bands of 1/9 inch, shown at 96 CSS pixels to the inch.
  assert(Math.abs(card.cssWidth - 640) < 1 && Math.abs(card.cssHeight - 853.3) < 1,
         `the card is shown at ${card.cssWidth} x ${card.cssHeight}`);
  assert(card.width === 1200 && card.height === 1600, `card image ${card.width} x ${card.height}`);
  // Each dot of the stream darkens about its cell of 3 x 2.5 pixels at 180 dpi (more where it
  // stands alone: the dot is a little larger than its cell).
  let dots = 0;
  for (let i = 0; i + 4 <= bytes.length; ++i) {
    if (bytes[i] !== 27 || bytes[i + 1] !== 75) continue;
    const n = bytes[i + 2] + 256 * bytes[i + 3];
    for (const v of bytes.subarray(i + 4, i + 4 + n)) for (let b = v; b; b &= b - 1) ++dots;
    i += 3 + n;
  }
  assert(card.dark >= 5 * dots && card.dark <= 12 * dots,
         `${card.dark} dark pixels for ${dots} dots`);
  const png = Buffer.from(card.png);
  assert(png.indexOf('pHYs') > 0 && png.readUInt32BE(png.indexOf('pHYs') + 4) === 7087,
         'the PNG does not say its resolution');
  assert(card.prn.startsWith('blob:') && card.pngHref.startsWith('blob:'), 'no downloads');
});

await check('the card prints at its true size', async () => {
  const text = pdfText(await main.pdf());
  const boxes = [...text.matchAll(/\/MediaBox\s*\[\s*0 0 ([\d.]+) ([\d.]+)\s*\]/g)];
  assert(boxes.length === 1, `the print has ${boxes.length} pages`);
  const [w, h] = [Number(boxes[0][1]) / 72, Number(boxes[0][2]) / 72];
  assert(Math.abs(w - 6.67) < 0.02 && Math.abs(h - 8.89) < 0.02,
         `the page is ${w.toFixed(2)} x ${h.toFixed(2)} in`);
}, ['pdf']);

await check('the restart button starts the program afresh', async () => {
  if (await main.isVisible('#closecard')) await main.click('#closecard');
  const before = (await figures(main)).virtualSeconds;
  await main.click('#restart');
  await until('a new run', async () => (await figures(main)).virtualSeconds < before, 5000, 100);
  assert(await main.evaluate(() => document.getElementById('gate').hidden), 'the gate came back');
});
// The main page plays on to the end of the run, for its figures, in a small window: no check
// reads its layout again.
await main.resize(small.viewport);

await check('the page works opened from disk', async () => {
  const p = await openPage(pathToFileURL(path.resolve(pagePath)).href, small);
  await until('the runtime', () => p.evaluate(() => yule.figures.readyMs > 0), 10000);
  await p.press('x');
  await until('frames', async () => (await figures(p)).frames > 0, 10000);
  await p.close();
});



// A phone: touch, the key row and the text field, through to Share.
let sharedLink = null;
await check('a phone: tap through the key row and the text field to the card, and Share it', async () => {
  const p = await openPage(`${base}?mute=1`, { viewport: { width: 390, height: 844 }, phone: true });
  await p.grantClipboard();
  await until('the runtime', () => p.evaluate(() => yule.figures.readyMs > 0), 10000);
  assert((await p.textContent('#watch')).trim() === 'Tap to start', 'the gate does not say Tap');
  assert(await p.isVisible('#keys'), 'no key row on the phone');
  const row = await p.boundingBox('#keys'), view = await p.boundingBox('#view');
  assert(row.y >= view.y + view.height - 1 && view.width <= 390, 'the key row covers the picture');
  if (shotsDir) await p.screenshot(path.join(shotsDir, 'phone-gate.png'));
  await p.tap('#gate');
  await until('the menu', () => heard(p, 'Menu: press 1 for the show, 2 to make a card, E to end.'),
              60000, 200);
  if (shotsDir) {
    await sleep(3500);  // the menu's picture uncovered
    await p.screenshot(path.join(shotsDir, 'phone-menu.png'));
  }
  const tapKey = (k) => p.tap(`#keys button[data-key="${k}"]`);
  await until('the instruction screen', async () => {
    if (await showsScreen(p, 'instructions', instructionScreen)) return true;
    await tapKey('2');
    return false;
  }, 30000, 500);
  await tapKey(' ');
  await until('the cursor of the first name', () => cursorAt(p, 15, 27), 10000, 50);
  await p.tap('#keyboard');
  assert(await p.evaluate(() => document.activeElement.id === 'typing'),
         'the keyboard button did not focus the text field');
  await p.type('Zoë', 40);
  await tapKey('Enter');
  await until('the cursor of the second name', () => cursorAt(p, 24, 29), 10000, 50);
  await p.type('Ünal', 40);
  await tapKey('Enter');
  const bytes = Buffer.from(await until('the card', () => printedCard(p), 30000, 200));
  assert(bytes.equals(phoneCard), "the card is not the native program's for Zoe and Unal");
  const notices = await p.evaluate(() => yule.notices.join(' | '));
  assert(notices.includes('ë → e') && notices.includes('Ü → U'),
         `no notice of the changed letters: ${notices}`);
  const fits = async () => p.evaluate(() => ({ width: document.getElementById('card').scrollWidth,
    screen: document.getElementById('cardscreen').getBoundingClientRect().width,
    img: document.getElementById('cardimg').getBoundingClientRect().width }));
  const onScreen = await fits();
  assert(onScreen.width <= 390 && onScreen.screen >= 370, `the screen card is ${onScreen.screen} ` +
         `px wide in an overlay of ${onScreen.width}`);
  await p.tap('#assheet');
  const asPrinted = await fits();
  assert(asPrinted.width <= 390 && asPrinted.img <= 390,
         `the card overlay is ${asPrinted.width} px wide`);
  if (shotsDir) await p.screenshot(path.join(shotsDir, 'phone-card.png'));
  await p.tap('#share');
  sharedLink = await until('the link', () => p.evaluate(() => yule.sharedLink), 5000);
  const clip = await p.evaluate(() => navigator.clipboard.readText());
  assert(clip === sharedLink && sharedLink.endsWith('#card=Zoe/Unal'),
         `shared ${sharedLink}, clipboard ${clip}`);
  assert((await p.textContent('#cardnote')).includes('copied'), 'no confirmation of the copy');
  const note = await p.evaluate(() => document.getElementById('cardnote').scrollWidth);
  assert(note <= 390, `the note is ${note} px wide`);

  // A second card: the first one's downloads still work.
  await p.tap('#closecard');
  await until('the instruction screen again', async () =>
    await showsScreen(p, 'instructions', instructionScreen), 10000, 100);
  await tapKey(' ');
  await until('the cursor again', () => cursorAt(p, 15, 27), 10000, 50);
  await p.tap('#keyboard');
  await p.type('Al', 40);
  await tapKey('Enter');
  await until('the second cursor again', () => cursorAt(p, 24, 29), 10000, 50);
  await tapKey('Enter');
  await until('the second card', () => p.evaluate(() => yule.cards.length === 2 &&
      !!yule.cards[1].pngUrl && !document.getElementById('card').hidden), 30000, 200);
  const first = await p.evaluate(async () => {
    const links = [...document.querySelectorAll('#cardlist a')];
    const prn = links.find((a) => a.download === 'yulecard-card-1.prn');
    const body = prn ? await fetch(prn.href).then((r) => r.arrayBuffer()) : new ArrayBuffer(0);
    return { links: links.length, prn: Array.from(new Uint8Array(body)) };
  });
  assert(first.links === 6 && Buffer.from(first.prn).equals(phoneCard),
         "the first card's downloads no longer work");
  await p.close();
}, ['touch', 'clipboard']);

// The shared link, opened: the gate names the greeting.
// Where there is no phone to share it from, the link is the one the phone shares.
let greeting = null;
{
  const url = new URL(sharedLink || `${base}#card=Zoe/Unal`);
  url.search = '?speed=at&mute=1';
  greeting = await openPage(url.href, small);
  await check('the shared link names the greeting at its gate', async () => {
    await until('the runtime', () => greeting.evaluate(() => yule.figures.readyMs > 0), 10000);
    const names = (await greeting.textContent('#gatenames')).trim();
    assert(names === 'From Zoe to Unal', `the gate says "${names}"`);
  });
}

// Options in the URL: each bad one is told, and the others still apply.
const urlCases = [
  { query: 'speed=constructor&mute=1', notice: 'speed=constructor', menu: true },
  { query: 'speed=abc&keys=2&mute=1', notice: 'speed=abc', instructions: true },
  { query: 'mute=false', sound: true },
  { query: 'mute=maybe', notice: 'mute=maybe', sound: true },
  { query: 'keys=2{Bogus}&mute=1', notice: 'Bogus', menu: true },
  { query: 'colour=red&mute=1', notice: '"colour"', menu: true },
  { query: 'keys=%C3%BC&mute=1', notice: 'ü → u', menu: true },
];
const urlPages = await Promise.all(urlCases.map((c) => openPage(`${base}?${c.query}`, small)));
await Promise.all(urlPages.map(async (p) => {
  await until('the runtime', () => p.evaluate(() => yule.figures.readyMs > 0), 10000);
  await p.click('#gate');
}));
await check('axe, with a notice on show', async () => {
  const p = urlPages[urlCases.findIndex((c) => c.query.startsWith('colour='))];
  assert(await p.evaluate(() => document.getElementById('notices').childElementCount > 0),
         'the notice is gone already');
  await axeCheck(p, 'notice');
});
await checkTogether(urlCases.map((c, i) => [`the URL ${c.query}`, async () => {
  const p = urlPages[i];
  await until('frames', async () => (await figures(p)).frames > 0, 10000);
  const notices = await p.evaluate(() => yule.notices.join(' | '));
  if (c.notice) assert(notices.includes(c.notice), `notices: "${notices}"`);
  else assert(notices === '', `unexpected notices: "${notices}"`);
  // Seven pages play the opening at once: on a busy machine they take longer than one.
  await until('the menu', () => heard(p, 'Menu: press 1 for the show, 2 to make a card, E to end.'),
              120000, 250);
  if (c.sound) assert(await p.evaluate(() => yule.audio.on && !!yule.audio.ctx), 'no sound');
  if (c.instructions) {
    await until('the card maker', () => showsScreen(p, 'instructions', instructionScreen),
                20000, 250);
  }
  if (c.menu) {
    await sleep(4000);
    assert(!(await showsScreen(p, 'instructions', instructionScreen)), 'a key was pressed');
  }
}]));

const menuPage = urlPages[urlCases.findIndex((c) => c.query.startsWith('keys=2{Bogus}'))];
await check('at the menu: Tab leaves the stage, the browser keeps its own keys', async () => {
  const p = menuPage;
  await p.focus('#stage');
  let on = '';
  for (let i = 0; i < 4 && on !== 'sound'; ++i) {
    await p.press('Tab');
    on = await p.evaluate(() => document.activeElement.id);
  }
  assert(on === 'sound', `Tab went to "${on}"`);
  const cancelled = await p.evaluate(() => {
    const stage = document.getElementById('stage');
    stage.focus();
    const press = (init) => {
      const e = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
      stage.dispatchEvent(e);
      return e.defaultPrevented;
    };
    return { f5: press({ key: 'F5' }), f12: press({ key: 'F12' }), ctrlR: press({ key: 'r', ctrlKey: true }),
      metaC: press({ key: 'c', metaKey: true }), ctrlShiftI: press({ key: 'I', ctrlKey: true, shiftKey: true }),
      x: press({ key: 'x' }), space: press({ key: ' ' }) };
  });
  for (const k of ['f5', 'f12', 'ctrlR', 'metaC', 'ctrlShiftI'])
    assert(!cancelled[k], `${k} was taken from the browser`);
  assert(cancelled.x && cancelled.space, 'the program did not get its keys');
  const label = await p.getAttribute('#view', 'aria-label');
  assert(label && label.length > 10, 'the picture has no label');
  await axeCheck(p, 'menu');
});

await check('before any card, Print gives the screen at 4:3 with whole pixels', async () => {
  const p = menuPage;
  const scale = await p.evaluate(() => ({ w: document.getElementById('view').width, n: yule.scale }));
  assert(scale.w === 320 * scale.n && scale.n >= 1, `the picture is drawn ${scale.w} wide`);
  const pdf = pdfText(await p.pdf());
  const boxes = [...pdf.matchAll(/\/MediaBox\s*\[\s*0 0 ([\d.]+) ([\d.]+)\s*\]/g)];
  assert(boxes.length === 1, `the print has ${boxes.length} pages`);
  assert(Math.abs(Number(boxes[0][1]) / 72 - 6.67) > 0.1, 'the screen is printed on the card\'s paper');
  assert(/\/Subtype\s*\/Image/.test(pdf), 'the print has no picture');
}, ['pdf']);

await check('a screen reader hears each scene and the menu', async () => {
  assert(await heard(main, 'Scene 1 of 7: the greeting opens'), 'no word of the opening');
  assert(await heard(main, 'Menu: press 1 for the show, 2 to make a card, E to end.'),
         'no word of the menu');
  assert(await main.getAttribute('#announce', 'aria-live') === 'polite', 'not a polite region');
});

await check('a click while the page loads starts it once it is ready', async () => {
  const p = await openPage(`${base}?mute=1`, { viewport: { width: 800, height: 600 },
    cpuThrottle: 30, waitUntil: 'commit' });
  await p.waitFor('#gate');
  const early = await p.evaluate(() => ({ text: document.getElementById('watch').textContent,
    ready: yule.figures.readyMs > 0 }));
  if (!early.ready) {
    assert(early.text === 'Loading…', `the gate says "${early.text}" while loading`);
    await p.click('#gate');
  }
  await p.cpuThrottle(1);
  if (early.ready) await p.click('#gate');
  await until('frames', async () => (await figures(p)).frames > 0, 20000);
  await p.close();
}, ['cpu']);

// The share of a core that the page's main thread takes while the menu waits (with sound on).
async function cpuAtMenu(p) {
  if (browser.can.cpu !== true) return NaN;
  const b0 = await p.busySeconds(), t0 = Date.now();
  await sleep(5000);
  return (await p.busySeconds() - b0) / ((Date.now() - t0) / 1000);
}
const menuCpu = await cpuAtMenu(urlPages[urlCases.findIndex((c) => c.query === 'mute=false')]);
for (const p of urlPages) await p.close();

// --- A link's visitor: straight to the card, the skip, the card kept, taps never lost ---
const linkCardFile = path.join(work, 'link-card.prn');
const linkScreenFile = path.join(work, 'link-card.png');
native(['--card', 'Ann/Grandpa', '--printer', linkCardFile, '--screenshot', linkScreenFile]);
const linkCard = fs.readFileSync(linkCardFile);
const linkScreen = readPalettePng(linkScreenFile);
// The card on show: its stream and the screen it was printed from.
const cardOnShow = async (p) => {
  const part = (what) => p.bytes((w) => {
    const card = yule.cards[yule.cards.length - 1];
    if (!card || !card.pngUrl || document.getElementById('card').hidden) return null;
    return w === 'bytes' ? card.bytes : card.screen.data;
  }, what);
  const bytes = await part('bytes');
  return bytes && { bytes, screen: await part('screen') };
};
let straightSeconds = null;
const link = await openPage(`${base}?mute=1#card=Ann/Grandpa`);
await check("a link goes straight to the card: the native program's card and screen", async () => {
  await until('the runtime', () => link.evaluate(() => yule.figures.readyMs > 0), 10000);
  assert((await link.textContent('#gatenames')).trim() === 'From Ann to Grandpa', 'no names');
  await axeCheck(link, 'link gate');
  const t = Date.now();
  await link.click('#straight');
  const card = await until('the card', () => cardOnShow(link), 30000, 100);
  straightSeconds = (Date.now() - t) / 1000;
  assert(Buffer.from(card.bytes).equals(linkCard), "the card is not the native program's");
  const n = differingPixels(linkScreen, card.screen);
  assert(n === 0, `${n} pixels of the screen card differ from the native program's screen`);
  assert(await link.evaluate(() => yule.heard.some((h) => h.endsWith('is printed.'))),
         'the card was not announced');
  const box = await link.boundingBox('#cardscreen');
  assert(Math.abs(box.width / box.height - 4 / 3) < 0.01 && box.width > 900,
         `the screen card is ${box.width} x ${box.height}`);
  await axeCheck(link, 'card');
});

await check('"Your card" brings the card back after Close, after E and after Restart', async () => {
  const p = link;
  const reopened = async (after) => {
    assert(await p.isVisible('#yourcard'), `no "Your card" after ${after}`);
    // One click: a driver may hand it over before the page has handled it.
    await p.click('#yourcard');
    await until(`the card after ${after}`, () => p.isVisible('#cardscreen'), 10000, 50);
    const title = await p.textContent('#cardtitle');
    assert(title === 'Card 1, from Ann to Grandpa', `after ${after} the title is "${title}"`);
    await p.click('#closecard');
  };
  await p.click('#closecard');
  await reopened('Close');
  // Esc leaves the card maker for the menu, and E there ends the program.
  await until('the instruction screen', () => p.evaluate(() => yule.reading), 10000, 50);
  await p.press('Escape');
  await until('the menu', () => p.evaluate(() => yule.place === 'menu' && yule.reading), 20000, 50);
  await p.press('e');
  await until('the end', () => p.evaluate(() => !document.getElementById('gate').hidden), 10000);
  await reopened('E');
  await p.click('#watch');
  await until('a run', () => p.evaluate(() => yule.place === 'show'), 5000);
  assert(!(await p.isVisible('#skip')), 'a start after the end skips to a card it will not make');
  await p.click('#restart');
  await reopened('Restart');
});
// Restarted, it plays the show: closed, it takes nothing from the cases that follow.
await link.close();

await check('Skip to the card, from the show: the same card', async () => {
  const p = await openPage(`${base}?mute=1#card=Ann/Grandpa`, small);
  await until('the runtime', () => p.evaluate(() => yule.figures.readyMs > 0), 10000);
  await p.click('#watch');
  await until('the skip', () => p.isVisible('#skip'), 5000);
  await until('frames', async () => (await figures(p)).frames > 20, 10000);
  await axeCheck(p, 'show');
  await p.click('#skip');
  const card = await until('the card', () => cardOnShow(p), 30000, 100);
  assert(Buffer.from(card.bytes).equals(linkCard), "the card is not the native program's");
  assert(differingPixels(linkScreen, card.screen) === 0, 'the screen card differs');
  await p.close();
});

// The gate shows the names as the card maker keeps them.
const gateCases = [
  { link: 'A%00B%0D%0AC/D%0D%0Aalert', names: 'From ABC to Dalert' },
  { link: '%E2%80%AEAnn/Bob', names: 'From Ann to Bob' },
  { link: `${'A'.repeat(100000)}/B`, names: 'From AAAAAAAAAA to B' },
  { link: '', names: '', note: 'no sender' },
  { link: '/Bob', names: '', note: 'no sender' },
  { link: 'Ann/%E0%A4%A', names: '', note: 'damaged' },
];
const gatePages = await Promise.all(gateCases.map((c) =>
  openPage(`${base}?mute=1#card=${c.link}`, small)));
for (const [i, c] of gateCases.entries()) {
  const p = gatePages[i];
  await check(`the gate of #card=${c.link.slice(0, 30)}`, async () => {
    await until('the runtime', () => p.evaluate(() => yule.figures.readyMs > 0), 10000);
    const g = await p.evaluate(() => ({ names: document.getElementById('gatenames').textContent,
      note: document.getElementById('gatenote').textContent,
      all: document.getElementById('gate').innerText,
      straight: document.getElementById('straight').textContent }));
    assert(g.names === c.names, `the names read "${g.names.slice(0, 60)}"`);
    assert(!/[\u0000-\u0009\u000b-\u001f\u202a-\u202e\u2066-\u2069]/.test(g.all) &&
           g.all.length < 600, 'the gate shows raw or overlong text');
    if (c.note) {
      assert(g.note.includes(c.note) && g.note.includes('No card comes'), `note "${g.note}"`);
      assert(g.straight.startsWith('Make your own card'), `the second choice is "${g.straight}"`);
    } else {
      assert(g.note === '' && g.straight.startsWith('Straight to the card'), 'a card is coming');
    }
  });
}
for (const p of gatePages) await p.close();

// Taps on the key row: taken while the program reads the keyboard, shown as not taken else.
await check('a tap table: not taken while the program is busy, taken while it waits', async () => {
  const p = await openPage(`${base}?mute=1`, { viewport: { width: 390, height: 844 }, phone: true });
  await until('the runtime', () => p.evaluate(() => yule.figures.readyMs > 0), 10000);
  await p.tap('#watch');
  const rows = [
    { when: 'the opening', ready: () => p.evaluate(() => yule.frames > 5 && !yule.reading),
      key: '1', taken: false },
    { when: 'the menu', ready: () => p.evaluate(() => yule.place === 'menu' && yule.reading),
      key: '2', taken: true },
    { when: "the card maker's opening", ready: () => p.evaluate(() => yule.place === 'cardmaker' &&
      !yule.reading), key: ' ', taken: false },
    { when: 'the instruction screen', ready: () => p.evaluate(() => yule.reading), key: ' ',
      taken: true },
  ];
  for (const row of rows) {
    await until(row.when, row.ready, 60000, 30);
    const idle = await p.evaluate(() => document.getElementById('keys').classList.contains('idle'));
    assert(idle === !row.taken, `in ${row.when} the key row looks ${idle ? 'inactive' : 'active'}`);
    const before = await p.evaluate(() => yule.keyFates.length);
    await p.tap(`#keys button[data-key="${row.key}"]`);
    const fate = await until(`the fate of the tap in ${row.when}`, () => p.evaluate((n) =>
      yule.keyFates[n] || null, before), 5000, 20);
    assert(fate.taken === row.taken, `a tap in ${row.when} was ${fate.taken ? '' : 'not '}taken`);
    const shownAs = await p.evaluate((k) => ({
      button: document.querySelector(`#keys button[data-key="${k}"]`).className,
      note: document.getElementById('keynote').textContent }), row.key);
    assert(shownAs.button.includes(row.taken ? 'taken' : 'refused') &&
           (row.taken || shownAs.note.includes('Not taken')), `in ${row.when} the tap shows as ` +
           `"${shownAs.button}", "${shownAs.note}"`);
  }
  await p.close();
}, ['touch']);

// A phone on its side: the picture takes the height, the buttons and keys beside it.
const layout = {};
await check('a phone: the picture takes the full width upright and 90 % of the height on its side',
  async () => {
    for (const [name, w, h] of [['portrait', 390, 844], ['landscape', 844, 390]]) {
      const p = await openPage(`${base}?mute=1`, { viewport: { width: w, height: h }, phone: true });
      await until('the runtime', () => p.evaluate(() => yule.figures.readyMs > 0), 10000);
      const v = await p.boundingBox('#view');
      layout[name] = `${Math.round(v.width)}x${Math.round(v.height)} ` +
          `(${(100 * v.width * v.height / (w * h)).toFixed(0)} % of the viewport)`;
      if (name === 'portrait') assert(v.width >= w - 1, `the picture is ${v.width} wide`);
      else assert(v.height >= 0.9 * h, `the picture is ${v.height} high`);
      for (const id of ['keys', 'bar']) {
        const b = await p.boundingBox(`#${id}`);
        const overlaps = b.x < v.x + v.width && v.x < b.x + b.width && b.y < v.y + v.height &&
            v.y < b.y + b.height;
        assert(!overlaps, `#${id} covers the picture`);
      }
      if (shotsDir) await p.screenshot(path.join(shotsDir, `phone-${name}-gate.png`));
      await p.close();
    }
  }, ['touch']);

await check("the URL's keys are typed on the first start only", async () => {
  await until('the menu again', () => side.evaluate(() =>
    yule.heard.filter((t) => t.startsWith('Menu:')).length >= 2), 60000, 250);
  await sleep(2000);
  assert(await side.evaluate(() => document.getElementById('gate').hidden),
         'the second start ended at the menu');
});

const mf = await figures(main);
console.log(`figures: page ${(page.length / 1024).toFixed(0)} KB ` +
    `(${(zlib.gzipSync(page, { level: 9 }).length / 1024).toFixed(0)} KB gzipped), ` +
    `runtime ready ${mf.readyMs.toFixed(0)} ms after navigation, first frame ` +
    `${mf.firstFrameMs.toFixed(0)} ms after the gesture, opening checked after ` +
    `${(startedMs / 1000).toFixed(1)} s; pacing: ${mf.anchors} anchors, latest sync ` +
    `${(1000 * mf.maxLate).toFixed(1)} ms late, ${mf.tones} tones (${mf.late} late); ` +
    `the slow page: ${sidePacing}; ` +
    `key presses lost and pressed again: ${lostKeys}` +
    (Number.isNaN(menuCpu) ? '' : `; CPU at the menu ${(100 * menuCpu).toFixed(1)} % of a core`) +
    `; straight to the card: ${straightSeconds === null ? '-' : straightSeconds.toFixed(1)} s ` +
    `from the tap; the picture on a phone: ${layout.portrait || '-'} upright, ` +
    `${layout.landscape || '-'} on its side; axe's items to review: ` +
    Object.entries(axeFound).map(([k, v]) => `${k}: ${v.join(', ') || 'none'}`).join('; '));

await finish([greeting, side, main]);
