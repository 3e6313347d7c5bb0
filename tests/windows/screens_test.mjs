// The Windows build draws what the Linux build draws. The scripted screen
// program of the web tests (tests/web/screen_script.cpp), built for Windows,
// runs under Wine on the layer's software canvas; its screens (title,
// instructions, play before and after a walk, status) must equal those of
// the Linux build of the same program on the same renderer to 2/255 in
// every channel of every pixel.
//
// Usage: node screens_test.mjs <pebbleheart_screen_check.exe> <windows_screen_reference> <output folder> <wine prefix>
// Exit status 0 passed, 1 failed.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { compare, desktopReference, readPng, reporter } from '../web/lib.mjs';

const [exe, referenceProgram, out, prefix] = process.argv.slice(2);
if (!prefix) {
  console.error('usage: node screens_test.mjs <pebbleheart_screen_check.exe> <windows_screen_reference> <output folder> <wine prefix>');
  process.exit(2);
}
if (!fs.existsSync(exe)) {
  console.error(`${exe} is missing: run ./scripts/windows.sh --check first`);
  process.exit(1);
}
fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });

const TOLERANCE = 2;
const SCREENS = ['title', 'instructions', 'play-start', 'play', 'status'];
const wineEnv = {
  ...process.env,
  WINEPREFIX: path.resolve(prefix), WINEARCH: 'win64', WINEDEBUG: '-all', WINEDLLOVERRIDES: 'mscoree,mshtml=',
};

const r = reporter('windows_screens');
try {
  const linux = desktopReference(referenceProgram, path.join(out, 'linux'), 'software');
  r.check(!!linux, 'the Linux build drew its screens on the software canvas');
  // Wine turns the absolute path into one on its drive Z:, which is /.
  const winDir = path.resolve(out, 'windows');
  fs.mkdirSync(winDir);
  const run = spawnSync('wine', [exe, winDir, 'software'], { encoding: 'utf8', timeout: 120000, env: wineEnv });
  fs.writeFileSync(path.join(out, 'windows-log.txt'), `${run.stdout}\n${run.stderr}`);
  r.check(run.status === 0, 'the Windows build ran its script under Wine', `status ${run.status ?? run.signal}`);
  const renderer = fs.existsSync(path.join(winDir, 'renderer.txt')) ? fs.readFileSync(path.join(winDir, 'renderer.txt'), 'utf8').trim() : '';
  r.check(renderer === 'software', 'the Windows build drew on the software canvas', `it says ${renderer || 'nothing'}`);
  for (const screen of SCREENS) {
    const file = path.join(winDir, `${screen}.png`);
    if (!r.check(!!linux && !!linux[screen] && fs.existsSync(file), `${screen} captured on both builds`)) continue;
    const d = compare(readPng(file), linux[screen], TOLERANCE);
    r.check(d.over === 0, `${screen} equals the Linux frame to ${TOLERANCE}/255`,
      `largest difference ${d.maxDiff}, ${d.over} pixels over${d.sizes ? `, ${d.sizes}` : ''}`);
  }
} finally {
  spawnSync('wineserver', ['-k'], { env: wineEnv });
}
r.finish();
