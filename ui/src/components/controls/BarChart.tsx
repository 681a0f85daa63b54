import { useId } from 'react';

export interface BarSeries {
  name: string;
  /** A fill utility of the theme, such as "fill-neutral". */
  fill: string;
  values: number[];
}

interface BarChartProps {
  title: string;
  /** What the chart shows, in a sentence: the picture's text alternative. */
  summary: string;
  /** The header of the table's first column, which holds `labels`. */
  categoryHeader: string;
  labels: string[];
  /** Stacked bottom up, in this order. */
  series: BarSeries[];
  /** Labels under the bars: every n-th, so that they do not run into each other. */
  labelEvery?: number;
  /** A label as short as the room under a bar allows (the table keeps the whole label). */
  axisLabel?: (label: string) => string;
}

const clipped = (label: string) => (label.length > 12 ? `${label.slice(0, 11)}…` : label);

const WIDTH = 600;
const HEIGHT = 200;
const AXIS = 24; // room for the labels under the bars
const LEFT = 32; // room for the scale

/**
 * Columns of stacked bars drawn in SVG, scaled to their container's width. The picture carries a
 * one-sentence summary for screen readers, and its numbers are in a visually hidden table.
 */
export function BarChart({
  title,
  summary,
  categoryHeader,
  labels,
  series,
  labelEvery = 1,
  axisLabel = clipped,
}: BarChartProps) {
  const titleId = useId();
  const totals = labels.map((_, index) => series.reduce((sum, entry) => sum + (entry.values[index] ?? 0), 0));
  const top = Math.max(1, ...totals);
  const plotHeight = HEIGHT - AXIS - 8;
  const slot = (WIDTH - LEFT) / Math.max(1, labels.length);
  const barWidth = Math.max(1, slot * 0.75);
  const scale = (value: number) => (value / top) * plotHeight;

  return (
    <figure className="card min-w-0 bg-base-200 p-4 shadow-sm" aria-labelledby={titleId}>
      <h2 id={titleId} className="mb-2 font-semibold">
        {title}
      </h2>
      <svg role="img" aria-label={summary} viewBox={`0 0 ${WIDTH} ${HEIGHT}`} className="h-auto w-full">
        <text x={LEFT - 6} y={12} textAnchor="end" className="fill-base-content text-[11px]">
          {top}
        </text>
        <text x={LEFT - 6} y={HEIGHT - AXIS} textAnchor="end" className="fill-base-content text-[11px]">
          0
        </text>
        <line x1={LEFT} x2={WIDTH} y1={HEIGHT - AXIS} y2={HEIGHT - AXIS} className="stroke-base-content/40" />
        {labels.map((label, index) => {
          const x = LEFT + index * slot + (slot - barWidth) / 2;
          let base = HEIGHT - AXIS;
          return (
            <g key={label}>
              {series.map((entry) => {
                const height = scale(entry.values[index] ?? 0);
                base -= height;
                return height > 0 ? (
                  <rect key={entry.name} x={x} y={base} width={barWidth} height={height} className={entry.fill} />
                ) : null;
              })}
              {index % labelEvery === 0 && (
                <text
                  x={x + barWidth / 2}
                  y={HEIGHT - 8}
                  textAnchor="middle"
                  className="fill-base-content text-[11px]"
                >
                  {axisLabel(label)}
                </text>
              )}
            </g>
          );
        })}
      </svg>
      {series.length > 1 && (
        <ul className="mt-2 flex flex-wrap gap-4 text-sm" aria-hidden="true">
          {series.map((entry) => (
            <li key={entry.name} className="flex items-center gap-1">
              <svg width="12" height="12" viewBox="0 0 12 12">
                <rect width="12" height="12" className={entry.fill} />
              </svg>
              {entry.name}
            </li>
          ))}
        </ul>
      )}
      {/* Hidden in a box of its own: a table keeps the height of its rows whatever height it is
          given, so a hidden table of many rows would still stretch the page's scrolling area. */}
      <div className="sr-only">
        <table>
          <caption>{title}</caption>
          <thead>
            <tr>
              <th scope="col">{categoryHeader}</th>
              {series.map((entry) => (
                <th key={entry.name} scope="col">
                  {entry.name}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {labels.map((label, index) => (
              <tr key={label}>
                <th scope="row">{label}</th>
                {series.map((entry) => (
                  <td key={entry.name}>{entry.values[index] ?? 0}</td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </figure>
  );
}
