import daisyui from 'daisyui';
import type { Config } from 'tailwindcss';

// Tailwind 3 and daisyUI 4: the versions whose output Chromium 102 (the shell's engine) can draw
// once stylesheet/lowerForChromium102.ts has turned its oklch() colours into rgb().
export default {
  content: ['./index.html', './about.html', './src/**/*.{ts,tsx}'],
  theme: {
    extend: {
      // Sizes the pages were written with (Tailwind 4's scale) where Tailwind 3 differs or lacks one.
      borderRadius: { sm: '0.25rem', field: 'var(--rounded-btn)' },
      boxShadow: { sm: '0 1px 3px 0 rgb(0 0 0 / 0.1), 0 1px 2px -1px rgb(0 0 0 / 0.1)' },
      width: { md: '28rem' },
    },
  },
  plugins: [daisyui],
  daisyui: {
    logs: false,
    // The one colour scheme of the application; there is no dark variant.
    themes: [
      {
        lumaquill: {
          'color-scheme': 'light',
          'base-100': 'oklch(98% 0.016 73.684)',
          'base-200': 'oklch(95% 0.038 75.164)',
          'base-300': 'oklch(90% 0.076 70.697)',
          'base-content': 'oklch(40% 0.123 38.172)',
          primary: 'oklch(0% 0 0)',
          'primary-content': 'oklch(100% 0 0)',
          secondary: 'oklch(22.45% 0.075 37.85)',
          'secondary-content': 'oklch(90% 0.076 70.697)',
          accent: 'oklch(46.44% 0.111 37.85)',
          'accent-content': 'oklch(90% 0.076 70.697)',
          neutral: 'oklch(55% 0.195 38.402)',
          'neutral-content': 'oklch(98% 0.016 73.684)',
          info: 'oklch(42% 0.199 265.638)',
          'info-content': 'oklch(90% 0.076 70.697)',
          success: 'oklch(43% 0.095 166.913)',
          'success-content': 'oklch(90% 0.076 70.697)',
          warning: 'oklch(82% 0.189 84.429)',
          'warning-content': 'oklch(41% 0.112 45.904)',
          error: 'oklch(70% 0.191 22.216)',
          'error-content': 'oklch(39% 0.141 25.723)',
          '--rounded-box': '1rem',
          '--rounded-btn': '0.5rem',
          '--rounded-badge': '2rem',
          '--border-btn': '2px',
          '--tab-border': '2px',
        },
      },
    ],
  },
} satisfies Config;
