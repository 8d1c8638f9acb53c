/// <reference types="vitest/config" />
import { defineConfig } from 'vite';

// The site is static files: put the folder on any web server. The wasm core
// is built by scripts/web into src/ before this runs.
export default defineConfig({
  base: './',
  build: { outDir: process.env.UC3909_SITE_DIR ?? '../../build/web/site', emptyOutDir: true, target: 'es2022' },
  worker: { format: 'es' },
  test: { include: ['test/**/*.test.ts'] },
});
