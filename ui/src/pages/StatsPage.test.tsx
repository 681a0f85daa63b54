import { screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { Stats } from '../lib/bridge';
import { emptyStats, renderApp } from '../test/renderApp';

function populated(): Stats {
  const stats = emptyStats(84);
  stats.days[80] = { ...stats.days[80]!, reviews: 12, forgot: 3 };
  stats.days[83] = { ...stats.days[83]!, reviews: 5, forgot: 1 };
  stats.forecast[0] = { ...stats.forecast[0]!, due: 4 };
  stats.forecast[2] = { ...stats.forecast[2]!, due: 7 };
  return {
    ...stats,
    words: 30,
    new: 10,
    due: 4,
    learned: 6,
    reviews_today: 5,
    retention: 0.8666,
    topics: [
      { id: 2, name: 'animals', is_active: true, words: 20, new: 5, due: 4, learned: 6 },
      { id: 1, name: 'food', is_active: false, words: 10, new: 5, due: 0, learned: 0 },
    ],
  };
}

async function chart(title: string) {
  const figure = await screen.findByRole('figure', { name: title }, { timeout: 5000 });
  return { figure, picture: within(figure).getByRole('img'), table: within(figure).getByRole('table', { name: title }) };
}

function figureValues(): Record<string, string> {
  return Object.fromEntries(
    screen.getAllByRole('definition').map((value) => [value.previousElementSibling?.textContent ?? '', value.textContent]),
  );
}

// Queries by role over the hidden tables' rows are slow under jsdom.
describe('StatsPage', () => {
  it('shows the figures and three charts with their text alternatives', async () => {
    const { core } = renderApp('/stats', { get_stats: () => populated() });

    const reviews = await chart('Reviews per day, last 12 weeks');
    expect(screen.getByRole('heading', { level: 1, name: 'Statistics' })).toBeInTheDocument();
    expect(core.callsOf('get_stats').map((call) => call.args)).toContainEqual({ days: 84 });
    expect(figureValues()).toEqual({
      Words: '30',
      Learned: '6',
      'Due now': '4',
      'Reviews today': '5',
      'Retention, 30 days': '87%',
    });

    expect(reviews.picture).toHaveAccessibleName(
      '17 reviews in the last 12 weeks, 4 of them forgotten; the most, 12, on 2026-03-28.',
    );
    expect(within(reviews.table).getAllByRole('row')).toHaveLength(85);
    expect(within(reviews.table).getByRole('row', { name: '2026-03-28 9 3' })).toBeInTheDocument();

    const forecast = await chart('Due in the next 14 days');
    expect(forecast.picture).toHaveAccessibleName('11 reviews due in the next 14 days, 4 of them today.');
    expect(within(forecast.table).getByRole('row', { name: '2026-04-02 7' })).toBeInTheDocument();

    const topics = await chart('Words per topic');
    expect(topics.picture).toHaveAccessibleName('2 topics with 30 words: 10 new, 14 learning, 6 learned.');
    expect(within(topics.table).getAllByRole('row').map((row) => row.textContent)).toEqual([
      'TopicNewLearningLearned',
      'animals596',
      'food550',
    ]);
  }, 30000);

  it('draws the charts for a list that has no words yet', async () => {
    renderApp('/stats');

    const reviews = await chart('Reviews per day, last 12 weeks');
    expect(reviews.picture).toHaveAccessibleName('No reviews in the last 12 weeks.');
    expect((await chart('Due in the next 14 days')).picture).toHaveAccessibleName('No reviews due in the next 14 days.');
    expect((await chart('Words per topic')).picture).toHaveAccessibleName('No topics yet.');
    expect(figureValues()).toMatchObject({ Words: '0', 'Retention, 30 days': '–' });
  });
});
