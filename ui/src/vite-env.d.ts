/// <reference types="vite/client" />

interface ImportMetaEnv {
  readonly VITE_LUMAQUILL_WEBSITE_URL?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
