import { Link } from 'react-router';
import type { Topic, TopicStats } from '../../lib/bridge';
import { Toggle } from '../controls/Toggle';
import { TopicCounts } from './TopicCounts';

/**
 * The words page's topics, each with its link to the topic's words, its counts once known and the
 * switch that shows its stored state. The first frame fills copies of this same markup with the
 * topics the shell handed over (see prerender.tsx), so both draw it from here.
 */
export function TopicList({
  topics,
  counts,
  onToggle,
}: {
  topics: Topic[];
  counts: Map<number, TopicStats>;
  onToggle: (topic: string) => void;
}) {
  return (
    <ul className="grid grid-cols-2 gap-4 md:grid-cols-3 lg:grid-cols-4">
      {topics.map((topic) => (
        <TopicCard key={topic.id} topic={topic} counts={counts.get(topic.id)} onToggle={() => onToggle(topic.topic)} />
      ))}
    </ul>
  );
}

/**
 * One topic of the words page: its link to the topic's words, its counts once known and the
 * switch that shows its stored state.
 */
function TopicCard({
  topic,
  counts,
  onToggle,
}: {
  topic: Topic;
  counts: TopicStats | undefined;
  onToggle: () => void;
}) {
  return (
    <li className="flex items-center justify-between gap-2 rounded-box bg-base-200 p-4 shadow-sm">
      <div className="flex min-w-0 flex-col">
        <Link to={`/wordbook/${topic.id}`} className="link truncate font-medium link-primary" elementtiming="topic">
          {topic.topic}
        </Link>
        <TopicCounts counts={counts} />
      </div>
      <Toggle aria-label={topic.topic} checked={topic.is_active} onChange={onToggle} />
    </li>
  );
}
