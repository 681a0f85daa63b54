import { matchSegments } from '../../lib/matchSegments';

export interface MatchedTextProps {
  text: string;
  query: string;
}

/** `text` with the parts the search query matched marked. */
export function MatchedText({ text, query }: MatchedTextProps) {
  return (
    <>
      {matchSegments(text, query).map((segment, index) =>
        segment.matched ? (
          <mark key={index} className="rounded-sm bg-warning/40 text-inherit">
            {segment.text}
          </mark>
        ) : (
          <span key={index}>{segment.text}</span>
        ),
      )}
    </>
  );
}
