#!/usr/bin/env python3
"""The web build's two packing steps.

  pack_page.py pictures OUT.cpp FILE...
      The picture files as a C++ source: their bytes in arrays, and webPictures() naming them
      (the page has no file system; see web_pictures.h).

  pack_page.py page OUT.html SHELL.html PROGRAM.js PROGRAM.wasm [--zopfli ZOPFLI] [--minify NODE]
      The page: the shell with the program in it, where the shell says {{{ SCRIPT }}}. The
      program's script and its WebAssembly are gzipped and stored as base64 in two elements that
      the browser does not run (type "application/gzip"); the shell's loader inflates them with
      the browser's own DecompressionStream. The shell's markup and text come first, so the page
      paints before the program has arrived. With the path of the zopfli program, the gzip
      streams are zopfli's, some 5 % smaller than zlib's best; with the path of node, the scripts
      are minified first by Debian's terser (minify.cjs).
"""
import base64
import gzip
import os
import re
import subprocess
import sys


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, 'rb') as f:
            if f.read() == data:
                return
    with open(path + '.tmp', 'wb') as f:
        f.write(data)
    os.replace(path + '.tmp', path)


def pictures(out, files):
    lines = ['// Written by the build (pack_page.py): the picture files the page embeds.',
             '#include "host/web/web_pictures.h"', '', 'namespace yule {', 'namespace {', '']
    entries = []
    for n, path in enumerate(files):
        with open(path, 'rb') as f:
            data = f.read()
        lines.append(f'const std::uint8_t kPicture{n}[] = {{')
        for i in range(0, len(data), 24):
            lines.append('  ' + ','.join(str(b) for b in data[i:i + 24]) + ',')
        lines.append('};')
        entries.append(f'{{"{os.path.basename(path)}", kPicture{n}, sizeof kPicture{n}}}')
    lines += ['', '}  // namespace', '',
              'std::vector<PictureFile> webPictures() {',
              '  return {' + ', '.join(entries) + '};', '}', '', '}  // namespace yule', '']
    write_if_changed(out, '\n'.join(lines).encode())


def minified(script, node):
    if not node:
        return script
    env = dict(os.environ, NODE_PATH='/usr/share/nodejs')
    return subprocess.run([node, os.path.join(os.path.dirname(__file__), 'minify.cjs')],
                          input=script.encode(), check=True, stdout=subprocess.PIPE,
                          env=env).stdout.decode()


def gzipped(data, zopfli, work):
    # Either way with no time or name in the header: the same program gives the same page.
    if zopfli:
        with open(work, 'wb') as f:
            f.write(data)
        out = subprocess.run([zopfli, '-c', '--gzip', work], check=True,
                             stdout=subprocess.PIPE).stdout
        os.remove(work)
        return out
    return gzip.compress(data, compresslevel=9, mtime=0)


def packed(element_id, data, zopfli, work):
    text = base64.b64encode(gzipped(data, zopfli, work)).decode()
    return f'<script type="application/gzip" id="{element_id}">{text}</script>'


def page(out, shell_path, js_path, wasm_path, zopfli=None, node=None):
    with open(shell_path, encoding='utf-8') as f:
        shell = f.read()
    with open(js_path, encoding='utf-8') as f:
        js = minified(f.read(), node).encode()
    with open(wasm_path, 'rb') as f:
        wasm = f.read()
    # The page's own scripts (those with no type).
    shell = re.sub(r'<script>(.*?)</script>',
                   lambda m: '<script>' + minified(m.group(1), node) + '</script>', shell,
                   flags=re.S)
    marker = '{{{ SCRIPT }}}'
    if shell.count(marker) != 1:
        sys.exit(f'{shell_path}: the shell must say {marker} once, where the program goes')
    program = (packed('program-js', js, zopfli, out + '.js.tmp') + '\n' +
               packed('program-wasm', wasm, zopfli, out + '.wasm.tmp'))
    write_if_changed(out, shell.replace(marker, program).encode('utf-8'))


def main(argv):
    if len(argv) >= 3 and argv[1] == 'pictures':
        pictures(argv[2], argv[3:])
    elif len(argv) >= 6 and argv[1] == 'page':
        options = dict(zip(argv[6::2], argv[7::2]))
        page(*argv[2:6], zopfli=options.get('--zopfli'), node=options.get('--minify'))
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main(sys.argv)
