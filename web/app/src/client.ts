// The page's side of the worker: every call on the core is a message and a
// Promise of its answer, so the page's thread only ever waits, never works.
import type { Core } from './core';

type Methods = {
  [K in keyof Core]: Core[K] extends (...a: infer A) => infer R ? (...a: A) => Promise<R> : never;
};

export function connect(worker: Worker): Methods {
  let next = 1;
  const waiting = new Map<number, { resolve: (v: unknown) => void; reject: (e: Error) => void }>();
  worker.onmessage = (event: MessageEvent<{ id: number; value?: unknown; error?: string }>) => {
    const w = waiting.get(event.data.id);
    if (!w) return;
    waiting.delete(event.data.id);
    if (event.data.error !== undefined) w.reject(new Error(event.data.error));
    else w.resolve(event.data.value);
  };
  return new Proxy({} as Methods, {
    get(_target, method: string) {
      return (...args: unknown[]) =>
        new Promise((resolve, reject) => {
          const id = next++;
          waiting.set(id, { resolve, reject });
          worker.postMessage({ id, method, args });
        });
    },
  });
}
