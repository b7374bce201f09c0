// One small page API over three browser engines, so that the browser test's cases are written
// once: Chromium through playwright-core, Firefox ESR through puppeteer-core over WebDriver BiDi,
// WebKitGTK through WebKitWebDriver (classic WebDriver, with selenium-webdriver as its client).
//
//   const browser = await launch('chromium' | 'firefox' | 'webkit');
//   browser.can      what the engine can do here: { touch, pdf, cpu, clipboard, audio },
//                    each true, or else the reason why not
//   browser.errors   every console error and uncaught error of every page, as "URL: text"
//   browser.prelude  markup that a page served to this engine must carry first in its head
//   const page = await browser.open(url, { viewport, phone, waitUntil, cpuThrottle });
//   page.click / tap / press / type / focus / evaluate / bytes / textContent / getAttribute /
//        isVisible / boundingBox / readCanvas / addScript / screenshot / resize / close
//                                                                            (all engines)
//   page.pdf / grantClipboard / cpuThrottle / busySeconds              (where browser.can says)
//
// Key names are the DOM's `key` values: 'Enter', 'Backspace', 'Tab', ' ', 'x'.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';

export const engines = ['chromium', 'firefox', 'webkit'];

// What a phone is, where the engine can emulate one.
const phone = { deviceScaleFactor: 3, isMobile: true, hasTouch: true };

export function findOnPath(name) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const p = path.join(dir, name);
    try {
      fs.accessSync(p, fs.constants.X_OK);
      return p;
    } catch {}
  }
  return null;
}

// The calls every engine answers the same way, through evaluate().
function common(page) {
  const onElement = (sel, fn, arg) => page.evaluate(
      ([s, f, a]) => {
        const e = document.querySelector(s);
        if (!e) throw new Error(`no element ${s}`);
        return new Function('e', 'a', `return (${f})(e, a);`)(e, a);
      }, [sel, fn.toString(), arg === undefined ? null : arg]);
  Object.assign(page, {
    textContent: (sel) => onElement(sel, (e) => e.textContent),
    getAttribute: (sel, name) => onElement(sel, (e, n) => e.getAttribute(n), name),
    focus: (sel) => onElement(sel, (e) => { e.focus(); }),
    // Visible as a person would say: laid out with a size, and not hidden by style.
    isVisible: (sel) => page.evaluate((s) => {
      const e = document.querySelector(s);
      if (!e) return false;
      const r = e.getBoundingClientRect(), st = getComputedStyle(e);
      return r.width > 0 && r.height > 0 && st.visibility !== 'hidden';
    }, sel),
    boundingBox: (sel) => onElement(sel, (e) => {
      const r = e.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    }),
    // Bytes that `fn(arg)` returns in the page (a typed array, or null), carried as base64,
    // which every driver carries quickly (an array of numbers takes WebKit's a good while, and
    // the page's thread with it).
    bytes: async (fn, arg) => {
      const b64 = await page.evaluate(([f, a]) => {
        const d = new Function('a', `return (${f})(a);`)(a);
        if (!d) return null;
        let s = '';
        for (let i = 0; i < d.length; i += 0x8000)
          s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
        return btoa(s);
      }, [fn.toString(), arg === undefined ? null : arg]);
      return b64 === null ? null : new Uint8Array(Buffer.from(b64, 'base64'));
    },
    // The RGBA pixels of a canvas, whole or a part of it.
    readCanvas: (sel, x = 0, y = 0, w = 0, h = 0) => page.bytes(([s, x, y, w, h]) => {
      const c = document.querySelector(s);
      if (!c) throw new Error(`no element ${s}`);
      return c.getContext('2d').getImageData(x, y, w || c.width, h || c.height).data;
    }, [sel, x, y, w, h]),
    // A script of the test's own (axe-core, say) run in the page as if it were one of its own.
    addScript: (source) => page.evaluate((src) => {
      const s = document.createElement('script');
      s.textContent = src;
      document.head.append(s);
    }, source),
    type: page.type || (async (text, delayMs = 0) => {
      for (const ch of text) {
        await page.press(ch);
        if (delayMs) await new Promise((r) => setTimeout(r, delayMs));
      }
    }),
  });
  return page;
}

