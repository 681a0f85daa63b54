// Writes random grade sequences and what the reference memory model makes of each grade, as JSON,
// to the file named by the first argument. The C++ model's tests replay them.
//
// Usage: node generate_cases.mjs OUTPUT.json [SEQUENCES] [SEED] [LATEST]
// LATEST (UTC seconds, or "now") bounds every review time; a sequence ends before a grade that
// would pass it.
import { writeFileSync } from 'node:fs';
import { createEmptyCard, fsrs, generatorParameters, Rating, State } from 'ts-fsrs';

const [output, sequenceCount = '400', seedText = '20260101', latestText = '4102444800'] =
  process.argv.slice(2);
const latest = latestText === 'now' ? Math.floor(Date.now() / 1000) : Number(latestText);
if (!output) {
  console.error('usage: node generate_cases.mjs OUTPUT.json [SEQUENCES] [SEED] [LATEST]');
  process.exit(2);
}

// A small seeded generator, so a failure can be replayed with the same seed.
function randomSource(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
const random = randomSource(Number(seedText));
const between = (low, high) => low + Math.floor(random() * (high - low + 1));
const pick = (values) => values[Math.floor(random() * values.length)];

const minute = 60;
const hour = 60 * minute;
const day = 24 * hour;
// Gaps between grades from seconds to years, and grades right at (or just after) the due time.
const gaps = [
  () => between(0, 59),
  () => between(1, 59) * minute + between(0, 59),
  () => between(1, 23) * hour + between(0, 3599),
  () => between(1, 60) * day + between(0, day - 1),
  () => between(60, 400) * day + between(0, day - 1),
  () => between(365, 3000) * day + between(0, day - 1),
];

// Weighted towards "good", as learners grade, so that sequences also reach long intervals.
const again = [Rating.Again, 'again'];
const hard = [Rating.Hard, 'hard'];
const good = [Rating.Good, 'good'];
const easy = [Rating.Easy, 'easy'];
const grades = [again, again, hard, good, good, good, good, easy, easy];
const stateNames = {
  [State.New]: 'new',
  [State.Learning]: 'learning',
  [State.Review]: 'review',
  [State.Relearning]: 'relearning',
};
const seconds = (date) => Math.round(date.getTime() / 1000);

const scheduler = fsrs(generatorParameters({ enable_fuzz: false }));
const sequences = [];
for (let s = 0; s < Number(sequenceCount); s += 1) {
  // Starts from 1971 to 2035, and before LATEST.
  const start = between(31536000, Math.min(2051222400, latest));
  let card = createEmptyCard(new Date(start * 1000));
  let at = start;
  const reviews = [];
  const length = between(1, 14);
  for (let r = 0; r < length; r += 1) {
    if (r > 0) {
      const onTime = card.state !== State.New && random() < 0.3;
      at = onTime ? Math.max(at, seconds(card.due)) + between(0, 90) : at + pick(gaps)();
      if (at > latest) break;
    }
    const [rating, grade] = pick(grades);
    card = scheduler.next(card, new Date(at * 1000), rating).card;
    reviews.push({
      grade,
      at,
      expected: {
        state: stateNames[card.state],
        stability: card.stability,
        difficulty: card.difficulty,
        due: seconds(card.due),
        last_review: seconds(card.last_review),
        reps: card.reps,
        lapses: card.lapses,
        learning_step: card.learning_steps,
      },
    });
  }
  sequences.push({ start, reviews });
}
writeFileSync(output, JSON.stringify({ sequences }));
