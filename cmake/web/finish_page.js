// The page's last build step: writes index.html (with the bytes the loading bar counts and the
// build's name), page.js and failure.js minified, the manifest, the icons (the theme's PNG made
// a palette PNG) and the service worker (its cache named by a hash of every file), then a .gz
// and a .br beside each file for servers that send them as they are.
// usage: node finish_page.js HOST_DIR ICON_DIR BUILD_DIR CLOSURE_COMPILER PNGQUANT
'use strict';
const {execFileSync} = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const [hostDir, iconDir, buildDir, closure, pngquant] = process.argv.slice(2);
if (!pngquant) {
  console.error('usage: node finish_page.js HOST_DIR ICON_DIR BUILD_DIR CLOSURE_COMPILER PNGQUANT');
  process.exit(2);
}
const out = (name) => path.join(buildDir, name);

// What `tool` writes for `args` (given `input`). A tool that fails, or writes nothing, fails the
// build with an error that says what it was making (the tool's own messages are shown above).
function run(tool, args, input, making) {
  let output = null;
  try {
    output = execFileSync(tool, args, {input, stdio: [input ? 'pipe' : 'ignore', 'pipe', 'inherit'],
                                       maxBuffer: 64 << 20});
  } catch (e) {
    throw new Error(`${tool} failed making ${making}: ${
        typeof e.status === 'number' ? 'exit status ' + e.status : e.message}`);
  }
  if (!output.length) throw new Error(`${tool} wrote nothing for ${making}`);
  return output;
}

// A script as the Closure Compiler minifies it with SIMPLE_OPTIMIZATIONS: local names shortened
// and code folded, every global and property name kept, since korvel.js (by quoted names), the
// page's other script and the tests reach the page through them. The output keeps the source's
// language level (no transpiling, no polyfills), 'use strict' and its characters (UTF-8, as the
// page is). `file` is a path, so that the compiler's messages name it.
function minify(file, level) {
  return run(closure, ['--compilation_level', 'SIMPLE', '--language_in', level, '--language_out', level,
                       '--emit_use_strict', '--rewrite_polyfills=false', '--charset', 'UTF-8', '--js', file],
             null, `the minified ${path.basename(file)}`);
}

const fonts = ['fonts/korvel-sans.ttf', 'fonts/korvel-song.ttf'];
// The page's scripts at the language level each must parse at: failure.js at ES5, since it is
// the one that tells a browser with no WebAssembly (perhaps an old one) so; page.js and the
// service worker at ES2017, which every browser that runs WebAssembly runs.
fs.writeFileSync(out('failure.js'), minify(path.join(hostDir, 'failure.js'), 'ECMASCRIPT5_STRICT'));
fs.writeFileSync(out('page.js'), minify(path.join(hostDir, 'page.js'), 'ECMASCRIPT_2017'));
fs.copyFileSync(path.join(hostDir, 'manifest.webmanifest'), out('manifest.webmanifest'));
fs.copyFileSync(path.join(iconDir, 'scalable/apps/korvel.svg'), out('icon.svg'));
// The theme's 256-pixel PNG (about 2,200 colours, all gradients, its pixels stored
// uncompressed) as 256 colours with alpha, dithered: half the bytes of the best lossless
// filtering and deflate, and the same to the eye at any size a home screen shows it.
fs.writeFileSync(out('icon-256.png'), run(pngquant, ['--speed', '1', '--strip', '256', '-'],
    fs.readFileSync(path.join(iconDir, '256x256/apps/korvel.png')), 'icon-256.png'));
const counted = ['korvel.wasm', 'fonts/korvel-sans.ttf'].reduce((sum, f) => sum + fs.statSync(out(f)).size, 0);
const page = fs.readFileSync(path.join(hostDir, 'index.html'), 'utf8');

// The build is named by a hash of every file (the page as written before the name goes in). The
// page asks for its scripts, the wasm and the fonts with the name (`?v=`), so that the service
// worker answers each page from its own build; the browser asks for the manifest and the icons
// itself, and the page itself by its address.
const asked = ['failure.js', 'page.js', 'korvel.js', 'korvel.wasm', ...fonts];
const plain = ['manifest.webmanifest', 'icon.svg', 'icon-256.png'];
const hash = crypto.createHash('sha256').update(page).update(String(counted));
for (const f of [...asked, ...plain]) hash.update(f).update(fs.readFileSync(out(f)));
const version = hash.digest('hex').slice(0, 12);
fs.writeFileSync(out('index.html'), page.replaceAll('@VERSION@', version)
    .replace('<html lang="zh-CN">', `<html lang="zh-CN" data-bytes="${counted}" data-version="${version}">`));

const files = ['index.html', ...asked, ...plain];
const sha256 = (f) => crypto.createHash('sha256').update(fs.readFileSync(out(f))).digest('hex');
const entries = [['./', sha256('index.html')],
                 ...asked.map((f) => [`${f}?v=${version}`, sha256(f)]),
                 ...plain.map((f) => [f, sha256(f)])];
// The worker is minified with its build's name and files in it (it is named by neither hash).
const workerDir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvel-sw-'));
const worker = path.join(workerDir, 'sw.js');
fs.writeFileSync(worker, fs.readFileSync(path.join(hostDir, 'sw.js'), 'utf8')
    .replace('@VERSION@', version).replace('@FILES@', JSON.stringify(entries)));
try {
  fs.writeFileSync(out('sw.js'), minify(worker, 'ECMASCRIPT_2017'));
} finally {
  fs.rmSync(workerDir, {recursive: true, force: true});
}

for (const f of [...files, 'sw.js']) {
  const bytes = fs.readFileSync(out(f));
  fs.writeFileSync(out(f + '.gz'), zlib.gzipSync(bytes, {level: 9}));
  fs.writeFileSync(out(f + '.br'), zlib.brotliCompressSync(bytes, {params: {
    [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
    [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
  }}));
}
fs.writeFileSync(out('page.stamp'), version + '\n');
