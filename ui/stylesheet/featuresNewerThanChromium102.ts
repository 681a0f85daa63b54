import { parse, type Declaration } from 'postcss';

// CSS that Chromium 102 (Qt WebEngine 6.4, the shell's engine) lacks, each with the Chromium
// version that brought it (from caniuse and MDN's compatibility data). The list covers what
// Tailwind, daisyUI and Lightning CSS write; a rule using one of these is dropped by the engine or
// drawn without it, which is how a checkbox's tick or a menu entry's hover fill goes wrong.
interface Feature {
  name: string;
  since: number;
  in: 'selector' | 'value' | 'property' | 'at-rule' | 'media';
  pattern: RegExp;
}

const FEATURES: Feature[] = [
  { name: 'color-mix()', since: 111, in: 'value', pattern: /\bcolor-mix\(/i },
  { name: 'oklch(), oklab(), lab(), lch() and color()', since: 111, in: 'value', pattern: /(?<![\w-])(ok)?(lab|lch)\(|(?<![\w-])color\(/i },
  { name: 'relative colours', since: 119, in: 'value', pattern: /(rgb|hsl|hwb)a?\(\s*from\s/i },
  { name: 'light-dark()', since: 123, in: 'value', pattern: /\blight-dark\(/i },
  { name: 'trigonometric functions', since: 111, in: 'value', pattern: /(?<![\w-])(sin|cos|tan|asin|acos|atan|atan2)\(/i },
  { name: 'exponential functions', since: 120, in: 'value', pattern: /(?<![\w-])(pow|sqrt|hypot|log|exp)\(/i },
  { name: 'round(), mod() and rem()', since: 125, in: 'value', pattern: /(?<![\w-])(round|mod|rem)\(/i },
  { name: 'calc-size()', since: 129, in: 'value', pattern: /\bcalc-size\(/i },
  { name: 'anchor positioning', since: 125, in: 'value', pattern: /(?<![\w-])anchor(-size)?\(/i },
  { name: 'linear() easing', since: 113, in: 'value', pattern: /(?<![\w-])linear\(/i },
  { name: 'allow-discrete transitions', since: 117, in: 'value', pattern: /\ballow-discrete\b/i },
  { name: 'viewport units dvh, svh, lvh', since: 108, in: 'value', pattern: /\d(d|s|l)v(h|w|i|b|min|max)\b/i },
  { name: 'container query units', since: 105, in: 'value', pattern: /\dcq(w|h|i|b|min|max)\b/i },
  { name: 'lh and rlh units', since: 109, in: 'value', pattern: /\dr?lh\b/i },
  { name: 'individual transform properties', since: 104, in: 'property', pattern: /^(translate|rotate|scale)$/i },
  { name: 'scrollbar-color and scrollbar-width', since: 121, in: 'property', pattern: /^scrollbar-(color|width)$/i },
  { name: 'text-wrap', since: 114, in: 'property', pattern: /^text-wrap(-mode|-style)?$/i },
  { name: 'white-space-collapse', since: 114, in: 'property', pattern: /^white-space-collapse$/i },
  { name: 'field-sizing', since: 123, in: 'property', pattern: /^field-sizing$/i },
  { name: 'interpolate-size', since: 129, in: 'property', pattern: /^interpolate-size$/i },
  { name: 'transition-behavior', since: 117, in: 'property', pattern: /^transition-behavior$/i },
  { name: 'container queries', since: 105, in: 'property', pattern: /^container(-type|-name)?$/i },
  { name: 'anchor positioning', since: 125, in: 'property', pattern: /^(anchor-name|position-anchor|position-area|position-try.*)$/i },
  { name: 'view transitions', since: 111, in: 'property', pattern: /^view-transition-name$/i },
  { name: 'scroll-driven animations', since: 115, in: 'property', pattern: /^(animation-timeline|(scroll|view)-timeline.*|timeline-scope)$/i },
  { name: 'unprefixed mask', since: 120, in: 'property', pattern: /^mask(-image|-size|-position|-repeat|-clip|-origin|-composite|-mode)?$/i },
  { name: 'text-box trimming', since: 133, in: 'property', pattern: /^text-box(-trim|-edge)?$/i },
  { name: 'overlay', since: 117, in: 'property', pattern: /^overlay$/i },
  { name: 'font-size-adjust', since: 127, in: 'property', pattern: /^font-size-adjust$/i },
  { name: ':has()', since: 105, in: 'selector', pattern: /:has\(/i },
  { name: 'nesting', since: 112, in: 'selector', pattern: /&/ },
  { name: ':nth-child(… of S)', since: 111, in: 'selector', pattern: /:nth-(last-)?child\([^)]*\bof\b/i },
  { name: ':modal', since: 105, in: 'selector', pattern: /:modal\b/i },
  { name: ':popover-open', since: 114, in: 'selector', pattern: /:popover-open\b/i },
  { name: ':user-valid and :user-invalid', since: 119, in: 'selector', pattern: /:user-(in)?valid\b/i },
  { name: ':open', since: 133, in: 'selector', pattern: /:open\b/i },
  { name: ':state()', since: 125, in: 'selector', pattern: /:state\(/i },
  { name: '::picker()', since: 135, in: 'selector', pattern: /::picker\(/i },
  { name: '::details-content', since: 131, in: 'selector', pattern: /::details-content\b/i },
  { name: '@container', since: 105, in: 'at-rule', pattern: /^container$/i },
  { name: '@starting-style', since: 117, in: 'at-rule', pattern: /^starting-style$/i },
  { name: '@scope', since: 118, in: 'at-rule', pattern: /^scope$/i },
  { name: '@position-try', since: 125, in: 'at-rule', pattern: /^position-try$/i },
  { name: '@view-transition', since: 126, in: 'at-rule', pattern: /^view-transition$/i },
  { name: 'media query ranges', since: 104, in: 'media', pattern: /[<>]/ },
];

export interface Finding {
  feature: string;
  since: number;
  where: string;
}

function matches(kind: Feature['in'], text: string): Feature[] {
  return FEATURES.filter((feature) => feature.in === kind && feature.pattern.test(text));
}

// A declaration beside its -webkit- form is how a stylesheet gives an engine the prefixed one.
function hasPrefixedTwin(decl: Declaration): boolean {
  return decl.parent?.some((node) => node.type === 'decl' && node.prop === `-webkit-${decl.prop}`) ?? false;
}

function finding(feature: Feature, where: string): Finding {
  return { feature: feature.name, since: feature.since, where: where.slice(0, 160) };
}

// Every use of a feature that Chromium 102 lacks in `css`, in the order they appear. Conditions of
// @supports are left alone (asking is how a stylesheet copes with an engine), their rules are not.
export function featuresNewerThanChromium102(css: string): Finding[] {
  const findings: Finding[] = [];
  parse(css).walk((node) => {
    if (node.type === 'rule') {
      const nested = node.parent?.type === 'rule';
      const selectorFeatures = matches('selector', node.selector);
      findings.push(...selectorFeatures.map((feature) => finding(feature, node.selector)));
      if (nested && !selectorFeatures.some((feature) => feature.name === 'nesting')) {
        const nesting = FEATURES.find((feature) => feature.name === 'nesting');
        if (nesting) findings.push(finding(nesting, node.selector));
      }
    } else if (node.type === 'decl') {
      const where = `${node.prop}: ${node.value}`;
      if (!hasPrefixedTwin(node)) {
        findings.push(...matches('property', node.prop).map((feature) => finding(feature, where)));
      }
      findings.push(...matches('value', node.value).map((feature) => finding(feature, where)));
    } else if (node.type === 'atrule') {
      const where = `@${node.name} ${node.params}`;
      findings.push(...matches('at-rule', node.name).map((feature) => finding(feature, where)));
      if (node.name.toLowerCase() === 'media') {
        findings.push(...matches('media', node.params).map((feature) => finding(feature, where)));
      }
    }
  });
  return findings;
}
