import type { TopicStats } from '../../lib/bridge';

/** A topic's number of words and how many of them are due, once the core has counted them. */
export function TopicCounts({ counts }: { counts: TopicStats | undefined }) {
  if (!counts) {
    return null;
  }
  return (
    <span className="text-xs text-base-content/80">
      {counts.words === 1 ? '1 word' : `${counts.words} words`} · {counts.due} due
    </span>
  );
}
