// Reads the app's database from outside, read-only, through the distribution's python sqlite3.
import { run } from './processes.mjs';

const reader = `
import json, sqlite3, sys
connection = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)
print(json.dumps(connection.execute(sys.argv[2]).fetchall()))
`;

// The rows of `sql` as arrays of column values.
export async function query(databasePath, sql) {
  const result = await run('/usr/bin/python3', ['-c', reader, databasePath, sql]);
  if (result.code !== 0) throw new Error(`query failed: ${result.stderr}`);
  return JSON.parse(result.stdout);
}
