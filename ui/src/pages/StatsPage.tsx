import { BarChart } from '../components/controls/BarChart';
import { useCallback, useEffect, useState } from 'react';
import { getStats, onWordsChanged, type Stats } from '../lib/bridge';
import { useCoreEvent } from '../lib/useCoreEvent';

// Twelve weeks of reviews.
const HISTORY_DAYS = 84;

const shortDate = (date: string) =>
  new Date(`${date}T00:00:00Z`).toLocaleDateString(undefined, { month: 'short', day: 'numeric', timeZone: 'UTC' });

const sum = (values: number[]) => values.reduce((total, value) => total + value, 0);

function reviewsSummary(stats: Stats): string {
  const reviews = sum(stats.days.map((day) => day.reviews));
  if (reviews === 0) {
    return 'No reviews in the last 12 weeks.';
  }
  const forgot = sum(stats.days.map((day) => day.forgot));
  const busiest = stats.days.reduce((best, day) => (day.reviews > best.reviews ? day : best));
  return `${reviews} reviews in the last 12 weeks, ${forgot} of them forgotten; the most, ${busiest.reviews}, on ${busiest.date}.`;
}

function forecastSummary(stats: Stats): string {
  const due = sum(stats.forecast.map((day) => day.due));
  if (due === 0) {
    return 'No reviews due in the next 14 days.';
  }
  return `${due} reviews due in the next 14 days, ${stats.forecast[0]?.due ?? 0} of them today.`;
}

function topicsSummary(stats: Stats): string {
  if (stats.topics.length === 0) {
    return 'No topics yet.';
  }
  return `${stats.topics.length} topics with ${stats.words} words: ${stats.new} new, ${stats.words - stats.new - stats.learned} learning, ${stats.learned} learned.`;
}

function Figure({ label, value }: { label: string; value: string }) {
  return (
    <div className="rounded-box bg-base-200 p-3 shadow-sm">
      <dt className="text-sm text-base-content/80">{label}</dt>
      <dd className="text-2xl font-bold">{value}</dd>
    </div>
  );
}

/** Progress at a glance: the main figures and three charts, each with a text alternative. */
export function StatsPage() {
  const [stats, setStats] = useState<Stats | null>(null);
  const [error, setError] = useState('');

  const load = useCallback(() => {
    getStats(HISTORY_DAYS).then(setStats, (failure: unknown) => {
      console.error('Failed to read the statistics:', failure);
      setError('The statistics could not be read.');
    });
  }, []);

  useEffect(load, [load]);
  useCoreEvent(onWordsChanged, load);

  return (
    <div className="flex flex-col gap-6">
      <h1 className="text-2xl font-bold">Statistics</h1>
      {error && <p role="alert">{error}</p>}
      {stats && (
        <>
          <dl className="grid grid-cols-2 gap-3 sm:grid-cols-5">
            <Figure label="Words" value={String(stats.words)} />
            <Figure label="Learned" value={String(stats.learned)} />
            <Figure label="Due now" value={String(stats.due)} />
            <Figure label="Reviews today" value={String(stats.reviews_today)} />
            <Figure
              label="Retention, 30 days"
              value={stats.retention === null ? '–' : `${Math.round(stats.retention * 100)}%`}
            />
          </dl>
          <BarChart
            title="Reviews per day, last 12 weeks"
            summary={reviewsSummary(stats)}
            categoryHeader="Date"
            labels={stats.days.map((day) => day.date)}
            series={[
              { name: 'Remembered', fill: 'fill-neutral', values: stats.days.map((day) => day.reviews - day.forgot) },
              { name: 'Forgot', fill: 'fill-error', values: stats.days.map((day) => day.forgot) },
            ]}
            labelEvery={14}
            axisLabel={shortDate}
          />
          <div className="grid grid-cols-1 gap-6 md:grid-cols-2">
            <BarChart
              title="Due in the next 14 days"
              summary={forecastSummary(stats)}
              categoryHeader="Date"
              labels={stats.forecast.map((day) => day.date)}
              series={[{ name: 'Due', fill: 'fill-accent', values: stats.forecast.map((day) => day.due) }]}
              labelEvery={3}
              axisLabel={shortDate}
            />
            <BarChart
              title="Words per topic"
              summary={topicsSummary(stats)}
              categoryHeader="Topic"
              labels={stats.topics.map((topic) => topic.name)}
              series={[
                { name: 'New', fill: 'fill-base-300', values: stats.topics.map((topic) => topic.new) },
                {
                  name: 'Learning',
                  fill: 'fill-accent',
                  values: stats.topics.map((topic) => topic.words - topic.new - topic.learned),
                },
                { name: 'Learned', fill: 'fill-neutral', values: stats.topics.map((topic) => topic.learned) },
              ]}
            />
          </div>
        </>
      )}
    </div>
  );
}