// --- Chromium ---
async function chromium() {
  const { chromium: engine } = await import('playwright-core');
  const executablePath = findOnPath('chromium');
  if (!executablePath) throw new Error('chromium is not on PATH');
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const b = await engine.launch({ executablePath, headless: true, args });
  const browser = {
    name: 'chromium', can: { touch: true, pdf: true, cpu: true, clipboard: true, audio: true },
    errors: [],
    prelude: '',
    close: () => b.close(),
  };
  browser.open = async (url, opts = {}) => {
    const context = await b.newContext({ viewport: opts.viewport || { width: 1024, height: 812 },
      ...(opts.phone ? phone : {}) });
    const p = await context.newPage();
    p.on('console', (m) => {
      if (m.type() === 'error') browser.errors.push(`${url}: ${m.text()}`);
    });
    p.on('pageerror', (e) => browser.errors.push(`${url}: ${e.message}`));
    let cdp = null;
    const session = async () => cdp || (cdp = await context.newCDPSession(p));
    if (opts.cpuThrottle) {
      await (await session()).send('Emulation.setCPUThrottlingRate', { rate: opts.cpuThrottle });
    }
    await p.goto(url, { waitUntil: opts.waitUntil === 'commit' ? 'commit' : 'load' });
    return common({
      evaluate: (fn, arg) => p.evaluate(fn, arg),
      click: (sel) => p.click(sel),
      tap: (sel) => p.tap(sel),
      press: (key) => p.keyboard.press(key),
      type: (text, delayMs = 0) => p.keyboard.type(text, { delay: delayMs }),
      waitFor: (sel) => p.waitForSelector(sel, { state: 'attached' }),
      screenshot: (file) => p.screenshot({ path: file }),
      resize: (size) => p.setViewportSize(size),
      pdf: () => p.pdf({ preferCSSPageSize: true, printBackground: true }),
      grantClipboard: () => context.grantPermissions(['clipboard-read', 'clipboard-write'],
                                                     { origin: new URL(url).origin }),
      cpuThrottle: async (rate) =>
        (await session()).send('Emulation.setCPUThrottlingRate', { rate }),
      // The seconds the page's main thread has been busy so far.
      busySeconds: async () => {
        const s = await session();
        await s.send('Performance.enable');
        return (await s.send('Performance.getMetrics')).metrics
            .find((m) => m.name === 'TaskDuration').value;
      },
      close: () => context.close(),
    });
  };
  return browser;
}

// --- Firefox ESR, over WebDriver BiDi ---
async function firefox() {
  const { default: puppeteer } = await import('puppeteer-core');
  const executablePath = findOnPath('firefox-esr') || findOnPath('firefox');
  if (!executablePath) throw new Error('firefox-esr is not on PATH');
  const b = await puppeteer.launch({ browser: 'firefox', executablePath, headless: true,
    protocol: 'webDriverBiDi',
    // No first-run pages, updates or telemetry in a test.
    extraPrefsFirefox: { 'app.update.enabled': false, 'media.autoplay.default': 0,
      'datareporting.policy.dataSubmissionEnabled': false } });
  // WebDriver BiDi sets the viewport and the pixel ratio, but Firefox emulates no touch screen.
  const browser = {
    name: 'firefox',
    can: { touch: 'Firefox emulates no touch screen over WebDriver BiDi',
      pdf: true, cpu: 'no CPU throttling or task figures over WebDriver BiDi',
      clipboard: 'no clipboard permission over WebDriver BiDi',
      audio: 'headless Firefox opens no audio output here: its audio context stays suspended' },
    errors: [],
    prelude: '',
    close: () => b.close(),
  };
  browser.open = async (url, opts = {}) => {
    // A window of its own for each page: a tab behind another would be throttled.
    const context = await b.createBrowserContext();
    const p = await context.newPage({ type: 'window' });
    p.on('console', (m) => {
      if (m.type() === 'error') browser.errors.push(`${url}: ${m.text()}`);
    });
    p.on('pageerror', (e) => browser.errors.push(`${url}: ${e.message}`));
    const v = opts.viewport || { width: 1024, height: 812 };
    await p.setViewport({ ...v, deviceScaleFactor: opts.phone ? 3 : 1 });
    await p.goto(url, { waitUntil: opts.waitUntil === 'commit' ? 'domcontentloaded' : 'load' });
    return common({
      evaluate: (fn, arg) => p.evaluate(fn, arg),
      click: (sel) => p.click(sel),
      tap: () => { throw new Error('no touch screen in this engine'); },
      press: (key) => p.keyboard.press(key),
      type: (text, delayMs = 0) => p.keyboard.type(text, { delay: delayMs }),
      waitFor: (sel) => p.waitForSelector(sel),
      screenshot: (file) => p.screenshot({ path: file }),
      resize: (size) => p.setViewport({ ...size, deviceScaleFactor: opts.phone ? 3 : 1 }),
      pdf: () => p.pdf({ preferCSSPageSize: true, printBackground: true }),
      close: () => context.close(),
    });
  };
  return browser;
}

// --- WebKitGTK, through WebKitWebDriver (needs a display: a virtual one, Xvfb) ---
// Classic WebDriver reports no console messages, so each page served to this engine starts with
// a script that keeps them (see errorCatcher), and the driver collects them from the page.
export const errorCatcher = `<script>(() => {
  const kept = window.__errors = [];
  const error = console.error.bind(console);
  console.error = (...a) => { kept.push(a.map(String).join(' ')); error(...a); };
  addEventListener('error', (e) => kept.push(e.message || String(e)));
  addEventListener('unhandledrejection', (e) => kept.push(String(e.reason)));
})();</script>`;

