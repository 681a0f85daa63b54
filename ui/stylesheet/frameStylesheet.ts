import { readFile } from 'node:fs/promises';
import { transform } from 'lightningcss';
import postcss from 'postcss';
import tailwindcss from 'tailwindcss';
import type { Config } from 'tailwindcss';
import lowerForChromium102 from './lowerForChromium102.ts';

/**
 * The part of the pages' stylesheet (`stylesheetFile`, Tailwind source) that the prerendered
 * first frame uses: Tailwind made again with the frame's markup as its only content, so it holds
 * the base layer, the theme and every rule of the classes the frame names (their hover and focus
 * states included), lowered and minified as the build does the whole stylesheet. The window can
 * paint the frame with this alone; the rest of the stylesheet loads after the first paint.
 */
export async function frameStylesheet(stylesheetFile: string, frameMarkup: string, config: Config): Promise<string> {
  const source = await readFile(stylesheetFile, 'utf8');
  const frameConfig = { ...config, content: [{ raw: frameMarkup, extension: 'html' }] };
  const { css } = await postcss([tailwindcss(frameConfig), lowerForChromium102()]).process(source, { from: stylesheetFile });
  const { code } = transform({ filename: stylesheetFile, code: Buffer.from(css), minify: true, targets: { chrome: 102 << 16 } });
  return code.toString();
}
