// Lighthouse's scores of the web page, served from 127.0.0.1 as it is and gzipped, on its mobile
// and its desktop settings, in Debian's Chromium. Prints one line for each, with the first
// contentful paint, the largest contentful paint and the total blocking time.
//
// Usage: node lighthouse.mjs PAGE.html
import fs from 'node:fs';
import path from 'node:path';

import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';

import { findOnPath } from '../../tests/web/driver.mjs';
import { serve } from '../../tests/web/serve.mjs';

const [pagePath] = process.argv.slice(2);
if (!pagePath || process.argv.length > 3) {
  console.error('usage: node lighthouse.mjs PAGE.html');
  process.exit(2);
}
const chromePath = findOnPath('chromium');
if (!chromePath) {
  console.error('chromium is not on PATH');
  process.exit(1);
}
// The page and the files written beside it (its preview picture, where there is one).
const dir = path.dirname(path.resolve(pagePath));
const files = { [`/${path.basename(pagePath)}`]: fs.readFileSync(pagePath) };
for (const f of fs.readdirSync(dir)) {
  if (f.endsWith('.png') && f.startsWith(path.basename(pagePath, '.html')))
    files[`/${f}`] = fs.readFileSync(path.join(dir, f));
}

const flags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
const categories = ['performance', 'accessibility', 'best-practices', 'seo'];
const rows = [];
for (const gzip of [false, true]) {
  const site = await serve(files, { gzip });
  for (const [form, config] of [['mobile', undefined], ['desktop', desktopConfig]]) {
    const chrome = await chromeLauncher.launch({ chromePath, chromeFlags: flags });
    try {
      const { lhr } = await lighthouse(site.url(`/${path.basename(pagePath)}`),
                                       { port: chrome.port, logLevel: 'error', onlyCategories: categories },
                                       config);
      const score = (c) => (lhr.categories[c].score === null ? '-' :
        String(Math.round(100 * lhr.categories[c].score)));
      const ms = (a) => lhr.audits[a].numericValue;
      rows.push(`${form.padEnd(7)} ${(gzip ? 'gzip' : 'plain').padEnd(5)}  ` +
                categories.map((c) => score(c).padStart(3)).join('  ') +
                `   FCP ${(ms('first-contentful-paint') / 1000).toFixed(1)} s, ` +
                `LCP ${(ms('largest-contentful-paint') / 1000).toFixed(1)} s, ` +
                `TBT ${ms('total-blocking-time').toFixed(0)} ms`);
      if (lhr.runtimeError) rows.push(`  (${lhr.runtimeError.message})`);
    } finally {
      await chrome.kill();
    }
  }
  await site.close();
}
console.log(`Lighthouse ${lighthouse.version || '12.2.3'} on ${path.basename(pagePath)} ` +
            `(${files[`/${path.basename(pagePath)}`].length} bytes)`);
console.log('form    serve   perf  a11y  best  seo');
for (const r of rows) console.log(r);
