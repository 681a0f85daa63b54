const NO_COLUMN = 'none';

interface ColumnSelectProps {
  label: string;
  names: string[];
  value: number | null;
  onChange: (column: number | null) => void;
  // The choice that stands for "no column" (value null); without it a column must be chosen.
  noColumn?: string;
}

// Chooses one of a file's columns by its name, for the import's column mapping.
export function ColumnSelect({ label, names, value, onChange, noColumn }: ColumnSelectProps) {
  return (
    <label className="flex flex-col gap-1 text-sm">
      {label}
      <select
        className="select select-sm"
        value={value ?? NO_COLUMN}
        onChange={(event) => onChange(event.target.value === NO_COLUMN ? null : Number(event.target.value))}
      >
        {names.map((name, index) => (
          <option key={index} value={index}>
            {name}
          </option>
        ))}
        {noColumn && <option value={NO_COLUMN}>{noColumn}</option>}
      </select>
    </label>
  );
}
