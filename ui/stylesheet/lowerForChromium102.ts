import { formatRgb, interpolate, parse, toGamut } from 'culori';
import type { AtRule, Container, Plugin, Root } from 'postcss';

// The shell's engine is Qt WebEngine 6.4, that is Chromium 102. daisyUI 4 writes its colours as
// `oklch(var(--b1) / alpha)` over channel variables (`--b1: 98% 0.016 73.684`), guards its newer
// rules with @supports, and uses :has() in a few selectors; Chromium 102 has neither oklch(),
// color-mix() nor :has(). This pass rewrites the stylesheet into what that engine draws as meant:
// the channel variables become sRGB channels and every oklch() over them an rgb(), so translucent
// fills stay translucent (its own hex fallbacks drop the alpha), colours darkened with
// color-mix() read darkened twins of those variables, each @supports block is kept or
// dropped as Chromium 102 with this rewrite would decide, and selectors that need :has() and
// declarations of properties it lacks go.

// Conditions daisyUI 4 and Tailwind 3 test, as Chromium 102 answers them once oklch() is rgb().
const SUPPORTS_IN_CHROMIUM_102: Record<string, boolean> = {
  '(color:oklch(0% 0 0))': true,
  'not (color:oklch(0% 0 0))': false,
  '(color:color-mix(in oklab,black,black))': true,
  'selector(:has(*))': false,
  'not selector(:has(*))': true,
};

// Properties Chromium 102 does not know, which daisyUI 4 sets as extras: their declarations only
// add bytes (and scrollbar-color a color-mix() value).
const PROPERTIES_CHROMIUM_102_LACKS = new Set(['scrollbar-color', 'text-wrap']);

const CHANNELS = /^(-?[\d.]+%?)\s+(-?[\d.]+)\s+(-?[\d.]+)$/;

// The sRGB channels (`r g b`, 0–255) of an opaque colour, mapped into sRGB if outside it.
function srgbChannels(colour: string): string {
  const parsed = parse(colour);
  const rgb = parsed === undefined ? undefined : formatRgb(toGamut('rgb', 'oklch')(parsed));
  const numbers = rgb?.match(/\d+/g);
  if (numbers?.length !== 3) {
    throw new Error(`cannot convert ${colour} to sRGB`);
  }
  return numbers.join(' ');
}

// Index just past the parenthesis that closes the one opened before `start`.
function closingParenthesis(text: string, start: number): number {
  let depth = 1;
  for (let index = start; index < text.length; index += 1) {
    if (text[index] === '(') depth += 1;
    if (text[index] === ')') depth -= 1;
    if (depth === 0) return index + 1;
  }
  throw new Error(`unbalanced parentheses in ${text}`);
}

