const names = new Intl.DisplayNames(['en'], { type: 'language', fallback: 'none' });

/** The English name of a BCP 47 tag ("es" → "Spanish"), or the tag itself when it has none. */
export function languageName(tag: string): string {
  try {
    return names.of(tag) ?? tag;
  } catch {
    // A tag Intl cannot read is shown as it was written.
    return tag;
  }
}

/** The languages offered first: the ones most learned, named in English by their tags. */
export const COMMON_LANGUAGES: readonly string[] = 'ar cs da de el en es fi fr he hi hu id it ja ko nl no pl pt ro ru sv th tr uk vi zh'.split(' ');
