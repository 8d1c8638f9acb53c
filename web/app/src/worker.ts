// The core runs here, off the page's thread: a search over a fine series or
// a report's 100,000-draw yield takes longer than a frame. Each message is
// one call on the Core; the answer goes back under the same id.
import { Core } from './core';
import wasmUrl from './uc3909_core.wasm?url';

type Call = { id: number; method: string; args: unknown[] };

const core = WebAssembly.compileStreaming(fetch(wasmUrl)).then((m) => Core.load(m));

self.onmessage = async (event: MessageEvent<Call>) => {
  const { id, method, args } = event.data;
  try {
    const c = await core;
    const fn = (c as unknown as Record<string, (...a: unknown[]) => unknown>)[method];
    const value = fn.apply(c, args);
    (self as unknown as Worker).postMessage({ id, value });
  } catch (error) {
    (self as unknown as Worker).postMessage({ id, error: String(error) });
  }
};
