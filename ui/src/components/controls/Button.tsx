import type { ButtonHTMLAttributes, ReactNode } from 'react';
import { pick, type ColourVariant, type ControlSize } from './styleMaps';

export type ButtonStyleType = 'default' | 'outline' | 'soft' | 'dash' | 'ghost' | 'link';
export type ButtonShape = 'default' | 'square' | 'circle' | 'wide' | 'block';

export interface ButtonLook {
  size?: ControlSize;
  variant?: ColourVariant;
  styleType?: ButtonStyleType;
  shape?: ButtonShape;
}

export interface ButtonProps extends ButtonLook, ButtonHTMLAttributes<HTMLButtonElement> {
  icon?: ReactNode;
  iconPosition?: 'left' | 'right';
  isLoading?: boolean;
}

const sizeClasses: Record<ControlSize, string> = {
  xs: 'btn-xs',
  sm: 'btn-sm',
  md: 'btn-md',
  lg: 'btn-lg',
  xl: 'btn-xl',
};

const variantClasses: Record<ColourVariant, string> = {
  neutral: 'btn-neutral',
  primary: 'btn-primary',
  secondary: 'btn-secondary',
  accent: 'btn-accent',
  info: 'btn-info',
  success: 'btn-success',
  warning: 'btn-warning',
  error: 'btn-error',
};

const styleTypeClasses: Record<ButtonStyleType, string> = {
  default: '',
  outline: 'btn-outline',
  soft: 'btn-soft',
  dash: 'btn-dash',
  ghost: 'btn-ghost',
  link: 'btn-link',
};

const shapeClasses: Record<ButtonShape, string> = {
  default: '',
  square: 'btn-square',
  circle: 'btn-circle',
  wide: 'btn-wide',
  block: 'btn-block',
};

// Also used for links that look like buttons.
export function buttonClassName({ size, variant, styleType, shape }: ButtonLook, extra = ''): string {
  return [
    'btn',
    pick(sizeClasses, size, 'md'),
    pick(variantClasses, variant, 'primary'),
    pick(styleTypeClasses, styleType, 'default'),
    pick(shapeClasses, shape, 'default'),
    extra,
  ]
    .filter(Boolean)
    .join(' ');
}

export function Button({
  size,
  variant,
  styleType,
  shape,
  icon,
  iconPosition = 'left',
  isLoading = false,
  disabled = false,
  type = 'button',
  className,
  children,
  ...rest
}: ButtonProps) {
  return (
    <button
      type={type}
      className={buttonClassName({ size, variant, styleType, shape }, className)}
      disabled={disabled || isLoading}
      {...rest}
    >
      {iconPosition === 'left' && icon}
      {children}
      {iconPosition === 'right' && icon}
    </button>
  );
}
