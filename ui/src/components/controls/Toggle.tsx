import type { InputHTMLAttributes } from 'react';
import { pick, type ColourVariant } from './styleMaps';

export type ToggleSize = 'xs' | 'sm' | 'md' | 'lg';

export interface ToggleProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'size' | 'type'> {
  toggleSize?: ToggleSize;
  variant?: ColourVariant;
  label?: string;
}

const sizeClasses: Record<ToggleSize, string> = {
  xs: 'toggle-xs',
  sm: 'toggle-sm',
  md: 'toggle-md',
  lg: 'toggle-lg',
};

const variantClasses: Record<ColourVariant, string> = {
  neutral: 'toggle-neutral',
  primary: 'toggle-primary',
  secondary: 'toggle-secondary',
  accent: 'toggle-accent',
  info: 'toggle-info',
  success: 'toggle-success',
  warning: 'toggle-warning',
  error: 'toggle-error',
};

export function Toggle({ toggleSize, variant, label, className, ...inputProps }: ToggleProps) {
  const input = (
    <input
      type="checkbox"
      role="switch"
      className={['toggle', pick(sizeClasses, toggleSize, 'md'), pick(variantClasses, variant, 'primary'), className]
        .filter(Boolean)
        .join(' ')}
      {...inputProps}
    />
  );

  if (!label) {
    return input;
  }
  return (
    <label className="label cursor-pointer gap-3 text-base-content">
      <span>{label}</span>
      {input}
    </label>
  );
}
