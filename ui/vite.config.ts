import { defineConfig, type Plugin } from 'vitest/config';
import { createServer } from 'vite';
import tailwindcss from 'tailwindcss';
import { fillFrameTopics, readHandedTopics } from './src/lib/frameTopics.ts';
import { frameStylesheet } from './stylesheet/frameStylesheet.ts';
import lowerForChromium102 from './stylesheet/lowerForChromium102.ts';
import tailwindConfig from './tailwind.config.ts';

// The Qt shell compiles a fixed list of files into the program: both documents
// share one script (assets/app.js) and one stylesheet (assets/app.css), the
// review, statistics and topic pages and the import and export dialogs (with
// the CSV library they share) load their own scripts on first use, and no
// other asset may be emitted.
const SHELL_BUNDLE = [
  'about.html',
  'assets/ExportWordsDialog.js',
  'assets/ImportWordsDialog.js',
  'assets/ReviewPage.js',
  'assets/StatsPage.js',
  'assets/TopicWordsPage.js',
  'assets/app.css',
  'assets/app.js',
  'assets/papaparse.min.js',
  'index.html',
];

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

// The prerendered frame is the words page; on any other route (a page made again on the route
// its window was left on) the frame keeps only the navigation bar, with no entry marked.
const FRAME_ROUTE_GUARD =
  "<script>if(location.pathname!=='/'){const r=document.getElementById('root');" +
  "r.querySelector('main').replaceChildren();r.querySelectorAll('.menu-active').forEach(e=>e.classList.remove('menu-active'))}</script>";

// Where the shell puts the topics it hands over with the main document (src/shell/page/), before
// the script that draws them into the frame.
const FRAME_TOPICS_MARKER = '<!--frame-topics-->';
const FRAME_TOPICS_FILL = `<script>(${String(fillFrameTopics)})(document,(${String(readHandedTopics)})(document))</script>`;

interface MainFrame {
  frame: string;
  topicList: string;
}

async function renderMainFrame(root: string): Promise<MainFrame> {
  const server = await createServer({
    root,
    configFile: false,
    logLevel: 'error',
    appType: 'custom',
    server: { middlewareMode: true, hmr: false, ws: false },
    oxc: { jsx: { runtime: 'automatic' } },
  });
  try {
    const module = (await server.ssrLoadModule('/src/prerender.tsx')) as {
      renderMainFrame: () => string;
      renderFrameTopicList: () => string;
    };
    return { frame: module.renderMainFrame(), topicList: module.renderFrameTopicList() };
  } finally {
    await server.close();
  }
}

// Holds back the clicks on the frame's buttons, links and switches until the script has taken over (it
// replays them then, see src/lib/frameHandover.ts); the frame's fields take typing as they are.
// A topic's switch is held back too: it flips, and its topic is switched, once the page is live.
const FRAME_CLICK_KEEPER =
  "<script>{const q=window.lumaquillFrameClicks=[];document.getElementById('root').addEventListener('click',e=>{" +
  "const t=e.target.closest('[data-frame] a,[data-frame] button,[data-frame] [role=switch]');if(t){e.preventDefault();q.push(t)}},true)}</script>";

// Loads the whole stylesheet and then the script once the frame has been painted (a task after
// the next animation frame), so neither holds back the first paint; at once in a hidden window,
// which paints no frames. The script is fetched beside the stylesheet but runs once that is there,
// so the live page never draws a control the frame's own rules leave unstyled.
const AFTER_FIRST_PAINT_LOADER =
  "<script>{let started=false;const load=()=>{if(started)return;started=true;const s=document.createElement('link');" +
  "s.rel='stylesheet';s.href='/assets/app.css';s.onload=s.onerror=()=>{const j=document.createElement('script');" +
  "j.type='module';j.crossOrigin='';j.src='/assets/app.js';document.head.append(j)};const p=document.createElement('link');" +
  "p.rel='modulepreload';p.crossOrigin='';p.href='/assets/app.js';document.head.append(s,p)};" +
  "if(document.hidden)load();else requestAnimationFrame(()=>setTimeout(load));" +
  "document.addEventListener('visibilitychange',load,{once:true})}</script>";

// Lets the main window paint before its stylesheet and script have loaded: index.html carries the
// words page's frame, prerendered, with only the stylesheet's rules that the frame uses inline,
// and loads the rest after the first paint (about.html loads app.css and app.js as built). The
// frame is live to the user: what is typed or clicked there is carried into the page. It stays
// out of the accessibility tree, which the engine otherwise leaves stale once the page replaces it.
function paintBeforeScript(): Plugin {
  let root = '';
  return {
    name: 'lumaquill-paint-before-script',
    apply: 'build',
    enforce: 'post',
    configResolved(config) {
      root = config.root;
    },
    async generateBundle(_options, bundle) {
      const index = bundle['index.html'];
      if (index?.type !== 'asset' || bundle['assets/app.css']?.type !== 'asset') {
        this.error('index.html or assets/app.css is missing from the bundle');
      }
      const { frame, topicList } = await renderMainFrame(root);
      const frameCss = await frameStylesheet(`${root}/src/pages.css`, frame + topicList, tailwindConfig);
      const html = String(index.source)
        .replace(/\s*<script type="module"[^>]*src="\/assets\/app\.js"[^>]*><\/script>/, '')
        .replace(/<link rel="stylesheet"[^>]*href="\/assets\/app\.css"[^>]*>/, () => `<style>${frameCss}</style>`)
        .replace(
          '<div id="root"></div>',
          () =>
            `<div id="root"><div data-frame aria-hidden="true">${frame}</div></div>` +
            `<template id="frame-topic-list">${topicList}</template>${FRAME_TOPICS_MARKER}` +
            `${FRAME_ROUTE_GUARD}${FRAME_TOPICS_FILL}${FRAME_CLICK_KEEPER}${AFTER_FIRST_PAINT_LOADER}`,
        );
      if (!frame.includes('data-topics-loading')) {
        this.error('the prerendered words page has no topics section for the handed topics to fill');
      }
      if (
        !html.includes(FRAME_TOPICS_MARKER) ||
        !html.includes('<style>') ||
        !html.includes(AFTER_FIRST_PAINT_LOADER) ||
        html.includes('src="/assets/app.js"')
      ) {
        this.error('index.html no longer has the script, the stylesheet link or the root element to replace');
      }
      index.source = html;
    },
  };
}

export default defineConfig({
  base: '/',
  plugins: [paintBeforeScript(), checkShellBundle()],
  css: {
    postcss: { plugins: [tailwindcss(tailwindConfig), lowerForChromium102()] },
  },
  oxc: {
    jsx: { runtime: 'automatic' },
  },
  build: {
    assetsInlineLimit: Number.MAX_SAFE_INTEGER,
    modulePreload: false,
    cssCodeSplit: false,
    // The shell's engine is Qt WebEngine 6.4, that is Chromium 102 (see also the stylesheet's
    // lowering in the PostCSS plugins above).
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
