import { useEffect, useState } from 'react';
import { ArrowLeft } from 'lucide-react';
import { Link, useParams } from 'react-router';
import { ExportWordsButton } from '../components/transfer/ExportWordsButton';
import { TopicWordTable } from '../components/words/TopicWordTable';
import { TopicLanguageField } from '../components/speech/TopicLanguageField';
import { getTopics } from '../lib/bridge';

export function TopicWordsPage() {
  const { topicId = '' } = useParams();
  const [title, setTitle] = useState('');

  useEffect(() => {
    getTopics().then(
      (topics) => setTitle(topics.find((t) => String(t.id) === topicId)?.topic ?? ''),
      (error: unknown) => console.error('Failed to fetch topics:', error),
    );
  }, [topicId]);

  return (
    <div className="flex flex-col gap-6">
      <div className="flex items-center justify-between gap-4">
        <Link to="/" className="flex shrink-0 items-center gap-1 hover:underline">
          <ArrowLeft size={18} />
          Back to Words page
        </Link>
        <h1 className="truncate text-2xl font-bold">{title}</h1>
        <ExportWordsButton topicId={Number(topicId)} />
      </div>
      {title && <TopicLanguageField key={title} topic={title} />}
      <TopicWordTable topicId={Number(topicId)} />
    </div>
  );
}
