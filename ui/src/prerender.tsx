import { renderToStaticMarkup } from 'react-dom/server';
import { MemoryRouter, Route, Routes } from 'react-router';
import { AppLayout } from './layouts/AppLayout';
import { WordsPage } from './pages/WordsPage';

/**
 * The main window's first frame: the words page as it looks before the core has answered, drawn
 * at build time into index.html so the window paints it while the script is still loading. The
 * script's first render replaces it with the same markup, alive.
 */
export function renderMainFrame(): string {
  return renderToStaticMarkup(
    <MemoryRouter initialEntries={['/']}>
      <Routes>
        <Route element={<AppLayout />}>
          <Route path="/" element={<WordsPage />} />
        </Route>
      </Routes>
    </MemoryRouter>,
  );
}
