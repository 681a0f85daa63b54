// The least-squares line through (x, y) points: how much y grows per unit of x, and the standard
// error of that slope, which tells a steady growth from the swings around it (the engine's own
// heap moves by megabytes between checkpoints either way). Needs three points for an error.
export function leastSquaresSlope(points) {
  const n = points.length;
  if (n < 2) return { slope: Number.NaN, standardError: Number.NaN, points: n };
  const meanX = points.reduce((sum, [x]) => sum + x, 0) / n;
  const meanY = points.reduce((sum, [, y]) => sum + y, 0) / n;
  const sxx = points.reduce((sum, [x]) => sum + (x - meanX) ** 2, 0);
  const sxy = points.reduce((sum, [x, y]) => sum + (x - meanX) * (y - meanY), 0);
  const slope = sxy / sxx;
  const residuals = points.reduce((sum, [x, y]) => sum + (y - meanY - slope * (x - meanX)) ** 2, 0);
  const standardError = n > 2 ? Math.sqrt(residuals / (n - 2) / sxx) : Number.NaN;
  return { slope, standardError, points: n };
}
