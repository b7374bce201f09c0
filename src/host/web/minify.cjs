// Minifies the JavaScript on standard input to standard output with Debian's terser (node-terser;
// run with NODE_PATH=/usr/share/nodejs). Names at the top level are kept: the page's scripts and
// the program's share them.
'use strict';
const { minify } = require('terser');

let source = '';
process.stdin.setEncoding('utf8');
process.stdin.on('data', (chunk) => { source += chunk; });
process.stdin.on('end', async () => {
  const result = await minify(source, { compress: true, mangle: true, toplevel: false });
  process.stdout.write(result.code);
});