const freePort = () => new Promise((resolve, reject) => {
  const s = net.createServer();
  s.on('error', reject);
  s.listen(0, '127.0.0.1', () => {
    const { port } = s.address();
    s.close(() => resolve(port));
  });
});

async function webkit() {
  const { Builder, By, Key } = await import('selenium-webdriver');
  const driverPath = findOnPath('WebKitWebDriver');
  if (!driverPath) throw new Error('WebKitWebDriver is not on PATH (webkit2gtk-driver)');
  if (!process.env.DISPLAY && !process.env.WAYLAND_DISPLAY)
    throw new Error('WebKitGTK needs a display: run the test on a virtual one (Xvfb)');
  const keys = { Enter: Key.ENTER, Backspace: Key.BACK_SPACE, Tab: Key.TAB, Escape: Key.ESCAPE,
    ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT, ArrowUp: Key.ARROW_UP,
    ArrowDown: Key.ARROW_DOWN };
  // WebKitWebDriver drives one session at a time: each page has a service and a browser of its
  // own.
  const sessions = new Map();
  const newSession = async () => {
    const port = await freePort();
    // No accessibility bus in a test display: without it, each web process warns of it.
    const service = spawn(driverPath, [`--port=${port}`, '--host=127.0.0.1'],
                          { stdio: ['ignore', 'ignore', 'inherit'],
                            env: { ...process.env, NO_AT_BRIDGE: '1' } });
    for (let tries = 0; ; ++tries) {
      try {
        const d = await new Builder().usingServer(`http://127.0.0.1:${port}`)
            .withCapabilities({ browserName: 'MiniBrowser' }).build();
        sessions.set(d, service);
        return d;
      } catch (e) {
        // The service takes a moment to listen.
        if (tries > 50) {
          service.kill();
          throw e;
        }
        await new Promise((r) => setTimeout(r, 100));
      }
    }
  };
  const endSession = async (d) => {
    await d.quit().catch(() => {});
    sessions.get(d).kill();
    sessions.delete(d);
  };
  const browser = {
    name: 'webkit',
    can: { touch: 'WebKitWebDriver emulates no touch screen', pdf: 'no printing to PDF through WebDriver',
      cpu: 'no CPU throttling or task figures through WebDriver',
      clipboard: 'no clipboard permission through WebDriver', audio: true },
    errors: [],
    prelude: errorCatcher,
    close: async () => {
      for (const d of [...sessions.keys()]) await endSession(d);
    },
  };
  browser.open = async (url, opts = {}) => {
    const d = await newSession();
    // The window's outer size that gives the viewport asked for: the viewport plus the window's
    // frame, as the window and its viewport now differ. A resize reaches the page a moment later,
    // so this asks again, up to 5 s, until the page has the size.
    const resize = async (v) => {
      const inner = () => d.executeScript('return [innerWidth, innerHeight]');
      for (const until = Date.now() + 5000; Date.now() < until;) {
        const rect = await d.manage().window().getRect();
        const [w, h] = await inner();
        if (w === v.width && h === v.height) return;
        await d.manage().window().setRect({ width: v.width + Math.max(0, rect.width - w),
          height: v.height + Math.max(0, rect.height - h) });
        await new Promise((r) => setTimeout(r, 100));
      }
    };
    await resize(opts.viewport || { width: 1024, height: 812 });
    await d.get(url);
    const run = async (fn, arg) => d.executeScript(
        `return (${fn.toString()}).apply(null, arguments);`, arg === undefined ? null : arg);
    const collect = async () => {
      const kept = await run(() => (window.__errors || []).splice(0)).catch(() => []);
      for (const t of kept) browser.errors.push(`${url}: ${t}`);
    };
    const element = (sel) => d.findElement(By.css(sel));
    return common({
      evaluate: async (fn, arg) => {
        const v = await run(fn, arg);
        await collect();
        return v;
      },
      click: async (sel) => (await element(sel)).click(),
      tap: () => { throw new Error('no touch screen in this engine'); },
      press: async (key) => {
        const k = keys[key] || key;
        await d.actions().keyDown(k).keyUp(k).perform();
      },
      waitFor: async () => {},
      screenshot: async (file) => fs.writeFileSync(file, await d.takeScreenshot(), 'base64'),
      resize,
      close: async () => {
        await collect();
        await endSession(d);
      },
    });
  };
  return browser;
}

export async function launch(name) {
  switch (name) {
    case 'chromium': return chromium();
    case 'firefox': return firefox();
    case 'webkit': return webkit();
    default: throw new Error(`unknown engine "${name}" (${engines.join(', ')})`);
  }
}
