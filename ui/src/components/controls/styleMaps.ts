// Class names are written out in full so that Tailwind finds them in the sources.

export type ControlSize = 'xs' | 'sm' | 'md' | 'lg' | 'xl';

export type ColourVariant = 'neutral' | 'primary' | 'secondary' | 'accent' | 'info' | 'success' | 'warning' | 'error';

export function pick<K extends string>(map: Record<K, string>, key: string | undefined, fallback: K): string {
  return key !== undefined && Object.hasOwn(map, key) ? map[key as K] : map[fallback];
}
