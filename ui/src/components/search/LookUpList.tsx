import type { Definition } from '../../lib/bridge';
import { meaningChoices } from '../../lib/definitionText';

export interface LookUpListProps {
  word: string;
  definitions: Definition[];
  onChoose: (meaning: string) => void;
}

interface Group {
  dictionary: string;
  title: string;
  definitions: Definition[];
}

// The server's order is kept: dictionaries in the order of their first definition.
function byDictionary(definitions: Definition[]): Group[] {
  const groups = new Map<string, Group>();
  for (const definition of definitions) {
    const group = groups.get(definition.dictionary) ?? {
      dictionary: definition.dictionary,
      title: definition.title,
      definitions: [],
    };
    group.definitions.push(definition);
    groups.set(definition.dictionary, group);
  }
  return [...groups.values()];
}

function Choice({ label, text, onChoose }: { label?: string; text: string; onChoose: (meaning: string) => void }) {
  return (
    <button
      type="button"
      className="btn h-auto min-h-0 w-full justify-start py-2 text-left font-normal whitespace-normal btn-ghost btn-sm"
      onClick={() => onChoose(text)}
    >
      {label && <span className="badge badge-outline badge-sm">{label}</span>}
      <span className="line-clamp-3">{text}</span>
    </button>
  );
}

/**
 * The definitions of one look-up, grouped by dictionary. A WordNet entry offers each sense's text,
 * then the whole entry; any other definition offers itself whole, and a long one its first sense.
 */
export function LookUpList({ word, definitions, onChoose }: LookUpListProps) {
  return (
    <div className="flex flex-col gap-3">
      {byDictionary(definitions).map((group) => (
        <section key={group.dictionary} aria-label={group.title || group.dictionary}>
          <h4 className="px-3 text-xs font-semibold text-base-content/80">
            {group.title || group.dictionary}
            {group.title && <span className="ml-1 font-normal">({group.dictionary})</span>}
          </h4>
          <ul>
            {group.definitions.map((definition, index) => {
              const { whole, senses, firstSense } = meaningChoices(word, definition.definition);
              return (
                <li key={index} className="border-b border-base-300 last:border-b-0">
                  {senses.length > 0 ? (
                    <>
                      {senses.map((sense, senseIndex) => (
                        <Choice key={senseIndex} label={sense.label} text={sense.text} onChoose={onChoose} />
                      ))}
                      <Choice label="whole entry" text={whole} onChoose={onChoose} />
                    </>
                  ) : (
                    <>
                      <Choice text={whole} onChoose={onChoose} />
                      {firstSense && <Choice label="first sense" text={firstSense} onChoose={onChoose} />}
                    </>
                  )}
                </li>
              );
            })}
          </ul>
        </section>
      ))}
    </div>
  );
}
