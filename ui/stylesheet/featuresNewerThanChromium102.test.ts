// @vitest-environment node
import { fileURLToPath } from 'node:url';
import { build, loadConfigFromFile } from 'vite';
import { describe, expect, it } from 'vitest';
import tailwindConfig from '../tailwind.config.ts';
import { renderMainFrame } from '../src/prerender';
import { featuresNewerThanChromium102 } from './featuresNewerThanChromium102';
import { frameStylesheet } from './frameStylesheet';

const uiFolder = fileURLToPath(new URL('..', import.meta.url));

// The stylesheet as `vite build` makes it (the same CSS options from vite.config.ts), built alone so
// the test does not bundle the scripts as well.
async function builtStylesheet(): Promise<string> {
  const loaded = await loadConfigFromFile({ command: 'build', mode: 'production' }, `${uiFolder}vite.config.ts`);
  const { css, build: options } = loaded?.config ?? {};
  const output = await build({
    root: uiFolder,
    configFile: false,
    logLevel: 'silent',
    css,
    build: { cssTarget: options?.cssTarget, write: false, rolldownOptions: { input: 'src/index.css' } },
  });
  const outputs = Array.isArray(output) ? output : [output];
  const stylesheets = outputs
    .flatMap((bundle) => ('output' in bundle ? bundle.output : []))
    .filter((file) => file.type === 'asset' && file.fileName.endsWith('.css'));
  if (stylesheets.length !== 1 || stylesheets[0]?.type !== 'asset') {
    throw new Error('the build wrote no stylesheet');
  }
  return String(stylesheets[0].source);
}

describe('the stylesheet the shell ships', () => {
  it('uses only CSS that Chromium 102 (Qt WebEngine 6.4) has', async () => {
    expect(featuresNewerThanChromium102(await builtStylesheet())).toEqual([]);
  }, 120_000);

  it("keeps the first frame's own part to what Chromium 102 has", async () => {
    const css = await frameStylesheet(`${uiFolder}src/pages.css`, renderMainFrame(), tailwindConfig);
    expect(css).toContain('.btn-primary');
    expect(featuresNewerThanChromium102(css)).toEqual([]);
  }, 120_000);
});

describe('featuresNewerThanChromium102', () => {
  it.each([
    ['.a{color:color-mix(in oklab, var(--c) 10%, transparent)}', 'color-mix()'],
    ['.a{color:oklch(98% 0.016 73.684)}', 'oklch(), oklab(), lab(), lch() and color()'],
    ['.a{box-shadow:0 1px lab(0% 0 0/.1)}', 'oklch(), oklab(), lab(), lch() and color()'],
    ['.a{color:rgb(from red r g b)}', 'relative colours'],
    ['.a:before{rotate:45deg}', 'individual transform properties'],
    ['.a:has(:checked){color:red}', ':has()'],
    [':is(.a,.b:has(.c)){color:red}', ':has()'],
    ['.a{&:hover{color:red}}', 'nesting'],
    ['.a{.b{color:red}}', 'nesting'],
    ['@container (width > 1px){.a{color:red}}', '@container'],
    ['@container style(--x: 1){.a{color:red}}', '@container'],
    ['@media (width>=640px){.a{color:red}}', 'media query ranges'],
    ['@starting-style{.a{opacity:0}}', '@starting-style'],
    ['.a:popover-open{opacity:1}', ':popover-open'],
    ['.a{max-height:70dvh}', 'viewport units dvh, svh, lvh'],
    ['.a{scrollbar-color:red blue}', 'scrollbar-color and scrollbar-width'],
    ['.a{mask-image:url(a.svg)}', 'unprefixed mask'],
  ])('finds %s', (css, feature) => {
    expect(featuresNewerThanChromium102(css).map((found) => found.feature)).toContain(feature);
  });

  it('lets pass what Chromium 102 has, and the conditions of @supports', () => {
    const css = `@layer base{.a{color:rgb(var(--bc)/.5)}}
      @property --x{syntax:"*";inherits:false}
      :is(.a,.b):where(.c)>.d:focus-visible{transform:translateX(-50%) rotate(45deg);inset-inline:0}
      @supports (color:color-mix(in lab, red, red)){.a{color:red}}
      @media (min-width:640px) and (prefers-reduced-motion:reduce){.a{linear-gradient:none;background:linear-gradient(red,blue)}}
      .a{border-radius:1rem;font-size:1rem;aspect-ratio:1;content:attr(data-tip)}
      .a{-webkit-mask-image:url(a.svg);mask-image:url(a.svg)}`;
    expect(featuresNewerThanChromium102(css)).toEqual([]);
  });
});
