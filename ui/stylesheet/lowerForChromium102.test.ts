// @vitest-environment node
import postcss from 'postcss';
import { describe, expect, it } from 'vitest';
import lowerForChromium102 from './lowerForChromium102';

async function lowered(css: string): Promise<string> {
  const result = await postcss([lowerForChromium102()]).process(css, { from: undefined });
  return result.css.replace(/\s+/g, ' ').trim();
}

describe('lowerForChromium102', () => {
  it.each([
    [
      'channel variables become sRGB channels, and translucent colours over them rgb() with the same alpha',
      '[data-theme=x]{--b1:98% 0.016 73.684;--n:0% 0 0} .btn:disabled{background-color:var(--fallback-n,oklch(var(--n)/0.2));color:oklch(var(--b1)/1)}',
      '[data-theme=x]{--b1:255 247 237;--n:0 0 0} .btn:disabled{background-color:rgb(var(--n)/0.2);color:rgb(var(--b1)/1)}',
    ],
    [
      'a colour outside sRGB is mapped into it',
      '.a{--n:55% 0.195 38.402;color:oklch(var(--n)/1)}',
      '.a{--n:201 52 0;color:rgb(var(--n)/1)}',
    ],
    [
      'a fixed oklch() colour becomes its rgb()',
      '.a{box-shadow:0 1px oklch(100% 0 0 / 0.1) inset}',
      '.a{box-shadow:0 1px rgb(255 255 255 / 0.1) inset}',
    ],
    [
      'the hex fallbacks go, the oklch() and color-mix() branches stay',
      '@supports not (color: oklch(0% 0 0)){:root{--fallback-p:#000}.a{--btn-color:var(--fallback-p)}} @supports (color: oklch(0% 0 0)){.a{--btn-color:var(--p)}} @supports (color: color-mix(in oklab, black, black)){.a:hover{color:red}}',
      '.a{--btn-color:var(--p)} .a:hover{color:red}',
    ],
    [
      'colours darkened with black read darkened twins of their variables, passed on where a variable passes one on',
      ':root{--p:46.44% 0.111 37.85;--b2:100% 0 0} .btn-primary{--btn-color:var(--p)} .btn:hover{background-color:color-mix(in oklab, oklch(var(--btn-color,var(--b2)) / var(--tw-bg-opacity,1)) 90%, black)} .link:hover{color:color-mix(in oklab,var(--fallback-p,oklch(var(--p)/1)) 80%,black)}',
      ':root{--p:140 63 39;--p-d20:103 44 26;--p-d10:121 53 32;--b2:255 255 255;--b2-d20:190 190 190;--b2-d10:222 222 222} .btn-primary{--btn-color:var(--p);--btn-color-d20:var(--p-d20);--btn-color-d10:var(--p-d10)} .btn:hover{background-color:rgb(var(--btn-color-d10,var(--b2-d10)) / var(--tw-bg-opacity,1))} .link:hover{color:rgb(var(--p-d20)/1)}',
    ],
    [
      'selectors that need :has() go, the rest of their lists stays',
      '.a,.b:has(>input){color:red} :is(.c:has(.d),.e) .f{color:blue} .g:has(.h){color:green}',
      '.a{color:red} :is(.e) .f{color:blue}',
    ],
    [
      'declarations of properties Chromium 102 lacks go',
      '.a{text-wrap:balance;color:red} *{scrollbar-color:color-mix(in oklch, currentColor 35%, transparent) transparent}',
      '.a{color:red}',
    ],
  ])('%s', async (_case, css, expected) => {
    expect(await lowered(css)).toBe(expected);
  });

  it('leaves conditions it does not know for the engine to answer', async () => {
    const css = '@supports (display:grid){.a{display:grid}}';
    expect(await lowered(css)).toBe(css);
  });
});
