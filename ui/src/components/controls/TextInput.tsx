import { useId, type InputHTMLAttributes, type ReactNode } from 'react';
import { pick, type ColourVariant, type ControlSize } from './styleMaps';

export interface TextInputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'size'> {
  inputSize?: ControlSize;
  variant?: 'default' | ColourVariant;
  styleType?: 'default' | 'ghost';
  icon?: ReactNode;
  iconPosition?: 'left' | 'right';
  label?: string;
  error?: string;
}

const sizeClasses: Record<ControlSize, string> = {
  xs: 'input-xs',
  sm: 'input-sm',
  md: 'input-md',
  lg: 'input-lg',
  xl: 'input-xl',
};

const variantClasses: Record<'default' | ColourVariant, string> = {
  default: '',
  neutral: 'input-neutral',
  primary: 'input-primary',
  secondary: 'input-secondary',
  accent: 'input-accent',
  info: 'input-info',
  success: 'input-success',
  warning: 'input-warning',
  error: 'input-error',
};

// `className` sizes the field's box (for example a maximum width); the input fills it.
export function TextInput({
  inputSize,
  variant,
  styleType = 'default',
  icon,
  iconPosition = 'right',
  label,
  error,
  className,
  ...inputProps
}: TextInputProps) {
  const legendId = useId();
  const errorId = useId();
  const iconOnLeft = iconPosition === 'left';

  const inputClassName = [
    'input w-full',
    pick(sizeClasses, inputSize, 'md'),
    error ? 'input-error' : pick(variantClasses, variant, 'default'),
    styleType === 'ghost' ? 'input-ghost' : '',
    icon ? (iconOnLeft ? 'pl-9' : 'pr-9') : '',
  ]
    .filter(Boolean)
    .join(' ');

  const field = (
    <div className={['w-full', className].filter(Boolean).join(' ')}>
      {/* A box of exactly the field's height; the icon spans it and centres itself (no transforms:
          the shipped engine predates the standalone translate property). */}
      <div className="relative flex w-full">
        <input
          className={inputClassName}
          aria-labelledby={label ? legendId : undefined}
          aria-invalid={error ? true : undefined}
          aria-describedby={error ? errorId : undefined}
          {...inputProps}
        />
        {icon && (
          <span
            className={`pointer-events-none absolute inset-y-0 z-10 flex items-center ${iconOnLeft ? 'left-3' : 'right-3'}`}
          >
            {icon}
          </span>
        )}
      </div>
      {error && (
        <p id={errorId} className="mt-1 text-xs text-error">
          {error}
        </p>
      )}
    </div>
  );

  if (!label) {
    return field;
  }
  return (
    <fieldset className="fieldset w-full py-0">
      <legend id={legendId} className="fieldset-legend text-xs font-semibold">
        {label}
      </legend>
      {field}
    </fieldset>
  );
}
