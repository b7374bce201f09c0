// A little HTTP server on 127.0.0.1 for the browser test and the Lighthouse benchmark: serves
// the given files, and with `gzip` compresses them for a client that accepts it, as a web server
// configured for the page would.
//
//   const site = await serve({ '/yulecard.html': bytes }, { gzip: true });
//   site.url('/yulecard.html')  ...  await site.close();
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const types = { '.html': 'text/html; charset=utf-8', '.png': 'image/png', '.js': 'text/javascript',
  '.wasm': 'application/wasm', '.json': 'application/json' };

export async function serve(files, { gzip = false } = {}) {
  const packed = new Map();
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const body = Object.hasOwn(files, name) ? files[name] : null;
    if (!body || (req.method !== 'GET' && req.method !== 'HEAD')) {
      res.writeHead(body ? 405 : 404);
      res.end();
      return;
    }
    const headers = { 'Content-Type': types[path.extname(name)] || 'application/octet-stream',
      'Cache-Control': 'no-cache' };
    let out = body;
    if (gzip && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      if (!packed.has(name)) packed.set(name, zlib.gzipSync(body, { level: 9 }));
      out = packed.get(name);
      headers['Content-Encoding'] = 'gzip';
      headers.Vary = 'Accept-Encoding';
    }
    headers['Content-Length'] = out.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : out);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    url: (name) => origin + name,
    close: () => new Promise((resolve) => {
      server.closeAllConnections?.();
      server.close(resolve);
    }),
  };
}