// `var(--fallback-b1,oklch(var(--b1)/a))` → `rgb(var(--b1)/a)`; a static `oklch(L C H / a)` →
// its sRGB value.
function lowerColours(value: string): string {
  let lowered = value;
  for (let at = lowered.indexOf('var(--fallback-'); at !== -1; at = lowered.indexOf('var(--fallback-')) {
    const end = closingParenthesis(lowered, at + 4);
    const comma = lowered.indexOf(',', at);
    if (comma === -1 || comma > end) {
      throw new Error(`a hex fallback without its oklch() colour: ${value}`);
    }
    lowered = lowered.slice(0, at) + lowered.slice(comma + 1, end - 1).trim() + lowered.slice(end);
  }
  return lowered
    .replace(/oklch\(\s*var\(/g, 'rgb(var(')
    .replace(/oklch\(\s*([\d.]+%?)\s+([\d.]+)\s+([\d.]+)\s*(?:\/\s*([^)]+))?\)/g, (_match, l: string, c: string, h: string, alpha?: string) =>
      `rgb(${srgbChannels(`oklch(${l} ${c} ${h})`)}${alpha === undefined ? '' : ` / ${alpha.trim()}`})`,
    );
}

// daisyUI 4 mixes only with black, to darken a hovered or pressed control by a fixed share. Each
// channel variable gets a darkened twin per share (`--p` → `--p-d10`, mixed in OKLab as
// color-mix() would), a variable that passes another on passes its twin on, and the mix reads
// the twin: `color-mix(in oklab, rgb(var(--p)/1) 90%, black)` → `rgb(var(--p-d10)/1)`.
const DARKENING = /^color-mix\(\s*in oklab,\s*(.+?)\s+(\d+)%,\s*black\s*\)$/s;

function darkenedName(name: string, share: number): string {
  return `${name}-d${share}`;
}

function darkenedReferences(value: string, share: number, channels: Set<string>): string {
  return value.replace(/var\((--[\w-]+)/g, (match, name: string) =>
    channels.has(name) ? `var(${darkenedName(name, share)}` : match,
  );
}

function darkeningShares(root: Root): Set<number> {
  const shares = new Set<number>();
  root.walkDecls((decl) => {
    const mix = DARKENING.exec(decl.value.trim());
    if (mix) shares.add(100 - Number(mix[2]));
  });
  return shares;
}

function darkenedChannels(channels: string, share: number): string {
  const colour = parse(`rgb(${channels})`);
  const mixed = colour === undefined ? undefined : formatRgb(interpolate([colour, 'black'], 'oklab')(share / 100));
  return srgbChannels(mixed ?? `a mix of ${channels} with black`);
}

// Splits a selector list at its top-level commas.
function splitSelectors(list: string): string[] {
  const parts: string[] = [];
  let depth = 0;
  let start = 0;
  for (let index = 0; index < list.length; index += 1) {
    const char = list[index];
    if (char === '(' || char === '[') depth += 1;
    if (char === ')' || char === ']') depth -= 1;
    if (char === ',' && depth === 0) {
      parts.push(list.slice(start, index).trim());
      start = index + 1;
    }
  }
  parts.push(list.slice(start).trim());
  return parts;
}

// The selectors of a list that Chromium 102 can match: inside the forgiving :is() and :where()
// an alternative with :has() is dropped; any other selector with :has() is dropped whole.
function selectorsWithoutHas(list: string): string[] {
  return splitSelectors(list).flatMap((selector) => {
    let rewritten = selector;
    for (let at = rewritten.search(/:(is|where)\(/); at !== -1; ) {
      const open = rewritten.indexOf('(', at) + 1;
      const end = closingParenthesis(rewritten, open);
      const kept = selectorsWithoutHas(rewritten.slice(open, end - 1));
      if (kept.length === 0) return [];
      const replacement = `${rewritten.slice(at, open)}${kept.join(',')})`;
      rewritten = rewritten.slice(0, at) + replacement + rewritten.slice(end);
      const next = rewritten.slice(at + replacement.length).search(/:(is|where)\(/);
      at = next === -1 ? -1 : at + replacement.length + next;
    }
    return rewritten.includes(':has(') ? [] : [rewritten];
  });
}

function resolveSupports(rule: AtRule): void {
  const answer = SUPPORTS_IN_CHROMIUM_102[rule.params.replace(/\s*([,:])\s*/g, '$1')];
  if (answer === true) {
    rule.replaceWith(rule.nodes ?? []);
  } else if (answer === false) {
    rule.remove();
  }
}

// The variables read as the channels of an oklch() colour, fallbacks included:
// `oklch(var(--btn-color, var(--b2)) / 0.5)` reads --btn-color and --b2.
function channelVariables(root: Root): Set<string> {
  const names = new Set<string>();
  root.walkDecls((decl) => {
    for (const match of decl.value.matchAll(/oklch\(/g)) {
      const start = (match.index ?? 0) + match[0].length;
      const channels = decl.value.slice(start, closingParenthesis(decl.value, start) - 1).split('/')[0] ?? '';
      for (const name of channels.matchAll(/var\((--[\w-]+)/g)) {
        names.add(name[1] ?? '');
      }
    }
  });
  return names;
}

function dropEmptyContainers(root: Container): void {
  root.walkAtRules((rule) => {
    if (rule.nodes?.length === 0) rule.remove();
  });
}

export default function lowerForChromium102(): Plugin {
  return {
    postcssPlugin: 'lumaquill-lower-for-chromium-102',
    OnceExit(root) {
      root.walkAtRules('supports', resolveSupports);
      const channels = channelVariables(root);
      const shares = darkeningShares(root);
      root.walkDecls((decl) => {
        const oklch = CHANNELS.exec(decl.value.trim());
        if (channels.has(decl.prop) && oklch) {
          decl.value = srgbChannels(`oklch(${oklch[1]} ${oklch[2]} ${oklch[3]})`);
          for (const share of shares) {
            decl.cloneAfter({ prop: darkenedName(decl.prop, share), value: darkenedChannels(decl.value, share) });
          }
        } else if (channels.has(decl.prop) && decl.value.trim().startsWith('var(')) {
          for (const share of shares) {
            decl.cloneAfter({ prop: darkenedName(decl.prop, share), value: darkenedReferences(decl.value, share, channels) });
          }
        } else if (decl.prop.startsWith('--fallback-') || PROPERTIES_CHROMIUM_102_LACKS.has(decl.prop)) {
          decl.remove();
        } else {
          decl.value = lowerColours(decl.value);
          const mix = DARKENING.exec(decl.value.trim());
          if (mix) {
            decl.value = darkenedReferences(mix[1] ?? '', 100 - Number(mix[2]), channels);
          }
        }
      });
      root.walkRules((rule) => {
        if (!rule.selector.includes(':has(')) return;
        const kept = selectorsWithoutHas(rule.selector);
        if (kept.length === 0) {
          rule.remove();
        } else {
          rule.selector = kept.join(',');
        }
      });
      root.walkRules((rule) => {
        if (rule.nodes.length === 0) rule.remove();
      });
      dropEmptyContainers(root);
    },
  };
}
