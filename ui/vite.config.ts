import { defineConfig, type Plugin } from 'vitest/config';
import tailwindcss from '@tailwindcss/vite';

// The Qt shell compiles a fixed list of files into the program: both documents
// share one script (assets/app.js) and one stylesheet (assets/app.css), and no
// other asset may be emitted.
const SHELL_BUNDLE = ['about.html', 'assets/app.css', 'assets/app.js', 'index.html'];

// Fails the build when the output drifts from the list the shell compiles in
// (for example after a dynamic import splits the script).
function checkShellBundle(): Plugin {
  return {
    name: 'lumaquill-check-shell-bundle',
    enforce: 'post',
    writeBundle(_options, bundle) {
      const emitted = Object.keys(bundle).sort();
      if (emitted.join() !== SHELL_BUNDLE.join()) {
        this.error(`unexpected build output: ${emitted.join(', ')}; expected ${SHELL_BUNDLE.join(', ')}`);
      }
    },
  };
}

export default defineConfig({
  base: '/',
  plugins: [tailwindcss(), checkShellBundle()],
  oxc: {
    jsx: { runtime: 'automatic' },
  },
  build: {
    assetsInlineLimit: Number.MAX_SAFE_INTEGER,
    modulePreload: false,
    cssCodeSplit: false,
    // The shell's engine is Qt WebEngine 6.4, that is Chromium 102: without lowering, it drops
    // every oklch() colour, color-mix() and range media query, and the pages lose their theme.
    target: ['chrome102'],
    cssTarget: ['chrome102'],
    rolldownOptions: {
      input: {
        index: 'index.html',
        about: 'about.html',
      },
      // React libraries mark their modules "use client"; that means nothing in this bundle.
      onLog(level, log, handler) {
        if (log.code !== 'MODULE_LEVEL_DIRECTIVE') {
          handler(level, log);
        }
      },
      output: {
        // Each document's own entry only imports the shared chunk built from
        // src/main.tsx, so Vite drops the entries and both pages load app.js.
        entryFileNames: 'assets/[name].js',
        chunkFileNames: (chunk) => (chunk.name === 'main' ? 'assets/app.js' : 'assets/[name].js'),
        assetFileNames: (asset) =>
          asset.names.some((name) => name.endsWith('.css')) ? 'assets/app.css' : 'assets/[name][extname]',
      },
    },
  },
  test: {
    environment: 'jsdom',
    setupFiles: ['src/test/setup.ts'],
    css: false,
  },
});
