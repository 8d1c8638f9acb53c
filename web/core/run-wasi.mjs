// Runs a wasm32-wasi command (a test program) under node, as CTest's
// emulator: its arguments, the environment, the whole file system at "/"
// (the golden files are read from the source tree) and its exit status.
import { readFile } from 'node:fs/promises';
import process from 'node:process';
import { WASI } from 'node:wasi';

// node marks its WASI as experimental on every start; the tests' output is
// what matters here.
process.removeAllListeners('warning');

const [program, ...args] = process.argv.slice(2);
const wasi = new WASI({
  version: 'preview1',
  args: [program, ...args],
  env: process.env,
  preopens: { '/': '/' },
  returnOnExit: true,
});
const module = await WebAssembly.compile(await readFile(program));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
process.exitCode = wasi.start(instance);
